// Record files that the user names: opening one only when it is a record file, and writing a
// new one whole.

#include <fcntl.h>
#include "io/utf8text.h"
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "records/datadir.h"
#include "records/recordcheck.h"
#include "records/recordfile.h"
#include "records/recordlock.h"

namespace flarecal {
namespace {

constexpr std::string_view kWhat = "record file";

}  // namespace

RecordFile RecordFile::OpenChecked(const std::filesystem::path &file, bool create)
{
    const fileio::ResolvedPath resolved = fileio::FollowLinks(file, kWhat);
    if (fileio::Exists(resolved.real)) {
        // Looked at before anything is locked, recovered or written: a picture or a text chosen
        // by mistake is refused as it is.
        const UniqueFd look = fileio::Open(resolved.real, O_RDONLY, kWhat);
        CheckRecordFile(look.Get(), resolved.real, file);
    } else if (!create && !(fileio::Exists(TempPathFor(resolved.real)) && IsRecordCopy(TempPathFor(resolved.real)))) {
        // Opening a file that is not there opens it, and so says why; nothing is created.
        fileio::Open(resolved.real, O_RDONLY, kWhat);
    }
    return OpenFile(file);
}

RecordFile RecordFile::Create(const std::filesystem::path &file, const fileio::ByteProducer &content,
                              const StepHook &hook)
{
    const fileio::ResolvedPath resolved = fileio::FollowLinks(file, kWhat);
    const std::filesystem::path &path = resolved.real;
    UniqueFd old;
    if (fileio::Exists(path)) {
        // Held while it is replaced: nobody else may be working on the file that goes.
        old = fileio::Open(path, O_RDWR, kWhat);
        LockExclusiveOrRefuse(old.Get(), "The record file " + ShownPath(path) + " is already open in another Flarecal.",
                              kWhat, path);
        struct stat status {};
        if (::fstat(old.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
            throw FileError("The record file " + ShownPath(path) + " cannot be replaced: it is no regular file.");
        }
    }
    fileio::ReplaceFileWith(path, TempPathFor(path), content, kWhat, hook);
    old.Close();
    return OpenFile(file);
}

}  // namespace flarecal
