#pragma once
// The record file FLARECAL.DAT: fixed 365-byte records numbered from 1, no header, no
// separators. The number of records is the file length divided by 365 to the nearest whole
// number; a last record cut short reads as completed with blanks.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/fileio.h"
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

/// Takes the lock that a RecordFile holds on its record file `file` open at `path`. Throws
/// FileError when another Flarecal holds it; file systems without locks are used unlocked.
void LockRecordFile(const UniqueFd &file, const std::filesystem::path &path);

/// FLARECAL.DAT of a data folder, open for random access from start-up until the compaction at
/// the end of the program. Every record write is one write at the record's offset, flushed to
/// disk before it returns. Every failure throws FileError with a sentence for the user; no
/// failure leaves a record that could be read before unreadable.
///
/// While a RecordFile is open it holds a lock on its folder, so that a second Flarecal (or a
/// second RecordFile in the same process) on the same folder is refused instead of undoing the
/// first one's records at its compaction. It also locks the record file itself, which is all a
/// record file elsewhere (OpenFile) holds, so that no two Flarecals work on one file by two names.
class RecordFile {
public:
    /// Recovers what an interrupted compaction left in `folder` (see Recover), then opens
    /// FLARECAL.DAT for reading and writing, creating it empty when it is missing.
    static RecordFile Open(const std::filesystem::path &folder, const StepHook &hook = {});

    /// Brings back the records of a compaction that was interrupted, so that no live record
    /// is lost, and removes its traces. Open runs it; it is public for tools and tests.
    static Recovery Recover(const std::filesystem::path &folder, const StepHook &hook = {});

    /// A record file anywhere, opened as Open opens the data folder's: the regular file `file`
    /// (created empty when missing and `create` is set), which RecordFileProblem must accept.
    /// The path is resolved first, so that a compaction replaces the file a link points to. An
    /// unfinished compacted copy "<file>.TMP" is recovered as in the data folder (adopted when
    /// the file is missing, removed otherwise), but only when it is a record file itself. The
    /// file is locked while it is open: a second Flarecal on it is refused. Throws FileError,
    /// having changed nothing, when the file cannot be used.
    static RecordFile OpenFile(const std::filesystem::path &file, bool create);

    /// Writes `records` as the whole of `file` (through "<file>.TMP" and an atomic rename) and
    /// opens it as OpenFile does. Refused, leaving it untouched, when another Flarecal has
    /// `file` open or it is no regular file that can be written.
    static RecordFile Create(const std::filesystem::path &file, const std::vector<RecordBytes> &records,
                             const StepHook &hook = {});

    RecordFile(RecordFile &&) noexcept = default;
    RecordFile &operator=(RecordFile &&) noexcept = default;
    ~RecordFile() = default;

    const std::filesystem::path &Path() const { return m_path; }
    bool IsOpen() const { return m_file.Valid(); }
    /// What Open's recovery did.
    Recovery Recovered() const { return m_recovered; }

    /// Records in the file, live and deleted.
    int Count() const;

    /// Every byte of the file as it is now.
    std::string ReadAll() const;

    /// Record `n` (1 to Count()).
    RecordBytes Read(int n) const;

    /// Writes record `n` (1 to Count() + 1; Count() + 1 appends).
    void Write(int n, const RecordBytes &bytes);

    /// Writes `bytes` as a new last record and returns its number.
    int Append(const RecordBytes &bytes);

    /// The compaction at the end of the program: the live records, in order, replace the file
    /// (through FLARECAL.DAT.TMP and an atomic rename), and the file is closed. A failure before
    /// the rename leaves the file as it was, still open; one after it (flushing the folder)
    /// leaves the compacted file, closed.
    void Compact(const StepHook &hook = {});

private:
    RecordFile(std::filesystem::path path, UniqueFd folderLock, UniqueFd file, Recovery recovered);
    int Descriptor() const;

    std::filesystem::path m_path;
    UniqueFd m_folderLock;
    UniqueFd m_file;
    Recovery m_recovered = Recovery::None;
};

}  // namespace flarecal
