/*
 * Checks how a chart is scaled, titled and drawn, on the screen and on paper. Scales and titles
 * are tested as plain results of ChartScale and ChartTitle. For the drawing, the fixture sends a
 * chart to a RecordingCanvas and the tests pick calls out of the recording by kind, colour, font
 * and position, then compare coordinates worked out from the geometry. Draw also stores the axis
 * that DrawChart returns, so a test has to draw before it reads that member.
 */
#include "results/charts.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/checked.h"
#include "records/record.h"
#include "results/comparison.h"
#include "results/testpages.h"

namespace flarecal {
namespace {

using testpages::kPageHeight;
using testpages::kPageWidth;

// Colour tells the parts of a screen chart apart: blue and light red curves, dark and light grey
// grid lines. Drawing order is kept, so an index into the result can stand for a table entry.
std::vector<DrawCall> LinesIn(const RecordingCanvas &canvas, Rgb colour)
{
    std::vector<DrawCall> out;
    for (const DrawCall &call : canvas.CallsOf(DrawCall::Line)) {
        if (call.colour == colour) {
            out.push_back(call);
        }
    }
    return out;
}

// On the screen the font separates the two titles, in sans, from the axis labels, in Courier.
std::vector<DrawCall> TextsIn(const RecordingCanvas &canvas, const Font &font)
{
    std::vector<DrawCall> out;
    for (const DrawCall &call : canvas.CallsOf(DrawCall::Text)) {
        if (call.font == font) {
            out.push_back(call);
        }
    }
    return out;
}

bool IsVertical(const DrawCall &line) { return line.x1 == line.x2; }

// A run's state as the charts read it: default record fields and plausible tables.
class ChartTest : public ::testing::Test {
protected:
    ChartTest() : tables(geometry.grid.count) { testpages::FillPlausible(tables, extremes, geometry.grid); }

    ChartSource Source() { return {tables, extremes, run, fields}; }

    // The source is built anew for each drawing, so a test may change the tables or extremes first
    // and have the change drawn.
    RecordingCanvas Draw(int n)
    {
        RecordingCanvas page(kPageWidth, kPageHeight);
        axis = DrawChart(page, n, Source(), ChartFrame::Screen(geometry));
        return page;
    }

