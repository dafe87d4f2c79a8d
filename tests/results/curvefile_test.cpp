/*
 * Feeds short texts to ReadCurve and checks the curve or the error message that comes back. A
 * successful read yields parallel vectors of frequency, magnitude and optional phase, together
 * with the file's own comments and notes on what was mended; a refused one yields an empty result
 * and fills the error string. Other tests go through real paths with ReadCurveFile, whose messages
 * also name the file, and through WriteCurveFile for the opposite direction. One test reads back
 * what WriteChartData produced, so the chart data format and the reader have to change together.
 */
#include "results/curvefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "results/chartdata.h"
#include "support/tempfolder.h"

namespace flarecal {
namespace {

// One layout and the curve expected from it. The name becomes part of the test's name, so it must
// be unique in the list and hold only letters, digits and underscores.
struct ReadCase {
    std::string name;
    std::string text;
    std::vector<double> f;
    std::vector<double> magnitude;
    std::vector<double> phase;  // empty: the curve has no phase
};

class ReadCurveTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadCurveTest, ReadsWhatOtherProgramsWrite)
{
    const ReadCase &c = GetParam();
    std::string error;
    const auto curve = ReadCurve(c.text, error);
    // The fatal check stands before the first use of curve, since an empty result must not be
    // dereferenced.
    ASSERT_TRUE(curve) << error;
    EXPECT_EQ(curve->f, c.f);
    EXPECT_EQ(curve->magnitude, c.magnitude);
    EXPECT_EQ(curve->hasPhase, !c.phase.empty());
    EXPECT_EQ(curve->phase, c.phase);
}

// A comma separates or marks decimals depending on the rest of the text: "10,80,170" gives three
// numbers, while "10,5;80,25" gives 10.5 and 80.25. Under a chart heading the curve is not simply
// the first columns: the six-column file takes its magnitude from the fourth, 62.283621, and has
// no phase. The eight-column one takes its phase from the seventh, 175.25, and ignores the Ze
// phase of -3.5 beside it.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadCurveTest,
    ::testing::Values(
        ReadCase{"CommentsAndHeading",
                 "* Measurement\n# exported\n' by hand\n\nFreq(Hz) SPL(dB) Phase(degrees)\n10 80 170\n20 85.5 -160\n",
                 {10, 20}, {80, 85.5}, {170, -160}},
        ReadCase{"TabsCrLfAndByteOrderMark", "\xEF\xBB\xBF" "10\t80\t1\r\n\r\n20\t85\t2\r\n", {10, 20}, {80, 85}, {1, 2}},
        ReadCase{"TwoColumnsOfImpedance", "  10   7.1\n  20   9.25\n", {10, 20}, {7.1, 9.25}, {}},
        ReadCase{"SemicolonsWithDecimalCommas", "Frequenz;Pegel\n10,5;80,25\n20;85\n", {10.5, 20}, {80.25, 85}, {}},
        ReadCase{"BlanksWithDecimalCommas", "10,5 80,25 -3,5\n20 85 -4\n", {10.5, 20}, {80.25, 85}, {-3.5, -4}},
        ReadCase{"CommaSeparated", "f,dB,deg\n10,80,170\n,,\n20, 85, 160\n", {10, 20}, {80, 85}, {170, 160}},
        ReadCase{"Exponents", "1.0E+01 8.0e1\n2e1 +85\n", {10, 20}, {80, 85}, {}},
        ReadCase{"ChartDataFile",
                 "Freq (hertz)\tRa (ohms)\tXa (ohms)\tSPL (dB)\tZe (ohms)\tXd (mm)\r\n"
                 "10.000000\t0.000339\t-0.077665\t-999.999900\t7.139784\t0.000000\r\n"
                 "10.144045\t1.000000\t0.078805\t62.283621\t123.141053\t0.243295\r\n",
                 {10, 10.144045}, {-999.9999, 62.283621}, {}},
        ReadCase{"OwnCsvFile",
                 "Freq (hertz),Ra (ohms),Xa (ohms),SPL (dB),Ze (ohms),Xd (mm),SPL minimum phase (deg),Ze phase (deg)\r\n"
                 "10.000000,0.1,0.2,90.500000,7.1,0.01,175.25,-3.5\r\n",
                 {10}, {90.5}, {175.25}}),
    [](const auto &info) { return info.param.name; });

