/*
 * Checks what is printed for the result windows 2 to 6: headings, questions, the progress window,
 * the parameter list and the finished page. The early tests call the text and layout routines
 * directly on the default record. The page tests share a fixture that runs a real sweep, hands
 * record, state, extremes and geometry to DrawPrintPage through a PrintSource, and reads the
 * result back from a RecordingCanvas. Positions are counted in character widths and line heights
 * of the print font, so the expected places follow from the number of lines above them.
 */
#include "results/printlayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "model/checked.h"
#include "model/fieldtext.h"
#include "results/testpages.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

// Courier New 10 on the recording metrics.
constexpr double kCw = 120;
// The line height. Vertical places on the page are given as multiples of it.
constexpr double kCh = 240;
// A letter page less half-inch margins: the 80-character block starts at M = 960.
constexpr int kPrinterWidth = 11520;
constexpr int kPrinterHeight = 14400;
// Half of what the block leaves free: (11520 - 80 x 120) / 2 = 960.
constexpr double kM = (kPrinterWidth - 80 * kCw) / 2;
// The size of one printer pixel in twips: 1440 to the inch over 300 gives 4.8.
constexpr double kPX = 4.8;  // 300 dpi

// A rule on the page is a text of 80 dashes and not a drawn line, so the tests look for it among
// the texts.
std::string Dashes() { return std::string(80, '-'); }

// A real run of the default record, as the main window keeps it after Calculate.
class PrintPageTest : public ::testing::Test {
protected:
    // The initialisers use one another: PrepareRun reads fields and run, and tables takes its size
    // from geometry. The members must stay declared in that order.
    PrintPageTest() : fields(DefaultRecord()), state(PrepareRun(fields, run, 0)), tables(geometry.grid.count)
    {
        Sweep(state, fields, geometry.grid, tables, extremes);
    }

    // Put together anew at each call, so a test can change the record, the state or the extremes
    // first and then ask for its source.
    PrintSource Source(int window) { return {window, fields, state, extremes, geometry, schematicAspect}; }

    // The texts printed at the margin M, top to bottom, as lines of the page.
    static std::vector<DrawCall> MarginTexts(const RecordingCanvas &printer)
    {
        std::vector<DrawCall> out;
        for (const DrawCall &call : printer.CallsOf(DrawCall::Text)) {
            // Other columns of a parameter row start further right, so each row is found once, by
            // its first item. The font test leaves out margin texts set in another font.
            if (call.x1 == kM && call.font == PrintFont()) {
                out.push_back(call);
            }
        }
        return out;
    }

    ChartGeometry geometry = testpages::StandardGeometry();
    RunOptions run;
    FieldSet fields;
    CalculationState state;
    ResultTables tables;
    ChartExtremes extremes;
    // Differs in meaning from geometry.aspect: this one shapes the schematic's box, the other the
    // printed chart.
    double schematicAspect = 1.7;
    RecordingCanvas printer{kPrinterWidth, kPrinterHeight};
};

// One window with the run's choices and the heading they must give. segment1Label is the flare
// label of the first segment, which has a say in the wavefront.
struct HeadingCase {
    const char *name;
    int window;
    double factor;
    const char *wavefront;
    bool masking;
    const char *segment1Label;
    const char *heading;
    // Lets the test framework print a failed case by its name instead of its bytes.
    friend void PrintTo(const HeadingCase &c, std::ostream *os) { *os << c.name; }
};

class PrintHeadingTest : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(PrintHeadingTest, NamesTheChartAndTheRunChoices)
{
    const HeadingCase c = GetParam();
    // The multiplier in the impedance heading comes from these: 34400 x 0.001205 / 150 = 0.27635,
    // printed as 0.2763.
    FieldSet fields = DefaultRecord();  // VEL 34400, DEN 0.001205, S1 150
    // The caption of this field carries the segment's flare label, so changing the caption is
    // enough to choose the flare.
    fields.SetCaption(field::L12, c.segment1Label);
    RunOptions run;
    run.wavefront = c.wavefront;
    run.masking = c.masking;
    EXPECT_EQ(PrintHeading(c.window, c.factor, run, fields), c.heading);
}

