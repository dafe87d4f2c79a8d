#pragma once
// The record file FLARECAL.DAT: fixed 365-byte records numbered from 1, no header, no
// separators. The number of records is the file length divided by 365 to the nearest whole
// number; a last record cut short reads as completed with blanks.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "io/fileio.h"
#include "records/record.h"

namespace flarecal {

/// Number of records in a file of `bytes` bytes: bytes / 365 to the nearest whole number.
int CountRecords(std::uintmax_t bytes);

/// The records held by the bytes of a record file, in order; a last record cut short is
/// completed with blanks, and a tail too short to count as a record is left out.
std::vector<RecordBytes> SplitRecords(std::string_view bytes);

/// Every record of the file, in order. A last record cut short is completed with blanks.
/// Throws std::runtime_error with a message naming the file when it cannot be read.
std::vector<RecordBytes> ReadRecords(const std::filesystem::path &file);

/// True unless the record's delete flag is "X".
inline bool IsLive(const RecordBytes &record) { return record[kDeleteFlagOffset] != kDeletedFlag; }

/// The physical number (from 1) of the `n`-th live record (from 1), or nothing.
std::optional<int> NthLiveRecord(const std::vector<RecordBytes> &records, int n);

/// What opening the data folder found of an interrupted compaction, and what it did.
enum class Recovery {
    None,            ///< nothing was left over (or nothing had to be brought back)
    DiscardedTemp,   ///< an unfinished compacted copy was removed; the record file was whole
    AdoptedTemp,     ///< the record file was missing and its compacted copy took its place
    RestoredBackup,  ///< the record file was rebuilt from the live records of FLARECAL.BAK
    MergedBackup,    ///< live records of FLARECAL.BAK missing from the record file were appended
};

/// A sentence telling the user that records were brought back, or an empty text when the
/// recovery needs no word (None, DiscardedTemp).
std::string_view RecoveryMessage(Recovery recovery);

/// The records of an open record file read one at a time from the start, in blocks, as
/// SplitRecords cuts them; memory stays a block's worth whatever the size of the file.
class RecordStream {
public:
    /// `what` and `path` name the file in errors.
    RecordStream(int fd, std::string_view what, const std::filesystem::path &path);

    /// The next record; false at the end. A last record cut short is completed with blanks; a
    /// tail too short to count as a record is left out.
    bool Next(RecordBytes &record);

private:
    fileio::BlockReader m_reader;
};

/// A record file, open for random access from start-up until the compaction at the end of the
/// program. Every record write is flushed to disk before it returns, and goes first to the
/// journal beside the file, so that neither a kill nor a power cut can leave a record torn;
/// every failure throws FileError with a sentence for the user; no failure leaves a record that
/// could be read before unreadable.
///
/// A record file named by a symbolic link is followed once, when it is opened: it is locked,
/// written, recovered and compacted where it really lies (its temporary copy and journal beside
/// it), and the link stays a link. A link that leads nowhere is refused with a message.
///
/// While a RecordFile is open it holds a lock on the file, so that a second Flarecal (or a
/// second RecordFile in the same process) on the same file is refused instead of undoing the
/// first one's records at its compaction.
///
/// Another program may still replace the file (a backup restored, a sync client renaming its
/// copy into place) or write to it. Before every write and before the compaction the file is
/// checked: its path must still lead to the file opened (same device and inode) and its size
/// must be the one this RecordFile left. Otherwise nothing more is written to it, ever: every
/// later write and the compaction throw FileError saying what happened and how to keep the
/// records (File > Save As reads them from the file still open).
class RecordFile {
public:
    /// FLARECAL.DAT of a data folder: recovers what an interrupted compaction left in `folder`
    /// (see Recover), then opens FLARECAL.DAT for reading and writing, creating it empty when it
    /// is missing.
    static RecordFile Open(const std::filesystem::path &folder, const StepHook &hook = {});

    /// A record file at any path, as Open does for FLARECAL.DAT: recovered, opened, created
    /// empty when missing (but not through a link). The FLARECAL.BAK of an old-style compaction
    /// is looked for only beside a file named FLARECAL.DAT.
    static RecordFile OpenFile(const std::filesystem::path &file, const StepHook &hook = {});

