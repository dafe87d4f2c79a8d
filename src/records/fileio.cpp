/*
 * Wraps the POSIX file calls so that failed opens, reads and writes end as a FileError with a
 * sentence for the user. The private helpers retry interrupted calls and report through errno; the
 * functions built on them turn that into an exception made by FileFailure. Reads and writes carry
 * their own offset, so the descriptor's position is neither used nor moved. ReplaceFile joins the
 * pieces, and the order of its steps is what keeps the target whole.
 */
#include "records/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace flarecal {

FileError FileFailure(std::string_view what, const std::filesystem::path &path, std::string_view action, int error)
{
    return FileError("The " + std::string(what) + " " + path.string() + " cannot be " + std::string(action) + ": " +
                     std::strerror(error) + ".");
}

UniqueFd &UniqueFd::operator=(UniqueFd &&other) noexcept
{
    // Without this test a self-assignment would close the descriptor and keep -1.
    if (this != &other) {
        Close();
        m_fd = other.Release();
    }
    return *this;
}

int UniqueFd::Release()
{
    const int fd = m_fd;
    // Ownership passes to the caller: Close and the destructor now find nothing to close.
    m_fd = -1;
    return fd;
}

void UniqueFd::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // Makes a second Close harmless. ReplaceFile closes early and the destructor runs later,
        // when the same number may already belong to another open file.
        m_fd = -1;
    }
}

namespace fileio {
namespace {

/// open(2) with close-on-exec, retried when a signal interrupts it; -1 and errno on failure.
/// Non-blocking, so that a pipe found in place of a file reads as empty or fails instead of
/// waiting for a writer for ever; regular files do not notice.
int OpenRetrying(const std::filesystem::path &path, int flags)
{
    int fd;
    do {
        // The mode 0666 counts only with O_CREAT, and the process's umask narrows it.
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

/// Writes all of `bytes` at `offset`; returns 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes, std::uintmax_t offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pwrite may take fewer bytes than asked. If 730 bytes go to offset 365 and the first call
        // takes 400, the next one writes the remaining 330 at 765.
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

UniqueFd Open(const std::filesystem::path &path, int flags, std::string_view what)
{
    const int fd = OpenRetrying(path, flags);
    if (fd < 0) {
        throw FileFailure(what, path, "opened", errno);
    }
    return UniqueFd(fd);
}

std::uintmax_t Size(int fd, std::string_view what, const std::filesystem::path &path)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        throw FileFailure(what, path, "read", errno);
    }
    return static_cast<std::uintmax_t>(status.st_size);
}

std::string ReadAt(int fd, std::uintmax_t offset, std::size_t length, std::string_view what,
                   const std::filesystem::path &path)
{
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileFailure(what, path, "read", errno);
        }
        // End of the file: what was read so far is the result, not an error.
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Cuts off the unused zero bytes. Asking for 365 bytes at offset 730 of a 1000-byte file
    // returns 270.
    bytes.resize(done);
    return bytes;
}

std::string ReadWhole(const std::filesystem::path &path, std::string_view what)
{
    const int fd = OpenRetrying(path, O_RDONLY);
    if (fd < 0) {
        // Only a missing file reads as empty. Any other reason throws, so that a file that cannot
        // be opened is not taken for one without content.
        if (errno == ENOENT) {
            return {};
        }
        throw FileFailure(what, path, "opened", errno);
    }
    const UniqueFd file(fd);
    return ReadAt(file.Get(), 0, static_cast<std::size_t>(Size(file.Get(), what, path)), what, path);
}

void WriteAt(int fd, std::string_view bytes, std::uintmax_t offset, std::string_view what,
             const std::filesystem::path &path)
{
    int error = WriteAll(fd, bytes, offset);
    // The flush is tried only after a complete write, so the error reported is that of the first
    // step that failed.
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (error != 0) {
        throw FileFailure(what, path, "written", error);
    }
}

void SyncFolder(const std::filesystem::path &folder, std::string_view what)
{
    const UniqueFd dir = Open(folder, O_RDONLY | O_DIRECTORY, what);
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) {  // some file systems cannot flush a folder
        throw FileFailure(what, folder, "written", errno);
    }
}

bool Exists(const std::filesystem::path &path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

void ReplaceFile(const std::filesystem::path &target, const std::filesystem::path &temp,
                 const std::vector<std::string_view> &chunks, std::string_view what, const StepHook &hook)
{
    const auto step = [&hook](FileStep s) {
        // Calling an empty std::function would throw, and the hook is empty by default.
        if (hook) {
            hook(s);
        }
    };
    // Every failure is told as one of the target: the temporary copy is ours, not the user's.
    const auto fail = [&](int error) {
        ::unlink(temp.c_str());  // the target is still whole; only the unfinished copy goes
        return FileFailure(what, target, "replaced", error);
    };
    step(FileStep::CreateTemp);
    // O_TRUNC drops what an earlier, interrupted replacement left under this name.
    UniqueFd out(OpenRetrying(temp, O_WRONLY | O_CREAT | O_TRUNC));
    if (!out.Valid()) {
        // errno is passed by value, so the unlink inside fail cannot change the reason that is
        // reported.
        throw fail(errno);
    }
    std::uintmax_t offset = 0;
    for (const std::string_view chunk : chunks) {
        step(FileStep::WriteTemp);
        if (const int error = WriteAll(out.Get(), chunk, offset)) {
            throw fail(error);
        }
        // Chunks of 365 and 730 bytes go to offsets 0 and 365.
        offset += chunk.size();
    }
    step(FileStep::SyncTemp);
    // Must come before the rename: otherwise the new name could reach the disk ahead of the bytes,
    // and a power cut would leave an incomplete target.
    if (::fsync(out.Get()) != 0) {
        throw fail(errno);
    }
    out.Close();
    step(FileStep::Rename);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        throw fail(errno);
    }
    step(FileStep::SyncFolder);
    // A bare file name has an empty parent path, which cannot be opened, so "." stands in for it.
    // A failure here comes after the rename: the target already has its new content.
    SyncFolder(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."), "data folder");
}

}  // namespace fileio
}  // namespace flarecal
