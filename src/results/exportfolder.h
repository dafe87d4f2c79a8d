#pragma once
// The file operations of the export folder: listing its text files, replacing a file without
// ever leaving a half-written one under its name, and deleting. Names are texts of single-byte
// characters (ISO 8859-1) like every text of the program; on disk they are UTF-8.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace flarecal {

/// Why a file operation failed.
enum class FileFault {
    None,           ///< it succeeded
    AccessDenied,   ///< the file or its folder is read-only, in use or not ours to change
    FolderMissing,  ///< the folder does not exist
    DiskFull,       ///< no space left (or quota exceeded)
    Failed,         ///< anything else (an I/O error, a folder of that name ...)
};

/// `text` with A to Z and the capitals of ISO 8859-1 turned into small letters.
std::string LowerCase(std::string_view text);

/// The path of the file called `name` (ISO 8859-1) in `folder`.
std::filesystem::path PathInFolder(const std::filesystem::path &folder, std::string_view name);


/// The names of the regular files in `folder` that match *.TXT in any case, leaving out hidden
/// files (a leading ".") and names that are not ISO 8859-1 text, sorted without regard to case.
/// Empty when the folder cannot be read.
std::vector<std::string> ListTextFiles(const std::filesystem::path &folder);

/// Creates or replaces `target` with `bytes`: they go to a new temporary file in the same
/// folder, which is flushed, closed and then renamed over the target, so a failure leaves the
/// target as it was and no temporary file behind. A target or folder without any write
/// permission counts as read-only and is refused with AccessDenied, even for a superuser.
FileFault ReplaceFile(const std::filesystem::path &target, std::string_view bytes);

/// Deletes `target`; a file that is already gone counts as deleted. Read-only files and files
/// in a read-only folder are refused with AccessDenied.
FileFault RemoveFile(const std::filesystem::path &target);

}  // namespace flarecal
