// The recovery at opening from an interrupted compaction: the old two-step compaction's backup
// restored or merged, and the TMP copy of ours removed or adopted.

#include "records/recordrecovery.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "records/datadir.h"
#include "records/recordcheck.h"
#include "io/systemcalls.h"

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

}  // namespace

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

}  // namespace flarecal
