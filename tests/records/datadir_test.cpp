/*
 * Checks where the data folder is, how it is made, and how data files whose names have lost their
 * capitals are found and renamed. The choice of folder is tested as a function of an environment
 * passed in, and once through the process's real variable, which is put back afterwards. Finding
 * and renaming are separate steps: the rename works on a list taken earlier, so the folder can
 * change between the two.
 */
#include "records/datadir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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
    // The environment's values are the program's own variable, the XDG data folder and the home
    // folder, tried in that order. The first is used as it stands, while the other two get a
    // folder called Flarecal added.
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
    // Copied because setenv may invalidate the text that getenv returned. After that, saved is
    // only compared with null, which tells an unset variable from an empty one.
    const std::string before = saved ? saved : "";
    ::setenv("FLARECAL_HOME", folder.Path().c_str(), 1);
    // EXPECT rather than ASSERT: a failure here must not skip the lines that restore the variable.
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
    // Neither a nor Flarecal exists yet, so the missing parent has to be created too.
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
            // Does not end the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": created";
        } catch (const FileError &e) {
            EXPECT_EQ(e.what(), c.message) << c.name;
        }
    }
}

TEST(OtherCaseDataFiles, FindsOnlyWhatIsMissingUnderItsRightName)
{
    struct Case {
        const char *name;
        std::vector<std::string> files;  // a name ending in '/' is a folder
        std::vector<std::pair<std::string, std::string>> found;  // expected name, file found
    };
    // The lists are compared in order, FLARECAL.DAT before FLARECAL.INI. Of two spellings the one
    // first in byte order wins: F is 70 and f is 102, so Flarecal.dat comes before flarecal.dat.
    const Case cases[] = {
        {"BothLowerCase", {"flarecal.dat", "flarecal.ini"}, {{"FLARECAL.DAT", "flarecal.dat"}, {"FLARECAL.INI", "flarecal.ini"}}},
        {"MixedCase", {"Flarecal.Dat"}, {{"FLARECAL.DAT", "Flarecal.Dat"}}},
        {"TwoSpellingsTheFirstInByteOrder", {"flarecal.dat", "Flarecal.dat"}, {{"FLARECAL.DAT", "Flarecal.dat"}}},
        {"RightNameThere", {"FLARECAL.DAT", "flarecal.dat", "FLARECAL.INI"}, {}},
        {"OnlyTheIniMissing", {"FLARECAL.DAT", "flarecal.ini"}, {{"FLARECAL.INI", "flarecal.ini"}}},
        {"AFolderIsNoFile", {"flarecal.dat/"}, {}},
        {"OtherNames", {"flarecal.dat.jnl", "flarecal.da", "xflarecal.dat"}, {}},
    };
    for (const Case &c : cases) {
        // Some cases hold two spellings of one name, which needs a file system that tells upper
        // from lower case.
        TempFolder folder;
        for (const std::string &file : c.files) {
            if (file.back() == '/') {
                std::filesystem::create_directory(folder / file.substr(0, file.size() - 1));
            } else {
                WriteBytes(folder / file, "x");
            }
        }
        std::vector<std::pair<std::string, std::string>> found;
        for (const OtherCaseFile &file : OtherCaseDataFiles(folder.Path())) {
            found.emplace_back(file.expected, file.found.filename().string());
        }
        EXPECT_EQ(found, c.found) << c.name;
    }
    EXPECT_TRUE(OtherCaseDataFiles("/nonexistent/flarecal").empty());
}

TEST(OtherCaseDataFiles, AdoptingRenamesButNeverOverAFileThatAppeared)
{
    TempFolder folder;
    WriteBytes(folder / "flarecal.dat", "records");
    WriteBytes(folder / "flarecal.ini", "011");
    const std::vector<OtherCaseFile> files = OtherCaseDataFiles(folder.Path());
    ASSERT_EQ(files.size(), 2U);
    EXPECT_EQ(OtherCaseQuestion(folder.Path(), files),
              "The data folder " + folder.Path().string() +
                  " holds flarecal.dat and flarecal.ini but no FLARECAL.DAT and FLARECAL.INI.  They may be a copy whose "
                  "names have lost their capitals (from a FAT disk or a zip archive).\n\nRename them to FLARECAL.DAT "
                  "and FLARECAL.INI and use them?  No leaves them as they are and starts with a new FLARECAL.DAT and "
                  "FLARECAL.INI.");
    // The list in files was taken before this and does not know of it, so the refusal has to come
    // at the rename; a plain POSIX rename would replace the file.
    WriteBytes(folder / "FLARECAL.INI", "another program's");  // appears between the question and the answer
    try {
        AdoptOtherCaseDataFiles(folder.Path(), files);
        ADD_FAILURE() << "renamed over FLARECAL.INI";
    } catch (const FileError &e) {
        EXPECT_EQ(std::string(e.what()), "The file " + (folder / "flarecal.ini").string() +
                                             " cannot be renamed to FLARECAL.INI: File exists.");
    }
    // FLARECAL.DAT was renamed before the refusal and that rename stands, while both INI files
    // keep their names and contents.
    EXPECT_EQ(testsupport::ReadBytes(folder / "FLARECAL.DAT"), "records");
    EXPECT_EQ(testsupport::ReadBytes(folder / "FLARECAL.INI"), "another program's");
    EXPECT_EQ(testsupport::ReadBytes(folder / "flarecal.ini"), "011");
}

}  // namespace
}  // namespace flarecal
