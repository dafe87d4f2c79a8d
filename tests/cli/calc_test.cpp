// flarecal-cli calc, run as a user runs it. The designs of tests/fixtures/designs.dat and the
// values they must give come from tests/reference/flare_reference.py, an independent
// computation of the same model.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cliharness.h"
#include "model/fieldtext.h"
#include "records/record.h"

namespace flarecal {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::ReadFile;
using testing::RunCli;

const std::string kDesigns = std::string(FLARECAL_FIXTURES_DIR) + "/designs.dat";

// Keeps empty parts, also the one after a final separator: "a\r\nb\r\n" split at "\r\n" gives "a",
// "b" and "". The line counts below rely on that last part to show that the output ends with a
// line end. The separator must not be empty, or the search would never advance.
std::vector<std::string> Split(const std::string &text, const std::string &separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + separator.size()) {
        parts.push_back(text.substr(start, end - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// A scratch folder per test, removed afterwards.
class Scratch {
public:
    // mkdtemp writes the chosen name over the X characters in place, so it needs a writable string
    // that is still alive when the result is copied into m_dir.
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "flarecal-calc-XXXXXX").string();
        m_dir = mkdtemp(pattern.data());
    }
    ~Scratch() { fs::remove_all(m_dir); }
    const fs::path &Dir() const { return m_dir; }

    // Does not pass the folder on: a test that wants its files removed afterwards must build their
    // paths from Dir().
    CliRun Calc(const std::vector<std::string> &args) const { return RunCli("calc", args); }

private:
    fs::path m_dir;
};

// The data line of a one-frequency run (after the heading).
std::string AtLine(const CliRun &run) { return Split(run.out, "\r\n").at(1); }

// --- Golden designs --------------------------------------------------------------------------

struct GoldenRow {
    std::string kind;  // "sweep" (point number) or "at" (Hz)
    std::string point;
    std::string values;  // six tab-separated texts
};

// One design with the options it is calculated with and the rows expected of it. A wavefront of
// "-" means that no --wavefront option is given.
struct GoldenDesign {
    std::string name, record, wavefront, masking;
    std::vector<GoldenRow> rows;
};

// Reads a table of twelve tab-separated columns: name, record number, wavefront, masking, kind,
// point and six values. Blank lines and lines starting with # are skipped.
std::vector<GoldenDesign> LoadGolden()
{
    std::vector<GoldenDesign> designs;
    std::ifstream in(std::string(FLARECAL_FIXTURES_DIR) + "/designs_golden.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> f = Split(line, "\t");
        // A new design starts when the name differs from that of the line before, so the rows of
        // one design must be adjacent; scattered rows would make two designs of the same name, and
        // test names must be unique.
        if (designs.empty() || designs.back().name != f[0]) {
            designs.push_back({f[0], f[1], f[2], f[3], {}});
        }
        // Columns 6 to 11 are joined with tabs again, the form of a data line of the program, so
        // the tests compare whole lines as text, with no numeric tolerance.
        std::string values = f.at(6);
        for (std::size_t i = 7; i < 12; ++i) {
            values += '\t' + f.at(i);
        }
        designs.back().rows.push_back({f[4], f[5], values});
    }
    return designs;
}

// GoogleTest finds this function by its name and argument type and uses it to print the parameter,
// so that a failure shows the design's name and not its raw bytes.
void PrintTo(const GoldenDesign &d, std::ostream *os) { *os << d.name; }

class GoldenDesignTest : public ::testing::TestWithParam<GoldenDesign> {};

// Sweeps the design once and looks up its sweep rows in that output; each "at" row needs a run of
// its own, because --at gives a single frequency.
TEST_P(GoldenDesignTest, MatchesTheIndependentComputation)
{
    const GoldenDesign &d = GetParam();
    std::vector<std::string> args{"--data-file", kDesigns, "--record", d.record, "--masking", d.masking};
    if (d.wavefront != "-") {
        args.insert(args.end(), {"--wavefront", d.wavefront});
    }
    const Scratch scratch;
    const CliRun sweep = scratch.Calc(args);
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    const std::vector<std::string> lines = Split(sweep.out, "\r\n");
    ASSERT_EQ(lines.size(), 534u);  // heading, 532 points, nothing after the last line end
    for (const GoldenRow &row : d.rows) {
        if (row.kind == "sweep") {
            EXPECT_EQ(lines.at(std::stoul(row.point)), row.values) << "sweep point " << row.point;
        } else {
            // A fresh copy for each row, so that the --at of one row does not pile up in the
            // arguments of the next.
            std::vector<std::string> at = args;
            at.insert(at.end(), {"--at", row.point});
            const CliRun one = scratch.Calc(at);
            ASSERT_EQ(one.status, 0) << one.err;
            EXPECT_EQ(AtLine(one), row.values) << "at " << row.point << " Hz";
        }
    }
}

// Design names become parts of test names, so the table may use only letters, digits and
// underscores in them.
INSTANTIATE_TEST_SUITE_P(Reference, GoldenDesignTest, ::testing::ValuesIn(LoadGolden()),
                         [](const ::testing::TestParamInfo<GoldenDesign> &info) { return info.param.name; });

// --- The built-in default record -------------------------------------------------------------

TEST(CalcDefaultRecord, ReproducesTheWorkedExample)
{
    // The worked example leaves the resonances unmasked.
    const Scratch scratch;
    // Each text is the complete data line for its frequency. The whole output is compared below,
    // so a changed heading, a further line or another line end fails as well.
    const std::map<std::string, std::string> expected{
        {"100", "100.000000\t0.431419\t0.417106\t101.517444\t8.436169\t0.055489"},
        {"500", "500.000000\t0.965232\t0.244130\t97.288147\t7.809834\t0.009576"},
    };
    for (const auto &[hz, line] : expected) {
        const CliRun run = scratch.Calc({"--at", hz, "--masking", "off"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "Freq (hertz)\tRa (ohms)\tXa (ohms)\tSPL (dB)\tZe (ohms)\tXd (mm)\r\n" + line + "\r\n");
    }
}

TEST(CalcDefaultRecord, SweepWrites532LinesFromTenHertz)
{
    const Scratch scratch;
    const CliRun run = scratch.Calc({});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Split(run.out, "\r\n");
    ASSERT_EQ(lines.size(), 534u);
    EXPECT_EQ(lines[0], "Freq (hertz)\tRa (ohms)\tXa (ohms)\tSPL (dB)\tZe (ohms)\tXd (mm)");
    // Ten characters are the nine of "10.000000" and the tab, which shows that the number ends
    // there.
    EXPECT_EQ(lines[1].substr(0, 10), "10.000000\t");
    EXPECT_EQ(lines[533], "");  // the last line ends with CR LF and no empty line follows
    // The first line feed must directly follow the first carriage return: a bare line feed before
    // it would be found at a smaller position.
    EXPECT_EQ(run.out.find('\n'), run.out.find("\r\n") + 1);
}

TEST(CalcDefaultRecord, OutFileHoldsWhatStandardOutputGets)
{
    const Scratch scratch;
    const fs::path out = scratch.Dir() / "chart.txt";
    // --wavefront means nothing to a conical and exponential horn and is ignored.
    const CliRun run = scratch.Calc({"--out", out.string(), "--wavefront", "plane"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // The second run has neither --out nor --wavefront, so equal bytes show both that the file
    // gets the same text and that the wavefront changed nothing.
    EXPECT_EQ(ReadFile(out), scratch.Calc({}).out);
    EXPECT_FALSE(fs::exists(out.string() + ".part"));
}

// The limits apply to the number as typed, before it is rounded: 0.99 would round to 1 and
// 20000.01 to 20000, yet both are refused. A comma is taken as the decimal sign, so "100,4" gives
// 100.
TEST(CalcSampleFrequency, IsRoundedAndKeptBetweenOneAnd20000)
{
    struct Case {
        const char *at;
        const char *frequency;  // empty: refused
    };
    const Scratch scratch;
    for (const Case c : {Case{"440.6", "441.000000"}, Case{"1", "1.000000"}, Case{"20000", "20000.000000"},
                         Case{"100,4", "100.000000"}, Case{"0.99", ""}, Case{"20000.01", ""}, Case{"abc", ""},
                         Case{"", ""}}) {
        const CliRun run = scratch.Calc({"--at", c.at});
        if (*c.frequency != 0) {
            ASSERT_EQ(run.status, 0) << c.at << ": " << run.err;
            EXPECT_EQ(Split(AtLine(run), "\t")[0], c.frequency) << c.at;
        } else {
            EXPECT_EQ(run.status, 1) << c.at;
            EXPECT_NE(run.err.find("--at"), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
        }
    }
}

// --- Failures --------------------------------------------------------------------------------

// A record file holding `fields`, written through the record layout.
fs::path WriteDesign(const Scratch &scratch, const FieldSet &fields)
{
    // The name is fixed, so a second call with the same Scratch replaces the first design.
    const fs::path file = scratch.Dir() / "design.dat";
    const RecordBytes bytes = EncodeRecord(RecordFromFields(fields, ' '));
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before the program is started to read them.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

TEST(CalcFailure, CalculationErrorLeavesTheOutFileAlone)
{
    const Scratch scratch;
    FieldSet fields = DefaultRecordFields();
    fields.SetText(23, "  7.1 Ox");  // RE that is not a number, as another program might write it
    const fs::path design = WriteDesign(scratch, fields);
    const fs::path out = scratch.Dir() / "chart.txt";
    std::ofstream(out) << "earlier results";

    // Run once as a sweep and once at a single frequency, since both must fail alike: status 2,
    // nothing on standard output and the earlier file untouched.
    for (const std::vector<std::string> &extra : {std::vector<std::string>{}, std::vector<std::string>{"--at", "100"}}) {
        std::vector<std::string> args{"--data-file", design.string(), "--out", out.string(), "--masking", "on"};
        args.insert(args.end(), extra.begin(), extra.end());
        const CliRun run = scratch.Calc(args);
        EXPECT_EQ(run.status, 2);
        // the message of the program, then why
        EXPECT_EQ(run.err, "Invalid result.  Change input data.\nflarecal-cli calc: field 23 is not a number\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFile(out), "earlier results");
        EXPECT_FALSE(fs::exists(out.string() + ".part"));
    }
}

// The reason names the field, as the program's message does.
TEST(CalcFailure, DivisionByZeroNamesTheField)
{
    const Scratch scratch;
    FieldSet fields = DefaultRecordFields();
    fields.SetText(field::CMS, "    0.00");
    const CliRun run =
        scratch.Calc({"--data-file", WriteDesign(scratch, fields).string(), "--out", "-", "--masking", "on"});
    EXPECT_EQ(run.status, 2);
    // The sweep starts at 10 Hz, so the zero CMS is already met at its first point and that
    // frequency appears in the message.
    EXPECT_EQ(run.err, "Invalid result.  Change input data.\nflarecal-cli calc: division by zero at 10.000000 Hz: CMS is 0\n");
}

// A design blocked by the rules ends with status 3, which sets it apart from a failed calculation
// (2) and bad arguments (1), and no output file is created.
TEST(CalcRefusal, DesignTheRulesBlockIsRefusedWithItsMessage)
{
    const Scratch scratch;
    FieldSet fields = DefaultRecordFields();
    fields.SetText(5, RightAlign("150.00"));  // a conical segment with equal areas
    fields.SetText(8, RightAlign("150.00"));
    const fs::path design = WriteDesign(scratch, fields);
    const fs::path out = scratch.Dir() / "chart.txt";
    const CliRun run = scratch.Calc({"--data-file", design.string(), "--out", out.string()});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "ERROR:\nS2 = S1 for CON\n"
                       " Horn segment 1 mouth area S2 must be greater than throat area S1 for conical flare\n");
    EXPECT_FALSE(fs::exists(out));
}

TEST(CalcFailure, BadArgumentsAreRefusedWithAClearMessage)
{
    const Scratch scratch;
    struct Case {
        std::vector<std::string> args;
        const char *message;  // a part of what stderr must say
    };
    // Each message part names the option, record or file at fault, so that a refusal for some
    // other reason does not pass. Record 99 lies beyond the 24 live records of the designs file.
    const Case cases[] = {
        {{"--wavefront", "sideways"}, "--wavefront"},
        {{"--masking", "maybe"}, "--masking"},
        {{"--speed", "1"}, "--speed"},
        {{"--data-file", kDesigns, "--record", "99"}, "no record 99"},
        {{"--data-file", (scratch.Dir() / "missing.dat").string()}, "missing.dat"},
    };
    for (const Case &c : cases) {
        const CliRun run = scratch.Calc(c.args);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}


// However many threads sweep it, a design's chart data file has the same bytes.
TEST(CalcThreads, OneThreadAndFifteenWriteTheSameFiles)
{
    const Scratch scratch;
    for (const GoldenDesign &d : LoadGolden()) {
        std::vector<std::string> args{"--data-file", kDesigns, "--record", d.record, "--masking", d.masking};
        if (d.wavefront != "-") {
            args.insert(args.end(), {"--wavefront", d.wavefront});
        }
        // Slot 0 holds the file written with one thread, slot 1 the one written with fifteen; the
        // names differ so that neither run overwrites the other.
        std::string files[2];
        for (int n = 0; n < 2; ++n) {
            const fs::path out = scratch.Dir() / (d.name + (n == 0 ? ".1.txt" : ".15.txt"));
            std::vector<std::string> with = args;
            with.insert(with.end(), {"--threads", n == 0 ? "1" : "15", "--out", out.string()});
            const CliRun run = scratch.Calc(with);
            ASSERT_EQ(run.status, 0) << d.name << ": " << run.err;
            files[n] = ReadFile(out);
        }
        // Two empty files would also be equal, so this check keeps the comparison below from
        // passing on nothing.
        EXPECT_FALSE(files[0].empty()) << d.name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the design's name and not two
        // whole files.
        EXPECT_TRUE(files[0] == files[1]) << d.name << ": the files differ";
    }
}

TEST(CalcThreads, RefusesWhatIsNotACount)
{
    const Scratch scratch;
    // Covers a negative number, a word, a fraction, a count that is too large and no text at all;
    // each must be refused with a message that names the option.
    for (const char *bad : {"-1", "many", "2.5", "100000", ""}) {
        const CliRun run = scratch.Calc({"--threads", bad});
        EXPECT_EQ(run.status, 1) << bad;
        EXPECT_NE(run.err.find("--threads"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace flarecal
