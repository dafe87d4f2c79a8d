#include "records/recordfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>

#include "records/datadir.h"
#include "records/recordcheck.h"
#include "records/systemcalls.h"

namespace flarecal {
namespace {

constexpr std::string_view kWhat = "record file";
constexpr std::string_view kBackupWhat = "backup record file";

/// Live records of a backup compared with the record file at a time, when a recovery looks for
/// those the record file lacks: memory for this many records, one pass over the file for each.
constexpr std::size_t kMergeBatch = 1024;

std::string_view View(const RecordBytes &record) { return {record.data(), record.size()}; }

std::string_view Body(const RecordBytes &record) { return View(record).substr(0, kDeleteFlagOffset); }

using fileio::FolderOf;

// ---- Locks ----------------------------------------------------------------------------------------
// The record file itself is locked while it is open. Its folder is locked too, for the moments
// of opening: the file may be missing then, or be replaced by the recovery, and two programs
// starting together must not recover it both. File systems without locks are used unlocked;
// only a lock held by someone else is refused.

UniqueFd LockFolderWhileOpening(const std::filesystem::path &folder, const std::string &refusal)
{
    UniqueFd lock = fileio::Open(folder, O_RDONLY | O_DIRECTORY, "data folder");
    // Another program holds it only while it opens a file of the folder: wait for that.
    for (int attempt = 0;; ++attempt) {
        if (::flock(lock.Get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
            return lock;
        }
        if (attempt == 300) {
            throw FileError(refusal);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void LockFile(int fd, const std::string &refusal)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        throw FileError(refusal);
    }
}

/// Opens the record file for reading and writing, refusing what is not a regular file (a pipe
/// or a device would take writes and give nothing back).
UniqueFd OpenRecordFile(const std::filesystem::path &path, int flags)
{
    UniqueFd file = fileio::Open(path, O_RDWR | flags, kWhat);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        throw FileFailure(kWhat, path, "opened", errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw FileError("The record file " + path.string() + " is not a file.");
    }
    return file;
}

bool SameFile(int fd, const std::filesystem::path &path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_ino == named.st_ino &&
           open.st_dev == named.st_dev;
}

// ---- The journal ----------------------------------------------------------------------------------
// One entry at the start of the file: "FLJ1", the offset of the write, the file's size before
// it and the length of the data (64, 64 and 32 bits, little-endian), the data, and an FNV-1a
// hash of all that. A write reaches the file only once its entry is on disk, so after a power
// cut either the entry is whole (and the write is done again) or the file was not touched.

constexpr std::string_view kJournalMagic = "FLJ1";
constexpr std::size_t kJournalHeader = 4 + 8 + 8 + 4;
constexpr std::size_t kJournalMaxData = 2 * kRecordSize;  // a record and the blanks completing the one before
constexpr std::size_t kJournalMax = kJournalHeader + kJournalMaxData + 8;

struct JournalEntry {
    std::uint64_t start = 0;
    std::uint64_t oldSize = 0;
    std::string data;
};

std::uint64_t Fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return hash;
}

void PutNumber(std::string &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

std::uint64_t GetNumber(std::string_view in, std::size_t at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)])) << (8 * i);
    }
    return value;
}

std::string EncodeJournal(std::uint64_t start, std::uint64_t oldSize, std::string_view data)
{
    std::string entry(kJournalMagic);
    PutNumber(entry, start, 8);
    PutNumber(entry, oldSize, 8);
    PutNumber(entry, data.size(), 4);
    entry += data;
    PutNumber(entry, Fnv1a(entry), 8);
    return entry;
}

/// The entry at the start of `bytes`, or nothing when there is none or it is torn. Bytes after
/// it (left by a longer entry before) do not matter.
std::optional<JournalEntry> DecodeJournal(std::string_view bytes)
{
    if (bytes.size() < kJournalHeader + 8 || !bytes.starts_with(kJournalMagic)) {
        return std::nullopt;
    }
    const std::size_t length = static_cast<std::size_t>(GetNumber(bytes, 20, 4));
    if (length > kJournalMaxData || bytes.size() < kJournalHeader + length + 8 ||
        GetNumber(bytes, kJournalHeader + length, 8) != Fnv1a(bytes.substr(0, kJournalHeader + length))) {
        return std::nullopt;
    }
    return JournalEntry{GetNumber(bytes, 4, 8), GetNumber(bytes, 12, 8),
                        std::string(bytes.substr(kJournalHeader, length))};
}

