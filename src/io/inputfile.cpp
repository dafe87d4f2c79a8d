/*
 * Opens the path first and then asks the descriptor, not the path, what it refers to, so the file
 * checked is the very one the caller reads.
 */
#include "io/inputfile.h"
#include "io/utf8text.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace flarecal {
namespace {

// What a file that is not a regular one is, for the sentence that refuses it.
std::string_view Kind(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

}  // namespace

UniqueFd OpenInputFile(const std::filesystem::path &path, std::string_view what)
{
    UniqueFd fd = fileio::Open(path, O_RDONLY, what);
    struct stat status {};
    if (::fstat(fd.Get(), &status) != 0) {
        throw FileFailure(what, path, "read", errno);
    }
    if (!S_ISREG(status.st_mode)) {
        const std::string_view kind = Kind(status.st_mode);
        // The fallback kind already says "not", so it takes only a full stop; a folder ends "it is
        // a folder, not a file."
        throw FileError("The " + std::string(what) + " " + ShownPath(path) + " cannot be read: it is " +
                        std::string(kind) + (kind == "not a regular file" ? "." : ", not a file."));
    }
    // Ownership passes to the caller; either throw above closes the descriptor.
    return fd;
}

}  // namespace flarecal
