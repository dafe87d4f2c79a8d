#include "records/recordlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "io/fileio.h"
#include "io/utf8text.h"

namespace flarecal {
namespace {

// The byte Flarecal's mark locks: far beyond the largest record file, so that no program that
// locks the records it reads or writes ever meets it.
constexpr off_t kMarkByte = std::numeric_limits<off_t>::max() - 1;

struct flock MarkLock(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kMarkByte;
    lock.l_len = 1;
    return lock;
}

// Whether another open file holds Flarecal's mark on `fd`'s file: a read lock on that one byte,
// not a lock of someone else's that happens to cover it.
bool MarkedByFlarecal(int fd)
{
    struct flock probe = MarkLock(F_WRLCK);
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_RDLCK && probe.l_start == kMarkByte &&
           probe.l_len == 1;
}

// The process of the flock on the file of `status`, as /proc/locks lists it.
std::optional<long> FlockHolder(const struct stat &status)
{
    std::ifstream locks("/proc/locks");
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%ju", major(status.st_dev), minor(status.st_dev),
                  static_cast<std::uintmax_t>(status.st_ino));
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:567 0 EOF"; "1: -> FLOCK ..." is one waiting for it.
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, pid, file;
        if (fields >> number >> kind >> advisory >> mode >> pid >> file && kind == "FLOCK" && file == device) {
            try {
                const long id = std::stol(pid);
                if (id > 0) {
                    return id;
                }
            } catch (const std::exception &) {
            }
        }
    }
    return std::nullopt;
}

std::string ProgramName(long pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The name under which process `pid` has the file of `status` open.
std::optional<std::filesystem::path> OpenedAs(long pid, const struct stat &status)
{
    std::error_code error;
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (std::filesystem::directory_iterator it(fds, error), end; !error && it != end; it.increment(error)) {
        struct stat open {};
        if (::stat(it->path().c_str(), &open) != 0 || open.st_dev != status.st_dev || open.st_ino != status.st_ino) {
            continue;
        }
        std::error_code unreadable;
        const std::filesystem::path name = std::filesystem::read_symlink(it->path(), unreadable);
        if (!unreadable && name.is_absolute()) {
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace

bool TryLockExclusive(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return errno != EWOULDBLOCK;  // a file system without locks is used unlocked
    }
    struct flock mark = MarkLock(F_RDLCK);
    ::fcntl(fd, F_OFD_SETLK, &mark);  // where it cannot be had, the lock is still ours: only the mark is missing
    return true;
}

LockHolder FindLockHolder(int fd)
{
    LockHolder holder;
    holder.flarecal = MarkedByFlarecal(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return holder;
    }
    // A folder's count of links is of its subfolders, not of other names of it.
    holder.links = S_ISREG(status.st_mode) ? static_cast<unsigned long>(status.st_nlink) : 1;
    holder.pid = FlockHolder(status);
    if (holder.pid) {
        holder.program = ProgramName(*holder.pid);
        if (holder.links > 1) {
            holder.heldAs = OpenedAs(*holder.pid, status);
        }
    }
    return holder;
}

std::string LockRefusal(const LockHolder &holder, const std::string &ours, std::string_view what,
                        const std::filesystem::path &path)
{
    const std::string named = "The " + std::string(what) + " " + ShownPath(path);
    if (holder.flarecal) {
        if (holder.links <= 1) {
            return ours;
        }
        // Held under another name of the file, perhaps in another data folder: the caller's
        // sentence would name this one.
        std::error_code error;
        const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
        if (!holder.heldAs) {
            return named + " is already open in another Flarecal, perhaps under another of its " +
                   std::to_string(holder.links) + " names (hard links).";
        }
        if (*holder.heldAs != real) {
            return named + " is a hard link of " + ShownPath(*holder.heldAs) +
                   ", which is already open in another Flarecal.";
        }
        return ours;
    }
    return named + " is " + LockedByAnotherProgram(holder) + ".";
}

std::string LockedByAnotherProgram(const LockHolder &holder)
{
    std::string who;
    if (holder.pid) {
        who = " (" + (holder.program.empty() ? std::string() : holder.program + ", ") + "process " +
              std::to_string(*holder.pid) + ")";
    }
    return "locked by another program" + who;
}

void LockExclusiveOrRefuse(int fd, const std::string &ours, std::string_view what, const std::filesystem::path &path)
{
    if (!TryLockExclusive(fd)) {
        throw FileError(LockRefusal(FindLockHolder(fd), ours, what, path));
    }
}

}  // namespace flarecal