/// Completes the write that the journal of an open record file holds, if any, and empties the
/// journal. An entry that does not fit the file (which has since been replaced by another
/// program) is dropped: it belongs to another version of the file.
void ReplayJournal(int file, const std::filesystem::path &path, const std::filesystem::path &journalPath)
{
    if (!fileio::Exists(journalPath)) {
        return;
    }
    const UniqueFd journal = fileio::Open(journalPath, O_RDWR, kWhat);
    if (const std::optional<JournalEntry> entry =
            DecodeJournal(fileio::ReadAt(journal.Get(), 0, kJournalMax, kWhat, journalPath))) {
        // A write starts inside the file or at its end, and the file holds what the entry says
        // it held before, or that with the write (or a part of it) added at the end.
        const std::uintmax_t size = fileio::Size(file, kWhat, path);
        if (entry->start <= entry->oldSize && size >= entry->oldSize &&
            size <= std::max<std::uintmax_t>(entry->oldSize, entry->start + entry->data.size())) {
            fileio::WriteAt(file, entry->data, entry->start, kWhat, path);
        }
    }
    if (Calls().FTruncate(journal.Get(), 0) != 0 || Calls().FSync(journal.Get()) != 0) {
        throw FileFailure(kWhat, journalPath, "written", errno);
    }
}

// ---- Recovery -------------------------------------------------------------------------------------

/// Whether the bytes of `file` are a beginning of the live records of `backup` laid end to end.
bool IsBeginningOfLive(int file, int backup, const std::filesystem::path &filePath,
                       const std::filesystem::path &backupPath)
{
    fileio::BlockReader held(file, kWhat, filePath);
    RecordStream source(backup, kBackupWhat, backupPath);
    RecordBytes record;
    for (;;) {
        const std::string_view piece = held.Take(kRecordSize);
        if (piece.empty()) {
            return true;
        }
        do {
            if (!source.Next(record)) {
                return false;
            }
        } while (!IsLive(record));
        if (!std::equal(piece.begin(), piece.end(), record.begin())) {
            return false;
        }
    }
}

/// Calls `missing` with each live record of `backup`, in order, whose body (all but the delete
/// flag) no record of `file` has, until it returns false. Memory holds kMergeBatch records.
void ForEachMissing(int file, int backup, const std::filesystem::path &filePath,
                    const std::filesystem::path &backupPath, const std::function<bool(const RecordBytes &)> &missing)
{
    RecordStream source(backup, kBackupWhat, backupPath);
    std::vector<RecordBytes> batch;
    std::unordered_multimap<std::size_t, std::size_t> index;  // hash of a body -> its place in the batch
    std::vector<bool> held;
    RecordBytes record;
    bool more = true;
    while (more) {
        batch.clear();
        while (batch.size() < kMergeBatch && (more = source.Next(record))) {
            if (IsLive(record)) {
                batch.push_back(record);
            }
        }
        index.clear();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            index.emplace(std::hash<std::string_view>{}(Body(batch[i])), i);
        }
        held.assign(batch.size(), false);
        RecordStream records(file, kWhat, filePath);
        while (!batch.empty() && records.Next(record)) {
            const auto [first, last] = index.equal_range(std::hash<std::string_view>{}(Body(record)));
            for (auto it = first; it != last; ++it) {
                if (Body(batch[it->second]) == Body(record)) {
                    held[it->second] = true;
                }
            }
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (!held[i] && !missing(batch[i])) {
                return;
            }
        }
    }
}