    // Members are initialised in declaration order, and the constructor sizes the tables from
    // geometry, so geometry has to stay above them.
    ChartGeometry geometry = testpages::StandardGeometry();
    ResultTables tables;
    ChartExtremes extremes;
    RunOptions run;
    FieldSet fields = DefaultRecordFields();
    ChartAxis axis;
    const Font courier = CourierFont(9.75);
};

// The chart number and the two extremes go in; the remaining values are the axis expected from
// them.
struct ScaleCase {
    const char *name;
    int n;
    double maximum, minimum;
    double top, bottom, step;
    int divisions, decimals;
    double factor;
    friend void PrintTo(const ScaleCase &c, std::ostream *os) { *os << c.name; }
};

class ChartScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ChartScaleTest, PicksTheAxis)
{
    const ScaleCase c = GetParam();
    ChartExtremes extremes;
    // Charts are numbered from 3, while the arrays of extremes start at 0.
    extremes.maximum[static_cast<std::size_t>(c.n - 3)] = c.maximum;
    extremes.minimum[static_cast<std::size_t>(c.n - 3)] = c.minimum;
    const ChartAxis axis = ChartScale(c.n, extremes);
    EXPECT_NEAR(axis.top, c.top, 1e-9);
    EXPECT_NEAR(axis.bottom, c.bottom, 1e-9);
    EXPECT_NEAR(axis.step, c.step, 1e-9);
    EXPECT_NEAR(axis.range, c.top - c.bottom, 1e-9);
    EXPECT_EQ(axis.divisions, c.divisions);
    EXPECT_EQ(axis.decimals, c.decimals);
    EXPECT_DOUBLE_EQ(axis.factor, c.factor);
}

// The SPL top is the maximum taken down to a multiple of 5, plus 15: 123.4 gives 120 + 15 = 135
// and 100 gives 115. It is held between -945 and 995, and the bottom is always 50 lower. Small
// displacements are multiplied first: 0.05 * 100 = 5 gives an axis to 6, while 0.8 stays unscaled
// and ends one step higher, at 0.9. On the impedance charts extremes are held at 700 either way,
// so 5000 ends at 800 and -5000 at -800.
INSTANTIATE_TEST_SUITE_P(
    Charts, ChartScaleTest,
    ::testing::Values(ScaleCase{"SplTopTenToFifteenAbove", 4, 123.4, 60, 135, 85, 5, 10, 0, 1},
                      ScaleCase{"SplOnAMultipleOfFive", 4, 100, 20, 115, 65, 5, 10, 0, 1},
                      ScaleCase{"SplTopHeldAt995", 4, 1000, 0, 995, 945, 5, 10, 0, 1},
                      ScaleCase{"SplTopHeldAtMinus945", 4, -999.9999, -999.9999, -945, -995, 5, 10, 0, 1},
                      ScaleCase{"DisplacementDividedBy100", 6, 0.05, 0, 6, 0, 1, 6, 1, 100},
                      ScaleCase{"DisplacementDividedBy10", 6, 0.5, 0, 6, 0, 1, 6, 1, 10},
                      ScaleCase{"DisplacementAtEightTenthsUnscaled", 6, 0.8, 0, 0.9, 0, 0.1, 9, 1, 1},
                      ScaleCase{"DisplacementZeroUnscaled", 6, 0, 0, 1, 0, 0.1, 10, 1, 1},
                      ScaleCase{"OneDecimalWithinTen", 3, 7.6, -3.8, 8, -4, 2, 6, 1, 1},
                      ScaleCase{"WholeNumbersReachingTen", 5, 9.5, -9.5, 10, -10, 2, 10, 0, 1},
                      ScaleCase{"MaximumHeldAt700", 5, 5000, 0, 800, 0, 100, 8, 0, 1},
                      ScaleCase{"MinimumHeldAtMinus700", 3, 1, -5000, 100, -800, 100, 9, 0, 1}),
    [](const auto &info) { return std::string(info.param.name); });

struct TitleCase {
    const char *name;
    int n;
    double factor;
    const char *wavefront;
    bool masking;
    const char *flareLabel;
    const char *title;
    friend void PrintTo(const TitleCase &c, std::ostream *os) { *os << c.name; }
};

class ChartTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ChartTitleTest, StatesUnitFactorAndModelling)
{
    const TitleCase c = GetParam();
    FieldSet fields = DefaultRecordFields();
    // The flare type reaches the title through the caption of field L12, not through the run
    // options.
    fields.SetCaption(field::L12, c.flareLabel);
    RunOptions run;
    run.wavefront = c.wavefront;
    run.masking = c.masking;
    EXPECT_EQ(ChartTitle(c.n, c.factor, run, fields), c.title);
}

