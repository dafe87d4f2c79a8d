#pragma once
// The lock a Flarecal holds on its record file (and, while it opens one, on the file's folder),
// and who holds it when it cannot be had: another Flarecal, or another program. Beside its
// exclusive flock every Flarecal leaves a mark, a read lock of its own on one byte far beyond
// any record; another program's lock has no such mark.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace flarecal {

/// Who holds the lock that refused ours.
struct LockHolder {
    bool flarecal = false;                ///< it carries Flarecal's mark
    std::optional<long> pid;              ///< its process, when the system tells
    std::string program;                  ///< its program's name, when the system tells
    std::optional<std::filesystem::path> heldAs;  ///< of a file of several names: the one the holder opened, when it can be read
    unsigned long links = 1;              ///< the file's names (hard links)
};

/// Takes the lock of the open file or folder `fd` for this program alone, with Flarecal's mark.
/// False when someone else holds it; true also where the file system has no locks.
bool TryLockExclusive(int fd);

/// Who holds the lock of `fd` that TryLockExclusive could not take.
LockHolder FindLockHolder(int fd);

/// The sentence that refuses the `what` at `path` because `holder` has it locked: `ours` (the
/// caller's sentence for another Flarecal) unless the file is held under another of its names
/// (a hard link), and for another program "The record file X is locked by another program
/// (syncd, process 1234)."
std::string LockRefusal(const LockHolder &holder, const std::string &ours, std::string_view what,
                        const std::filesystem::path &path);

/// What holds a file locked when it is not a Flarecal: "locked by another program (syncd,
/// process 1234)", with as much of the process as the system tells.
std::string LockedByAnotherProgram(const LockHolder &holder);

/// TryLockExclusive, throwing FileError(LockRefusal(...)) when someone else holds the lock.
void LockExclusiveOrRefuse(int fd, const std::string &ours, std::string_view what, const std::filesystem::path &path);

}  // namespace flarecal
