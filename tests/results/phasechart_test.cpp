/*
 * Runs the default record through a real sweep, draws the phase and group delay page on a
 * recording canvas and checks the recorded primitives by colour, kind and position. The fixture
 * derives the expected curves from the swept tables. The page tests then ask LayoutPhasePage for
 * the plot areas and axes and map expected values to page coordinates with ChartY. That works only
 * while the layout is computed from the same geometry and run as the drawing. Readout, missing
 * phases and the printed page are tested on the same run, and the axis scales on small hand-made
 * runs.
 */
#include "results/phasechart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "model/calculation.h"
#include "model/fieldtext.h"
#include "model/minimumphase.h"
#include "results/exchangefiles.h"
#include "results/printlayout.h"
#include "window/recordingcanvas.h"
#include "results/resultpages.h"
#include "results/testpages.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

// A real run of the default record, as the main window keeps it after Calculate, and the
// chart geometry of the main window's pages on the recording metrics.
class PhasePageTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so geometry is complete when tables
    // takes its size from the grid, and fields and options are ready when PrepareRun reads them.
    PhasePageTest() : fields(DefaultRecord()), state(PrepareRun(fields, options, 0)), tables(geometry.grid.count)
    {
        // The sweep has to come first: the run and the curves below are all computed from the
        // tables it fills.
        Sweep(state, fields, geometry.grid, tables, extremes);
        run = PhaseRunOf(tables, options, fields, "Record 1 - Default");
        spl = SplCurve(tables);
        impedance = ImpedanceCurve(tables);
        // Derived from the phase of the SPL curve, so spl must be assigned before this line. The
        // result is in seconds, while the page shows milliseconds.
        delay = GroupDelay(spl.f, spl.phase);
    }

    static ChartGeometry Geometry()
    {
        // A canvas of its own, used for its text metrics. This function initialises the first
        // member, at a time when the fixture's own page does not exist yet, and being static it
        // cannot touch that page by mistake.
        RecordingCanvas page(kPageWidth, kPageHeight);
        return ComputeChartGeometry(15, 15, page);
    }

    // What the routines give at entry k of plot `plot`: the values the page must draw.
    double RoutineValue(int plot, int k) const
    {
        // Table entries count from 1 and the curve vectors from 0, so entry 1 is element 0. A k of
        // 0 would wrap round to a huge index.
        const auto i = static_cast<std::size_t>(k - 1);
        switch (plot) {
        case kImpedancePhase:
            return impedance.phase[i];
        case kMinimumPhase:
            return spl.phase[i];
        default:
            // Seconds to the milliseconds of the plot's axis: 0.0202 s becomes 20.2.
            return 1000 * delay[i];
        }
    }

    // The end of a line or the dot drawn in `colour` at x inside `area`: the y drawn there.
    static std::vector<double> YsAt(const RecordingCanvas &canvas, Rgb colour, const PlotArea &area, double x)
    {
        std::vector<double> ys;
        // The plots share their x range, so only y tells them apart. The small tolerance keeps
        // points lying exactly on an edge, such as a phase drawn at 180 degrees, from being lost
        // to rounding.
        const auto inside = [&area](double y) { return y >= area.Y0 - 1e-6 && y <= area.Y0 + area.H + 1e-6; };
        for (const DrawCall &call : canvas.Calls()) {
            if (call.colour != colour || (call.kind != DrawCall::Line && call.kind != DrawCall::Dot)) {
                continue;
            }
            // The start of a line, or the dot itself. Where two lines of a curve meet, the same y
            // is collected twice, once from each line, so callers must allow for duplicates.
            if (std::abs(call.x1 - x) < 1e-6 && inside(call.y1)) {
                ys.push_back(call.y1);
            }
            // Only lines have a second end to look at; for a dot the first point is all that
            // counts.
            if (call.kind == DrawCall::Line && std::abs(call.x2 - x) < 1e-6 && inside(call.y2)) {
                ys.push_back(call.y2);
            }
        }
        return ys;
    }

    // One line is enough for true, and only its starting point is tested. Dots are left out, so a
    // curve reduced to single points counts as not drawn.
    static bool DrawnIn(const RecordingCanvas &canvas, Rgb colour, const PlotArea &area)
    {
        // A named copy makes sure that begin and end below belong to the same container.
        const auto calls = canvas.Calls();
        return std::any_of(calls.begin(), calls.end(), [&](const DrawCall &call) {
            return call.colour == colour && call.kind == DrawCall::Line && call.y1 >= area.Y0 &&
                   call.y1 <= area.Y0 + area.H && call.x1 >= area.X0 && call.x1 <= area.X0 + area.W;
        });
    }

    // The order of these members matters: geometry before tables, and both fields and options
    // before state, because the constructor's initialisers read the earlier ones.
    ChartGeometry geometry = Geometry();
    FieldSet fields;
    RunOptions options;
    CalculationState state;
    ResultTables tables;
    ChartExtremes extremes;
    PhaseRun run;
    Curve spl;
    Curve impedance;
    std::vector<double> delay;  // s
    RecordingCanvas page{kPhasePageWidth, kPhasePageHeight};
};

