// The records of a record file counted and read, and RecordFile itself: found, locked and
// opened, read, written through its journal, compacted. What opening brings back is in
// recordjournal.cpp and recordrecovery.cpp; files the user names in recordfilepath.cpp.

#include "records/recordfile.h"
#include "io/utf8text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "records/datadir.h"
#include "records/recordjournal.h"
#include "records/recordlock.h"
#include "records/recordrecovery.h"
#include "io/systemcalls.h"

namespace flarecal {
namespace {

constexpr std::string_view kWhat = "record file";

std::string_view View(const RecordBytes &record) { return {record.data(), record.size()}; }

using fileio::FolderOf;

// ---- Locks ----------------------------------------------------------------------------------------
// The record file itself is locked while it is open. Its folder is locked too, for the moments
// of opening: the file may be missing then, or be replaced by the recovery, and two programs
// starting together must not recover it both. File systems without locks are used unlocked;
// only a lock held by someone else is refused.

UniqueFd LockFolderWhileOpening(const std::filesystem::path &folder, const std::string &refusal, bool dataFolder)
{
    // Named as what it is: a user's file elsewhere lies in a folder, not in the data folder.
    const std::string_view what = dataFolder ? "data folder" : "folder";
    UniqueFd lock = fileio::Open(folder, O_RDONLY | O_DIRECTORY, what);
    // Another program holds it only while it opens a file of the folder: wait for that.
    for (int attempt = 0;; ++attempt) {
        if (TryLockExclusive(lock.Get())) {
            return lock;
        }
        if (attempt == 300) {
            throw FileError(LockRefusal(FindLockHolder(lock.Get()), refusal, what, folder));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void LockFile(int fd, const std::filesystem::path &path, const std::string &refusal)
{
    LockExclusiveOrRefuse(fd, refusal, kWhat, path);
}

/// Opens the record file `path` for reading and writing, refusing what is not a regular file (a
/// pipe or a device would take writes and give nothing back). `named` is the path the caller
/// was given, a link to `path` when it differs: the refusal names both.
UniqueFd OpenRecordFile(const std::filesystem::path &path, int flags, const std::filesystem::path &named)
{
    UniqueFd file = fileio::Open(path, O_RDWR | flags, kWhat);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        throw FileFailure(kWhat, path, "opened", errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw FileError(named != path ? "The record file " + ShownPath(named) + " links to " + ShownPath(path) +
                                            ", which is not a file."
                                      : "The record file " + ShownPath(path) + " is not a file.");
    }
    return file;
}

bool SameFile(int fd, const std::filesystem::path &path)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_ino == named.st_ino &&
           open.st_dev == named.st_dev;
}

// ---- Opening --------------------------------------------------------------------------------------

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
                         ? "The record file " + ShownPath(real) + " is already open in another Flarecal."
                         : refusal;
    locked.folderLock = LockFolderWhileOpening(FolderOf(real), locked.refused, path.filename() == kRecordFileName);
    if (fileio::Exists(real)) {
        locked.file = OpenRecordFile(real, 0, path);
        LockFile(locked.file.Get(), real, locked.refused);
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
        throw std::runtime_error("cannot open record file " + ShownPath(file));
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw std::runtime_error("cannot read record file " + ShownPath(file));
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
      m_recovered(recovered), m_size(fileio::Size(m_file.Get(), kWhat, m_realPath))
{
}

RecordFile::RecordFile(RecordFile &&other) noexcept
    : m_path(std::move(other.m_path)), m_realPath(std::move(other.m_realPath)), m_file(std::move(other.m_file)),
      m_journal(std::move(other.m_journal)), m_journalHeld(other.m_journalHeld), m_recovered(other.m_recovered),
      m_size(other.m_size), m_detached(std::move(other.m_detached))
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
        m_size = other.m_size;
        m_detached = std::move(other.m_detached);
    }
    return *this;
}

RecordFile::~RecordFile() { CloseJournal(); }

RecordFile RecordFile::Open(const std::filesystem::path &folder, const StepHook &hook)
{
    return OpenAt(folder / kRecordFileName, "Flarecal is already running with the data folder " + ShownPath(folder) + ".",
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
            throw FileError("The record file " + ShownPath(path) + " links to " + ShownPath(real) +
                            ", which does not exist.");
        }
        locked.file = OpenRecordFile(real, O_CREAT, path);
        LockFile(locked.file.Get(), real, locked.refused);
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
        throw FileError("The record file " + ShownPath(m_path) + " is closed.");
    }
    return m_file.Get();
}

void RecordFile::CheckStillOurs(std::uintmax_t size)
{
    if (m_detached.empty()) {
        const std::string keep = "  Flarecal writes nothing more to it, so that nothing is written over what is there now."
                                 "  To keep the records shown here, save them to another file with File > Save As.";
        if (!SameFile(Descriptor(), m_path)) {
            m_detached = "The record file " + ShownPath(m_path) +
                         " was replaced, moved or removed by another program while Flarecal had it open." + keep;
        } else if (size != m_size) {
            const int now = CountRecords(size), left = CountRecords(m_size);
            const std::string change = now != left ? std::to_string(now) + " records where Flarecal left " +
                                                         std::to_string(left)
                                                   : std::to_string(size) + " bytes where Flarecal left " +
                                                         std::to_string(m_size);
            m_detached = "The record file " + ShownPath(m_path) +
                         " was changed by another program while Flarecal had it open: it holds " + change + "." + keep;
        }
    }
    if (!m_detached.empty()) {
        throw FileError(m_detached);
    }
}

int RecordFile::Count() const
{
    return CountRecords(fileio::Size(Descriptor(), kWhat, m_realPath));
}

int RecordFile::OtherLinks() const
{
    struct stat status {};
    if (::fstat(Descriptor(), &status) != 0) {
        throw FileFailure(kWhat, m_realPath, "read", errno);
    }
    return status.st_nlink > 1 ? static_cast<int>(status.st_nlink - 1) : 0;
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
        throw FileError("Record " + std::to_string(n) + " is not in the record file " + ShownPath(m_path) + ".");
    }
    const std::string bytes = fileio::ReadAt(Descriptor(), static_cast<std::uintmax_t>(n - 1) * kRecordSize,
                                             kRecordSize, kWhat, m_realPath);
    RecordBytes record;
    record.fill(' ');
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return record;
}

void RecordFile::WriteJournal(const std::string &entry)
{
    if (!m_journal.Valid()) {
        return;
    }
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

void RecordFile::Write(int n, const RecordBytes &bytes) { WriteStep({{n, bytes}}); }

int RecordFile::MoveToEnd(int n, const RecordBytes &replacement)
{
    const int last = Count() + 1;
    WriteStep({{last, Read(n)}, {n, replacement}});
    return last;
}

void RecordFile::WriteStep(const std::vector<std::pair<int, RecordBytes>> &writes)
{
    const int fd = Descriptor();
    const std::uintmax_t size = fileio::Size(fd, kWhat, m_realPath);
    CheckStillOurs(size);
    const int count = CountRecords(size);
    struct Range {
        JournalWrite write;
        std::string old;  // what the write covers of the file now
    };
    std::vector<Range> ranges;
    std::uintmax_t end = size;
    for (const auto &[n, bytes] : writes) {
        if (n < 1 || n > count + 1) {
            throw FileError("Record " + std::to_string(n) + " cannot be written to the record file " +
                            ShownPath(m_path) + ": it lies beyond the end.");
        }
        const std::uintmax_t offset = static_cast<std::uintmax_t>(n - 1) * kRecordSize;
        Range range{{offset, std::string(View(bytes))}, {}};
        if (offset > size) {
            // Appending after a last record cut short: complete it with blanks in the same write.
            range.write.data.insert(0, static_cast<std::size_t>(offset - size), ' ');
            range.write.start = size;
        }
        // A write cut short (a full disk, a size limit) must leave neither a record half old and
        // half new nor a piece of a new record at the end, which the next start would count as a
        // record: what it changed is put back before the failure is reported.
        range.old = fileio::ReadAt(fd, range.write.start, range.write.data.size(), kWhat, m_realPath);
        end = std::max<std::uintmax_t>(end, range.write.start + range.write.data.size());
        ranges.push_back(std::move(range));
    }
    if (ranges.size() == 1) {
        WriteJournal(EncodeJournal(ranges[0].write.start, size, ranges[0].write.data));
    } else {
        std::vector<JournalWrite> step;
        for (const Range &range : ranges) {
            step.push_back(range.write);
        }
        WriteJournal(EncodeJournal(size, step));
    }
    std::size_t done = 0;
    try {
        for (; done < ranges.size(); ++done) {
            fileio::WriteAt(fd, ranges[done].write.data, ranges[done].write.start, kWhat, m_realPath);
        }
    } catch (const FileError &) {
        bool restored = true;
        for (std::size_t i = std::min(done + 1, ranges.size()); i-- > 0;) {
            const Range &range = ranges[i];
            restored = restored && Calls().PWrite(fd, range.old.data(), range.old.size(),
                                                  static_cast<off_t>(range.write.start)) ==
                                       static_cast<ssize_t>(range.old.size());
        }
        restored = restored && Calls().FTruncate(fd, static_cast<off_t>(size)) == 0 && Calls().FSync(fd) == 0;
        if (restored) {
            ClearJournal(true);  // the failed write must not be done again at the next start
        } else {
            try {
                m_size = fileio::Size(fd, kWhat, m_realPath);  // the write may have landed, in part
            } catch (const FileError &) {
                // The size is checked again before the next write, which then says why.
            }
        }
        throw;
    }
    m_size = end;
    ClearJournal(false);  // doing the writes again would change nothing: no need to wait for the disk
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
    // A file replaced or changed by another program is left as it is now, and stays open.
    CheckStillOurs(fileio::Size(fd, kWhat, m_realPath));
    // An old entry done again on the compacted file would write a record where another now lies.
    if (!ClearJournal(true)) {
        throw FileFailure(kWhat, m_realPath, "compacted", errno);
    }
    const auto live = [&](const fileio::ByteSink &sink) {
        RecordStream records(fd, kWhat, m_realPath);
        for (RecordBytes record; records.Next(record);) {
            if (IsLive(record)) {
                sink(View(record));
            }
        }
    };
    // The step that failed tells the user what could not be done: the copy written, or put in place.
    std::optional<FileStep> step;
    const StepHook steps = [&](FileStep s) {
        step = s;
        if (hook) {
            hook(s);
        }
    };
    try {
        try {
            fileio::ReplaceFileWith(m_realPath, TempPathFor(m_realPath), live, kWhat, steps);
        } catch (const FileError &error) {
            // The file read from is whole until the rename; only a failure at that step or before
            // is the compaction's own ("cannot be replaced" would speak of a file that is still there).
            if (error.Errno() == 0 || !step || *step > FileStep::Rename) {
                throw;
            }
            const std::string copy = ShownPath(TempPathFor(m_realPath));
            throw FileError("The record file " + ShownPath(m_realPath) + " cannot be compacted: " +
                                (*step == FileStep::Rename ? "its compacted copy " + copy + " cannot take its place: "
                                                           : "its compacted copy " + copy + " cannot be written: ") +
                                std::strerror(error.Errno()) + ".",
                            error.Errno());
        }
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