TEST(ReadCurve, KeepsWhatTheFileSaysOfItself)
{
    struct Case {
        std::string text;
        std::vector<std::string> comments;
        std::string magnitudeName;
    };
    // The heading is kept among the comments as written, while the magnitude name is taken from it
    // in small letters. A comment sign with nothing after it, like the lone apostrophe in the
    // first text, leaves no entry, and a comment after the last number is still collected.
    const std::vector<Case> cases{
        {"* Measurement\n#  exported  \n'\n\nFreq(Hz) SPL(dB) Phase(degrees)\n10 80 170\n* end\n",
         {"Measurement", "exported", "Freq(Hz) SPL(dB) Phase(degrees)", "end"}, "spl(db)"},
        {"f\t|Z|\n10\t7\n", {"f\t|Z|"}, "|z|"},
        {"Freq (Hz) SPL (dB)\n10 80\n", {"Freq (Hz) SPL (dB)"}, ""},  // four names for two columns
        {"Freq (hertz),Ra (ohms),Xa (ohms),SPL (dB),Ze (ohms),Xd (mm)\n10,0.1,0.2,90.5,7.1,0.01\n",
         {"Freq (hertz),Ra (ohms),Xa (ohms),SPL (dB),Ze (ohms),Xd (mm)"}, "spl (db)"},
        {"10 80\n", {}, ""},
    };
    for (const Case &c : cases) {
        std::string error;
        const auto curve = ReadCurve(c.text, error);
        ASSERT_TRUE(curve) << error;
        EXPECT_EQ(curve->comments, c.comments) << c.text;
        EXPECT_EQ(curve->magnitudeName, c.magnitudeName) << c.text;
    }
}

