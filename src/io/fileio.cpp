#include "io/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "io/systemcalls.h"

namespace flarecal {

FileError FileFailure(std::string_view what, const std::filesystem::path &path, std::string_view action, int error)
{
    return FileError("The " + std::string(what) + " " + path.string() + " cannot be " + std::string(action) + ": " +
                     std::strerror(error) + ".");
}

UniqueFd &UniqueFd::operator=(UniqueFd &&other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = other.Release();
    }
    return *this;
}

int UniqueFd::Release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void UniqueFd::Close()
{
    if (m_fd >= 0) {
        Calls().Close(m_fd);
        m_fd = -1;
    }
}

namespace fileio {
namespace {

/// Links followed before a chain counts as a loop, as the system counts them.
constexpr int kMaxLinks = 40;

/// open(2) with close-on-exec; -1 and errno on failure. Non-blocking, so that a pipe found in
/// place of a file reads as empty or fails instead of waiting for a writer for ever; regular
/// files do not notice.
int OpenFile(const std::filesystem::path &path, int flags)
{
    return Calls().Open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
}

/// Writes all of `bytes` at `offset`; returns 0, or the errno of the failure.
int WriteAll(int fd, std::string_view bytes, std::uintmax_t offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = Calls().PWrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

std::filesystem::path FolderOf(const std::filesystem::path &file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

UniqueFd Open(const std::filesystem::path &path, int flags, std::string_view what)
{
    const int fd = OpenFile(path, flags);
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
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

std::string ReadWhole(const std::filesystem::path &path, std::string_view what)
{
    const int fd = OpenFile(path, O_RDONLY);
    if (fd < 0) {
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
    if (error == 0 && Calls().FSync(fd) != 0) {
        error = errno;
    }
    if (error != 0) {
        throw FileFailure(what, path, "written", error);
    }
}

void SyncFolder(const std::filesystem::path &folder, std::string_view what)
{
    const UniqueFd dir = Open(folder, O_RDONLY | O_DIRECTORY, what);
    if (Calls().FSync(dir.Get()) != 0 && errno != EINVAL) {  // some file systems cannot flush a folder
        throw FileFailure(what, folder, "written", errno);
    }
}

bool Exists(const std::filesystem::path &path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

ResolvedPath FollowLinks(const std::filesystem::path &path, std::string_view what)
{
    std::filesystem::path current = path;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            if (links == 0) {
                return {path, false};  // nothing there yet, or unreachable: opening it will tell
            }
            if (errno == ENOENT || errno == ENOTDIR) {
                throw FileError("The " + std::string(what) + " " + path.string() + " links to " + current.string() +
                                ", which does not exist.");
            }
            throw FileFailure(what, current, "opened", errno);
        }
        if (!S_ISLNK(status.st_mode)) {
            if (links == 0) {
                return {path, false};
            }
            // The folder as the system resolves it, so that "..", and links among the folders
            // of the link's target, mean what they mean to the system.
            std::error_code error;
            const std::filesystem::path folder = std::filesystem::canonical(FolderOf(current), error);
            if (error) {
                throw FileFailure(what, current, "opened", error.value());
            }
            return {folder / current.filename(), true};
        }
        if (links == kMaxLinks) {
            throw FileFailure(what, path, "opened", ELOOP);
        }
        std::string target(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) {
            throw FileFailure(what, current, "read", errno);
        }
        if (static_cast<std::size_t>(length) == target.size()) {
            continue;  // the link grew since lstat: read it again
        }
        target.resize(static_cast<std::size_t>(length));
        const std::filesystem::path next(target);
        current = next.is_absolute() ? next : FolderOf(current) / next;
    }
}

BlockReader::BlockReader(int fd, std::string_view what, const std::filesystem::path &path, std::uintmax_t offset)
    : m_fd(fd), m_what(what), m_path(path), m_offset(offset)
{
}

std::string_view BlockReader::Take(std::size_t length)
{
    if (m_buffer.size() - m_position < length && !m_atEnd) {
        m_buffer.erase(0, m_position);
        m_position = 0;
        const std::string more = ReadAt(m_fd, m_offset, kBlockSize, m_what, m_path);
        m_atEnd = more.size() < kBlockSize;
        m_offset += more.size();
        m_buffer += more;
    }
    const std::string_view taken = std::string_view(m_buffer).substr(m_position, length);
    m_position += taken.size();
    return taken;
}

void ReplaceFileWith(const std::filesystem::path &target, const std::filesystem::path &temp,
                     const ByteProducer &produce, std::string_view what, const StepHook &hook)
{
    bool interrupted = false;  // the hook stopped the work: everything stays as it is
    const auto step = [&](FileStep s) {
        if (hook) {
            try {
                hook(s);
            } catch (...) {
                interrupted = true;
                throw;
            }
        }
    };
    // Every failure is told as one of the target: the temporary copy is ours, not the user's.
    const auto fail = [&](int error) { return FileFailure(what, target, "replaced", error); };
    step(FileStep::CreateTemp);
    // A link in place of the copy is not followed: the copy would be written wherever it leads.
    UniqueFd out(OpenFile(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW));
    if (!out.Valid()) {
        throw fail(errno);
    }
    try {
        std::string block;
        block.reserve(kBlockSize);
        std::uintmax_t offset = 0;
        const auto flush = [&] {
            step(FileStep::WriteTemp);
            if (const int error = WriteAll(out.Get(), block, offset)) {
                throw fail(error);
            }
            offset += block.size();
            block.clear();
        };
        produce([&](std::string_view bytes) {
            while (!bytes.empty()) {
                const std::size_t room = std::min(bytes.size(), kBlockSize - block.size());
                block.append(bytes.substr(0, room));
                bytes.remove_prefix(room);
                if (block.size() == kBlockSize) {
                    flush();
                }
            }
        });
        if (!block.empty()) {
            flush();
        }
        step(FileStep::SyncTemp);
        if (Calls().FSync(out.Get()) != 0) {
            throw fail(errno);
        }
        out.Close();
        step(FileStep::Rename);
        if (Calls().Rename(temp.c_str(), target.c_str()) != 0) {
            throw fail(errno);
        }
    } catch (...) {
        if (!interrupted) {
            out.Close();
            Calls().Unlink(temp.c_str());  // the target is still whole; only the unfinished copy goes
        }
        throw;
    }
    step(FileStep::SyncFolder);
    SyncFolder(FolderOf(target), "data folder");
}

void ReplaceFile(const std::filesystem::path &target, const std::filesystem::path &temp,
                 const std::vector<std::string_view> &chunks, std::string_view what, const StepHook &hook)
{
    ReplaceFileWith(
        target, temp,
        [&chunks](const ByteSink &sink) {
            for (const std::string_view chunk : chunks) {
                sink(chunk);
            }
        },
        what, hook);
}

}  // namespace fileio
}  // namespace flarecal
