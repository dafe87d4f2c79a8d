/*
 * Tells whether a path can take a result before long work begins, and later writes that result.
 * RefuseResultFile goes from the folder to the file's kind and then to its lock, and returns at
 * the first obstacle; an empty message means none was found. It keeps nothing open or locked
 * afterwards, and WriteResultFile hands the bytes to RecordFile::Create.
 */
#include "records/resultfile.h"
#include "io/utf8text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "io/fileio.h"
#include "records/recordfile.h"
#include "records/recordlock.h"

namespace flarecal {

ResultFileRefusal RefuseResultFile(const std::filesystem::path &out,
                                   const std::optional<std::filesystem::path> &source, bool replace)
{
    std::error_code ec;
    // A bare file name has no parent path, so the current folder is tested instead.
    const std::filesystem::path folder = out.has_parent_path() ? out.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, ec)) {
        return {"cannot write " + ShownPath(out) + ": the folder " + ShownPath(folder) + " does not exist"};
    }
    const auto status = std::filesystem::status(out, ec);
    if (!std::filesystem::exists(status)) {
        return {};
    }
    // This compares the files themselves, not their names, so a link to the source is refused too.
    // It stands before the `replace` test because replacing must not lift it.
    if (source && std::filesystem::equivalent(out, *source, ec)) {
        return {ShownPath(out) + " is the record file the design comes from: write the result to another file"};
    }
    if (std::filesystem::is_directory(status)) {
        return {ShownPath(out) + " is a folder: name a record file"};
    }
    if (!std::filesystem::is_regular_file(status)) {
        return {};  // a device or a pipe takes the bytes as they come
    }
    if (!replace) {
        return {ShownPath(out) + " exists", true};
    }
    // Read access is enough for the flock and for the mark, which is a read lock. A file that
    // cannot be opened skips the lock test.
    const int fd = ::open(out.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        // The holder must be looked up before the close, since the lookup works through this
        // descriptor.
        const std::optional<LockHolder> holder =
            TryLockExclusive(fd) ? std::nullopt : std::optional<LockHolder>(FindLockHolder(fd));
        ::close(fd);  // the lock, where it was taken, goes with it
        if (holder && holder->flarecal) {
            return {"the record file " + ShownPath(out) + " is open in another Flarecal: close it there first"};
        }
        if (holder) {
            return {"the record file " + ShownPath(out) + " is " + LockedByAnotherProgram(*holder)};
        }
    }
    return {};
}

void WriteResultFile(const std::filesystem::path &out, std::string_view bytes)
{
    RecordFile::Create(out, [bytes](const fileio::ByteSink &sink) { sink(bytes); });
}

}  // namespace flarecal