TEST(ReadCurve, RefusesWithTheLineThatIsWrong)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"10 80\n20 x\n", "line 2: 'x' is not a number."},
        {"10 80\n\nFreq SPL\n20 85\n", "line 3: words between the lines of numbers, 'Freq SPL'."},
        {"10 80 1\n* note\n20 85\n", "line 3: 2 numbers, but the lines before have 3."},
        {"0 80\n", "line 1: the frequency 0 is not above 0 Hz."},
        {"Freq SPL\n10\n", "line 2: one number; a curve has two columns (frequency, magnitude) or three "
                           "(frequency, magnitude, phase)."},
        {"* only a comment\n\n", "there is no line of numbers (frequency, magnitude and optionally phase)."},
        {"", "there is no line of numbers (frequency, magnitude and optionally phase)."},
    };
    for (const auto &[text, message] : cases) {
        std::string error;
        EXPECT_FALSE(ReadCurve(text, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

TEST(ReadCurve, MendsWhatMeasurementProgramsWriteAndSaysSo)
{
    struct Case {
        std::string text;
        std::vector<double> f, magnitude, phase;
        std::vector<std::string> notes;
    };
    // Words after the last number are skipped with a note, whereas words with more numbers after
    // them are an error. Sorting moves whole points: 30 Hz comes first with 83 and 10 and ends
    // last with both. For the doubled 20 Hz, 84 and 86 average to 85. Its phase of -172 is the
    // same direction as 188, and (188 + 170) / 2 = 179, where a plain mean would give -1.
    const std::vector<Case> cases{
        {"30 83 10\n20 82 20\n10 81 30\n", {10, 20, 30}, {81, 82, 83}, {30, 20, 10},
         {"The frequencies were not in ascending order; the points were sorted by frequency."}},
        // Where two sweeps meet: the values averaged, the phases as directions (170 and -172 give 179).
        {"10 80 179\n20 84 -172\n20 86 170\n30 90 0\n", {10, 20, 30}, {80, 85, 90}, {179, 179, 0},
         {"One frequency appears more than once; the values of each were averaged."}},
        {"10 80\n20 85\nEnd of data\n", {10, 20}, {80, 85}, {},
         {"Line 3, 'End of data', was skipped: it is not numbers."}},
        {"10 80\n20 85\n\nSamples 2\nRate 48000\n", {10, 20}, {80, 85}, {},
         {"Lines 4 to 5 after the numbers, from 'Samples 2', were skipped: they are not numbers."}},
        {"Freq SPL Phase Coherence\n10 80 1 0.9\n20 85 2 0.8 7\n", {10, 20}, {80, 85}, {1, 2},
         {"Line 2 has more than 3 numbers; only the first 3 of each line were read."}},
        {"10 80\n20 85 1\n", {10, 20}, {80, 85}, {},
         {"Line 2 has more than 2 numbers; only the first 2 of each line were read."}},
        {"10 80\n20 85\n", {10, 20}, {80, 85}, {}, {}},
    };
    for (const Case &c : cases) {
        std::string error;
        const auto curve = ReadCurve(c.text, error);
        ASSERT_TRUE(curve) << c.text << error;
        EXPECT_EQ(curve->f, c.f) << c.text;
        EXPECT_EQ(curve->magnitude, c.magnitude) << c.text;
        // The sizes must agree before the loop, which indexes both vectors by the expected length.
        ASSERT_EQ(curve->phase.size(), c.phase.size()) << c.text;
        for (std::size_t i = 0; i < c.phase.size(); ++i) {
            EXPECT_NEAR(curve->phase[i], c.phase[i], 1e-9) << c.text;
        }
        EXPECT_EQ(curve->notes, c.notes) << c.text;
    }
}

TEST(ReadCurve, ReadsTheChartDataFileAsWritten)
{
    ResultTables tables(3);
    for (int i = 1; i <= 3; ++i) {
        tables.Set(ResultTables::Frequency, i, 10.0 * i);
        // Seven decimals go in and the file holds six, so 90.1234567 is read back as 90.123457 and
        // 90.2469134 as 90.246913.
        tables.Set(ResultTables::Spl, i, 90 + 0.1234567 * i);
    }
    std::ostringstream out;
    WriteChartData(out, tables);
    std::string error;
    const auto curve = ReadCurve(out.str(), error);
    ASSERT_TRUE(curve) << error;
    EXPECT_EQ(curve->f, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(curve->magnitude, (std::vector<double>{90.123457, 90.246913, 90.37037}));
    EXPECT_FALSE(curve->hasPhase);
}

TEST(ReadCurveFile, NamesTheFileAndRefusesWhatIsNotARegularFile)
{
    testsupport::TempFolder folder;
    const auto bad = folder / "bad.frd";
    std::ofstream(bad) << "* x\n10 80\n20 oops\n";
    const auto fifo = folder / "pipe.frd";
    // Opening a named pipe for reading normally waits for a writer, and /dev/zero never ends, so a
    // reader that went straight to the content would hang here instead of failing. The type of the
    // path has to be settled first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const std::vector<std::pair<std::filesystem::path, std::string>> cases{
        {bad, bad.string() + ", line 3: 'oops' is not a number."},
        {fifo, "The curve file " + fifo.string() + " cannot be read: it is a named pipe, not a file."},
        {folder.Path(), "The curve file " + folder.Path().string() + " cannot be read: it is a folder, not a file."},
        {"/dev/zero", "The curve file /dev/zero cannot be read: it is a device, not a file."},
        {folder / "missing.frd",
         "The curve file " + (folder / "missing.frd").string() + " cannot be opened: No such file or directory."},
    };
    for (const auto &[path, message] : cases) {
        std::string error;
        EXPECT_FALSE(ReadCurveFile(path, error)) << path;
        EXPECT_EQ(error, message);
    }
}

TEST(WriteCurveFile, CommentsThenTabSeparatedColumns)
{
    std::ostringstream out;
    WriteCurveFile(out, {"first", "second"}, {{"10.000000", "20.000000"}, {"1.5", "2.5"}, {"-3.25", "180.00"}});
    EXPECT_EQ(out.str(), "* first\r\n* second\r\n10.000000\t1.5\t-3.25\r\n20.000000\t2.5\t180.00\r\n");
    std::ostringstream twoColumns;
    // An empty third column means no phase: the row ends after the magnitude, without a trailing
    // tab.
    WriteCurveFile(twoColumns, {}, {{"10"}, {"1"}, {}});
    EXPECT_EQ(twoColumns.str(), "10\t1\r\n");
}

}  // namespace
}  // namespace flarecal
