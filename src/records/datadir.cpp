/*
 * Works out the data folder from the environment, creates it, and recovers data files whose names
 * differ from the expected ones only in case. The environment is read in DataDirectory alone;
 * DataDirectoryFor decides from the values it is given. For the recovery, the list from
 * OtherCaseDataFiles feeds both the question to the user and, after a yes, the renaming. No state
 * is kept between calls, so the folder may change between the listing and the renaming.
 */
#include "records/datadir.h"
#include "io/utf8text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

#include "io/fileio.h"

namespace flarecal {
namespace {

// Folds only the letters a to z, independent of the locale; other bytes must be equal. Passing
// both ends to std::equal makes names of different length unequal instead of reading past the
// shorter one.
bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        return upper(x) == upper(y);
    });
}

// Unset and set-but-empty both come back as an empty text. The null check is needed because a
// std::string must not be built from a null pointer.
std::string Variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

// The first usable variable wins. FLARECAL_HOME is taken as it stands, with nothing appended,
// while the other two get a Flarecal folder beneath them: HOME=/home/u gives
// /home/u/.local/share/Flarecal.
std::filesystem::path DataDirectoryFor(const DataEnvironment &environment)
{
    if (!environment.flarecalHome.empty()) {
        return environment.flarecalHome;
    }
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (!environment.xdgDataHome.empty() && std::filesystem::path(environment.xdgDataHome).is_absolute()) {
        return std::filesystem::path(environment.xdgDataHome) / "Flarecal";
    }
    if (!environment.home.empty()) {
        return std::filesystem::path(environment.home) / ".local" / "share" / "Flarecal";
    }
    throw FileError("The data folder cannot be found: neither FLARECAL_HOME nor HOME is set.");
}

std::filesystem::path DataDirectory()
{
    return DataDirectoryFor({Variable("FLARECAL_HOME"), Variable("XDG_DATA_HOME"), Variable("HOME")});
}

std::filesystem::path TempPathFor(const std::filesystem::path &file)
{
    std::filesystem::path temp = file;
    // += appends to the file name itself, where / would start a new path component: FLARECAL.DAT
    // becomes FLARECAL.DAT.TMP in the same folder.
    temp += kTempSuffix;
    return temp;
}

std::filesystem::path JournalPathFor(const std::filesystem::path &file)
{
    std::filesystem::path journal = file;
    journal += kJournalSuffix;
    return journal;
}

void CreateDataDirectory(const std::filesystem::path &folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::error_code statusError;
    // Success is judged by whether a folder is there now, not by the error of the call above,
    // which is used only for the message.
    if (!std::filesystem::is_directory(folder, statusError)) {
        if (fileio::Exists(folder)) {
            throw FileError("The data folder " + ShownPath(folder) + " is not a folder.");
        }
        throw FileError("The data folder " + ShownPath(folder) + " cannot be created: " + error.message() + ".");
    }
    std::filesystem::create_directory(folder / kExportFolderName, error);
}

std::vector<OtherCaseFile> OtherCaseDataFiles(const std::filesystem::path &folder)
{
    std::vector<OtherCaseFile> files;
    for (const std::string_view expected : {kRecordFileName, kSettingsFileName}) {
        struct stat status {};
        // lstat does not follow links, so even a dangling link under the right name counts as
        // there. Only ENOENT leads on to the search.
        if (::lstat((folder / expected).c_str(), &status) == 0 || errno != ENOENT) {
            continue;  // there (or unreadable, which the opening reports)
        }
        std::vector<std::filesystem::path> candidates;
        std::error_code error;
        // The error-code forms do not throw. A missing folder sets error at once and the loop body
        // never runs; a failure part way ends the scan with the candidates found so far.
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            std::error_code typeError;
            if (SameIgnoringCase(name, expected) && std::filesystem::is_regular_file(entry->path(), typeError)) {
                candidates.push_back(entry->path());
            }
        }
        if (!candidates.empty()) {
            // Two spellings of one name: the first in the order of their bytes, whatever the
            // folder's order is.
            files.push_back({std::string(expected), *std::min_element(candidates.begin(), candidates.end())});
        }
    }
    return files;
}

// Expects at least one file. One gives "It ... its ... has"; two are joined by " and " and switch
// the wording to the plural.
std::string OtherCaseQuestion(const std::filesystem::path &folder, const std::vector<OtherCaseFile> &files)
{
    std::string found;
    std::string expected;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string_view separator = i == 0 ? "" : " and ";
        found += std::string(separator) + ShownPath(files[i].found.filename());
        expected += std::string(separator) + files[i].expected;
    }
    const bool one = files.size() == 1;
    return "The data folder " + ShownPath(folder) + " holds " + found + " but no " + expected + ".  " +
           (one ? "It" : "They") + " may be a copy whose name" + (one ? " has" : "s have") +
           " lost " + (one ? "its" : "their") + " capitals (from a FAT disk or a zip archive).\n\nRename " +
           (one ? "it" : "them") + " to " + expected + " and use " + (one ? "it" : "them") + "?  No leaves " +
           (one ? "it" : "them") + " as " + (one ? "it is" : "they are") + " and starts with a new " + expected + ".";
}

void AdoptOtherCaseDataFiles(const std::filesystem::path &folder, const std::vector<OtherCaseFile> &files)
{
    for (const OtherCaseFile &file : files) {
        const std::filesystem::path target = folder / file.expected;
        // RENAME_NOREPLACE makes the check and the rename one step in the kernel: if the target
        // exists by now, the call fails with EEXIST and neither file is touched.
        if (::renameat2(AT_FDCWD, file.found.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
            throw FileFailure("file", file.found, "renamed to " + file.expected, errno);
        }
    }
    // One sync after the last rename covers the whole batch; an empty list leaves the folder
    // alone.
    if (!files.empty()) {
        fileio::SyncFolder(folder, "data folder");
    }
}

}  // namespace flarecal
