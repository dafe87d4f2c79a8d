// File names in messages are decoded as the system names files (UTF-8): "ü" shows as "ü" in the
// windows and on a terminal, a byte that is no UTF-8 shows escaped, never as mojibake.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "io/fileio.h"
#include "io/inputfile.h"
#include "io/utf8text.h"
#include "records/recordcheck.h"
#include "records/resultfile.h"
#include "results/curvefile.h"
#include "support/tempfolder.h"
#include "window/text.h"

namespace flarecal {
namespace {

namespace fs = std::filesystem;

TEST(ShownPath, DecodesTheNameAsTheSystemDoes)
{
    const struct {
        std::string name;
        std::string shown;  // as a text of the program
        std::string utf8;   // as a window or a terminal shows it
    } cases[] = {
        {"/home/j\xC3\xBCrgen/horn.dat", "/home/j\xFCrgen/horn.dat", "/home/j\xC3\xBCrgen/horn.dat"},
        {"/tmp/bad\xFF.dat", "/tmp/bad\\xFF.dat", "/tmp/bad\\xFF.dat"},
        {"/tmp/cut\xC3", "/tmp/cut\\xC3", "/tmp/cut\\xC3"},                // a sequence cut short
        {"/tmp/long\xC0\xAF", "/tmp/long\\xC0\\xAF", "/tmp/long\\xC0\\xAF"},  // an overlong "/"
        {"/tmp/two\nlines", "/tmp/two\\x0Alines", "/tmp/two\\x0Alines"},  // the message stays one line
        {"/tmp/\xE6\xB8\xAC\xE5\xAE\x9A-\xC3\xBC.frd", "/tmp/\xE6\xB8\xAC\xE5\xAE\x9A-\xC3\xBC.frd",
         "/tmp/\xE6\xB8\xAC\xE5\xAE\x9A-\xC3\xBC.frd"},  // beyond ISO 8859-1: kept as UTF-8
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ShownPath(c.name), c.shown) << c.name;
        EXPECT_EQ(TextAsUtf8(ShownPath(c.name)), c.utf8) << c.name;
        EXPECT_EQ(MessageAsUtf8(ShownPath(c.name)), c.utf8) << c.name;
    }
    EXPECT_EQ(MessageAsUtf8("cannot write /tmp/j\xC3\xBCrgen"), "cannot write /tmp/j\xC3\xBCrgen");  // UTF-8 already
}

// The messages of the core name the file as ShownPath shows it.
TEST(ShownPath, MessagesNameFilesAsTheSystemDoes)
{
    testsupport::TempFolder folder;
    const struct {
        std::string name;
        std::string shown;
    } names[] = {
        {"f\xC3\xBCr.dat", "f\xFCr.dat"},
        {"bad\xFF.dat", "bad\\xFF.dat"},
    };
    const std::function<std::string(const fs::path &)> messages[] = {
        [](const fs::path &file) {  // io: a file that cannot be opened
            try {
                OpenInputFile(file / "missing", "record file");
            } catch (const FileError &e) {
                return std::string(e.what());
            }
            return std::string();
        },
        [](const fs::path &file) {  // records: not a record file
            std::ofstream(file, std::ios::binary) << "not records";
            try {
                ReadCheckedRecords(file);
            } catch (const FileError &e) {
                return std::string(e.what());
            }
            return std::string();
        },
        [](const fs::path &file) {  // records: a result file that exists
            std::ofstream(file, std::ios::binary) << "x";
            return RefuseResultFile(file, std::nullopt, false).message;
        },
        [](const fs::path &file) {  // results: a curve file that holds no curve
            std::ofstream(file, std::ios::binary) << "no numbers here\n";
            std::string error;
            ReadCurveFile(file, error);
            return error;
        },
    };
    for (const auto &name : names) {
        const fs::path file = folder.Path() / name.name;
        for (const auto &message : messages) {
            fs::remove_all(file);
            const std::string text = message(file);
            EXPECT_NE(text.find(ShownPath(folder.Path()) + "/" + name.shown), std::string::npos) << text;
            EXPECT_EQ(text.find(name.name), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace flarecal
