#include "io/fileio.h"
#include "io/utf8text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "io/systemcalls.h"

namespace flarecal {

FileError FileFailure(std::string_view what, const std::filesystem::path &path, std::string_view action, int error)
{
    return FileError("The " + std::string(what) + " " + ShownPath(path) + " cannot be " + std::string(action) + ": " +
                         std::strerror(error) + ".",
                     error);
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
    // The links met so far, by what they are on disk, to name every path of a loop.
    std::vector<std::pair<std::pair<dev_t, ino_t>, std::filesystem::path>> chain;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0) {
            if (links == 0) {
                return {path, false};  // nothing there yet, or unreachable: opening it will tell
            }
            if (errno == ENOENT || errno == ENOTDIR) {
                throw FileError("The " + std::string(what) + " " + ShownPath(path) + " links to " + ShownPath(current) +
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
        const std::pair<dev_t, ino_t> link{status.st_dev, status.st_ino};
        const auto again = std::find_if(chain.begin(), chain.end(), [&link](const auto &met) { return met.first == link; });
        if (again != chain.end()) {
            std::string loop;
            for (auto it = again; it != chain.end(); ++it) {
                loop += ShownPath(it->second) + " -> ";
            }
            throw FileError("The " + std::string(what) + " " + ShownPath(path) +
                                " cannot be opened: its links lead round in a loop (" + loop + ShownPath(current) + ").",
                            ELOOP);
        }
        chain.emplace_back(link, current);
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
    const char *verb = Exists(target) ? "replaced" : "created";  // a new file has nothing to replace
    const auto fail = [&](int error) { return FileFailure(what, target, verb, error); };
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

namespace {

// The temporary files of AtomicFiles not yet committed, for a signal handler to remove: a
// fixed table, so that the handler neither allocates nor locks.
struct PendingTemp {
    std::atomic<bool> taken{false};
    std::atomic<bool> ready{false};
    int folder = -1;
    std::array<char, 256> name{};
};
std::array<PendingTemp, 32> g_pending;

int Remember(int folder, const std::string &name)
{
    if (name.size() >= PendingTemp{}.name.size()) {
        return -1;
    }
    for (std::size_t i = 0; i < g_pending.size(); ++i) {
        bool expected = false;
        if (g_pending[i].taken.compare_exchange_strong(expected, true)) {
            g_pending[i].folder = folder;
            std::memcpy(g_pending[i].name.data(), name.c_str(), name.size() + 1);
            g_pending[i].ready.store(true);
            return static_cast<int>(i);
        }
    }
    return -1;  // more files at once than the table holds: only a signal would leave this one
}

void Forget(int slot)
{
    if (slot >= 0) {
        g_pending[static_cast<std::size_t>(slot)].ready.store(false);
        g_pending[static_cast<std::size_t>(slot)].taken.store(false);
    }
}

extern "C" void RemoveTemporariesAndDie(int signal)
{
    for (PendingTemp &pending : g_pending) {
        if (pending.ready.load()) {
            ::unlinkat(pending.folder, pending.name.data(), 0);
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The longest file name the file system of `folder` takes.
std::size_t NameMax(int folder)
{
    const long max = ::fpathconf(folder, _PC_NAME_MAX);
    return max > 0 ? static_cast<std::size_t>(max) : 255;
}

// "." + name + ".XXXXXX", with as much of the name as the limit leaves room for (cut before a
// UTF-8 continuation byte, so that the hidden name stays readable).
std::string TempName(const std::string &name, std::size_t nameMax, std::mt19937_64 &random)
{
    constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix = ".";
    for (int i = 0; i < 6; ++i) {
        suffix += kLetters[random() % kLetters.size()];
    }
    std::size_t keep = std::min(name.size(), nameMax - 1 - suffix.size());
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return "." + name.substr(0, keep) + suffix;
}

bool NoWriteBits(mode_t mode) { return (mode & 0222) == 0; }

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path &target, std::string_view what) : m_target(target), m_what(what)
{
    std::filesystem::path folder = FolderOf(target);
    std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..") {
        Fail(EISDIR);
    }
    struct stat status {};
    bool exists = false;
    std::string link;  // the last link's text
    for (int links = 0;; ++links) {
        const int fd = ::openat(m_folder.Valid() ? m_folder.Get() : AT_FDCWD, folder.c_str(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            Fail(errno == ENOTDIR ? ENOENT : errno);
        }
        m_folder = UniqueFd(fd);
        if (::fstatat(m_folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                Fail(errno);
            }
            if (links > 0) {
                throw FileError("The " + m_what + " " + ShownPath(target) + " links to " + ShownPath(link) +
                                    ", which does not exist.");
            }
            break;
        }
        if (!S_ISLNK(status.st_mode)) {
            exists = true;
            break;
        }
        if (links == kMaxLinks) {
            Fail(ELOOP);
        }
        link.assign(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlinkat(m_folder.Get(), name.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) == link.size()) {
            Fail(length < 0 ? errno : ENAMETOOLONG);
        }
        link.resize(static_cast<std::size_t>(length));
        const std::filesystem::path next(link);
        folder = next.has_parent_path() ? next.parent_path() : std::filesystem::path(".");
        name = next.filename().string();
        if (name.empty() || name == "." || name == "..") {
            Fail(EISDIR);
        }
    }
    if (exists && S_ISDIR(status.st_mode)) {
        Fail(EISDIR);
    }
    if (exists && !S_ISREG(status.st_mode)) {
        throw FileError("The " + m_what + " " + ShownPath(target) + " cannot be replaced: it is no regular file.");
    }
    struct stat folderStatus {};
    if (::fstat(m_folder.Get(), &folderStatus) != 0) {
        Fail(errno);
    }
    // Refused on any system, so that a superuser does not write where the user protected it.
    if (NoWriteBits(folderStatus.st_mode) || (exists && NoWriteBits(status.st_mode))) {
        Fail(EACCES);
    }
    m_name = name;
    // A replaced file keeps its mode; a new one gets the usual one (0666 less the umask).
    const mode_t mode = exists ? (status.st_mode & 07777) : 0666;
    std::mt19937_64 random(std::random_device{}());
    const std::size_t nameMax = NameMax(m_folder.Get());
    for (int attempt = 0;; ++attempt) {
        std::string temp = TempName(m_name, nameMax, random);
        const int fd = ::openat(m_folder.Get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            m_file = UniqueFd(fd);
            m_temp = std::move(temp);
            break;
        }
        if (errno != EEXIST || attempt == 100) {
            Fail(errno);
        }
    }
    m_slot = Remember(m_folder.Get(), m_temp);
    if (exists) {
        ::fchmod(m_file.Get(), mode);  // the umask took bits off that the old file had
    }
}

AtomicFile::~AtomicFile()
{
    if (!m_temp.empty()) {
        m_file.Close();
        ::unlinkat(m_folder.Get(), m_temp.c_str(), 0);  // never committed: the target stays as it was
    }
    Forget(m_slot);
}

void AtomicFile::Fail(int error) const { throw FileFailure(m_what, m_target, "written", error); }

void AtomicFile::Write(std::string_view bytes)
{
    if (const int error = WriteAll(m_file.Get(), bytes, m_offset)) {
        Fail(error);
    }
    m_offset += bytes.size();
}

void AtomicFile::Commit()
{
    if (Calls().FSync(m_file.Get()) != 0) {
        Fail(errno);
    }
    if (Calls().Close(m_file.Release()) != 0) {
        Fail(errno);
    }
    if (::renameat(m_folder.Get(), m_temp.c_str(), m_folder.Get(), m_name.c_str()) != 0) {
        Fail(errno);
    }
    m_temp.clear();
    Forget(m_slot);
    m_slot = -1;
    // The file is in place and whole; a folder that cannot be flushed only makes its survival of
    // a power cut less certain.
    Calls().FSync(m_folder.Get());
}

void WriteFileAtomically(const std::filesystem::path &target, std::string_view bytes, std::string_view what)
{
    AtomicFile file(target, what);
    file.Write(bytes);
    file.Commit();
}

void RemoveTemporariesOnSignals()
{
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndDie;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
            continue;  // started to ignore it (nohup): keep ignoring it
        }
        ::sigaction(signal, &action, nullptr);
    }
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
