// flarecal-cli optimize, run as a user runs it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cliharness.h"
#include "drivers/library.h"
#include "drivers/recorddriver.h"
#include "model/fieldtext.h"
#include "records/record.h"
#include "records/recordfile.h"

namespace flarecal {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::ReadFile;
using testing::RunCli;

// Runs the optimize command with small search budgets and judges it by its exit status, the JSON
// lines on standard output, the messages on standard error and the two-record file it writes. The
// fixture gives each test a scratch folder, and its Optimize helper joins a shared short search to
// the options of the test. Tests needing another budget, output file or a signal build their own
// command. An existing output file is refused without --force, so the order of runs within a test
// matters.
class OptimizeCliTest : public ::testing::Test {
protected:
    OptimizeCliTest()
    {
        // mkdtemp writes the final name over the X's, so it needs a buffer that can be changed,
        // not a literal.
        std::string pattern = (fs::temp_directory_path() / "flarecal-optimize-XXXXXX").string();
        m_dir = mkdtemp(pattern.data());
    }
    ~OptimizeCliTest() override { fs::remove_all(m_dir); }

    std::string Out() const { return (m_dir / "OUT.DAT").string(); }
    std::string Dir() const { return m_dir.string(); }

    // A short search of the default record, with `more` arguments.
    CliRun Optimize(std::vector<std::string> more) const
    {
        // RunCli quotes each word, so paths and field lists reach the program unchanged. --out is
        // already set here: a test of --out itself can't use this helper.
        std::vector<std::string> args = {"--evaluations", "60", "--starts", "2", "--band", "100:1000", "--out", Out()};
        args.insert(args.end(), more.begin(), more.end());
        return RunCli("optimize", args);
    }

private:
    fs::path m_dir;
};

// Splits text at line ends. A final line end adds no empty entry ("a\nb\n" gives a and b), so
// back() is the last line printed. Empty text gives no entries, so callers check before using
// front() or back().
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST_F(OptimizeCliTest, PrintsEachImprovementAndWritesTheBestAsRecordTwo)
{
    // l23 is in lower case on purpose: field names are taken in either case and reported as L23.
    const CliRun run = Optimize({"--free", "S2,l23", "--bounds", "L23=100:200", "--flattest"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 2u);
    // rfind with position 0 can match only at the start, so comparing it with 0 tests for a
    // prefix.
    EXPECT_EQ(lines.front().rfind("{\"evaluations\":1,", 0), 0u) << lines.front();  // the start design
    // Improvements and the closing line alike carry the free fields, S2 first as in --free.
    for (const std::string &line : lines) {
        EXPECT_NE(line.find("\"fields\":{\"S2\":\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"L23\":\""), std::string::npos) << line;
    }
    const std::string &last = lines.back();
    // 60 is the whole budget set in Optimize, so the two must change together.
    EXPECT_EQ(last.rfind("{\"done\":true,\"evaluations\":60,", 0), 0u) << last;
    EXPECT_NE(last.find("\"measure\":\"RMS deviation (dB)\""), std::string::npos) << last;

    const std::string bytes = ReadFile(Out());
    // The file holds the start design, then the best one found.
    ASSERT_EQ(bytes.size(), 2 * kRecordSize);
    const RecordBytes first = EncodeRecord(RecordFromFields(DefaultRecordFields(), ' '));
    EXPECT_EQ(bytes.substr(0, kRecordSize), std::string(first.data(), first.size()));
    RecordBytes second{};
    // The arguments are the count, then the offset: this skips the first record and copies the
    // second.
    bytes.copy(second.data(), kRecordSize, kRecordSize);
    const Record best = DecodeRecord(second);
    EXPECT_EQ(best.comment.rfind("Optimized: flattest 100-1000 Hz, RMS ", 0), 0u) << best.comment;
    // The fallback 0 lies outside the bounds 100 to 200, so a field without a number fails the
    // checks below.
    const double l23 = ValueOr(best.fields[field::L23], 0);
    EXPECT_GE(l23, 100);
    EXPECT_LE(l23, 200);
    // S2b was not named in --free, yet it must hold the same text as the S2 the search chose.
    EXPECT_EQ(best.fields[field::S2b], best.fields[field::S2]);
    // The last line's texts are the record's.
    EXPECT_NE(last.find("\"L23\":\"" + std::string(Trim(best.fields[field::L23])) + "\""), std::string::npos);

    const CliRun shown = RunCli("show", {"--data-file", Out(), "--record", "2"});
    EXPECT_EQ(shown.status, 0) << shown.err;
}

// The inverse problem through files: the chart data file of a design with other lengths is the
// target, and the search from the default record finds those lengths again.
TEST_F(OptimizeCliTest, FollowsTheChartDataFileOfAnotherDesign)
{
    // Only these two lengths differ from the default record, and the same two are freed in the
    // search, so an exact answer exists.
    FieldSet target = DefaultRecordFields();
    target.SetText(field::L12, RightAlign("26.00"));
    target.SetText(field::L23, RightAlign("120.00"));
    const RecordBytes first = EncodeRecord(RecordFromFields(DefaultRecordFields(), ' '));
    const RecordBytes second = EncodeRecord(RecordFromFields(target, ' '));
    const std::string designs = Dir() + "/DESIGNS.DAT";
    {
        // The block closes the file before the program reads it. The start design is record 1, the
        // target record 2.
        std::ofstream file(designs, std::ios::binary);
        file.write(first.data(), first.size());
        file.write(second.data(), second.size());
    }
    const std::string chart = Dir() + "/target.txt";
    // The program's own calc makes the target chart, so the search is compared with the same
    // calculation it uses.
    const CliRun calc = RunCli("calc", {"--data-file", designs, "--record", "2", "--out", chart});
    ASSERT_EQ(calc.status, 0) << calc.err;

    // The fixed seed keeps the search repeatable. It needs far more than the 60 evaluations of
    // Optimize, hence its own argument list.
    const CliRun run = RunCli("optimize", {"--data-file", designs, "--record", "1", "--free", "L12,L23", "--band",
                                           "100:1000", "--target-file", chart, "--evaluations", "1500", "--seed",
                                           "3", "--out", Out()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("\"L12\":\"26.00\""), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("\"L23\":\"120.00\""), std::string::npos) << lines.back();
    // Matches by prefix: 0.03 passes, 0.12 does not.
    EXPECT_NE(lines.back().find("\"objective\":0.0"), std::string::npos) << lines.back();
}

// The driver library's Xmax for the record's driver limits the search unless --xmax says otherwise.
TEST_F(OptimizeCliTest, KeepsWithinTheXmaxTheLibraryKnows)
{
    const std::string file = Dir() + "/DRIVERS.DB";
    {
        // The block ends the library object before the program opens the same file.
        DriverLibrary library(file);
        const FieldSet fields = DefaultRecordFields();
        // The limits are stored for the driver and air of the default record, which is the design
        // Optimize searches from. The empty second text leaves Pe unknown.
        library.RememberLimits(DriverFieldsOf(fields), *AirOf(fields), {"0.01", ""});
    }
    // With 0.01 mm no candidate is within the limit, which gives status 4. No file is written, so
    // the next run needs no --force.
    const CliRun limited = Optimize({"--free", "S2", "--flattest", "--library", file});
    EXPECT_EQ(limited.status, 4) << limited.err;
    EXPECT_NE(limited.err.find("the driver library gives this driver Xmax 0.01 mm"), std::string::npos)
        << limited.err;
    const CliRun overridden = Optimize({"--free", "S2", "--flattest", "--library", file, "--xmax", "20"});
    EXPECT_EQ(overridden.status, 0) << overridden.err;
    EXPECT_EQ(overridden.err.find("Outside the band"), std::string::npos) << overridden.err;
    // Kept in the band, but not below it: said, though the design is written (unmasked, as the window
    // is in its test).
    const CliRun below = Optimize({"--free", "S2", "--flattest", "--xmax", "0.5", "--masking", "off", "--force"});
    EXPECT_EQ(below.status, 0) << below.err;
    // The range lies below the searched band of 100 to 1000 Hz, so it is reported without failing
    // the run. At 42.4 Hz the peak is 1.34 x 0.50 = 0.67 mm.
    EXPECT_NE(below.err.find("flarecal-cli optimize: Outside the band the peak excursion exceeds Xmax 0.50 mm from "
                             "32.3 to 47.5 Hz, up to 1.34 times Xmax at 42.4 Hz\n"),
              std::string::npos)
        << below.err;
}

TEST_F(OptimizeCliTest, RefusesWhatCannotBeSearched)
{
    struct Case {
        std::vector<std::string> args;
        // 1 when the arguments are refused, 4 when the search ran but no candidate met the limits.
        int status;
        std::string error;
    } cases[] = {
        {{"--flattest"}, 1, "--free FIELD[,FIELD...] is needed"},
        {{"--free", "S9", "--flattest"}, 1, "No field is called 'S9'"},
        {{"--free", "S2", "--bounds", "S3=1:2", "--flattest"}, 1, "--bounds names S3, which is not free"},
        {{"--free", "S2", "--bounds", "S2=1", "--flattest"}, 1, "--bounds takes FIELD=LO:HI, not 'S2=1'"},
        {{"--free", "S4", "--flattest"}, 1,
         "S4 shows 0.00 in the start design, so it has no default bounds: give its lowest and highest values"},
        {{"--free", "S2", "--bounds", "S2=1:x", "--flattest"}, 1, "The highest value of S2 must be a number, not 'x'"},
        {{"--free", "F12", "--flattest"}, 1, "F12 is derived by the horn segment rules for this horn"},
        {{"--free", "S2"}, 1, "give one objective: --target-file, --target-level, --flattest or --max-spl --ripple R"},
        {{"--free", "S2", "--flattest", "--target-level", "100"}, 1,
         "give one objective: --target-file, --target-level, --flattest or --max-spl --ripple R"},
        {{"--free", "S2", "--max-spl"}, 1, "--max-spl needs --ripple R (dB peak to peak)"},
        {{"--free", "S2", "--target-level", "100:x"}, 1, "The level's slope must be a number, not 'x'"},
        {{"--free", "S2", "--target-file", "no-such-chart.txt"}, 1, "no-such-chart.txt cannot be opened"},
        {{"--free", "S2", "--flattest", "--threads", "-1"}, 1,
         "--threads takes a whole number from 0 to 1024, not '-1'"},
        // Every candidate keeps the mouth of 4500 sq cm: none is within 1000.
        {{"--free", "L23", "--flattest", "--max-mouth", "1000"}, 4, "no candidate kept every limit"},
    };
    for (const Case &c : cases) {
        const CliRun run = Optimize(c.args);
        EXPECT_EQ(run.status, c.status) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        // The cases share one output path: a file left by one would make the following ones fail
        // because it exists.
        EXPECT_FALSE(fs::exists(Out())) << c.error;
    }
}

// --out replaced any file without a word, its own --data-file included, and ignored the lock of a
// Flarecal that had it open; a missing folder was found only after the whole search.
TEST_F(OptimizeCliTest, WritesOnlyWhereNothingIsLost)
{
    const std::string designs = Dir() + "/DESIGNS.DAT";
    const std::string open = Dir() + "/OPEN.DAT";
    // Three records each, while a result has two, so a replaced file also differs in length.
    for (const std::string &file : {designs, open, Out()}) {
        testing::WriteRecordFile(file, {{DefaultRecordFields(), ' '}, {DefaultRecordFields(), ' '}, {DefaultRecordFields(), ' '}});
    }
    const std::string before = ReadFile(designs);
    // Must live until the loop is over: the third case depends on the file still being held open.
    const RecordFile held = RecordFile::OpenChecked(open, false);  // as the desktop program holds it
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
        std::string file;  ///< the file that must stay as it was
    } cases[] = {
        {{"--out", Out()}, 1, Out() + " exists: give --force to replace it", Out()},
        {{"--out", designs, "--data-file", designs, "--force"}, 1,
         designs + " is the record file the design comes from: write the result to another file", designs},
        {{"--out", open, "--force"}, 1, "the record file " + open + " is open in another Flarecal", open},
        {{"--out", Dir() + "/none/OUT.DAT"}, 1, "the folder " + Dir() + "/none does not exist", ""},
    };
    for (const Case &c : cases) {
        // Read before the run, to compare with what is there after it. The last case has no file
        // to keep.
        const std::string kept = c.file.empty() ? "" : ReadFile(c.file);
        // Built here and not with Optimize, which already passes an --out.
        std::vector<std::string> args = {"--evaluations", "60", "--starts", "2", "--band", "100:1000", "--free", "S2", "--flattest"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = RunCli("optimize", args);
        EXPECT_EQ(run.status, c.status) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        // The start design is reported as the first line of a search, so empty output shows that
        // none began.
        EXPECT_EQ(run.out, "") << "refused before the search: " << c.error;
        if (!c.file.empty()) {
            EXPECT_EQ(ReadFile(c.file), kept) << c.error;
        }
    }
    // OUT.DAT still holds its three records from above. Two records afterwards prove that it was
    // replaced, not kept or added to.
    const CliRun forced = Optimize({"--free", "S2", "--flattest", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(ReadFile(Out()).size(), 2 * kRecordSize);
}

// Ctrl+C exited 130 and wrote nothing: the minutes of search were lost.
TEST_F(OptimizeCliTest, AnInterruptedSearchWritesTheBestSoFar)
{
    // The statuses are 128 plus the signal number: 128 + 2 for INT, 128 + 15 for TERM.
    for (const auto &[signal, status] : {std::pair{"INT", 130}, {"TERM", 143}}) {
        // The first pass leaves its result here, and without --force the second would be refused.
        fs::remove(Out());
        // A common prefix, not a file: run.out, run.err and run.status are read through it.
        const std::string run = Dir() + "/run";
        // Signalled once the first design is reported, however fast the machine is; run.out is
        // emptied first, or the wait could see the previous signal's report.
        const std::string command =
            "cd " + testing::ShellQuote(Dir()) + " || exit 1; mkdir -p home; : >run.out; FLARECAL_HOME=home " +
            testing::ShellQuote(FLARECAL_CLI_PATH) +
            " optimize --free S2,L23 --band 100:1000 --flattest --evaluations 100000000 --out " +
            testing::ShellQuote(Out()) + " >run.out 2>run.err & pid=$!; "
            "for i in $(seq 1200); do grep -q objective run.out && break; sleep 0.05; done; kill -" + signal +
            " $pid; wait $pid; echo $? >run.status";
        // This status is that of the final echo; the program's own goes through run.status. The
        // wait for a first report is at most 1200 x 0.05 s = 60 s. A shell without job control
        // starts background programs with SIGINT ignored, so the INT pass also needs the program
        // to set its own handler.
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(ReadFile(run + ".status"), std::to_string(status) + "\n") << signal;
        EXPECT_NE(ReadFile(run + ".err").find("interrupted after"), std::string::npos) << ReadFile(run + ".err");
        EXPECT_EQ(ReadFile(Out()).size(), 2 * kRecordSize) << signal;
        const std::vector<std::string> lines = Lines(ReadFile(run + ".out"));
        ASSERT_FALSE(lines.empty());
        // An interrupted search still ends its output with the closing line, so a reader of the
        // lines needs no special case.
        EXPECT_TRUE(lines.back().starts_with("{\"done\":true")) << lines.back();
    }
}

}  // namespace
}  // namespace flarecal
