#include "records/recordfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <string>

#include "records/datadir.h"

namespace flarecal {
namespace {

constexpr std::string_view kWhat = "record file";

std::string_view View(const RecordBytes &record) { return {record.data(), record.size()}; }

std::vector<RecordBytes> LiveRecords(const std::vector<RecordBytes> &records)
{
    std::vector<RecordBytes> live;
    std::copy_if(records.begin(), records.end(), std::back_inserter(live), IsLive);
    return live;
}

/// The records as the chunks of a replacement file; they point into `records`.
std::vector<std::string_view> Chunks(const std::vector<RecordBytes> &records)
{
    std::vector<std::string_view> chunks;
    for (const RecordBytes &record : records) {
        chunks.push_back(View(record));
    }
    return chunks;
}

/// Takes the folder's lock for the life of a RecordFile. File systems without locks are used
/// unlocked; only a lock held by someone else is refused.
UniqueFd LockFolder(const std::filesystem::path &folder)
{
    UniqueFd lock = fileio::Open(folder, O_RDONLY | O_DIRECTORY, "data folder");
    if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        throw FileError("Flarecal is already running with the data folder " + folder.string() + ".");
    }
    return lock;
}

/// Recovery from an interrupted compaction, with the folder locked. Two kinds of compaction
/// can have been interrupted:
///
/// - Ours writes the live records to FLARECAL.DAT.TMP, flushes it and renames it over
///   FLARECAL.DAT, so FLARECAL.DAT is always whole. A TMP left beside a FLARECAL.DAT is an
///   unfinished copy and is removed. A TMP without a FLARECAL.DAT (which only an outside hand
///   can cause) is the only copy left and becomes FLARECAL.DAT.
/// - The old two-step kind renamed FLARECAL.DAT to FLARECAL.BAK and then copied the live
///   records into a new FLARECAL.DAT. A FLARECAL.BAK therefore holds every record of its run,
///   and FLARECAL.DAT is missing, a copy cut short, or complete. When FLARECAL.DAT is missing or
///   its bytes are a beginning of the live records of FLARECAL.BAK laid end to end, it is
///   rebuilt from those live records. Otherwise FLARECAL.DAT was used after the interruption:
///   it keeps all its records, and every live record of FLARECAL.BAK that it does not hold
///   (compared without the delete flag, so a record deleted since stays deleted) is appended.
///   FLARECAL.BAK is removed only after FLARECAL.DAT has been replaced and flushed.
///
/// The rebuild goes through TMP like a compaction, so a recovery that is itself interrupted is
/// recovered by the next start-up under the same rules.
Recovery RecoverLocked(const std::filesystem::path &folder, const StepHook &hook)
{
    const std::filesystem::path file = folder / kRecordFileName;
    const std::filesystem::path backup = folder / kBackupFileName;
    const std::filesystem::path temp = TempPathFor(file);

    if (fileio::Exists(backup)) {
        const std::vector<RecordBytes> live = LiveRecords(SplitRecords(fileio::ReadWhole(backup, "backup record file")));
        std::string liveBytes;
        for (const std::string_view chunk : Chunks(live)) {
            liveBytes += chunk;
        }
        const std::string current = fileio::ReadWhole(file, kWhat);

        Recovery recovery = Recovery::RestoredBackup;
        std::vector<RecordBytes> records;
        if (liveBytes.starts_with(current)) {
            records = live;
        } else {
            records = SplitRecords(current);
            const std::size_t held = records.size();
            for (const RecordBytes &record : live) {
                const auto sameBody = [&record](const RecordBytes &other) {
                    return std::equal(record.begin(), record.begin() + kDeleteFlagOffset, other.begin());
                };
                if (std::none_of(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(held), sameBody)) {
                    records.push_back(record);
                }
            }
            recovery = records.size() > held ? Recovery::MergedBackup : Recovery::None;
        }
        if (recovery != Recovery::None) {
            fileio::ReplaceFile(file, temp, Chunks(records), kWhat, hook);
        }
        if (hook) {
            hook(FileStep::RemoveBackup);
        }
        if (::unlink(backup.c_str()) != 0 && errno != ENOENT) {
            throw FileFailure("backup record file", backup, "removed", errno);
        }
        ::unlink(temp.c_str());  // a copy left by an interrupted rebuild; already used if it mattered
        fileio::SyncFolder(folder, "data folder");
        return recovery;
    }

    if (fileio::Exists(temp)) {
        if (fileio::Exists(file)) {
            if (::unlink(temp.c_str()) != 0) {
                throw FileFailure(kWhat, temp, "removed", errno);
            }
            return Recovery::DiscardedTemp;
        }
        if (::rename(temp.c_str(), file.c_str()) != 0) {
            throw FileFailure(kWhat, temp, "renamed", errno);
        }
        fileio::SyncFolder(folder, "data folder");
        return Recovery::AdoptedTemp;
    }
    return Recovery::None;
}

}  // namespace

int CountRecords(std::uintmax_t bytes)
{
    // 365 is odd, so a length never lies exactly half-way between two record counts.
    return static_cast<int>((bytes + kRecordSize / 2) / kRecordSize);
}

std::vector<RecordBytes> SplitRecords(std::string_view bytes)
{
    const int count = CountRecords(bytes.size());
    std::vector<RecordBytes> records(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < records.size(); ++i) {
        RecordBytes &record = records[i];
        record.fill(' ');
        const std::string_view part = bytes.substr(std::min(bytes.size(), i * kRecordSize), kRecordSize);
        std::copy(part.begin(), part.end(), record.begin());
    }
    return records;
}