// Needs no sweep: the group delay values alone set the scale of the delay axis, while both phase
// axes must come out the same for each case.
TEST(PhaseAxesTest, PhasesOnFixedScalesTheDelayOnARoundGridWithZero)
{
    struct Case {
        double maximum, minimum;
        double top, bottom, step;
        int decimals;
    };
    // The limits are multiples of the step that enclose the data: 20.2 and -2.0 with step 10 give
    // 30 and -10. A maximum already on a step gets one more, so 0.4 with step 0.2 gives 0.6. The
    // 5000 ms case fits this too: held at 1000 with step 500, it ends at 1500.
    const Case cases[] = {
        {20.2, -2.0, 30, -10, 10, 0},  // the default record
        {0.4, -0.1, 0.6, -0.2, 0.2, 1},
        {3.2, 0.5, 4, 0, 1, 0},        // 0 is always on the axis
        {0, 0, 1.5, 0, 0.5, 1},        // no delay at all
        {0.04, 0.01, 0.05, 0, 0.01, 2},
        {5000, 0, 1500, 0, 500, 0},    // beyond a second: held there
    };
    for (const Case &c : cases) {
        PhaseRun run;
        // The NaN is an entry without a delay. It must not disturb the search for the largest and
        // smallest value, since the expected limits follow from the two numbers alone.
        run.groupDelay = {c.maximum, c.minimum, std::nan("")};
        const auto axes = PhaseAxes(run);
        const ChartAxis &delay = axes[kGroupDelay];
        EXPECT_NEAR(delay.top, c.top, 1e-9) << c.maximum;
        EXPECT_NEAR(delay.bottom, c.bottom, 1e-9) << c.maximum;
        EXPECT_NEAR(delay.step, c.step, 1e-12) << c.maximum;
        EXPECT_EQ(delay.decimals, c.decimals) << c.maximum;
        EXPECT_LE(delay.divisions, 5);
        EXPECT_EQ(axes[kImpedancePhase].top, 90);
        EXPECT_EQ(axes[kImpedancePhase].divisions, 4);
        EXPECT_EQ(axes[kMinimumPhase].bottom, -180);
        EXPECT_EQ(axes[kMinimumPhase].step, 90);
    }
}

