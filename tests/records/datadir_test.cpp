#include "records/datadir.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "io/fileio.h"
#include "support/tempfolder.h"

namespace flarecal {
namespace {

using testsupport::TempFolder;
using testsupport::WriteBytes;

TEST(DataDirectory, FollowsTheEnvironment)
{
    struct Case {
        const char *name;
        DataEnvironment environment;
        const char *folder;
    };
    const Case cases[] = {
        {"OwnVariableWins", {"/srv/horns", "/xdg", "/home/u"}, "/srv/horns"},
        {"UserDataFolder", {"", "/xdg", "/home/u"}, "/xdg/Flarecal"},
        {"RelativeXdgIsIgnored", {"", "xdg", "/home/u"}, "/home/u/.local/share/Flarecal"},
        {"HomeFallback", {"", "", "/home/u"}, "/home/u/.local/share/Flarecal"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(DataDirectoryFor(c.environment), c.folder) << c.name;
    }
    EXPECT_THROW(DataDirectoryFor({}), FileError);
}

TEST(DataDirectory, ReadsFlarecalHome)
{
    TempFolder folder;
    const char *saved = std::getenv("FLARECAL_HOME");
    const std::string before = saved ? saved : "";
    ::setenv("FLARECAL_HOME", folder.Path().c_str(), 1);
    EXPECT_EQ(DataDirectory(), folder.Path());
    if (saved) {
        ::setenv("FLARECAL_HOME", before.c_str(), 1);
    } else {
        ::unsetenv("FLARECAL_HOME");
    }
}

TEST(CreateDataDirectory, CreatesFolderAndExportFolderOnce)
{
    TempFolder folder;
    const std::filesystem::path data = folder / "a" / "Flarecal";
    CreateDataDirectory(data);
    EXPECT_TRUE(std::filesystem::is_directory(data / kExportFolderName));
    WriteBytes(data / kExportFolderName / "SPL.TXT", "x");
    CreateDataDirectory(data);  // already there: nothing changes
    EXPECT_TRUE(std::filesystem::exists(data / kExportFolderName / "SPL.TXT"));
}

TEST(CreateDataDirectory, ReportsAFolderItCannotHave)
{
    TempFolder folder;
    WriteBytes(folder / "file", "x");
    struct Case {
        const char *name;
        std::filesystem::path data;
        std::string message;
    };
    const Case cases[] = {
        {"FileOfThatName", folder / "file", "The data folder " + (folder / "file").string() + " is not a folder."},
        {"InsideAFile", folder / "file" / "Flarecal",
         "The data folder " + (folder / "file" / "Flarecal").string() + " cannot be created: Not a directory."},
    };
    for (const Case &c : cases) {
        try {
            CreateDataDirectory(c.data);
            ADD_FAILURE() << c.name << ": created";
        } catch (const FileError &e) {
            EXPECT_EQ(e.what(), c.message) << c.name;
        }
    }
}

}  // namespace
}  // namespace flarecal
