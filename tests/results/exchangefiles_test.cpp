/*
 * Writes the FRD, ZMA and CSV exchange files from calculated tables and checks them with a strict
 * parser that shares no code with ReadCurve. Cells are compared with the table's own texts, so a
 * changed number format shows up as well as a wrong value, while phases are recomputed and
 * compared as angles. The fixture sweeps the default record afresh for each of its tests, so a
 * test may alter a field or a table entry without touching the others. The last test needs no
 * sweep: it fills the tables from a filter whose phase is known exactly.
 */
#include "results/exchangefiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "model/calculation.h"
#include "model/minimumphase.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

constexpr double pi = std::numbers::pi;

// A strict reader of its own, as a crossover program has one: "*" comment lines, then lines of
// exactly `columns` tab-separated numbers, every line ending with CR LF.
struct Parsed {
    std::vector<std::string> comments;
    // Cells stay as text, so that a test can demand the very digits of the result table and not
    // just a close number.
    std::vector<std::vector<std::string>> rows;
};

// Splits the text at LF, so the CR must still be at the end of each line; it is removed after the
// check. Malformed lines are reported with EXPECT and parsing goes on. An empty cell between
// separators makes std::stod throw, so text with such cells cannot be passed in.
Parsed ParseStrict(const std::string &text, char separator, std::size_t columns)
{
    Parsed parsed;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << "line without CR LF: " << line;
        line.pop_back();
        if (line.starts_with("* ")) {
            EXPECT_TRUE(parsed.rows.empty()) << "comment after the numbers";
            parsed.comments.push_back(line.substr(2));
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, separator)) {
            // used receives the number of characters std::stod consumed: for "12x" it is 2 while
            // the cell has 3, so trailing text is caught.
            std::size_t used = 0;
            std::stod(cell, &used);
            EXPECT_EQ(used, cell.size()) << "not a number: " << cell;
            fields.push_back(cell);
        }
        EXPECT_EQ(fields.size(), columns) << line;
        parsed.rows.push_back(fields);
    }
    // getline also accepts a last line without LF, so the end of the text needs a check of its
    // own.
    EXPECT_TRUE(text.ends_with("\r\n"));
    return parsed;
}