TEST_F(PhasePageTest, PageHasTheChartsAxisAndGridInThreePlots)
{
    DrawPhasePage(page, geometry, run, nullptr);
    const PhaseLayout layout = LayoutPhasePage(geometry, run);
    EXPECT_EQ(page.TextsEqual("Phase and Group Delay - Plane Wavefront - Resonances Not Masked").size(), 1u);
    EXPECT_EQ(page.TextsEqual("Frequency (hertz)").size(), 1u);
    for (const char *caption :
         {"Electrical Impedance Phase (degrees)", "SPL Minimum Phase (degrees)", "SPL Group Delay (ms)"}) {
        EXPECT_EQ(page.TextsEqual(caption).size(), 1u) << caption;
    }
    // The frequency labels once, under the last plot; every plot has the charts' 27 lines.
    const PlotArea &last = layout.frames[kGroupDelay].area;
    // The match is exact, so this finds the frequency label only; the delay axis writes its 10
    // padded with spaces, as listed below.
    const std::vector<DrawCall> tens = page.TextsEqual("10");
    ASSERT_EQ(tens.size(), 1u);
    EXPECT_GT(tens.front().y1, last.Y0 + last.H);
    EXPECT_EQ(page.TextsEqual("10000").size(), 1u);
    // The counts add up over three scales: 90 to -90 by 45, 180 to -180 by 90, and 30 to -10 by
    // 10. Zero is on all three, while 90 and -90 are on both phase axes.
    const std::vector<std::pair<const char *, std::size_t>> labels = {
        {"  90", 2}, {"  45", 1}, {"   0", 3}, {" -45", 1}, {" -90", 2}, {" 180", 1}, {"-180", 1},
        {"  30", 1}, {"  20", 1}, {"  10", 1}, {" -10", 1}};
    for (const auto &[label, count] : labels) {
        EXPECT_EQ(page.TextsEqual(label).size(), count) << label;
    }
    for (int plot = 0; plot < kPhasePlots; ++plot) {
        const PlotArea &a = layout.frames[static_cast<std::size_t>(plot)].area;
        EXPECT_EQ(a.X0, geometry.X0);
        EXPECT_EQ(a.W, geometry.W());
        EXPECT_EQ(a.D, geometry.D());
        int greys = 0;
        for (const DrawCall &line : page.CallsOf(DrawCall::Line)) {
            // Adds 1 for a vertical grid line running from the top to the bottom of this plot.
            // Horizontal lines have equal y values and never match.
            greys += line.colour == palette::LightGrey && line.y1 == a.Y0 && line.y2 == a.Y0 + a.H;
        }
        EXPECT_EQ(greys, 27) << plot;
        if (plot > 0) {
            // The caption belongs in the gap between two plots, so its top must lie below the
            // bottom edge of the plot above.
            const PlotArea &above = layout.frames[static_cast<std::size_t>(plot - 1)].area;
            EXPECT_GT(layout.captionTop[static_cast<std::size_t>(plot)], above.Y0 + above.H);
        }
    }
    // The bracket is the margin the main window's charts leave under their plot. The last phase
    // plot has to leave at least as much, as the frequency labels go there.
    EXPECT_LE(last.Y0 + last.H, kPhasePageHeight - (kPageHeight - (geometry.Y0 + geometry.H)));
    EXPECT_TRUE(testpages::AllFinite(page));
}

TEST_F(PhasePageTest, CurvesAtTheGridFrequenciesAreTheRoutinesValues)
{
    DrawPhasePage(page, geometry, run, nullptr);
    const PhaseLayout layout = LayoutPhasePage(geometry, run);
    for (int plot = 0; plot < kPhasePlots; ++plot) {
        const PlotArea &a = layout.frames[static_cast<std::size_t>(plot)].area;
        const ChartAxis &axis = layout.axes[static_cast<std::size_t>(plot)];
        // The first and last entries are included to catch a curve that starts late or stops
        // early.
        for (const int k : {1, 60, 200, 333, 470, tables.Points()}) {
            const double value = RoutineValue(plot, k);
            // The routines give a phase that runs on past 180 degrees, but the plot shows it
            // wrapped. The delay is drawn as it is.
            const double shown = plot == kGroupDelay ? value : WrapDegrees(value);
            const std::vector<double> ys = YsAt(page, palette::Blue, a, a.X0 + (k - 1) * a.step);
            // Without this check a missing curve would pass, because the loop below would have
            // nothing to compare.
            ASSERT_FALSE(ys.empty()) << plot << " " << k;
            for (const double y : ys) {
                EXPECT_NEAR(y, ChartY(shown, axis, a), 1e-6) << plot << " " << k;
            }
        }
    }
}

