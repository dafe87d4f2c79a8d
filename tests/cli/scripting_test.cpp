// flarecal-cli as a scripting tool: its help, the exchange formats of calc and export, standard
// input and output, and the data folder's record file, run as a user runs them.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cliharness.h"
#include "model/fieldtext.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::ReadFile;
using testing::RunCli;
using testing::ShellQuote;

// Runs the command line through RunCli, RunCliWith or a bash line of the test's own and checks the
// exit status and both output streams. Lines, Fields and CurveRows cut an output into rows and
// columns, so that two formats can be compared value by value. The tests on CliScripting build
// their files below the scratch folder m_dir, while the CliHelp and CliFormats tests write none.
// Expected texts are literals, so a reworded message or a new chart column has to be changed here
// as well.
const std::string kDesigns = std::string(FLARECAL_FIXTURES_DIR) + "/designs.dat";

// Lines ending in CR LF and in LF alone come out alike: "a\r\nb\n" gives "a" and "b". The final
// line end adds no empty line, but empty lines in between are kept, so the sizes checked below
// count them.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// There is no quoting. Empty fields in the middle are kept, but getline yields nothing after a
// trailing separator: "a\t\tb" gives three fields, "a\tb\t" only two, and an empty line none.
std::vector<std::string> Fields(const std::string &line, char separator)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) {
        fields.push_back(field);
    }
    return fields;
}

// The data lines of a curve file: those not starting with "*".
std::vector<std::vector<std::string>> CurveRows(const std::string &text)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string &line : Lines(text)) {
        // An empty line is not skipped: it becomes a row without fields, which the check for three
        // columns then reports.
        if (!line.starts_with("*")) {
            rows.push_back(Fields(line, '\t'));
        }
    }
    return rows;
}

// Provides m_dir and Path() for the tests that need files; those without files use plain TEST.
class CliScripting : public testing::ScratchTest {};

TEST(CliHelp, TellsItsUsageOnTheRightStream)
{
    struct Case {
        std::string arguments;
        int status;
        std::string out;  // what standard output starts with
        std::string err;  // what standard error starts with
    };
    const Case cases[] = {
        {"--version", 0, "flarecal-cli (Flarecal) 1.0\n", ""},
        {"--help", 0, "usage: flarecal-cli COMMAND [OPTIONS]\n", ""},
        {"calc --help", 0, "usage: flarecal-cli calc [--data-file FILE|-]", ""},
        {"export --horn --help", 0, "usage: flarecal-cli export --horn", ""},
        {"help batch", 0, "usage: flarecal-cli batch", ""},
        {"calc --speed 1", 1, "", "flarecal-cli calc: unknown option '--speed'\nusage: flarecal-cli calc "},
        {"batch --shard", 1, "", "flarecal-cli batch: option --shard needs a value\nusage: flarecal-cli batch "},
        {"show extra", 1, "", "flarecal-cli show: unexpected argument 'extra'\nusage: flarecal-cli show "},
        {"frobnicate", 1, "", "flarecal-cli: unknown command 'frobnicate'\nusage: flarecal-cli COMMAND"},
        // a value after "=" as well as in the next word; a switch takes none
        {"calc --record=1 --at=1000 --masking=on", 0, "Freq (hertz)\t", ""},
        {"export --horn=yes", 1, "", "flarecal-cli export: option --horn takes no value\nusage: flarecal-cli export "},
        {"calc --record=1 --record 2", 1, "", "flarecal-cli calc: option --record is given twice\n"},
        // every record number batch can report is one calc takes
        {"calc --record 40000", 1, "", "flarecal-cli calc: there is no record file in the data folder"},

        {"", 1, "", "flarecal-cli: no command given\nusage: flarecal-cli COMMAND"},
    };
    for (const Case &c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        // Every text starts with "", so an empty expectation alone would accept any output.
        // Comparing the two empty() results makes "" mean that the stream must be empty, and the
        // same holds for standard error below.
        EXPECT_TRUE(run.out.starts_with(c.out) && (c.out.empty() == run.out.empty())) << c.arguments << ":\n"
                                                                                         << run.out;
        EXPECT_TRUE(run.err.starts_with(c.err) && (c.err.empty() == run.err.empty())) << c.arguments << ":\n"
                                                                                         << run.err;
    }
    // Every command is in the help, with what it does.
    const std::string help = RunCli("--help").out;
    for (const char *command : {"calc", "show", "plot", "export", "batch"}) {
        // The line break, two spaces and closing blank tie the match to a command's own line in
        // the list; a mention of "show" within a sentence does not count.
        EXPECT_NE(help.find("\n  " + std::string(command) + " "), std::string::npos) << command;
    }
}