bool Mentions(const std::vector<std::string> &lines, const std::string &text)
{
    for (const std::string &line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class DefaultRun : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration: state is prepared from fields and
    // options, tables takes its size from grid, and the sweep runs once all of them exist. run
    // sees later changes to fields and tables, which the tests below rely on.
    DefaultRun() { Sweep(state, fields, grid, tables, extremes); }

    FieldSet fields = DefaultRecord();
    RunOptions options;
    CalculationState state = PrepareRun(fields, options, 0);
    FrequencyGrid grid;
    ResultTables tables{grid.count};
    ChartExtremes extremes;
    ExchangeRun run{tables, options, fields, "record 1, the built-in default record"};
};

TEST_F(DefaultRun, FrdCarriesTheSplColumnAndAWrappedMinimumPhase)
{
    std::ostringstream out;
    WriteFrd(out, run);
    const Parsed frd = ParseStrict(out.str(), '\t', 3);
    EXPECT_TRUE(Mentions(frd.comments, "minimum phase"));
    EXPECT_TRUE(Mentions(frd.comments, "Default horn loudspeaker parameters"));
    EXPECT_TRUE(Mentions(frd.comments, "record 1, the built-in default record"));
    EXPECT_TRUE(Mentions(frd.comments, "Plane Wavefront, Resonances Not Masked, VIN 2.83 V"));
    ASSERT_EQ(frd.rows.size(), static_cast<std::size_t>(tables.Points()));
    const std::vector<double> phase = SplCurve(tables).phase;
    for (int i = 1; i <= tables.Points(); ++i) {
        // Table entries count from 1, parsed rows from 0.
        const auto &row = frd.rows[static_cast<std::size_t>(i - 1)];
        ASSERT_EQ(row[0], tables.Text(ResultTables::Frequency, i));
        ASSERT_EQ(row[1], tables.Text(ResultTables::Spl, i));
        const double degrees = std::stod(row[2]);
        ASSERT_GT(degrees, -180);
        ASSERT_LE(degrees, 180);
        // The difference is wrapped before it is compared, as nearly equal directions can be
        // written almost 360 apart: 180 against -179.998 differs by 359.998, which wraps to
        // -0.002.
        ASSERT_NEAR(WrapDegrees(degrees - phase[static_cast<std::size_t>(i - 1)]), 0, 0.005);
    }
}

// A comment of a crafted record (CR, LF, a tab) stays on its "Design:" line, and its
// ISO 8859-1 letters come out in UTF-8, as numpy and pandas read a file.
TEST_F(DefaultRun, HeadingsAreUtf8LinesWhateverTheCommentHolds)
{
    // CR and LF each turn into one blank, hence the two blanks in the first expected line. If the
    // line break survived, "5.0 1.0 2.0" would stand among the data as a line of its own. In the
    // second case the single byte FC becomes the pair C3 BC.
    const struct {
        std::string comment;
        std::string line;
    } cases[] = {
        {"Horn\r\n5.0 1.0 2.0", "Design: Horn  5.0 1.0 2.0"},
        {"B\xFChne \xB0\tHorn", "Design: B\xC3\xBChne \xC2\xB0 Horn"},
    };
    for (const auto &c : cases) {
        fields.SetText(field::Comment, c.comment);
        for (const bool frd : {true, false}) {
            std::ostringstream out;
            frd ? WriteFrd(out, run) : WriteZma(out, run);
            const Parsed parsed = ParseStrict(out.str(), '\t', 3);
            EXPECT_EQ(parsed.rows.size(), static_cast<std::size_t>(tables.Points())) << c.line;
            EXPECT_TRUE(Mentions(parsed.comments, c.line)) << c.line;
        }
    }
}

// A response with points of no sound has no minimum phase that means anything: the FRD says
// why and has two columns, the CSV leaves the cells empty; the levels stay as they are.
TEST_F(DefaultRun, NoSoundLeavesTheMinimumPhaseOut)
{
    // Entry 3 of the table is row index 2 of the parsed file. This one point is enough to drop the
    // phase of the whole response.
    tables.Set(ResultTables::Spl, 3, -999.9999);
    std::ostringstream frd;
    WriteFrd(frd, run);
    const Parsed parsed = ParseStrict(frd.str(), '\t', 2);
    EXPECT_TRUE(Mentions(parsed.comments, "Phase: none: the response has points of no sound"));
    EXPECT_TRUE(Mentions(parsed.comments, "Freq (Hz)\tSPL (dB)"));
    ASSERT_EQ(parsed.rows.size(), static_cast<std::size_t>(tables.Points()));
    EXPECT_EQ(parsed.rows[2][1], "-999.999900");

    std::ostringstream csv;
    WriteCsv(csv, run);
    // ParseStrict would throw on the empty cells, so the lines are taken apart by hand once the
    // heading has been read away.
    std::istringstream lines(csv.str());
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        const std::size_t last = line.rfind(',');
        ASSERT_NE(last, std::string::npos);
        // The last comma precedes the Ze phase and the one before it opens the minimum phase cell.
        // In "0.01,,-3.5" the character after that earlier comma is the last comma itself, so the
        // cell is empty; with "0.01,175.25,-3.5" it would be '1'.
        EXPECT_EQ(line[line.rfind(',', last - 1) + 1], ',') << line;  // the empty minimum phase
    }
}

TEST_F(DefaultRun, ZmaCarriesTheZeColumnAndThePhaseOfRelAndXel)
{
    std::ostringstream out;
    WriteZma(out, run);
    const Parsed zma = ParseStrict(out.str(), '\t', 3);
    EXPECT_TRUE(Mentions(zma.comments, "electrical input impedance"));
    ASSERT_EQ(zma.rows.size(), static_cast<std::size_t>(tables.Points()));
    bool inductive = false;
    bool capacitive = false;
    for (int i = 1; i <= tables.Points(); ++i) {
        const auto &row = zma.rows[static_cast<std::size_t>(i - 1)];
        ASSERT_EQ(row[0], tables.Text(ResultTables::Frequency, i));
        ASSERT_EQ(row[1], tables.Text(ResultTables::Ze, i));
        const ResultTables::Electrical z = tables.ElectricalAt(i);
        // The phase is the angle of Rel + i Xel, positive where Xel is above zero. The next check
        // ties the same pair to the Ze column as its magnitude, so both file columns describe one
        // impedance.
        ASSERT_NEAR(std::stod(row[2]), std::atan2(z.Xel, z.Rel) * 180 / pi, 1e-6);
        ASSERT_NEAR(std::hypot(z.Rel, z.Xel), tables.Value(ResultTables::Ze, i), 1e-6);
        inductive |= z.Xel > 0;
        capacitive |= z.Xel < 0;
    }
    // A driver's impedance swings both ways around its resonance.
    EXPECT_TRUE(inductive && capacitive);
}

