/*
 * Checks how tolerance bands are painted on the result charts and how long they stay with a
 * design. Flat synthetic bands are paired with a real sweep of the default record, so the expected
 * heights on a chart follow from two or four constant levels. The first test draws single charts
 * and reads the order and coordinates of the recorded calls, the second compares a band set with
 * changed fields and options. The third takes the bands through a sequence of draws on the result
 * pages, where each step relies on the state left by the one before.
 */
#include "results/toleranceband.h"

#include <gtest/gtest.h>

#include "results/overlays.h"
#include "results/resultviews.h"
#include "testpages.h"
#include "tools/defaultrecord.h"
#include "window/recordingcanvas.h"

namespace flarecal {
namespace {

using testpages::kPageHeight;
using testpages::kPageWidth;

// A band of constant width about a level: p5/p95 at level -/+ 2, the extremes at -/+ 3.
ChartBand FlatBand(double level, double from = 5, double to = 30000)
{
    ChartBand band;
    // Steps of 1 percent are evenly spaced on a logarithmic frequency axis. The defaults run past
    // both ends of the 10 Hz to 20 kHz chart, so the drawing has to cut the band: from 5, the 70th
    // step gives 10.03, the first sample at or above 10.
    for (double f = from; f <= to; f *= 1.01) {
        band.frequency.push_back(f);
        band.p5.push_back(level - 2);
        band.p95.push_back(level + 2);
        band.minimum.push_back(level - 3);
        band.maximum.push_back(level + 3);
    }
    return band;
}

// The members are initialised in the order they are declared: the fields must stand before the
// state prepared from them, and the grid before the tables sized by its count. The constructor's
// sweep then fills tables and extremes.
struct DefaultRun {
    FieldSet fields = DefaultRecord();
    CalculationState state = PrepareRun(fields, RunOptions{}, 0);
    FrequencyGrid grid;
    ResultTables tables{grid.count};
    ChartExtremes extremes;
    DefaultRun() { Sweep(state, fields, grid, tables, extremes); }
    RunView View() { return {tables, extremes, state.options, fields}; }
};

// The run's own fields and options go in with the two bands, since BelongTo compares a design with
// them.
ToleranceBands BandsOf(const DefaultRun &run)
{
    return {FlatBand(95), FlatBand(20), run.fields, run.state.options};
}

// The legend's samples of the band's colours are its key, not the band.
bool InLegend(const DrawCall &call, const std::optional<LegendLayout> &legend)
{
    // Only the call's first corner is tested, edges included. Without a legend nothing counts as
    // inside one.
    return legend && call.x1 >= legend->left && call.x1 <= legend->left + legend->width && call.y1 >= legend->top &&
           call.y1 <= legend->top + legend->height;
}

// Keeps the order in which the rectangles were drawn, so neighbours in the result can be tested
// for gaps. The colour must match exactly.
std::vector<DrawCall> Shades(const RecordingCanvas &canvas, Rgb shade, const std::optional<LegendLayout> &legend)
{
    std::vector<DrawCall> found;
    for (const DrawCall &call : canvas.CallsOf(DrawCall::Rect)) {
        if (call.filled && call.colour == shade && !InLegend(call, legend)) {
            found.push_back(call);
        }
    }
    return found;
}

TEST(ToleranceBandTest, ShadesTheSplAndImpedanceChartsUnderTheirCurveWithoutGaps)
{
    DefaultRun run;
    const ToleranceBands bands = BandsOf(run);
    const OverlaySet none;
    ChartOverlays overlays{none, "Record 1"};
    // The overlays keep a pointer to the bands, and the source one to the overlays, so these
    // locals must outlive every draw below.
    overlays.bands = &bands;
    ChartSource source{run.tables, run.extremes, run.state.options, run.fields};
    source.overlays = &overlays;
    const ChartFrame frame = ChartFrame::Screen(testpages::StandardGeometry());
    const PlotArea &a = frame.area;
    for (const int n : {3, 4, 5, 6}) {
        for (const bool printed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "chart " << n << (printed ? " printed" : " on screen"));
            RecordingCanvas canvas(kPageWidth, kPageHeight);
            ChartFrame f = frame;
            f.printed = printed;
            const ChartAxis axis = DrawChart(canvas, n, source, f);
            const std::optional<LegendLayout> legend = LayoutLegend(canvas, n, source, f, axis);
            const std::vector<DrawCall> shades = Shades(canvas, printed ? kBandShadePrinted : kBandShade, legend);
            const ChartBand *band = bands.Of(n);
            if (band == nullptr) {
                // A chart that has no band must get neither shade nor legend from the bands of the
                // others.
                EXPECT_TRUE(shades.empty());
                EXPECT_FALSE(legend.has_value());
                continue;
            }
            // A legend keys the shade and the thin lines, with no overlay to call it up.
            ASSERT_TRUE(legend.has_value());
            std::vector<std::string> keys;
            for (const LegendEntry &entry : legend->entries) {
                keys.push_back(entry.text);
            }
            EXPECT_EQ(keys, (std::vector<std::string>{"Record 1", std::string(kBandLegendText),
                                                      std::string(kExtremesLegendText)}));
            ASSERT_FALSE(shades.empty());
            // From 10 Hz to 20 kHz exactly, each column meeting the next, at least a pixel wide
            // but for the last, between the 5th and the 95th percentile.
            EXPECT_DOUBLE_EQ(shades.front().x1, a.FrequencyX(band->frequency[static_cast<std::size_t>(
                                                    std::find_if(band->frequency.begin(), band->frequency.end(),
                                                                 [](double v) { return v >= 10; }) -
                                                    band->frequency.begin())]));
            EXPECT_LE(shades.back().x2, a.X0 + a.W + 1e-9);
            EXPECT_GT(shades.back().x2, a.X0 + a.W - 2 * a.step);
            // With every column but the last at least one step wide, no more than W / step + 1 of
            // them fit.
            EXPECT_LE(shades.size(), static_cast<std::size_t>(a.W / a.step) + 1);
            for (std::size_t k = 0; k < shades.size(); ++k) {
                if (k > 0) {
                    EXPECT_DOUBLE_EQ(shades[k].x1, shades[k - 1].x2);
                }
                if (k + 1 < shades.size()) {
                    EXPECT_GE(shades[k].x2 - shades[k].x1, a.step - 1e-9);
                }
                // The band is flat, so its first sample gives the height for every column.
                EXPECT_DOUBLE_EQ(shades[k].y1, ChartY(band->p95[0], axis, a));
                EXPECT_DOUBLE_EQ(shades[k].y2, ChartY(band->p5[0], axis, a));
            }
            // The extremes' lines at their levels, and all of it before the design's own curve.
            const Rgb lines = printed ? kBandExtremesPrinted : kBandExtremes;
            const Rgb curve = printed ? palette::Black : palette::Blue;
            // The call count stands for "no curve found yet", as no index reaches it.
            std::size_t lastBand = 0, firstCurve = canvas.Calls().size(), extremes = 0;
            for (std::size_t i = 0; i < canvas.Calls().size(); ++i) {
                const DrawCall &call = canvas.Calls()[i];
                // The legend's samples share the band's colours and would otherwise move lastBand.
                if (InLegend(call, legend)) {
                    continue;
                }
                if (call.kind == DrawCall::Line && call.colour == lines) {
                    const double y = call.y1;
                    EXPECT_TRUE(y == ChartY(band->minimum[0], axis, a) || y == ChartY(band->maximum[0], axis, a)) << y;
                    ++extremes;
                    lastBand = i;
                } else if (call.kind == DrawCall::Rect && call.filled && call.colour == shades.front().colour) {
                    lastBand = i;
                } else if (call.kind == DrawCall::Line && call.colour == curve && firstCurve == canvas.Calls().size() &&
                           call.x1 > a.X0) {
                    // Only the first line starting right of the plot's left edge is taken, so one
                    // of the same colour on that edge does not pass for the curve.
                    firstCurve = i;
                }
            }
            EXPECT_GT(extremes, 100u);
            // Later calls paint over earlier ones, so the band must be finished before the curve
            // starts.
            EXPECT_LT(lastBand, firstCurve);
        }
    }
}

TEST(ToleranceBandTest, BelongsToItsDesignAndRunOptionsButNotTheComment)
{
    DefaultRun run;
    const ToleranceBands bands = BandsOf(run);
    EXPECT_TRUE(bands.BelongTo(run.fields, run.state.options));
    FieldSet comment = run.fields;
    comment.SetText(kCommentField, "Another comment");
    EXPECT_TRUE(bands.BelongTo(comment, run.state.options));
    FieldSet edited = run.fields;
    edited.SetText(field::BL, "   16.00");
    EXPECT_FALSE(bands.BelongTo(edited, run.state.options));
    RunOptions masked = run.state.options;
    // Flipping the option makes it differ whatever its default is.
    masked.masking = !masked.masking;
    EXPECT_FALSE(bands.BelongTo(run.fields, masked));
}

TEST(ToleranceBandTest, ResultPagesShowTheBandsUntilAnotherDesignIsDrawnOrTheyAreCleared)
{
    DefaultRun run;
    RecordingCanvas page(kPageWidth, kPageHeight);
    ResultViews views;
    views.Setup(15, 15, page);
    WindowFrame frame;
    views.Draw(page, 4, run.View(), frame);
    views.SetToleranceBands(BandsOf(run));
    // Each call draws the page on a fresh canvas, so shades from an earlier state cannot count. No
    // legend is passed, so false means no shade anywhere, the legend included.
    const auto shaded = [&](int window) {
        RecordingCanvas canvas(kPageWidth, kPageHeight);
        views.DrawShown(canvas, window);
        return !Shades(canvas, kBandShade, std::nullopt).empty();
    };
    EXPECT_TRUE(shaded(4));
    // Print and Save Image draw with the overlays of the page shown.
    EXPECT_NE(views.ChartOverlaysOf(4).bands, nullptr);
    EXPECT_EQ(views.ChartOverlaysOf(6).bands, nullptr);  // not drawn yet
    FieldSet edited = run.fields;
    edited.SetText(field::BL, "   16.00");
    EXPECT_FALSE(views.ShownOptionsFor(edited));
    ASSERT_TRUE(views.ShownOptionsFor(run.fields));
    EXPECT_EQ(views.ShownOptionsFor(run.fields)->masking, run.state.options.masking);

    // Calculating the same design again keeps them; another design takes them away.
    views.Draw(page, 5, run.View(), frame);
    EXPECT_TRUE(shaded(4));
    EXPECT_TRUE(shaded(5));
    DefaultRun other;
    // Only the field text changes after the sweep; the tables still hold the default design's
    // results. That is enough here, because the fields alone make it another design.
    other.fields.SetText(field::BL, "   16.00");
    views.Draw(page, 4, other.View(), frame);
    EXPECT_FALSE(views.HasToleranceBands());
    EXPECT_TRUE(views.ShownOptionsFor(other.fields));
    EXPECT_FALSE(shaded(4));
    // Page 5 was not drawn again, yet it loses its shade too: the bands are dropped for all pages
    // at once.
    EXPECT_FALSE(shaded(5));

    views.SetToleranceBands(BandsOf(other));
    EXPECT_TRUE(shaded(4));
    views.ClearToleranceBands();
    EXPECT_FALSE(shaded(4));
}

}  // namespace
}  // namespace flarecal