// A file name on standard error is UTF-8, as the terminal shows names: "ü" as itself, whether
// the message comes from the core or from flarecal-cli, and a byte that is no UTF-8 escaped.
TEST_F(CliScripting, NamesFilesInMessagesAsTheSystemDoes)
{
    // A hex escape runs on for as long as hex digits follow, and "r" ends it here. A letter from a
    // to f in its place would be swallowed by the escape.
    const std::string folder = Path("f\xC3\xBCr");
    fs::create_directories(folder);
    // A copy, because the optimize case names this file both as its input and as --out: should the
    // refusal ever fail, the fixture itself is not overwritten.
    fs::copy_file(kDesigns, folder + "/designs.dat");
    // In the second case the raw byte 0xFF goes in as part of the name and must come back as the
    // four characters \xFF, hence the doubled backslash in the expected text.
    const struct {
        std::string arguments;
        std::string err;
    } cases[] = {
        {"calc --masking on --data-file " + ShellQuote(folder + "/missing.dat"),
         "flarecal-cli calc: The record file " + folder + "/missing.dat cannot be opened: No such file or directory.\n"},
        {"calc --masking on --data-file " + ShellQuote(Path("bad\xFF.dat")),
         "flarecal-cli calc: The record file " + Path("bad\\xFF.dat") + " cannot be opened: No such file or directory.\n"},
        {"calc --masking on --out " + ShellQuote(folder + "/no/chart.txt"),
         "flarecal-cli calc: cannot write " + folder + "/no/chart.txt: the folder does not exist\n"},
        {"calc --masking on --record 99 --data-file " + ShellQuote(folder + "/designs.dat"),
         "flarecal-cli calc: " + folder + "/designs.dat has no record 99\n"},
        {"optimize --free L23 --band 100:1000 --flattest --out " + ShellQuote(folder + "/designs.dat") +
             " --data-file " + ShellQuote(folder + "/designs.dat"),
         "flarecal-cli optimize: " + folder + "/designs.dat is the record file the design comes from: write the "
         "result to another file\n"},
    };
    for (const auto &c : cases) {
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments;
        // The whole stream is compared, so no usage text may follow these messages, unlike those
        // for unknown options or commands.
        EXPECT_EQ(run.err, c.err) << c.arguments;
    }
}

// Standard output that cannot take the text is told on standard error, and fails.
TEST_F(CliScripting, TellsWhenStandardOutputCannotBeWritten)
{
    // Every write to /dev/full fails as on a full disk, and >&- starts the program with descriptor
    // 1 closed, so the two causes must be told apart in the message.
    const struct {
        std::string arguments;
        std::string redirect;
        std::string err;
    } cases[] = {
        {"show", ">/dev/full", "flarecal-cli show: cannot write standard output: the disk is full\n"},
        {"show", ">&-", "flarecal-cli show: cannot write standard output: it is closed\n"},
        {"--help", ">/dev/full", "flarecal-cli: cannot write standard output: the disk is full\n"},
        {"calc --masking on", ">/dev/full", "flarecal-cli calc: cannot write standard output: the disk is full\n"},
    };
    for (const auto &c : cases) {
        // The command line is put together here because the case decides where standard output
        // goes; standard error goes to a file to be read back afterwards.
        const std::string command = "FLARECAL_HOME=" + testing::ShellQuote(Path("home")) + " " +
                                    testing::ShellQuote(FLARECAL_CLI_PATH) + " " + c.arguments + " " + c.redirect +
                                    " 2>" + testing::ShellQuote(Path("err"));
        // Quoted twice: the paths for bash, then the whole command once more for the shell that
        // std::system starts.
        const int status = std::system(("bash -c " + testing::ShellQuote(command)).c_str());
        // A shell that did not end by exiting gives -1, which can never pass for the expected 1.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << c.arguments << c.redirect;
        EXPECT_EQ(ReadFile(m_dir / "err"), c.err) << c.arguments << c.redirect;
    }
}