std::vector<RecordBytes> ReadRecords(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open record file " + file.string());
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw std::runtime_error("cannot read record file " + file.string());
    }
    return SplitRecords(bytes);
}

std::optional<int> NthLiveRecord(const std::vector<RecordBytes> &records, int n)
{
    int live = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (IsLive(records[i]) && ++live == n) {
            return static_cast<int>(i) + 1;
        }
    }
    return std::nullopt;
}

std::string_view RecoveryMessage(Recovery recovery)
{
    switch (recovery) {
    case Recovery::AdoptedTemp:
        return "The record file was missing and has been restored from the copy that the last"
               " compaction left unfinished.";
    case Recovery::RestoredBackup:
        return "The records of the last compaction, which did not finish, have been restored from"
               " FLARECAL.BAK.";
    case Recovery::MergedBackup:
        return "Records of FLARECAL.BAK, left by a compaction that did not finish, have been added at"
               " the end of the record file.";
    case Recovery::None:
    case Recovery::DiscardedTemp:
        break;
    }
    return {};
}

RecordFile::RecordFile(std::filesystem::path path, UniqueFd folderLock, UniqueFd file, Recovery recovered)
    : m_path(std::move(path)), m_folderLock(std::move(folderLock)), m_file(std::move(file)), m_recovered(recovered)
{
}

RecordFile RecordFile::Open(const std::filesystem::path &folder, const StepHook &hook)
{
    UniqueFd lock = LockFolder(folder);
    const Recovery recovered = RecoverLocked(folder, hook);
    std::filesystem::path path = folder / kRecordFileName;
    UniqueFd file = fileio::Open(path, O_RDWR | O_CREAT, kWhat);
    LockRecordFile(file, path);  // also when it is reached by another name
    fileio::SyncFolder(folder, "data folder");  // a newly created file must survive a power cut
    return RecordFile(std::move(path), std::move(lock), std::move(file), recovered);
}

Recovery RecordFile::Recover(const std::filesystem::path &folder, const StepHook &hook)
{
    const UniqueFd lock = LockFolder(folder);
    return RecoverLocked(folder, hook);
}

int RecordFile::Descriptor() const
{
    if (!m_file.Valid()) {
        throw FileError("The record file " + m_path.string() + " is closed.");
    }
    return m_file.Get();
}

int RecordFile::Count() const
{
    return CountRecords(fileio::Size(Descriptor(), kWhat, m_path));
}

RecordBytes RecordFile::Read(int n) const
{
    const int count = Count();
    if (n < 1 || n > count) {
        throw FileError("Record " + std::to_string(n) + " is not in the record file " + m_path.string() + ".");
    }
    const std::string bytes =
        fileio::ReadAt(Descriptor(), static_cast<std::uintmax_t>(n - 1) * kRecordSize, kRecordSize, kWhat, m_path);
    RecordBytes record;
    record.fill(' ');
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return record;
}

void RecordFile::Write(int n, const RecordBytes &bytes)
{
    const std::uintmax_t size = fileio::Size(Descriptor(), kWhat, m_path);
    const int count = CountRecords(size);
    if (n < 1 || n > count + 1) {
        throw FileError("Record " + std::to_string(n) + " cannot be written to the record file " + m_path.string() +
                        ": it lies beyond the end.");
    }
    const std::uintmax_t offset = static_cast<std::uintmax_t>(n - 1) * kRecordSize;
    std::string data(View(bytes));
    std::uintmax_t start = offset;
    if (offset > size) {
        // Appending after a last record cut short: complete it with blanks in the same write.
        data.insert(0, static_cast<std::size_t>(offset - size), ' ');
        start = size;
    }
    // A write cut short (a full disk, a size limit) must leave neither a record half old and half
    // new nor a piece of a new record at the end, which the next start would count as a record:
    // what it changed is put back before the failure is reported.
    const std::string old = fileio::ReadAt(m_file.Get(), start, data.size(), kWhat, m_path);
    try {
        fileio::WriteAt(m_file.Get(), data, start, kWhat, m_path);
    } catch (const FileError &) {
        const bool restored = ::pwrite(m_file.Get(), old.data(), old.size(), static_cast<off_t>(start)) ==
                                  static_cast<ssize_t>(old.size()) &&
                              ::ftruncate(m_file.Get(), static_cast<off_t>(size)) == 0;
        if (restored) {
            ::fsync(m_file.Get());
        }
        throw;
    }
}

int RecordFile::Append(const RecordBytes &bytes)
{
    const int n = Count() + 1;
    Write(n, bytes);
    return n;
}

void RecordFile::Compact(const StepHook &hook)
{
    const int fd = Descriptor();
    const std::vector<RecordBytes> live = LiveRecords(
        SplitRecords(fileio::ReadAt(fd, 0, static_cast<std::size_t>(fileio::Size(fd, kWhat, m_path)), kWhat, m_path)));
    try {
        fileio::ReplaceFile(m_path, TempPathFor(m_path), Chunks(live), kWhat, hook);
    } catch (const FileError &) {
        // A failure after the rename (flushing the folder) leaves the compacted file in place;
        // the open descriptor would then point at the old, unlinked one, so it is closed.
        struct stat open {}, named {};
        if (::fstat(fd, &open) != 0 || ::stat(m_path.c_str(), &named) != 0 || open.st_ino != named.st_ino ||
            open.st_dev != named.st_dev) {
            m_file.Close();
            m_folderLock.Close();
        }
        throw;
    }
    m_file.Close();
    m_folderLock.Close();
}

}  // namespace flarecal
