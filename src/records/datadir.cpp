#include "records/datadir.h"

#include <cstdlib>
#include <system_error>

#include "io/fileio.h"

namespace flarecal {
namespace {

std::string Variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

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
    if (!std::filesystem::is_directory(folder, statusError)) {
        if (fileio::Exists(folder)) {
            throw FileError("The data folder " + folder.string() + " is not a folder.");
        }
        throw FileError("The data folder " + folder.string() + " cannot be created: " + error.message() + ".");
    }
    std::filesystem::create_directory(folder / kExportFolderName, error);
}

}  // namespace flarecal