/// Recovery from an interrupted compaction, with the folder and the file locked. Two kinds of
/// compaction can have been interrupted:
///
/// - Ours writes the live records to "<file>.TMP", flushes it and renames it over the file, so
///   the file is always whole. A TMP left beside the file is an unfinished copy and is removed.
///   A TMP without the file (which only an outside hand can cause) is the only copy left and
///   becomes the file.
/// - The old two-step kind renamed FLARECAL.DAT to FLARECAL.BAK and then copied the live
///   records into a new FLARECAL.DAT. A FLARECAL.BAK therefore holds every record of its run,
///   and FLARECAL.DAT is missing, a copy cut short, or complete. When FLARECAL.DAT is missing or
///   its bytes are a beginning of the live records of FLARECAL.BAK laid end to end, it is
///   rebuilt from those live records. Otherwise FLARECAL.DAT was used after the interruption:
///   it keeps all its records, and every live record of FLARECAL.BAK that it does not hold
///   (compared without the delete flag, so a record deleted since stays deleted) is appended.
///   FLARECAL.BAK is removed only after FLARECAL.DAT has been replaced and flushed. Only a file
///   named FLARECAL.DAT has a FLARECAL.BAK.
///
/// The files are read in blocks, never whole. The rebuild goes through TMP like a compaction,
/// so a recovery that is itself interrupted is recovered by the next start-up under the same
/// rules.
Recovery RecoverLocked(const std::filesystem::path &file, bool dataFolderFile, const StepHook &hook)
{
    const std::filesystem::path folder = FolderOf(file);
    const std::filesystem::path temp = TempPathFor(file);
    const std::filesystem::path backup = folder / kBackupFileName;

    // Only a regular file can be the old compaction's backup: a pipe or a folder of that name
    // is not ours to read or remove.
    struct stat backupStatus {};
    if (file.filename() == kRecordFileName && ::lstat(backup.c_str(), &backupStatus) == 0 &&
        S_ISREG(backupStatus.st_mode)) {
        const UniqueFd source = fileio::Open(backup, O_RDONLY, kBackupWhat);
        const bool fileExists = fileio::Exists(file);
        const UniqueFd held = fileExists ? fileio::Open(file, O_RDONLY, kWhat) : UniqueFd();
        const auto liveOfBackup = [&](const fileio::ByteSink &sink) {
            RecordStream records(source.Get(), kBackupWhat, backup);
            for (RecordBytes record; records.Next(record);) {
                if (IsLive(record)) {
                    sink(View(record));
                }
            }
        };

        Recovery recovery = Recovery::None;
        if (!fileExists || IsBeginningOfLive(held.Get(), source.Get(), file, backup)) {
            recovery = Recovery::RestoredBackup;
            fileio::ReplaceFileWith(file, temp, liveOfBackup, kWhat, hook);
        } else {
            bool anyMissing = false;
            ForEachMissing(held.Get(), source.Get(), file, backup, [&anyMissing](const RecordBytes &) {
                anyMissing = true;
                return false;
            });
            if (anyMissing) {
                recovery = Recovery::MergedBackup;
                const auto merged = [&](const fileio::ByteSink &sink) {
                    RecordStream records(held.Get(), kWhat, file);
                    for (RecordBytes record; records.Next(record);) {
                        sink(View(record));
                    }
                    ForEachMissing(held.Get(), source.Get(), file, backup, [&sink](const RecordBytes &record) {
                        sink(View(record));
                        return true;
                    });
                };
                fileio::ReplaceFileWith(file, temp, merged, kWhat, hook);
            }
        }
        if (hook) {
            hook(FileStep::RemoveBackup);
        }
        if (Calls().Unlink(backup.c_str()) != 0 && errno != ENOENT) {
            throw FileFailure(kBackupWhat, backup, "removed", errno);
        }
        Calls().Unlink(temp.c_str());  // a copy left by an interrupted rebuild; already used if it mattered
        fileio::SyncFolder(folder, "data folder");
        return recovery;
    }

    // Beside a file the user named elsewhere, a TMP that is not a record file is theirs, not a
    // copy of ours: it is left alone.
    if (fileio::Exists(temp) && (dataFolderFile || IsRecordCopy(temp))) {
        if (fileio::Exists(file)) {
            if (Calls().Unlink(temp.c_str()) != 0) {
                throw FileFailure(kWhat, temp, "removed", errno);
            }
            return Recovery::DiscardedTemp;
        }
        if (Calls().Rename(temp.c_str(), file.c_str()) != 0) {
            throw FileFailure(kWhat, temp, "renamed", errno);
        }
        fileio::SyncFolder(folder, "data folder");
        return Recovery::AdoptedTemp;
    }
    return Recovery::None;
}

/// A record file found, locked and recovered, with its folder still locked.
struct LockedFile {
    fileio::ResolvedPath resolved;
    std::string refused;  // the message for a file that someone else holds
    UniqueFd folderLock;
    UniqueFd file;  // none when the file was missing
    Recovery recovered = Recovery::None;
};