// An empty wavefront option reads as Plane, except that the caption TRA: gives Isophase. The
// masking note is left out on chart 3 and present on the others. A displacement factor of 1 adds
// no "Divide by", and 0.2763 holds only for the default record fields.
INSTANTIATE_TEST_SUITE_P(
    Charts, ChartTitleTest,
    ::testing::Values(
        TitleCase{"ImpedanceMultiplierWithoutMasking", 3, 1, "", true, "CON:",
                  "Acoustical Impedance (ohms) - Multiply by 0.2763 - Plane Wavefront"},
        TitleCase{"SplMasked", 4, 1, "", true, "EXP:", "SPL Response (dB) - Plane Wavefront - Resonances Masked"},
        TitleCase{"IsophaseChosen", 5, 1, "Isophase", false, "HYP:",
                  "Electrical Impedance (ohms) - Isophase Wavefront - Resonances Not Masked"},
        TitleCase{"PlaneChosen", 4, 1, "Plane", false, "HYP:", "SPL Response (dB) - Plane Wavefront - Resonances Not Masked"},
        TitleCase{"TractrixAlwaysIsophase", 3, 1, "", false, "TRA:",
                  "Acoustical Impedance (ohms) - Multiply by 0.2763 - Isophase Wavefront"},
        TitleCase{"DisplacementDivideBy", 6, 100, "", false, "CON:",
                  "Diaphragm Displacement (mm) - Divide by 100 - Plane Wavefront - Resonances Not Masked"},
        TitleCase{"DisplacementUnscaled", 6, 1, "", true, "CON:",
                  "Diaphragm Displacement (mm) - Plane Wavefront - Resonances Masked"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChartTitle, ZeroThroatAreaIsACalculationError)
{
    FieldSet fields = DefaultRecordFields();
    // The multiplier in chart 3's title depends on S1, so a zero there has to throw instead of
    // giving a title.
    fields.SetText(field::S1, "    0.00");
    EXPECT_THROW(ChartTitle(3, 1, RunOptions{}, fields), CalculationError);
}

TEST_F(ChartTest, TitlesAreCentredAboveAndBelowThePlot)
{
    const RecordingCanvas page = Draw(4);
    const std::vector<DrawCall> sans = TextsIn(page, SansFont());
    ASSERT_EQ(sans.size(), 2u);
    EXPECT_EQ(sans[0].text, axis.title);
    EXPECT_DOUBLE_EQ(sans[0].x1, (kPageWidth - page.TextWidth(axis.title, SansFont())) / 2);
    // Text is placed by its top edge, and 198 is its height. Centred in a band of 750, the upper
    // title starts 276 below the page's top; the lower one starts 474 above the bottom, which
    // leaves the same 276 beneath it.
    EXPECT_DOUBLE_EQ(sans[0].y1, (750 - 198) / 2.0);
    EXPECT_EQ(sans[1].text, "Frequency (hertz)");
    EXPECT_DOUBLE_EQ(sans[1].y1, kPageHeight - (750 + 198) / 2.0);
    // Clearing has to come first, as it would wipe whatever was drawn before it.
    EXPECT_EQ(page.Calls().front().kind, DrawCall::Clear);
}

TEST_F(ChartTest, FrequencyAxisHasLinesEveryMultipleAndEvenLabels)
{
    const RecordingCanvas page = Draw(5);
    std::vector<DrawCall> labels;
    for (const DrawCall &text : TextsIn(page, courier)) {
        // The value labels use the same font, so the frequency labels are found by their row, one
        // character width of 117 below the plot.
        if (text.y1 == geometry.Y0 + geometry.H + 117) {
            labels.push_back(text);
        }
    }
    std::string sequence;
    for (const DrawCall &label : labels) {
        sequence += label.text + " ";
    }
    EXPECT_EQ(sequence, "10 2 4 6 8 100 2 4 6 8 1000 2 4 6 8 10000 2 ");
    ASSERT_EQ(labels.size(), 17u);
    EXPECT_DOUBLE_EQ(labels.front().x1, geometry.X0 - 117 / 2.0);
    EXPECT_NEAR(labels[5].x1, geometry.X0 + 2415 - 117 / 2.0, 1e-9);  // 100 Hz
    // The other labels checked here start half a character, 58.5, left of their line. The last one
    // starts 117 - 30 = 87 left of the plot's right edge, so that only 30 of its width sticks out.
    EXPECT_DOUBLE_EQ(labels.back().x1, geometry.X0 + geometry.W() - 117 + 2 * 15);

    std::vector<DrawCall> minor = LinesIn(page, palette::LightGrey);
    EXPECT_EQ(minor.size(), 27u);
    EXPECT_TRUE(std::all_of(minor.begin(), minor.end(), [&](const DrawCall &l) {
        return IsVertical(l) && l.y1 == geometry.Y0 && l.y2 == geometry.Y0 + geometry.H;
    }));
    // The horizontal value lines are dark grey too, so direction has to separate them from the
    // decade lines.
    std::vector<DrawCall> decades;
    for (const DrawCall &line : LinesIn(page, palette::DarkGrey)) {
        if (IsVertical(line)) {
            decades.push_back(line);
        }
    }
    // Decade lines stand at 100, 1000 and 10000 Hz, 2415 apart; 10 Hz is the plot's left edge and
    // gets none.
    ASSERT_EQ(decades.size(), 3u);
    for (int d = 0; d < 3; ++d) {
        EXPECT_NEAR(decades[static_cast<std::size_t>(d)].x1, geometry.X0 + (d + 1) * 2415.0, 1e-9);
    }
}

TEST_F(ChartTest, ValueLabelsAreRightAlignedInFourCharactersBesideTheGrid)
{
    // This maximum fixes the axis at 135 down to 85 in steps of 5, hence ten divisions and eleven
    // lines. The table values need not match it, because the scale is taken from the extremes
    // alone.
    extremes.maximum[ChartExtremes::Spl] = 123.4;
    const RecordingCanvas page = Draw(4);
    std::vector<DrawCall> grid;
    for (const DrawCall &line : LinesIn(page, palette::DarkGrey)) {
        if (!IsVertical(line)) {
            grid.push_back(line);
        }
    }
    std::vector<DrawCall> labels;
    for (const DrawCall &text : TextsIn(page, courier)) {
        // Four characters of 117 and a gap of one more put the labels' left edge five widths from
        // the plot.
        if (text.x1 == geometry.X0 - 5 * 117) {
            labels.push_back(text);
        }
    }
    ASSERT_EQ(grid.size(), 11u);
    ASSERT_EQ(labels.size(), 11u);
    for (int i = 0; i <= 10; ++i) {
        const double y = geometry.Y0 + i / 10.0 * geometry.H;
        EXPECT_DOUBLE_EQ(grid[static_cast<std::size_t>(i)].y1, y);
        EXPECT_DOUBLE_EQ(grid[static_cast<std::size_t>(i)].x2, geometry.X0 + geometry.W());
        EXPECT_DOUBLE_EQ(labels[static_cast<std::size_t>(i)].y1, y - 117);
    }
    EXPECT_EQ(labels.front().text, " 135");
    EXPECT_EQ(labels.back().text, "  85");
}

TEST_F(ChartTest, LabelsTakeOneDecimalOnlyWithinTen)
{
    extremes.maximum[ChartExtremes::Impedance] = 7.6;
    extremes.minimum[ChartExtremes::Impedance] = -3.8;
    RecordingCanvas page = Draw(3);
    std::vector<std::string> texts;
    for (const DrawCall &text : TextsIn(page, courier)) {
        if (text.x1 == geometry.X0 - 5 * 117) {
            texts.push_back(text.text);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{" 8.0", " 6.0", " 4.0", " 2.0", " 0.0", "-2.0", "-4.0"}));

    // These extremes stretch the axis to 10 and -10. With a decimal, -10.0 would need five
    // characters and overrun the four-character column, so whole numbers are used.
    extremes.maximum[ChartExtremes::Impedance] = 9.5;
    extremes.minimum[ChartExtremes::Impedance] = -9.5;
    page = Draw(3);
    EXPECT_EQ(page.TextsEqual(" -10").size(), 1u);
    EXPECT_EQ(page.TextsEqual("  10").size(), 1u);
}

TEST_F(ChartTest, CurvesRunFromTheBottomLeftCornerAndEndWithADot)
{
    const RecordingCanvas page = Draw(3);
    const std::vector<DrawCall> &calls = page.Calls();
    // The reactance in light red first, then the resistance in blue over it.
    const auto firstRed = std::find_if(calls.begin(), calls.end(),
                                       [](const DrawCall &c) { return c.kind == DrawCall::Line && c.colour == palette::LightRed; });
    const auto firstBlue = std::find_if(calls.begin(), calls.end(),
                                        [](const DrawCall &c) { return c.kind == DrawCall::Line && c.colour == palette::Blue; });
    ASSERT_NE(firstRed, calls.end());
    ASSERT_NE(firstBlue, calls.end());
    EXPECT_LT(firstRed, firstBlue);

    const std::vector<DrawCall> blue = LinesIn(page, palette::Blue);
    // There is one line for each entry, because the first runs from the corner to entry 1. Line k
    // - 1 of the list therefore ends at entry k. Entry 1 lies on the left edge, which makes the
    // first line vertical.
    ASSERT_EQ(blue.size(), 532u);
    EXPECT_DOUBLE_EQ(blue.front().x1, geometry.X0);
    EXPECT_DOUBLE_EQ(blue.front().y1, geometry.Y0 + geometry.H);
    EXPECT_DOUBLE_EQ(blue.front().x2, geometry.X0);
    EXPECT_DOUBLE_EQ(blue.back().x2, geometry.X0 + 531 * 15);
    const double lastY = geometry.Y0 + geometry.H * (axis.top - tables.Value(ResultTables::Ra, 532)) / axis.range;
    EXPECT_DOUBLE_EQ(blue.back().y2, lastY);
    const std::vector<DrawCall> dots = page.CallsOf(DrawCall::Dot);
    // Each curve ends in one dot, so the second dot belongs to the resistance, the curve drawn
    // last.
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_EQ(dots[1].colour, palette::Blue);
    EXPECT_DOUBLE_EQ(dots[1].x1, geometry.X0 + 531 * 15);
    EXPECT_DOUBLE_EQ(dots[1].y1, lastY);
    // The frame closes the drawing.
    EXPECT_EQ(calls.back().kind, DrawCall::Rect);
    EXPECT_FALSE(calls.back().filled);
    EXPECT_EQ(calls.back().colour, palette::Black);
}

TEST_F(ChartTest, ValuesBeyondTheAxisRunAlongItsEdges)
{
    // Setting table values leaves the extremes as the fixture made them. The axis therefore does
    // not grow to fit these two entries, and their lines must be held at the top and bottom edges.
    tables.Set(ResultTables::Spl, 100, 400);    // far above the 50 dB window
    tables.Set(ResultTables::Spl, 200, -400);   // far below it
    const RecordingCanvas page = Draw(4);
    const std::vector<DrawCall> curve = LinesIn(page, palette::Blue);
    ASSERT_EQ(curve.size(), 532u);
    for (const DrawCall &line : curve) {
        EXPECT_GE(line.y2, geometry.Y0);
        EXPECT_LE(line.y2, geometry.Y0 + geometry.H);
    }
    EXPECT_DOUBLE_EQ(curve[99].y2, geometry.Y0);
    EXPECT_DOUBLE_EQ(curve[199].y2, geometry.Y0 + geometry.H);
}

TEST_F(ChartTest, DisplacementIsDrawnTimesItsFactor)
{
    const RecordingCanvas page = Draw(6);
    ASSERT_DOUBLE_EQ(axis.factor, 100);  // the maximum is 0.05 mm
    EXPECT_NE(axis.title.find(" - Divide by 100 - Plane Wavefront"), std::string::npos);
    const std::vector<DrawCall> curve = LinesIn(page, palette::Blue);
    const double value = tables.Value(ResultTables::Xd, 50);
    // The table stays in mm and only the drawing is multiplied. On an axis from 0 to 6, a value of
    // 0.03 mm would be drawn at 3, half way up.
    EXPECT_NEAR(curve[49].y2, geometry.Y0 + geometry.H * (axis.top - 100 * value) / axis.range, 1e-9);
}

TEST_F(ChartTest, PageDrawingLeavesTheSansCharacterSize)
{
    // Wrong sizes are put in first, so the test passes only if drawing the page writes the sans
    // measurements back into this geometry.
    geometry.cw = 1;
    geometry.ch = 1;
    SplComparison comparison;
    RecordingCanvas page(kPageWidth, kPageHeight);
    DrawChartPage(page, 5, Source(), geometry, comparison);
    EXPECT_DOUBLE_EQ(geometry.cw, 90.75);
    EXPECT_DOUBLE_EQ(geometry.ch, 198);
}

TEST_F(ChartTest, PrintedChartDiffersFromTheScreenOnlyWhereItShould)
{
    RecordingCanvas printer(12240, 15840);
    const ChartFrame frame = ChartFrame::Printed(printer, geometry.aspect, 6000, 6);
    const double cw = 120;  // Courier New 10 on the recording metrics
    // The page is laid out as 80 centred characters: 80 * 120 = 9600 leaves a margin of 1320 on
    // each side. Five characters go to the labels, 74 to the plot and one stays free on the right.
    const double M = (12240 - 80 * cw) / 2;
    EXPECT_DOUBLE_EQ(frame.area.W, 74 * cw);
    EXPECT_DOUBLE_EQ(frame.area.X0, M + 5 * cw);
    EXPECT_DOUBLE_EQ(frame.area.H, 74 * cw / geometry.aspect);
    EXPECT_DOUBLE_EQ(frame.area.D, 74 * cw / (3 + std::log10(2.0)));

    DrawChart(printer, 3, Source(), frame);
    // Paper already holds the heading: nothing cleared, filled or titled.
    EXPECT_TRUE(printer.CallsOf(DrawCall::Clear).empty());
    EXPECT_EQ(printer.CallsOf(DrawCall::Rect).size(), 1u);
    EXPECT_TRUE(TextsIn(printer, SansFont()).empty());
    EXPECT_TRUE(LinesIn(printer, palette::LightRed).empty());
    EXPECT_TRUE(LinesIn(printer, palette::Blue).empty());

    std::vector<DrawCall> grid;
    for (const DrawCall &line : LinesIn(printer, palette::Black)) {
        // Grid and curves are both black on paper, so a grid line is recognised by spanning the
        // plot's full width, which no step of a curve does.
        if (!IsVertical(line) && line.x1 == frame.area.X0 && line.x2 == frame.area.X0 + frame.area.W) {
            grid.push_back(line);
        }
    }
    ASSERT_FALSE(grid.empty());
    const double ch = 240;
    std::vector<DrawCall> labels;
    for (const DrawCall &text : TextsIn(printer, CourierFont(10))) {
        if (text.x1 == M) {
            labels.push_back(text);
        }
    }
    ASSERT_EQ(labels.size(), grid.size());
    EXPECT_DOUBLE_EQ(labels.front().y1, grid.front().y1 - 0.38 * ch);

    // Resistance first, then reactance: both black curves start at the bottom-left corner.
    const std::vector<DrawCall> lines = LinesIn(printer, palette::Black);
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A curve's first line rises straight up from the bottom-left corner to entry 1, and that
        // marks where each curve begins among the black lines.
        if (lines[i].x1 == frame.area.X0 && lines[i].y1 == frame.area.Y0 + frame.area.H && IsVertical(lines[i])) {
            starts.push_back(i);
        }
    }
    ASSERT_EQ(starts.size(), 2u);
    const ChartAxis scale = ChartScale(3, extremes);
    // Ending at entry 1 of Ra shows that the resistance comes first here, the reverse of the
    // screen's order.
    const double raY = frame.area.Y0 + frame.area.H * (scale.top - tables.Value(ResultTables::Ra, 1)) / scale.range;
    EXPECT_DOUBLE_EQ(lines[starts[0]].y2, raY);
}

}  // namespace
}  // namespace flarecal