// As man shows the page at 80 columns, no word is broken at a hyphen: an option name such as
// --library must stay whole to be copied.
TEST(CliHelp, ManualPageBreaksNoWord)
{
    if (std::system("command -v nroff >/dev/null") != 0) {
        GTEST_SKIP() << "nroff (groff-base) is not installed";
    }
    // LL=80n fixes the line length whatever the terminal's width, and -Tutf8 makes groff print a
    // hyphen as U+2010, the three bytes looked for at each line's end.
    const CliRun shown = testing::RunCliWith("--manpage | nroff -man -rLL=80n -Tutf8 2>/dev/null", {});
    ASSERT_EQ(shown.status, 0);
    for (const std::string &line : Lines(shown.out)) {
        EXPECT_FALSE(line.ends_with("\xE2\x80\x90")) << line;  // groff's mark of a hyphenated break
    }
}

TEST(CliHelp, ManualPageIsTheOneTheHelpMakes)
{
    const std::string page = std::string(FLARECAL_FIXTURES_DIR) + "/../../man/flarecal-cli.1";
    // Compared byte for byte, so any change to what --manpage prints needs the stored page made
    // anew.
    EXPECT_EQ(RunCli("--manpage").out, ReadFile(page))
        << "man/flarecal-cli.1 is out of date: run scripts/make-manpage.sh";
}

TEST(CliFormats, CalcWritesTheChartColumnsInEveryFormat)
{
    const std::vector<std::string> chart = Lines(RunCli("calc").out);
    // One heading and 532 frequencies. The loop below relies on this size when it reads chart[i +
    // 1].
    ASSERT_EQ(chart.size(), 533u);
    struct Case {
        std::string format;
        std::size_t column;  // the chart data column the magnitude must equal
    };
    // Columns count from 0, in the order of the CSV heading below: 3 is SPL for frd, 4 is Ze for
    // zma.
    for (const Case &c : {Case{"frd", 3}, Case{"zma", 4}}) {
        const CliRun run = RunCli("calc", {"--format", c.format});
        ASSERT_EQ(run.status, 0) << run.err;
        const auto rows = CurveRows(run.out);
        ASSERT_EQ(rows.size(), 532u) << c.format;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The chart has a heading and the curve rows have none, so row 0 belongs to chart[1].
            // Values are compared as text, which also requires the same number of digits in both
            // formats; of the third column only its presence is checked.
            const std::vector<std::string> expected = Fields(chart[i + 1], '\t');
            ASSERT_EQ(rows[i].size(), 3u);
            ASSERT_EQ(rows[i][0], expected[0]);
            ASSERT_EQ(rows[i][1], expected[c.column]) << c.format << " at " << expected[0];
        }
    }
    const std::vector<std::string> csv = Lines(RunCli("calc", {"--format", "csv"}).out);
    ASSERT_EQ(csv.size(), 533u);
    // Ra and Xa are normalised, not ohms (the chart data file keeps its own heading).
    EXPECT_EQ(csv[0], "Freq (hertz),Ra (normalised),Xa (normalised),SPL (dB),Ze (ohms),Xd (mm),SPL minimum phase "
                      "(deg),Ze phase (deg)");
    // The comma closes the number, so that a first frequency of 10 would not match a row starting
    // with 100.
    EXPECT_TRUE(csv[1].starts_with(Fields(chart[1], '\t')[0] + ","));

    // --at is refused with a curve format, and the message has to name the option at fault.
    const CliRun refused = RunCli("calc", {"--format", "frd", "--at", "100"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("--at"), std::string::npos);
    EXPECT_EQ(RunCli("calc", {"--format", "wav"}).status, 1);
}

