#pragma once
// The file-system primitives the data folder's files are built on: an owned descriptor, whole
// reads and writes at an offset, reading a file of any size in bounded pieces, following
// symbolic links, flushing to disk, and replacing a file without ever leaving a half-written one
// behind. Every change goes through SystemCalls; every failure becomes a FileError whose text
// the input form shows.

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
    explicit FileError(const std::string &what, int error = 0) : std::runtime_error(what), m_error(error) {}

    /// The errno value of the failure, or 0 when no system call failed (a file of the wrong kind).
    int Errno() const { return m_error; }

private:
    int m_error;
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

/// The size of the pieces in which files are read and written: memory stays this small
/// whatever the size of the file.
inline constexpr std::size_t kBlockSize = 64 * 1024;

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

/// The folder that holds `file` ("." for a bare name).
std::filesystem::path FolderOf(const std::filesystem::path &file);

/// True when `path` names a file or folder (a broken link counts as existing).
bool Exists(const std::filesystem::path &path);

/// Where a path leads once its symbolic links are followed.
struct ResolvedPath {
    std::filesystem::path real;  ///< the file itself: its folder with no links left, and its name
    bool viaLink = false;        ///< the path named a link; otherwise `real` is the path unchanged
};

/// Follows `path` through its chain of symbolic links to the file it ends at, so that the file
/// is changed where it lies and the links stay links. A path that is not a link (or does not
/// exist) is returned as it is. Throws FileError naming `what` when a link leads nowhere ("The
/// record file X links to Y, which does not exist."), loops (naming every path of the loop), or
/// cannot be read.
ResolvedPath FollowLinks(const std::filesystem::path &path, std::string_view what);

/// Reads an open file from `offset` on, in blocks of kBlockSize, for scans whose memory must
/// not grow with the file.
class BlockReader {
public:
    BlockReader(int fd, std::string_view what, const std::filesystem::path &path, std::uintmax_t offset = 0);

    /// The next `length` bytes (at most kBlockSize), fewer only at the end of the file; valid
    /// until the next call.
    std::string_view Take(std::size_t length);

private:
    int m_fd;
    std::string_view m_what;
    std::filesystem::path m_path;
    std::uintmax_t m_offset;  // of the first byte after the buffer
    std::string m_buffer;
    std::size_t m_position = 0;
    bool m_atEnd = false;
};

/// Receives the bytes of a file being written, in order, in pieces of any size.
using ByteSink = std::function<void(std::string_view)>;
/// Hands every byte of a new file to the sink it is given.
using ByteProducer = std::function<void(const ByteSink &)>;

/// Replaces `target` by the bytes `produce` hands over, streamed through `temp` (in the same
/// folder) in blocks of kBlockSize; `temp` is flushed and renamed over `target`, and the folder
/// is flushed; so at every moment `target` is either wholly the old file or wholly the new one.
/// A failure (also one thrown by `produce`) removes `temp` and is passed on; an exception thrown
/// by `hook` leaves everything as it is at that step. `target` must not be a link (see
/// FollowLinks): the rename would replace the link instead of the file.
void ReplaceFileWith(const std::filesystem::path &target, const std::filesystem::path &temp,
                     const ByteProducer &produce, std::string_view what, const StepHook &hook = {});

/// A file written whole or not at all: the bytes go to a temporary file beside the file the
/// target's links lead to, which Commit flushes and renames over it, then flushes the folder. The
/// links stay links and a replaced file keeps its mode. The work is done relative to the open
/// folder, so a folder path of any length works, and the temporary name is cut to fit the file
/// system's limit. Until Commit the target is as it was; the temporary file goes with the object,
/// and with the process when RemoveTemporariesOnSignals is in place.
class AtomicFile {
public:
    /// Follows `target`'s links and creates the temporary file. Throws FileError naming `what`:
    /// a folder that does not exist (ENOENT), a folder or file without any write permission
    /// (EACCES, refused even for a superuser), a folder in place of the file (EISDIR), a
    /// device, pipe or other non-regular file (errno 0), a link leading nowhere.
    AtomicFile(const std::filesystem::path &target, std::string_view what);
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;
    ~AtomicFile();

    void Write(std::string_view bytes);
    void Commit();

private:
    void Fail(int error) const;

    std::filesystem::path m_target;  // as given, for messages
    std::string m_what;
    UniqueFd m_folder;
    std::string m_name;  // of the file in m_folder
    std::string m_temp;  // of the temporary file in m_folder; empty once renamed or removed
    UniqueFd m_file;
    std::uintmax_t m_offset = 0;
    int m_slot = -1;  // in the table of temporary files removed on a signal
};

/// AtomicFile's Write and Commit of `bytes` in one.
void WriteFileAtomically(const std::filesystem::path &target, std::string_view bytes, std::string_view what);

/// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the temporary files of the AtomicFiles not
/// yet committed before the process ends as the signal would end it (for the command-line tool).
void RemoveTemporariesOnSignals();

/// Replaces `target` by `chunks` laid end to end, as ReplaceFileWith does.
void ReplaceFile(const std::filesystem::path &target, const std::filesystem::path &temp,
                 const std::vector<std::string_view> &chunks, std::string_view what, const StepHook &hook = {});

}  // namespace fileio
}  // namespace flarecal