// With no wavefront chosen, CON: and EXP: read as plane and TRA: as isophase. The HYP: cases on
// window 5 follow the choice. The masking text is left out of the schematic and the acoustical
// impedance even when masking is on.
INSTANTIATE_TEST_SUITE_P(
    Windows, PrintHeadingTest,
    ::testing::Values(
        HeadingCase{"SchematicHasNoSuffix", 2, 1, "Isophase", true, "HYP:", "SCHEMATIC DIAGRAM - AXISYMMETRIC DESIGN"},
        HeadingCase{"ImpedanceMultiplierWithoutMasking", 3, 1, "", true, "CON:",
                    "ACOUSTICAL IMPEDANCE [OHMS] - MULTIPLY BY 0.2763 - PLANE W/F"},
        HeadingCase{"SplKeepsItsLeadingBlank", 4, 1, "", false, "CON:", " SPL RESPONSE [DB] - PLANE W/F - NOT MASKED"},
        HeadingCase{"IsophaseChosen", 5, 1, "Isophase", true, "HYP:",
                    "ELECTRICAL IMPEDANCE [OHMS] - ISOPHASE W/F - MASKED"},
        HeadingCase{"PlaneChosen", 5, 1, "Plane", false, "HYP:",
                    "ELECTRICAL IMPEDANCE [OHMS] - PLANE W/F - NOT MASKED"},
        HeadingCase{"TractrixIsAlwaysIsophase", 4, 1, "", false, "TRA:", " SPL RESPONSE [DB] - ISOPHASE W/F - NOT MASKED"},
        HeadingCase{"DisplacementDividedBy100", 6, 100, "", false, "EXP:",
                    "DIAPHRAGM DISPLACEMENT [MM] - DIVIDE BY 100 - PLANE W/F - NOT MASKED"},
        HeadingCase{"DisplacementWithoutFactor", 6, 1, "", true, "CON:",
                    "DIAPHRAGM DISPLACEMENT [MM] - PLANE W/F - MASKED"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PrintTexts, QuestionAndProgressTextPerWindow)
{
    // Ordered by window, the first entry for window 2. The schematic has no progress text.
    const std::vector<std::pair<const char *, const char *>> expected = {
        {"Are you sure you want to print the schematic diagram?", ""},
        {"Are you sure you want to print the acoustical impedance chart?", "Now printing acoustical impedance chart."},
        {"Are you sure you want to print the SPL response chart?", "Now printing SPL response chart."},
        {"Are you sure you want to print the electrical impedance chart?", "Now printing electrical impedance chart."},
        {"Are you sure you want to print the diaphragm displacement chart?",
         "Now printing diaphragm displacement chart."}};
    for (int window = 2; window <= 6; ++window) {
        const MessageRequest question = PrintConfirmation(window);
        EXPECT_EQ(question.text, expected[window - 2].first);
        EXPECT_EQ(question.title, "Confirm Print");
        EXPECT_EQ(question.icon, Icon::Question);
        EXPECT_EQ(question.buttons, Buttons::YesNo);
        EXPECT_EQ(question.defaultButton, Answer::Yes);
        EXPECT_EQ(PrintProgressText(window), expected[window - 2].second);
    }
    // Window 1 is outside the printable range and must be refused with an exception, not given
    // some default question.
    EXPECT_THROW(PrintConfirmation(1), std::invalid_argument);
}

// A margin of 240 on both sides of a 2900 wide label makes 3380. The height is 975, so the panel
// starts at 615, which is 180 below the label's end, and stops at 825, which leaves 150 under it.
TEST(PrintProgressWindow, PanelUnderTheLabelAsWide)
{
    const PrintProgressLayout layout = LayoutPrintProgress(2900, 195);
    EXPECT_EQ(layout.label, (TwipRect{240, 240, 2900, 195}));
    EXPECT_EQ(layout.width, 3380);
    EXPECT_EQ(layout.height, 240 + 195 + 240 + 300);
    EXPECT_EQ(layout.panel, (TwipRect{240, layout.height - 360, 2900, 210}));
}

TEST(ParameterList, ColumnsRowsRulesAndEmptyLines)
{
    FieldSet fields = DefaultRecord();
    fields.SetCaption(field::L12, "L12:");  // no flare set on segment 1
    const std::vector<PrintLine> lines = ParameterList(fields);

    // Rows of four for the horn and driver, of three for the chambers; the groups are parted
    // by empty lines and rules, and the list ends with an empty line.
    std::vector<std::string> shape;
    // Reduces each line to its kind or its number of items, so that the order of rows, gaps and
    // rules can be compared in one step.
    for (const PrintLine &line : lines) {
        if (line.empty()) {
            shape.push_back("empty");
        } else if (line.size() == 1 && line[0].text == Dashes()) {
            // Must be asked before the items are counted, as a rule is itself a line with a single
            // item.
            shape.push_back("rule");
        } else {
            shape.push_back(std::to_string(line.size()));
        }
    }
    const std::vector<std::string> expected = {"4", "empty", "4", "4", "4", "4", "empty", "rule", "empty", "4", "4",
                                               "empty", "3", "3", "empty", "rule", "empty", "empty"};
    EXPECT_EQ(shape, expected);

    // The number in front of each text is its character column, counted from 1. The values fill
    // eight characters, so they end in the same place down a column.
    EXPECT_EQ(lines[0], (PrintLine{{1, "ANG : 0.5 x Pi"}, {22, "VEL : 34400.00"}, {44, "DEN : 0.001205"},
                                   {65, "CIR :     0.97"}}));
    EXPECT_EQ(lines[2], (PrintLine{{1, "S1  :   150.00"}, {22, "S2  :   300.00"}, {44, "L12 :    20.00"},
                                   {65, "F12 :     0.00"}}));
    EXPECT_EQ(lines[3][2], (PrintItem{44, "EXP :   150.00"}));  // a length under its flare label
    EXPECT_EQ(lines[10][1], (PrintItem{22, "RMS :     3.00"}));
    EXPECT_EQ(lines[12], (PrintLine{{1, "VRC :    43.00"}, {22, "FR  :    40.00"}, {44, "VTC :  3000.00"}}));
    EXPECT_EQ(lines[13], (PrintLine{{1, "LRC :    20.00"}, {22, "TAL :     4.00"}, {44, "ATC :   855.30"}}));
}

TEST_F(PrintPageTest, PageTextFromHeadingToComment)
{
    fields.SetText(kCommentField, "Default horn, 2 x Pi");
    const PrintedPage page = DrawPrintPage(printer, Source(4), kPX);
    const std::vector<DrawCall> texts = MarginTexts(printer);
    // Guards the fixed indexes below and the step back of three from the end.
    ASSERT_GE(texts.size(), 6u);

    // Six empty lines, a rule, the heading centred by blanks in the 80 characters, a rule.
    EXPECT_EQ(texts[0].text, Dashes());
    EXPECT_DOUBLE_EQ(texts[0].y1, 6 * kCh);
    const std::string heading = " SPL RESPONSE [DB] - PLANE W/F - NOT MASKED";
    EXPECT_EQ(page.heading, heading);
    // The heading's own leading blank counts as part of its 43 characters: (80 - 43) / 2 is cut to
    // 18 blanks in front of it.
    EXPECT_EQ(texts[1].text, std::string((80 - heading.size()) / 2, ' ') + heading);
    EXPECT_DOUBLE_EQ(texts[1].y1, 7 * kCh);
    EXPECT_EQ(texts[2].text, Dashes());
    // One empty line, then the first row of parameters on line 10.
    EXPECT_EQ(texts[3].text, "ANG : 0.5 x Pi");
    EXPECT_DOUBLE_EQ(texts[3].y1, 10 * kCh);
    const auto vel = printer.TextsEqual("VEL : 34400.00");
    ASSERT_EQ(vel.size(), 1u);
    // Column 22 counts from 1, so it lies 21 character widths to the right of the margin.
    EXPECT_DOUBLE_EQ(vel[0].x1, kM + 21 * kCw);
    const auto atc = printer.TextsEqual("ATC :   855.30");
    ASSERT_EQ(atc.size(), 1u);
    EXPECT_DOUBLE_EQ(atc[0].x1, kM + 43 * kCw);
    EXPECT_DOUBLE_EQ(atc[0].y1, 23 * kCh);

    // The list ends with a rule and two empty lines; the chart's top is 0.62 of a line above
    // the line after them.
    EXPECT_DOUBLE_EQ(page.drawingTop, 28 * kCh - 0.62 * kCh);

    // Below the chart: half a line, two empty lines, a rule, the comment in capitals centred,
    // a last rule.
    const double Hp = 74 * kCw / geometry.aspect;
    // Hp is the height of a chart 74 characters wide. The distance below it is the same whatever
    // the chart shows.
    const double ruleY = page.drawingTop + Hp + kCh / 2 + 2 * kCh;
    const std::vector<DrawCall> tail(texts.end() - 3, texts.end());
    EXPECT_EQ(tail[0].text, Dashes());
    EXPECT_DOUBLE_EQ(tail[0].y1, ruleY);
    const std::string comment = "DEFAULT HORN, 2 X PI";
    EXPECT_EQ(tail[1].text, std::string(30, ' ') + comment);
    EXPECT_DOUBLE_EQ(tail[1].y1, ruleY + kCh);
    EXPECT_EQ(tail[2].text, Dashes());
    EXPECT_DOUBLE_EQ(tail[2].y1, ruleY + 2 * kCh);
}

TEST_F(PrintPageTest, CommentCapitalsCoverTheAccentedLetters)
{
    // One byte stands for one character here, so the length used for centring is right. The blanks
    // also end the hex escapes: a letter from a to f directly after one would be read as part of
    // it.
    fields.SetText(kCommentField, "caf\xe9 \xdf\xff \xf7");  // é becomes É; ß, ÿ and ÷ have no capital
    DrawPrintPage(printer, Source(2), kPX);
    const std::string comment = "CAF\xc9 \xdf\xff \xf7";
    EXPECT_EQ(printer.TextsEqual(std::string((80 - comment.size()) / 2, ' ') + comment).size(), 1u);
}

TEST_F(PrintPageTest, ChartDrawnInThePrintedFrameFromItsOwnData)
{
    std::vector<double> percents;
    const PrintedPage page = DrawPrintPage(printer, Source(5), kPX, [&](double p) { percents.push_back(p); });

    // One frequency per printer pixel across Wp = 74 cw, reported column by column.
    const double Wp = 74 * kCw;
    // 74 x 120 / 4.8 = 1850 steps, and one more for the column at the left edge: 1851.
    const auto columns = static_cast<std::size_t>(std::floor(Wp / kPX)) + 1;
    ASSERT_EQ(percents.size(), columns);
    EXPECT_DOUBLE_EQ(percents.front(), 0);
    // The share of the width reached by the last column: 1850 x 4.8 of 8880, which is 100 percent.
    EXPECT_DOUBLE_EQ(percents.back(), (columns - 1) * kPX * 100 / Wp);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));

    // The frame at X0p = M + 5 cw, Y0p, no fill, and value labels at the margin.
    const auto rects = printer.CallsOf(DrawCall::Rect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_FALSE(rects[0].filled);
    EXPECT_DOUBLE_EQ(rects[0].x1, kM + 5 * kCw);
    EXPECT_DOUBLE_EQ(rects[0].y1, page.drawingTop);
    EXPECT_DOUBLE_EQ(rects[0].x2, kM + 5 * kCw + Wp);
    EXPECT_DOUBLE_EQ(rects[0].y2, page.drawingTop + Wp / geometry.aspect);
    const std::string top = RightAlign(FormatFixed(page.axis.top, page.axis.decimals), 4);
    const auto topLabel = printer.TextsEqual(top);
    ASSERT_FALSE(topLabel.empty());
    EXPECT_DOUBLE_EQ(topLabel[0].x1, kM);
    // The label starts 0.38 of a line above the value it names. With the 0.62 in the drawing's top
    // this comes to a whole line, 28 - 0.62 - 0.38 = 27.
    EXPECT_DOUBLE_EQ(topLabel[0].y1, page.drawingTop - 0.38 * kCh);
    EXPECT_TRUE(testpages::AllFinite(printer));

    // The last curve point lies at the value computed for the last print frequency.
    const PrintData data = ComputePrintData(5, state, fields, Wp, kPX);
    const double last = data.tables.Value(ResultTables::Ze, static_cast<int>(columns));
    const auto dots = printer.CallsOf(DrawCall::Dot);
    // The curve closes with a single dot, which marks its last point.
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_DOUBLE_EQ(dots[0].x1, kM + 5 * kCw + (columns - 1) * kPX);
    const double H = Wp / geometry.aspect;
    // Measured down from the top of the frame: a value equal to the axis top lies at 0, one a full
    // range lower at H.
    EXPECT_DOUBLE_EQ(dots[0].y1, page.drawingTop + H * (page.axis.top - last) / page.axis.range);
}

TEST_F(PrintPageTest, SplScaleComesFromTheScreenMaximum)
{
    // The print data of the default record peak near 102.6 dB, which would give a top of 115;
    // the page keeps the screen's window of the last calculation.
    extremes.maximum[ChartExtremes::Spl] = 123.4;
    // The stored maximum alone moves the scale: 123.4 gives a top of 135, and the bottom follows
    // 50 dB below it.
    const PrintedPage page = DrawPrintPage(printer, Source(4), kPX);
    EXPECT_DOUBLE_EQ(page.axis.top, 135);
    EXPECT_DOUBLE_EQ(page.axis.bottom, 85);
    const auto top = printer.TextsEqual(" 135");
    ASSERT_EQ(top.size(), 1u);
    EXPECT_DOUBLE_EQ(top[0].y1, page.drawingTop - 0.38 * kCh);
    const auto bottom = printer.TextsEqual("  85");
    ASSERT_EQ(bottom.size(), 1u);
    EXPECT_DOUBLE_EQ(bottom[0].y1, page.drawingTop + 74 * kCw / geometry.aspect - 0.38 * kCh);
}

TEST_F(PrintPageTest, DisplacementFactorFromThePrintData)
{
    const PrintedPage page = DrawPrintPage(printer, Source(6), kPX);
    const PrintData data = ComputePrintData(6, state, fields, 74 * kCw, kPX);
    const double maximum = data.extremes.maximum[ChartExtremes::Xd];
    // The logarithm below needs a positive maximum, and the expected factor is worked out for a
    // small one.
    ASSERT_GT(maximum, 0);
    ASSERT_LT(maximum, 0.8);
    // Brings the largest value above 1 and to at most 10. For 0.05 the logarithm is -1.3,
    // floor(2.3) is 2 and the factor 100, so 5 is shown. The factor comes from the print data's
    // own maximum, unlike the SPL scale.
    const double factor = std::pow(10.0, std::floor(1 - std::log10(maximum)));
    EXPECT_DOUBLE_EQ(page.axis.factor, factor);
    EXPECT_EQ(page.heading, "DIAPHRAGM DISPLACEMENT [MM] - DIVIDE BY " + FormatFixed(factor, 0) +
                                " - PLANE W/F - NOT MASKED");
}

TEST_F(PrintPageTest, PrintDataMatchTheModelAndLeaveTheRunAlone)
{
    // Kept to show that computing the print data does not move the run's current frequency.
    const FrequencyState before = state.frequency;
    const double Wp = 74 * kCw;
    const PrintData impedance = ComputePrintData(3, state, fields, Wp, kPX);
    const PrintData spl = ComputePrintData(4, state, fields, Wp, kPX);
    EXPECT_EQ(state.frequency.f, before.f);

    const int count = impedance.tables.Points();
    EXPECT_EQ(count, static_cast<int>(std::floor(Wp / kPX)) + 1);
    EXPECT_EQ(impedance.tables.Text(ResultTables::Frequency, 1), "10.000000");
    double maximum = -999;
    double minimum = 999;
    // Both ends and a point a third of the way, compared with the model evaluated directly.
    for (int k : {1, count / 3, count}) {
        // Even steps on a logarithmic axis from 10 Hz over 3 + log10(2) decades. At k = 1 the
        // exponent is 0; at k = 1851 it is 3.30103, which gives 20000 Hz.
        const double f = 10 * std::pow(10.0, (k - 1) * kPX * (3 + std::log10(2.0)) / Wp);
        // A fresh copy for each point, so the evaluation leaves the fixture's state as the sweep
        // left it.
        CalculationState copy = state;
        const PointResult expected = EvaluateAt(copy, fields, f);
        EXPECT_EQ(impedance.tables.Text(ResultTables::Ra, k), FormatFixed(expected.throat.r, 6)) << k;
        EXPECT_EQ(impedance.tables.Text(ResultTables::Xa, k), FormatFixed(expected.throat.x, 6)) << k;
        EXPECT_EQ(spl.tables.Text(ResultTables::Spl, k), FormatFixed(expected.solution.SPL, 6)) << k;
    }
    // The extremes need each of the entries, not just the three compared above.
    for (int k = 1; k <= count; ++k) {
        for (auto column : {ResultTables::Ra, ResultTables::Xa}) {
            maximum = std::max(maximum, impedance.tables.Value(column, k));
            minimum = std::min(minimum, impedance.tables.Value(column, k));
        }
    }
    // One pair of extremes over resistance and reactance together.
    EXPECT_EQ(impedance.extremes.maximum[ChartExtremes::Impedance], maximum);
    EXPECT_EQ(impedance.extremes.minimum[ChartExtremes::Impedance], minimum);
}

TEST_F(PrintPageTest, ModelFailureLeavesThePageUntouched)
{
    state.parameters.CMS = 0;  // 1 / (omega CMS) cannot be formed
    EXPECT_THROW(DrawPrintPage(printer, Source(4), kPX), CalculationError);
    // Holds only while the data are computed before the first text is drawn. Otherwise a failed
    // run would leave a half printed page.
    EXPECT_TRUE(printer.Calls().empty());
}

TEST_F(PrintPageTest, SchematicPrintsInItsBoxWithoutData)
{
    int reports = 0;
    const PrintedPage page = DrawPrintPage(printer, Source(2), kPX, [&](double) { ++reports; });
    // There are no frequencies to compute for the schematic, so no progress is reported.
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(page.heading, "SCHEMATIC DIAGRAM - AXISYMMETRIC DESIGN");

    // The outline-only box, 78 cw wide and centred, its top at Y0p.
    const auto rects = printer.CallsOf(DrawCall::Rect);
    ASSERT_FALSE(rects.empty());
    EXPECT_FALSE(rects[0].filled);
    // (11520 - 78 x 120) / 2 = 1080, a little further right than the text margin at 960.
    EXPECT_DOUBLE_EQ(rects[0].x1, (kPrinterWidth - 78 * kCw) / 2);
    EXPECT_DOUBLE_EQ(rects[0].x2 - rects[0].x1, 78 * kCw);
    EXPECT_DOUBLE_EQ(rects[0].y1, page.drawingTop);
    // The box takes its height from schematicAspect, less 0.38 of a line.
    EXPECT_DOUBLE_EQ(rects[0].y2 - rects[0].y1, 78 * kCw / schematicAspect - 0.38 * kCh);
    // Blue horn walls, and the comment below the chart height as after a chart.
    EXPECT_FALSE(printer.CallsOf(DrawCall::Line).empty());
    const auto comment = printer.TextsEqual(std::string(22, ' ') + "DEFAULT HORN LOUDSPEAKER PARAMETERS");
    ASSERT_EQ(comment.size(), 1u);
    // Uses the chart's height and not the box's, so the comment stands at the same distance below
    // the drawing's top as on a chart page. Half a line, two empty lines and the rule make up the
    // 3.5 lines.
    EXPECT_DOUBLE_EQ(comment[0].y1, page.drawingTop + 74 * kCw / geometry.aspect + kCh / 2 + 3 * kCh);
}

}  // namespace
}  // namespace flarecal
