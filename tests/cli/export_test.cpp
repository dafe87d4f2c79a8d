// Runs the built flarecal-cli and checks what `export --horn` writes and how it fails.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "model/fieldtext.h"
#include "cli/cliharness.h"
#include "records/record.h"
#include "results/horndata.h"

namespace flarecal {
namespace {
namespace fs = std::filesystem;

// Exports horns to files and compares them with what HornData gives in process for the same
// fields. Each test has its own temporary folder, into which it writes record files through the
// program's own encoder before naming them on the command line. Run keeps the whole result of the
// latest run, so that an assertion on the exit status can still print the program's standard
// error. The failing cases check the status, that something was reported, and that an existing
// output file keeps its content.
class CliExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number keeps tests that run at the same time out of each other's folders.
        m_dir = fs::temp_directory_path() / ("flarecal-cli-export-" + std::to_string(std::random_device()()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs flarecal-cli with `arguments` (already quoted where needed); returns the exit status.
    int Run(const std::string &arguments)
    {
        // Overwritten by each run, so m_last has to be looked at before the next call.
        m_last = testing::RunCli(arguments);
        return m_last.status;
    }

    std::string Read(const fs::path &file) const { return testing::ReadFile(file); }

    // Quoted for the shell and meant for argument texts only. To open a file from the test, use
    // m_dir / name, since the quotes would become part of the name.
    std::string Path(const std::string &name) const { return "'" + (m_dir / name).string() + "'"; }

    // A record file holding the given designs as records 1, 2 ...
    void WriteRecords(const std::string &name, const std::vector<FieldSet> &designs) const
    {
        // The records have no header or separator between them: record n is simply the nth block,
        // and the flag ' ' marks each as not deleted.
        std::ofstream out(m_dir / name, std::ios::binary);
        for (const FieldSet &design : designs) {
            const RecordBytes bytes = EncodeRecord(RecordFromFields(design, ' '));
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }

    fs::path m_dir;
    testing::CliRun m_last;  // the last run: its standard error tells why it failed
};

TEST_F(CliExport, WritesTheHornDataOfTheDefaultRecord)
{
    ASSERT_EQ(Run("export --horn --out " + Path("horn.txt")), 0) << m_last.err;
    const std::string written = Read(m_dir / "horn.txt");
    EXPECT_EQ(written, HornData(DefaultRecordFields(), 34400));
    // Conical 20 cm (step 0.2) and exponential 150 cm (step 2): 101 and 76 rows, two headings, one empty line.
    std::size_t lines = 0;
    // Stepping by 2 moves past the pair just found. Line endings are counted, so the last row must
    // have one too.
    for (std::size_t at = 0; (at = written.find("\r\n", at)) != std::string::npos; at += 2) {
        ++lines;
    }
    // 20 / 0.2 + 1 = 101 and 150 / 2 + 1 = 76, as both ends of a segment get a row; with the
    // headings and the empty line that makes 180.
    EXPECT_EQ(lines, 101u + 76 + 2 + 1);
}

TEST_F(CliExport, WritesTheChosenRecordOfADataFile)
{
    FieldSet tractrix = DefaultRecordFields();
    const std::pair<int, double> values[] = {{field::S1, 50}, {field::S2, 1000}, {field::L12, 22.31},
                                             {field::F12, 300}, {field::S2b, 0}, {field::S3, 0}, {field::L23, 0}};
    for (const auto &[index, value] : values) {
        tractrix.SetText(index, FormatField(value, Pattern::Fixed2));
    }
    // The captions are part of the design as well as the numbers, and have to be set before the
    // record is written.
    tractrix.SetCaption(field::L12, "TRA:");
    tractrix.SetCaption(field::L23, "L23:");
    WriteRecords("FLARECAL.DAT", {DefaultRecordFields(), tractrix});

    ASSERT_EQ(Run("export --data-file " + Path("FLARECAL.DAT") + " --record 2 --horn --out " + Path("t.txt")), 0)
        << m_last.err;
    EXPECT_EQ(Read(m_dir / "t.txt"), HornData(tractrix, 34400));
    // Guards against an equality that holds only because both texts are empty.
    EXPECT_EQ(Read(m_dir / "t.txt").substr(0, 12), "Length (cm)\t");
}

TEST_F(CliExport, FailsWithoutTouchingTheOutput)
{
    FieldSet direct = DefaultRecordFields();
    // Clears each field from S2 to F45 by index, which leaves S1 and no horn behind it. The loop
    // relies on these fields being numbered in one run.
    for (int index = field::S2; index <= field::F45; ++index) {
        direct.SetText(index, FormatField(0, Pattern::Fixed2));
    }
    direct.SetCaption(field::L12, "L12:");
    WriteRecords("FLARECAL.DAT", {DefaultRecordFields(), direct});

    const std::string data = " --data-file " + Path("FLARECAL.DAT");
    struct Case {
        std::string arguments;
        int status;
    };
    // Status 1 stands for bad arguments or files; 3 is for a record that can be read but has no
    // horn to export.
    const Case cases[] = {
        {"export --out " + Path("keep.txt"), 1},                                // no --horn
        {"export --horn --out " + Path("keep.txt") + " --colour red", 1},       // unknown option
        {"export --horn --out", 1},                                             // no value
        {"export --horn --record 2 --out " + Path("keep.txt"), 1},              // no file, no record 2
        {"export --horn --record 3" + data + " --out " + Path("keep.txt"), 1},  // no record 3
        {"export --horn --data-file " + Path("none.dat") + " --out " + Path("keep.txt"), 1},
        {"export --horn --out " + Path("missing/horn.txt"), 1},                 // unwritable output
        {"export --horn --record 2" + data + " --out " + Path("keep.txt"), 3},  // direct radiator
    };
    for (const Case &c : cases) {
        // Written afresh for each case, so that damage done by one case cannot show up as a
        // failure of the next.
        std::ofstream(m_dir / "keep.txt", std::ios::binary) << "keep";
        EXPECT_EQ(Run(c.arguments), c.status) << c.arguments;
        EXPECT_NE(m_last.err, "") << c.arguments;
        EXPECT_EQ(Read(m_dir / "keep.txt"), "keep") << c.arguments;
    }
    // The program must not create the folder of an output path that does not exist.
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
}

}  // namespace
}  // namespace flarecal