TEST_F(PhasePageTest, AWrappedPhaseIsBrokenNotDrawnAcrossThePlot)
{
    DrawPhasePage(page, geometry, run, nullptr);
    const PhaseLayout layout = LayoutPhasePage(geometry, run);
    const PlotArea &a = layout.frames[kMinimumPhase].area;
    int wraps = 0;
    for (std::size_t i = 1; i < run.minimumPhase.size(); ++i) {
        // Neighbouring values that differ by more than 180 degrees after wrapping have passed the
        // edge of the scale: 179 followed by -179 is a jump of 358 for a real change of 2.
        wraps += std::abs(WrapDegrees(run.minimumPhase[i]) - WrapDegrees(run.minimumPhase[i - 1])) > 180;
    }
    ASSERT_GT(wraps, 0);  // the default horn's minimum phase passes -180 degrees
    for (const DrawCall &line : page.CallsOf(DrawCall::Line)) {
        if (line.colour == palette::Blue && line.y1 >= a.Y0 && line.y1 <= a.Y0 + a.H) {
            // The axis spans 360 degrees, so half the height is 180. A line joining both sides of
            // a wrap would be longer than that.
            EXPECT_LT(std::abs(line.y2 - line.y1), a.H / 2) << line.x1;
        }
    }
}

TEST_F(PhasePageTest, OverlaysWithAPhaseAreDrawnInThePlotsOfTheirQuantity)
{
    OverlaySet set;
    set.Add(MeasuredOverlay("driver.zma", ResultTables::Ze, {20, 200, 2000}, {9, 7, 12}, {30, -10, 45}));
    set.Add(MeasuredOverlay("horn.frd", ResultTables::Spl, {50, 500, 5000}, {90, 100, 95}, {170, -170, 10}));
    set.Add(MeasuredOverlay("no phase.frd", ResultTables::Spl, {50, 500}, {90, 100}));
    set.Add(MeasuredOverlay("hidden.frd", ResultTables::Spl, {50, 500}, {90, 100}, {0, -90}));
    // Items count from 0 here and from 1 in the legend, so this hides the overlay numbered 4. It
    // has a phase, so being hidden is the only reason for it to be missing.
    set.SetVisible(3, false);
    const Rgb &zma = set.Items()[0].colour;
    const Rgb &frd = set.Items()[1].colour;
    const ChartOverlays overlays{set, "Record 1 - Default"};
    DrawPhasePage(page, geometry, run, &overlays);
    // The layout takes no overlays: the delay axis is scaled from the run alone, and the overlays
    // are plotted on that scale.
    const PhaseLayout layout = LayoutPhasePage(geometry, run);
    const auto area = [&layout](int plot) { return layout.frames[static_cast<std::size_t>(plot)].area; };

    EXPECT_TRUE(DrawnIn(page, zma, area(kImpedancePhase)));
    EXPECT_FALSE(DrawnIn(page, zma, area(kMinimumPhase)));
    EXPECT_FALSE(DrawnIn(page, frd, area(kImpedancePhase)));
    EXPECT_TRUE(DrawnIn(page, frd, area(kMinimumPhase)));
    EXPECT_TRUE(DrawnIn(page, frd, area(kGroupDelay)));
    for (const std::size_t other : {2u, 3u}) {
        for (const DrawCall &call : page.Calls()) {
            EXPECT_FALSE(call.colour == set.Items()[other].colour && call.kind == DrawCall::Line) << other;
        }
    }
    // The response's phase steps from 170 to -170 degrees, 20 degrees on through 180: drawn up to
    // the top edge and on from the bottom one, where it passes 180 degrees, not across the plot.
    const PlotArea phases = area(kMinimumPhase);
    // The edge at 180 is 10 of the 20 degrees away from 170, hence the factor 0.5. It applies to x
    // on the page, not to the frequency in hertz.
    const double through = phases.FrequencyX(50) + 0.5 * (phases.FrequencyX(500) - phases.FrequencyX(50));
    const std::vector<double> ends = YsAt(page, frd, phases, through);  // a line's end and its dot, a line's start
    // The set folds equal values together, leaving exactly the two edges; any other y would mean
    // that the break was drawn at the wrong place.
    EXPECT_EQ(std::set<double>(ends.begin(), ends.end()), (std::set<double>{phases.Y0, phases.Y0 + phases.H}));
    EXPECT_EQ(YsAt(page, frd, phases, phases.FrequencyX(500)).size(), 2u);
    // Its group delay: 20 degrees over 450 Hz, then 180 degrees over 4500 Hz.
    const std::vector<double> delay = GroupDelay({50, 500, 5000}, {170, -170, 10});
    const PlotArea delays = area(kGroupDelay);
    EXPECT_NEAR(YsAt(page, frd, delays, delays.FrequencyX(50)).front(),
                ChartY(1000 * delay[0], layout.axes[kGroupDelay], delays), 1e-6);

    // The legend: the run and the two overlays drawn, numbered as in the Overlays menu.
    EXPECT_EQ(page.TextsEqual("Record 1 - Default").size(), 1u);
    EXPECT_EQ(page.TextsEqual("1  driver.zma").size(), 1u);
    EXPECT_EQ(page.TextsEqual("2  horn.frd").size(), 1u);
    EXPECT_TRUE(page.TextsEqual("3  no phase.frd").empty());
    EXPECT_TRUE(page.TextsEqual("4  hidden.frd").empty());
}