/// Follows the links of `path`, locks the real file's folder and the file itself (when it is
/// there) and then, and only then, finishes the write its journal holds and recovers what an
/// interrupted compaction left. `refusal` is the message when the file is held by someone else
/// (empty: a sentence naming the file).
LockedFile LockAndRecover(const std::filesystem::path &path, const std::string &refusal, const StepHook &hook)
{
    LockedFile locked;
    locked.resolved = fileio::FollowLinks(path, kWhat);
    const std::filesystem::path &real = locked.resolved.real;
    locked.refused = refusal.empty() || locked.resolved.viaLink
                         ? "The record file " + real.string() + " is already open in another Flarecal."
                         : refusal;
    locked.folderLock = LockFolderWhileOpening(FolderOf(real), locked.refused);
    if (fileio::Exists(real)) {
        locked.file = OpenRecordFile(real, 0);
        LockFile(locked.file.Get(), locked.refused);
        ReplayJournal(locked.file.Get(), real, JournalPathFor(real));
    }
    locked.recovered = RecoverLocked(real, path.filename() == kRecordFileName, hook);
    return locked;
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

RecordStream::RecordStream(int fd, std::string_view what, const std::filesystem::path &path)
    : m_reader(fd, what, path)
{
}

bool RecordStream::Next(RecordBytes &record)
{
    const std::string_view piece = m_reader.Take(kRecordSize);
    if (CountRecords(piece.size()) == 0) {  // nothing left, or less than half a record
        return false;
    }
    record.fill(' ');
    std::copy(piece.begin(), piece.end(), record.begin());
    return true;
}

RecordFile::RecordFile(std::filesystem::path path, std::filesystem::path realPath, UniqueFd file, UniqueFd journal,
                       Recovery recovered)
    : m_path(std::move(path)), m_realPath(std::move(realPath)), m_file(std::move(file)), m_journal(std::move(journal)),
      m_recovered(recovered)
{
}

RecordFile::RecordFile(RecordFile &&other) noexcept
    : m_path(std::move(other.m_path)), m_realPath(std::move(other.m_realPath)), m_file(std::move(other.m_file)),
      m_journal(std::move(other.m_journal)), m_journalHeld(other.m_journalHeld), m_recovered(other.m_recovered)
{
}

RecordFile &RecordFile::operator=(RecordFile &&other) noexcept
{
    if (this != &other) {
        CloseJournal();
        m_path = std::move(other.m_path);
        m_realPath = std::move(other.m_realPath);
        m_file = std::move(other.m_file);
        m_journal = std::move(other.m_journal);
        m_journalHeld = other.m_journalHeld;
        m_recovered = other.m_recovered;
    }
    return *this;
}

RecordFile::~RecordFile() { CloseJournal(); }

RecordFile RecordFile::Open(const std::filesystem::path &folder, const StepHook &hook)
{
    return OpenAt(folder / kRecordFileName, "Flarecal is already running with the data folder " + folder.string() + ".",
                  hook);
}

RecordFile RecordFile::OpenFile(const std::filesystem::path &file, const StepHook &hook)
{
    return OpenAt(file, {}, hook);
}

RecordFile RecordFile::OpenAt(const std::filesystem::path &path, const std::string &refusal, const StepHook &hook)
{
    LockedFile locked = LockAndRecover(path, refusal, hook);
    const std::filesystem::path &real = locked.resolved.real;
    if (!locked.file.Valid() || !SameFile(locked.file.Get(), real)) {
        // Missing before, or replaced by the recovery. A link is never made to lead somewhere
        // new: its file must be there.
        if (locked.resolved.viaLink && !fileio::Exists(real)) {
            throw FileError("The record file " + path.string() + " links to " + real.string() +
                            ", which does not exist.");
        }
        locked.file = OpenRecordFile(real, O_CREAT);
        LockFile(locked.file.Get(), locked.refused);
    }
    // Writes go in place, without a journal, where none can be made (a read-only folder).
    UniqueFd journal(Calls().Open(JournalPathFor(real).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (journal.Valid() && Calls().FTruncate(journal.Get(), 0) != 0) {
        journal.Close();
    }
    fileio::SyncFolder(FolderOf(real), "data folder");  // a newly created file must survive a power cut
    return RecordFile(path, real, std::move(locked.file), std::move(journal), locked.recovered);
}

Recovery RecordFile::Recover(const std::filesystem::path &folder, const StepHook &hook)
{
    return LockAndRecover(folder / kRecordFileName, {}, hook).recovered;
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
    return CountRecords(fileio::Size(Descriptor(), kWhat, m_realPath));
}

int RecordFile::LiveCount() const
{
    int live = 0;
    ForEachRecord([&live](const RecordBytes &record) { live += IsLive(record) ? 1 : 0; });
    return live;
}

void RecordFile::ForEachRecord(const std::function<void(const RecordBytes &)> &visit) const
{
    RecordStream records(Descriptor(), kWhat, m_realPath);
    for (RecordBytes record; records.Next(record);) {
        visit(record);
    }
}

RecordBytes RecordFile::Read(int n) const
{
    const int count = Count();
    if (n < 1 || n > count) {
        throw FileError("Record " + std::to_string(n) + " is not in the record file " + m_path.string() + ".");
    }
    const std::string bytes = fileio::ReadAt(Descriptor(), static_cast<std::uintmax_t>(n - 1) * kRecordSize,
                                             kRecordSize, kWhat, m_realPath);
    RecordBytes record;
    record.fill(' ');
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return record;
}

void RecordFile::WriteJournal(std::uintmax_t start, std::uintmax_t oldSize, std::string_view data)
{
    if (!m_journal.Valid()) {
        return;
    }
    const std::string entry = EncodeJournal(start, oldSize, data);
    std::size_t done = 0;
    while (done < entry.size()) {
        const ssize_t n = Calls().PWrite(m_journal.Get(), entry.data() + done, entry.size() - done,
                                         static_cast<off_t>(done));
        if (n < 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (done < entry.size() || Calls().FSync(m_journal.Get()) != 0) {
        const int error = errno;
        ClearJournal(false);  // the file was not touched: nothing is to be done again
        throw FileFailure(kWhat, m_realPath, "written", error);
    }
    m_journalHeld = true;
}

bool RecordFile::ClearJournal(bool durable)
{
    if (!m_journal.Valid()) {
        return true;
    }
    const bool cleared = Calls().FTruncate(m_journal.Get(), 0) == 0 && (!durable || Calls().FSync(m_journal.Get()) == 0);
    if (cleared) {
        m_journalHeld = false;
    }
    return cleared;
}

void RecordFile::CloseJournal()
{
    if (!m_journal.Valid()) {
        return;
    }
    // A journal still holding a write that the file may lack stays for the next start to finish.
    if (!m_journalHeld && ClearJournal(true)) {
        Calls().Unlink(JournalPathFor(m_realPath).c_str());
    }
    m_journal.Close();
}

void RecordFile::Write(int n, const RecordBytes &bytes)
{
    const int fd = Descriptor();
    const std::uintmax_t size = fileio::Size(fd, kWhat, m_realPath);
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
    const std::string old = fileio::ReadAt(fd, start, data.size(), kWhat, m_realPath);
    WriteJournal(start, size, data);
    try {
        fileio::WriteAt(fd, data, start, kWhat, m_realPath);
    } catch (const FileError &) {
        const bool restored = Calls().PWrite(fd, old.data(), old.size(), static_cast<off_t>(start)) ==
                                  static_cast<ssize_t>(old.size()) &&
                              Calls().FTruncate(fd, static_cast<off_t>(size)) == 0 && Calls().FSync(fd) == 0;
        if (restored) {
            ClearJournal(true);  // the failed write must not be done again at the next start
        }
        throw;
    }
    ClearJournal(false);  // doing the write again would change nothing: no need to wait for the disk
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
    // An old entry done again on the compacted file would write a record where another now lies.
    if (!ClearJournal(true)) {
        throw FileFailure(kWhat, m_realPath, "replaced", errno);
    }
    const auto live = [&](const fileio::ByteSink &sink) {
        RecordStream records(fd, kWhat, m_realPath);
        for (RecordBytes record; records.Next(record);) {
            if (IsLive(record)) {
                sink(View(record));
            }
        }
    };
    try {
        fileio::ReplaceFileWith(m_realPath, TempPathFor(m_realPath), live, kWhat, hook);
    } catch (...) {
        // A failure after the rename (flushing the folder) leaves the compacted file in place;
        // the open descriptor would then point at the old, unlinked one, so it is closed.
        if (!SameFile(fd, m_realPath)) {
            CloseJournal();
            m_file.Close();
        }
        throw;
    }
    CloseJournal();
    m_file.Close();
}

}  // namespace flarecal