    /// A record file that the user names (File > Open, the command line): refused, untouched,
    /// unless it is a regular file whose bytes RecordFileProblem accepts; a missing one is created
    /// empty only with `create`. Then opened as OpenFile opens it. Throws FileError naming the
    /// file and the reason.
    static RecordFile OpenChecked(const std::filesystem::path &file, bool create);

    /// Writes what `content` produces as the whole of `file` (through "<file>.TMP" and an atomic
    /// rename) and opens it as OpenFile does. Refused, leaving it untouched, when another
    /// Flarecal has `file` open or it is no regular file.
    static RecordFile Create(const std::filesystem::path &file, const fileio::ByteProducer &content,
                             const StepHook &hook = {});

    /// Brings back the records of a compaction that was interrupted, so that no live record
    /// is lost, and removes its traces. Open runs it; it is public for tools and tests.
    static Recovery Recover(const std::filesystem::path &folder, const StepHook &hook = {});

    RecordFile(RecordFile &&other) noexcept;
    RecordFile &operator=(RecordFile &&other) noexcept;
    /// Closes the file; the empty journal goes with it.
    ~RecordFile();

    /// The path the file was opened by.
    const std::filesystem::path &Path() const { return m_path; }
    /// Where the records are: Path() with its links followed.
    const std::filesystem::path &RealPath() const { return m_realPath; }
    bool IsOpen() const { return m_file.Valid(); }
    /// What Open's recovery did.
    Recovery Recovered() const { return m_recovered; }
    /// The file was found replaced or changed by another program: nothing more is written to it.
    bool Detached() const { return !m_detached.empty(); }

    /// Records in the file, live and deleted.
    int Count() const;

    /// Live records in the file, counted in one pass in blocks.
    int LiveCount() const;

    /// Names the file has besides the one it was opened by (hard links, in this folder or
    /// another on the same disk). The compaction puts its copy in place of this name alone.
    int OtherLinks() const;

    /// Calls `visit` with every record from the first, read in blocks.
    void ForEachRecord(const std::function<void(const RecordBytes &)> &visit) const;

    /// Record `n` (1 to Count()).
    RecordBytes Read(int n) const;

    /// Writes record `n` (1 to Count() + 1; Count() + 1 appends).
    void Write(int n, const RecordBytes &bytes);

    /// Writes `bytes` as a new last record and returns its number.
    int Append(const RecordBytes &bytes);

    /// Record `n` copied to a new last record and `replacement` written as record `n`, as one
    /// step: after a kill or a power cut either both are done or neither. Returns the new
    /// record's number.
    int MoveToEnd(int n, const RecordBytes &replacement);

    /// The compaction at the end of the program: the live records, in order, replace the file
    /// (streamed through "<file>.TMP" and an atomic rename), and the file is closed. A failure
    /// before the rename leaves the file as it was, still open; one after it (flushing the
    /// folder) leaves the compacted file, closed.
    void Compact(const StepHook &hook = {});

private:
    RecordFile(std::filesystem::path path, std::filesystem::path realPath, UniqueFd file, UniqueFd journal,
               Recovery recovered);
    static RecordFile OpenAt(const std::filesystem::path &path, const std::string &refusal, const StepHook &hook);
    int Descriptor() const;
    /// Throws (and detaches) unless the path still names the open file at the size it was left.
    void CheckStillOurs(std::uintmax_t size);
    void WriteJournal(const std::string &entry);
    /// The writes of records (number, bytes), journalled as one step.
    void WriteStep(const std::vector<std::pair<int, RecordBytes>> &writes);
    bool ClearJournal(bool durable);
    void CloseJournal();

    std::filesystem::path m_path;
    std::filesystem::path m_realPath;
    UniqueFd m_file;     // also holds the lock
    UniqueFd m_journal;  // none where the folder cannot take one (read-only): writes go in place
    bool m_journalHeld = false;  // the journal holds a write that the file may lack: keep it
    Recovery m_recovered = Recovery::None;
    std::uintmax_t m_size = 0;  // as the last write of this RecordFile left the file
    std::string m_detached;     // why nothing more is written, once the file was changed by another
};

}  // namespace flarecal