TEST_F(PhasePageTest, ReadoutReadsThePlotUnderThePointer)
{
    OverlaySet set;
    set.Add(MeasuredOverlay("horn.frd", ResultTables::Spl, {50, 5000}, {90, 95}, {100, -50}));
    const ChartOverlays overlays{set, "Record 1"};
    const PhaseLayout layout = LayoutPhasePage(geometry, run);
    const double snap = 7.5;
    for (int plot = 0; plot < kPhasePlots; ++plot) {
        const PlotArea &a = layout.frames[static_cast<std::size_t>(plot)].area;
        const int k = 300;
        // The pointer is 3 units to the right of entry 300, within the snap distance of 7.5, so
        // the entry itself is read and not a value beside it.
        const auto read = ReadPhasePage(layout, run, &overlays, a.X0 + (k - 1) * a.step + 3, a.Y0 + a.H / 3, snap);
        ASSERT_TRUE(read) << plot;
        EXPECT_EQ(read->plot, plot);
        EXPECT_EQ(read->area.Y0, a.Y0);
        const std::vector<ReadoutValue> &values = read->readout.values;
        EXPECT_EQ(values.front().text, FormatFixed(tables.Value(ResultTables::Frequency, k), 1) + " Hz");
        const double value = RoutineValue(plot, k);
        // Indexed by plot number, so the texts must stay in the order of the plot constants.
        const std::string expected[] = {"Ze phase = " + FormatFixed(WrapDegrees(value), 2) + " deg",
                                        "Minimum phase = " + FormatFixed(WrapDegrees(value), 2) + " deg",
                                        "Group delay = " + FormatFixed(value, 3) + " ms"};
        ASSERT_GE(values.size(), 2u);
        EXPECT_EQ(values[1].text, expected[plot]);
        EXPECT_EQ(values.size(), plot == kImpedancePhase ? 2u : 3u);  // the response has no impedance
    }
    // Halfway between two entries the run's values are interpolated, the overlay's read on its points.
    const PlotArea &a = layout.frames[kMinimumPhase].area;
    // Entry 300 lies 299 steps from the left edge and entry 301 lies 300, so this is midway
    // between them. The small snap distance keeps the pointer from being pulled to either.
    const auto between = ReadPhasePage(layout, run, &overlays, a.X0 + 299.5 * a.step, a.Y0 + 10, 1);
    ASSERT_TRUE(between);
    ASSERT_EQ(between->readout.values.size(), 3u);
    // The average is taken before wrapping. Wrapped first, 179 and -179 would average to 0 instead
    // of 180.
    const double halfway = (RoutineValue(kMinimumPhase, 300) + RoutineValue(kMinimumPhase, 301)) / 2;
    EXPECT_EQ(between->readout.values[1].text, "Minimum phase = " + FormatFixed(WrapDegrees(halfway), 2) + " deg");
    const double f = between->readout.frequency;
    // The overlay is interpolated linearly over the logarithm of frequency. From 50 to 5000 Hz the
    // ratio is 100 and the phase falls by 150 degrees, so at 500 Hz, halfway, it would read 25.
    EXPECT_EQ(between->readout.values[2].text,
              "1: " + FormatFixed(100 - 150 * std::log(f / 50) / std::log(100.0), 2) + " deg");
    // Between the plots and beside them nothing is read.
    const PlotArea &b = layout.frames[kGroupDelay].area;
    EXPECT_FALSE(ReadPhasePage(layout, run, &overlays, a.X0 + 100, (a.Y0 + a.H + b.Y0) / 2, snap));
    EXPECT_FALSE(ReadPhasePage(layout, run, &overlays, a.X0 - 10, a.Y0 + 10, snap));
}

