#pragma once
// The file-system primitives the data folder's files are built on: an owned descriptor, whole
// reads and writes at an offset, flushing to disk, and replacing a file without ever leaving a
// half-written one behind. Every failure becomes a FileError whose text the input form shows.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace flarecal {

/// A file of the data folder that cannot be opened, read, written, renamed or created. The text
/// is a sentence for the user: it names the file and the reason, and ends with a full stop.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string &what) : std::runtime_error(what) {}
};

/// "The " + what + " " + path + " cannot be " + action + ": " + reason of `error` + "."
/// (`what` names the file's role, for example "record file"; `error` is an errno value).
FileError FileFailure(std::string_view what, const std::filesystem::path &path, std::string_view action, int error);

/// The steps of replacing a file, in the order they run, and the removal of a backup that a
/// recovery has used up. A step hook is called before each step (before every chunk for
/// WriteTemp); a hook that throws stops the work there, as a power cut would, which is how the
/// recovery from interrupted replacements is tested.
enum class FileStep { CreateTemp, WriteTemp, SyncTemp, Rename, SyncFolder, RemoveBackup };
using StepHook = std::function<void(FileStep)>;

/// An open file descriptor, closed when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd &&other) noexcept : m_fd(other.Release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept;
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    ~UniqueFd() { Close(); }

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    int Release();
    void Close();

private:
    int m_fd = -1;
};

namespace fileio {

/// open(2) with close-on-exec; throws FileFailure(what, path, "opened") on failure.
UniqueFd Open(const std::filesystem::path &path, int flags, std::string_view what);

/// Size of the open file in bytes.
std::uintmax_t Size(int fd, std::string_view what, const std::filesystem::path &path);

/// Up to `length` bytes from `offset`; fewer only at the end of the file.
std::string ReadAt(int fd, std::uintmax_t offset, std::size_t length, std::string_view what,
                   const std::filesystem::path &path);

/// The whole file, or an empty text when it does not exist.
std::string ReadWhole(const std::filesystem::path &path, std::string_view what);

/// Writes all of `bytes` at `offset` and flushes them to disk before returning.
void WriteAt(int fd, std::string_view bytes, std::uintmax_t offset, std::string_view what,
             const std::filesystem::path &path);

/// Flushes a folder, so that the files created or renamed in it survive a power cut.
void SyncFolder(const std::filesystem::path &folder, std::string_view what);

/// True when `path` names a file or folder (a broken link counts as existing).
bool Exists(const std::filesystem::path &path);

/// Replaces `target` by `chunks` laid end to end. The bytes go to `temp` (in the same folder),
/// which is flushed and then renamed over `target`, and the folder is flushed; so at every moment
/// `target` is either wholly the old file or wholly the new one. A failure removes `temp` and
/// throws FileError; an exception thrown by `hook` leaves everything as it is at that step.
void ReplaceFile(const std::filesystem::path &target, const std::filesystem::path &temp,
                 const std::vector<std::string_view> &chunks, std::string_view what, const StepHook &hook = {});

}  // namespace fileio
}  // namespace flarecal