TEST_F(DefaultRun, CsvHasEveryChartColumnAndBothPhases)
{
    std::ostringstream csv, frd, zma;
    WriteCsv(csv, run);
    WriteFrd(frd, run);
    WriteZma(zma, run);
    const std::string text = csv.str();
    ASSERT_TRUE(text.starts_with(std::string(kCsvHeading) + "\r\n"));
    // The heading and its CR LF, hence the 2, are cut off first: ParseStrict takes a line that
    // does not start with "* " for numbers, and std::stod throws on words.
    const Parsed rows = ParseStrict(text.substr(kCsvHeading.size() + 2), ',', 8);
    const Parsed frdRows = ParseStrict(frd.str(), '\t', 3);
    const Parsed zmaRows = ParseStrict(zma.str(), '\t', 3);
    ASSERT_EQ(rows.rows.size(), static_cast<std::size_t>(tables.Points()));
    for (int i = 1; i <= tables.Points(); ++i) {
        const auto n = static_cast<std::size_t>(i - 1);
        // The enumerator serves as the cell index too, so the table columns and the first CSV
        // cells must keep the same order. The two phases follow as cells 6 and 7.
        for (int column = ResultTables::Frequency; column <= ResultTables::Xd; ++column) {
            ASSERT_EQ(rows.rows[n][static_cast<std::size_t>(column)],
                      tables.Text(static_cast<ResultTables::Column>(column), i));
        }
        ASSERT_EQ(rows.rows[n][6], frdRows.rows[n][2]);
        ASSERT_EQ(rows.rows[n][7], zmaRows.rows[n][2]);
    }
}

TEST_F(DefaultRun, OwnFilesReadBackAsCurves)
{
    std::ostringstream frd, csv;
    WriteFrd(frd, run);
    WriteCsv(csv, run);
    // ReadCurve must find the level and the minimum phase among eight CSV cells as well as in the
    // three FRD columns.
    for (const std::string &text : {frd.str(), csv.str()}) {
        std::string error;
        const auto curve = ReadCurve(text, error);
        ASSERT_TRUE(curve) << error;
        ASSERT_EQ(curve->f.size(), static_cast<std::size_t>(tables.Points()));
        EXPECT_TRUE(curve->hasPhase);
        EXPECT_EQ(curve->magnitude.back(), tables.Value(ResultTables::Spl, tables.Points()));
    }
}

TEST(Frd, PhaseOfAKnownResponseSurvivesTheWrap)
{
    // A fourth-order high-pass at 60 Hz turns by 360 degrees, so the file's phase wraps; it must
    // still be the true phase, wrap for wrap.
    const auto butterworth = [](double f) {  // second order; the high-pass is its square
        const std::complex<double> s(0, f / 60);
        // At 60 Hz s is i, so the quotient is -1 / (i sqrt(2)), with magnitude 0.707 and an angle
        // of 90 degrees.
        return s * s / (s * s + std::sqrt(2.0) * s + 1.0);
    };
    const FrequencyGrid grid;
    ResultTables tables(grid.count);
    for (int i = 1; i <= grid.count; ++i) {
        const double f = grid.FrequencyAt((i - 1) * grid.p);
        tables.Set(ResultTables::Frequency, i, f);
        // Squaring the filter doubles its level in dB, hence 40 in place of 20: at 60 Hz the level
        // is 100 - 6.02 = 93.98 dB.
        tables.Set(ResultTables::Spl, i, 100 + 40 * std::log10(std::abs(butterworth(f))));
    }
    const FieldSet fields = DefaultRecord();
    const RunOptions options;
    std::ostringstream out;
    WriteFrd(out, {tables, options, fields, ""});
    for (const auto &row : ParseStrict(out.str(), '\t', 3).rows) {
        const double f = std::stod(row[0]);
        // Squaring also doubles the angle, giving 180 degrees at 60 Hz and more below it, up to
        // nearly 360. WrapDegrees takes out the whole turn by which this may differ from the file.
        const double truePhase = 2 * std::arg(butterworth(f)) * 180 / pi;
        ASSERT_NEAR(WrapDegrees(std::stod(row[2]) - truePhase), 0, 0.05) << "at " << f << " Hz";
    }
}

}  // namespace
}  // namespace flarecal