// A point of no sound leaves the response without a minimum phase: any level put in its place
// would move the phase everywhere. The plots say so, as the FRD file does.
TEST_F(PhasePageTest, NoSoundHasNoPhaseAndNoDelay)
{
    const int silent = 250;
    // Only the tables change. The fixture's run was built from them earlier and still serves as
    // the reference below.
    tables.Set(ResultTables::Spl, silent, -999.9999);
    const PhaseRun quiet = PhaseRunOf(tables, options, fields, "Record 1");
    EXPECT_FALSE(quiet.hasMinimumPhase);
    for (std::size_t j = 0; j < quiet.minimumPhase.size(); ++j) {
        ASSERT_TRUE(std::isnan(quiet.minimumPhase[j])) << j;
        ASSERT_TRUE(std::isnan(quiet.groupDelay[j])) << j;
    }
    // The impedance phase does not depend on the sound level. As NaN is not equal to itself, this
    // also shows that no entry was blanked.
    EXPECT_EQ(quiet.impedancePhase, run.impedancePhase);

    DrawPhasePage(page, geometry, quiet, nullptr);
    EXPECT_TRUE(testpages::AllFinite(page));
    const PhaseLayout layout = LayoutPhasePage(geometry, quiet);
    EXPECT_EQ(layout.captions[kImpedancePhase], "Electrical Impedance Phase (degrees)");
    EXPECT_EQ(layout.captions[kMinimumPhase], "SPL Minimum Phase (degrees): none, the response has points of no sound");
    EXPECT_EQ(layout.captions[kGroupDelay], "SPL Group Delay (ms): none, the response has points of no sound");
    const PlotArea &a = layout.frames[kMinimumPhase].area;
    EXPECT_TRUE(YsAt(page, palette::Blue, a, a.X0 + 10 * a.step).empty());
    // The plot can still be read without a curve: the frequency is followed by the word none in
    // place of a number.
    const auto read = ReadPhasePage(layout, quiet, nullptr, a.X0 + 10 * a.step, a.Y0 + 10, 7.5);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->readout.values[1].text, "Minimum phase = none");
}