TEST(CliFormats, ExportWritesTheHornInEveryLayout)
{
    const CliRun horn = RunCli("export", {"--horn"});
    ASSERT_EQ(horn.status, 0) << horn.err;
    EXPECT_TRUE(horn.out.starts_with("Length (cm)\tRadius (cm)\tArea (sq cm)\tAngle (deg)\r\n"));
    EXPECT_EQ(RunCli("export", {"--horn", "--format", "txt"}).out, horn.out);

    const std::vector<std::string> xy = Lines(RunCli("export", {"--horn", "--format", "xy-mm"}).out);
    ASSERT_EQ(xy.size(), 176u);
    EXPECT_EQ(xy.front(), "0.0000 69.0988");  // the throat radius of 150 cm²
    // The other end has 4500 cm²: the root of 4500 / pi is about 37.847 cm, and times 10 that is
    // 378.47 mm. The 69.0988 above comes from 150 cm² in the same way.
    EXPECT_EQ(xy.back(), "1700.0000 " + FormatFixed(std::sqrt(4500 / std::numbers::pi) * 10, 4));

    // Checks only marks of a DXF drawing: the version it declares, a flat polyline entity and the
    // closing EOF that the format requires.
    const std::string dxf = RunCli("export", {"--horn", "--format", "dxf"}).out;
    EXPECT_NE(dxf.find("AC1015"), std::string::npos);
    EXPECT_NE(dxf.find("LWPOLYLINE"), std::string::npos);
    EXPECT_TRUE(dxf.ends_with("EOF\n"));
    EXPECT_TRUE(RunCli("export", {"--horn", "--format", "svg"}).out.starts_with("<?xml"));
    EXPECT_EQ(RunCli("export", {"--horn", "--format", "stl"}).status, 1);
}

TEST_F(CliScripting, StandardInputAndOutputAreDashes)
{
    // --out - is standard output, not a file called "-".
    const CliRun out = RunCli("export", {"--horn", "--format", "xy-mm", "--out", "-"});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_TRUE(out.out.starts_with("0.0000 69.0988\n"));
    EXPECT_FALSE(fs::exists("-"));

    FieldSet second = DefaultRecord();
    second.SetText(field::Comment, "Second design");
    // The middle record carries the delete flag X and is not counted. Of the three written,
    // --record 2 therefore finds the third, "Second design", and --record 3 finds nothing.
    testing::WriteRecordFile(m_dir / "designs.dat", {{DefaultRecord(), ' '}, {DefaultRecord(), 'X'}, {second, ' '}});
    const CliRun in = RunCli("show --data-file - --record 2 < " + ShellQuote(Path("designs.dat")));
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_NE(in.out.find("34\tComment:\tSecond design\n"), std::string::npos) << in.out;
    EXPECT_EQ(RunCli("show --data-file - --record 3 < " + ShellQuote(Path("designs.dat"))).status, 1);
}

TEST_F(CliScripting, DataFolderRecordFileIsReadAndLeftAlone)
{
    const fs::path home = m_dir / "home";
    fs::create_directories(home);
    FieldSet second = DefaultRecord();
    second.SetText(field::Comment, "From the data folder");
    testing::WriteRecordFile(home / "FLARECAL.DAT", {{DefaultRecord(), ' '}, {second, ' '}});
    // Both are kept, since equal bytes alone would not reveal a file rewritten with the same
    // content.
    const auto before = fs::last_write_time(home / "FLARECAL.DAT");
    const std::string bytes = ReadFile(home / "FLARECAL.DAT");

    // Without --data-file the records come from FLARECAL.DAT in the folder given as the second
    // argument.
    const CliRun show = testing::RunCliWith("show --record 2", home);
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("From the data folder"), std::string::npos);
    const CliRun frd = testing::RunCliWith("calc --record 2 --format frd", home);
    // A curve file names its source in a line starting with "*", which CurveRows would drop, so
    // the raw output is searched.
    EXPECT_NE(frd.out.find("* From: record 2 of " + (home / "FLARECAL.DAT").string()), std::string::npos) << frd.out;
    EXPECT_EQ(testing::RunCliWith("show --record 3", home).status, 1);

    // Nothing created, nothing written.
    EXPECT_EQ(std::distance(fs::directory_iterator(home), fs::directory_iterator()), 1);
    EXPECT_EQ(ReadFile(home / "FLARECAL.DAT"), bytes);
    EXPECT_EQ(fs::last_write_time(home / "FLARECAL.DAT"), before);
}

}  // namespace
}  // namespace flarecal
