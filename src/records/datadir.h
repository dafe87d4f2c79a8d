#pragma once
// The data folder that holds the record file, the settings file and the export folder. It is
// $FLARECAL_HOME when that is set, otherwise Flarecal in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share). The file names inside it are fixed.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace flarecal {

inline constexpr std::string_view kRecordFileName = "FLARECAL.DAT";
inline constexpr std::string_view kBackupFileName = "FLARECAL.BAK";  ///< left by an interrupted old-style compaction
inline constexpr std::string_view kSettingsFileName = "FLARECAL.INI";
inline constexpr std::string_view kExportFolderName = "EXPORT";
/// Every file is replaced through "<name>.TMP" in the same folder, renamed over it when complete.
inline constexpr std::string_view kTempSuffix = ".TMP";
/// A record being written is first kept whole in "<record file>.JNL" beside the record file, so
/// that a power cut in the middle of the write cannot leave it torn; the file is there while
/// the record file is open and empty between writes.
inline constexpr std::string_view kJournalSuffix = ".JNL";

/// The environment variables that place the data folder; an empty text means unset.
struct DataEnvironment {
    std::string flarecalHome;  ///< FLARECAL_HOME: the data folder itself
    std::string xdgDataHome;   ///< XDG_DATA_HOME: used only when absolute
    std::string home;          ///< HOME
};

/// The data folder for `environment`. Throws FileError when none of the variables is usable.
std::filesystem::path DataDirectoryFor(const DataEnvironment &environment);

/// The data folder for this process's environment.
std::filesystem::path DataDirectory();

/// "<file>.TMP" beside `file`.
std::filesystem::path TempPathFor(const std::filesystem::path &file);

/// "<file>.JNL" beside `file`.
std::filesystem::path JournalPathFor(const std::filesystem::path &file);

/// Creates the data folder (with its parents) and its export folder at start-up; folders that
/// already exist are fine. Throws FileError when the data folder cannot be created or is not a
/// folder (a file of that name). A failure to create the export folder is left to the export,
/// which reports it when it writes there, so that designing still works.
void CreateDataDirectory(const std::filesystem::path &folder);

/// A file of the data folder whose name differs from FLARECAL.DAT or FLARECAL.INI only in case,
/// as a FAT stick or a zip archive gives them ("flarecal.dat"), while the right name is missing.
struct OtherCaseFile {
    std::string expected;         ///< FLARECAL.DAT or FLARECAL.INI
    std::filesystem::path found;  ///< the file as it is named now
};

/// The record and settings files of `folder` that are there only under another case (none when
/// the folder is missing, or on a file system that ignores case, where the right name opens them).
std::vector<OtherCaseFile> OtherCaseDataFiles(const std::filesystem::path &folder);

/// The question that offers `files` as the data folder's own.
std::string OtherCaseQuestion(const std::filesystem::path &folder, const std::vector<OtherCaseFile> &files);

/// Renames each of `files` to its expected name, never over a file of that name that has appeared
/// since. Throws FileError, with the reason, for a rename that fails; those before it are kept.
void AdoptOtherCaseDataFiles(const std::filesystem::path &folder, const std::vector<OtherCaseFile> &files);

}  // namespace flarecal
