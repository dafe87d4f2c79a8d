// Record files outside the data folder: opening one by its path, writing a new one, and the
// lock that every open record file holds on itself.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "records/datadir.h"
#include "records/recordcheck.h"
#include "records/recordfile.h"

namespace flarecal {
namespace {

constexpr std::string_view kWhat = "record file";

// The file a path names, with links and ".." resolved; a path that cannot be resolved stays as
// given (made absolute), and opening it then says why.
std::filesystem::path Resolved(const std::filesystem::path &file)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) {
        return file;
    }
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute : resolved;
}

// The file open at `fd` must be a regular file whose bytes make a record file; throws otherwise.
void CheckOpenFile(int fd, const std::filesystem::path &path)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        throw FileFailure(kWhat, path, "read", errno);
    }
    std::string problem;
    if (!S_ISREG(status.st_mode)) {
        problem = "it is no regular file";
    } else if (static_cast<std::uintmax_t>(status.st_size) > static_cast<std::uintmax_t>(kMaxRecords) * kRecordSize) {
        problem = "it holds more than " + std::to_string(kMaxRecords) + " records";
    } else {
        problem = RecordFileProblem(fileio::ReadAt(fd, 0, static_cast<std::size_t>(status.st_size), kWhat, path));
    }
    if (!problem.empty()) {
        throw FileError(path.string() + " is not a Flarecal record file: " + problem + ".");
    }
}

// True when `temp` is a record file: a copy that a compaction of ours left, not a file of the
// user's that happens to have that name.
bool IsRecordCopy(const std::filesystem::path &temp)
{
    if (!fileio::Exists(temp)) {
        return false;
    }
    try {
        ReadCheckedRecords(temp);
        return true;
    } catch (const FileError &) {
        return false;
    }
}

std::filesystem::path FolderOf(const std::filesystem::path &path)
{
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

void LockRecordFile(const UniqueFd &file, const std::filesystem::path &path)
{
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        throw FileError("Flarecal is already running with the record file " + path.string() + ".");
    }
}

RecordFile RecordFile::OpenFile(const std::filesystem::path &file, bool create)
{
    const std::filesystem::path path = Resolved(file);
    const std::filesystem::path temp = TempPathFor(path);
    Recovery recovered = Recovery::None;
    if (!fileio::Exists(path) && IsRecordCopy(temp)) {
        // Only an outside hand removes the file and leaves its compacted copy: the copy is the file.
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            throw FileFailure(kWhat, temp, "renamed", errno);
        }
        fileio::SyncFolder(FolderOf(path), "folder");
        recovered = Recovery::AdoptedTemp;
    }
    UniqueFd fd = fileio::Open(path, create ? O_RDWR | O_CREAT : O_RDWR, kWhat);
    LockRecordFile(fd, path);
    CheckOpenFile(fd.Get(), path);
    if (recovered == Recovery::None && IsRecordCopy(temp)) {
        // The file is ours and whole, and nobody else holds it: the copy beside it is unfinished.
        if (::unlink(temp.c_str()) != 0) {
            throw FileFailure(kWhat, temp, "removed", errno);
        }
        recovered = Recovery::DiscardedTemp;
    }
    if (create) {
        fileio::SyncFolder(FolderOf(path), "folder");  // a newly created file must survive a power cut
    }
    return RecordFile(path, UniqueFd(), std::move(fd), recovered);
}

RecordFile RecordFile::Create(const std::filesystem::path &file, const std::vector<RecordBytes> &records,
                              const StepHook &hook)
{
    const std::filesystem::path path = Resolved(file);
    UniqueFd old;
    if (fileio::Exists(path)) {
        // Held while it is replaced: nobody else may be working on the file that goes.
        old = fileio::Open(path, O_RDWR, kWhat);
        LockRecordFile(old, path);
        struct stat status {};
        if (::fstat(old.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
            throw FileError("The record file " + path.string() + " cannot be replaced: it is no regular file.");
        }
    }
    std::vector<std::string_view> chunks;
    for (const RecordBytes &record : records) {
        chunks.emplace_back(record.data(), record.size());
    }
    fileio::ReplaceFile(path, TempPathFor(path), chunks, kWhat, hook);
    UniqueFd fd = fileio::Open(path, O_RDWR, kWhat);
    LockRecordFile(fd, path);
    return RecordFile(path, UniqueFd(), std::move(fd), Recovery::None);
}

std::string RecordFile::ReadAll() const
{
    const int fd = Descriptor();
    return fileio::ReadAt(fd, 0, static_cast<std::size_t>(fileio::Size(fd, kWhat, m_path)), kWhat, m_path);
}

}  // namespace flarecal