TEST_F(PhasePageTest, PrintedPageFramesThePlotsLikeAResultWindow)
{
    constexpr int kPrinterWidth = 11520;  // a letter page less half-inch margins
    constexpr int kPrinterHeight = 14400;
    constexpr double kPX = 4.8;
    RecordingCanvas printer(kPrinterWidth, kPrinterHeight);
    OverlaySet set;
    set.Add(MeasuredOverlay("horn.frd", ResultTables::Spl, {50, 5000}, {90, 95}, {100, -100}));
    const ChartOverlays overlays{set, "Record 1"};
    fields.SetText(kCommentField, "Default horn");
    // The run carries its own fields, so the comment set above reaches the printed page only
    // through this assignment.
    run.fields = fields;
    DrawPhasePrintPage(printer, run, &overlays, kPX);

    const double ch = printer.TextHeight(PrintFont());
    const std::string heading = "PHASE AND GROUP DELAY - PLANE W/F - NOT MASKED";
    // Text is centred in a line of 80 characters by leading spaces: the heading has 46, which
    // leaves 17 in front.
    ASSERT_EQ(printer.TextsEqual(std::string((80 - heading.size()) / 2, ' ') + heading).size(), 1u);
    const std::vector<DrawCall> comment = printer.TextsEqual(std::string((80 - 12) / 2, ' ') + "DEFAULT HORN");
    ASSERT_EQ(comment.size(), 1u);
    double listBottom = 0;
    for (const DrawCall &text : printer.CallsOf(DrawCall::Text)) {
        // True only for a text that begins with this label. The text's y is its top, so one text
        // height is added to get its bottom.
        if (text.text.rfind("ATC : ", 0) == 0) {
            listBottom = text.y1 + ch;
        }
    }
    ASSERT_GT(listBottom, 0);  // the last item of the parameter list
    // The plots between the parameter list and the comment, across the printed charts' width,
    // in black but for the overlay, with captions and the frequency labels under the last.
    double top = kPrinterHeight;
    double bottom = 0;
    for (const DrawCall &line : printer.CallsOf(DrawCall::Line)) {
        // The range starts one text height above the end of the list, so that a plot reaching into
        // the last row is included here and then fails the check on top.
        if (line.y1 > listBottom - ch && line.y1 < comment.front().y1) {
            top = std::min(top, line.y1);
            bottom = std::max(bottom, line.y1);
            EXPECT_TRUE(line.colour == palette::Black || line.colour == palette::LightGrey ||
                        line.colour == palette::DarkGrey || line.colour == set.Items()[0].colour);
        }
    }
    EXPECT_GT(top, listBottom);
    EXPECT_LT(bottom + 3 * ch, comment.front().y1);
    // The run's curves reach across the plot: on paper each entry goes where its frequency is.
    double left = kPrinterWidth;
    double right = 0;
    for (const DrawCall &line : printer.CallsOf(DrawCall::Line)) {
        // Frame and grid lines are horizontal or vertical, so a slanted black line can only be
        // part of a curve.
        if (line.colour == palette::Black && line.x1 != line.x2 && line.y1 != line.y2) {  // no grid line
            left = std::min(left, line.x1);
            right = std::max(right, line.x2);
        }
    }
    const PlotArea printed = ChartFrame::Printed(printer, 1, 0, kPX).area;
    EXPECT_NEAR(left, printed.X0, 1e-6);
    EXPECT_NEAR(right, printed.X0 + printed.W, 0.01 * printed.W);
    EXPECT_EQ(printer.TextsEqual("SPL Group Delay (ms)").size(), 1u);
    EXPECT_EQ(printer.TextsEqual("1  horn.frd").size(), 1u);
    const std::vector<DrawCall> tens = printer.TextsEqual("10");
    ASSERT_EQ(tens.size(), 1u);
    EXPECT_GT(tens.front().y1, bottom);
    EXPECT_TRUE(testpages::AllFinite(printer));
}

}  // namespace
}  // namespace flarecal
