/*
 * Draws search charts on a recording canvas and checks the recorded calls instead of pixels.
 * DrawSearchChart fills the canvas, SearchChartPlot then gives the plot's edges and dB scale for
 * the same canvas and chart, and the expected coordinates are worked out from those. LinesIn picks
 * out one curve's segments by colour and style, and labels are looked up by their text.
 */
#include "optimize/searchchart.h"

#include <gtest/gtest.h>

#include <vector>

#include "window/recordingcanvas.h"

namespace flarecal {
namespace {

// Colour and style must both match. The lines keep the order of the canvas's calls, which lets a
// test take index 0 to 2 as a curve's segments, with the legend's line after them.
std::vector<DrawCall> LinesIn(const RecordingCanvas &canvas, Rgb colour, LineStyle style)
{
    std::vector<DrawCall> lines;
    for (const DrawCall &call : canvas.CallsOf(DrawCall::Line)) {
        if (call.colour == colour && call.style == style) {
            lines.push_back(call);
        }
    }
    return lines;
}

TEST(SearchChartTest, DrawsTheThreeCurvesOverTheBand)
{
    SearchChart chart;
    chart.frequency = {100, 200, 500, 1000};
    chart.reference = {95, 95, 95, 95};
    chart.start = {90, 99, 93, -999.9999};  // no power at 1 kHz
    chart.best = {94, 96, 95, 94};
    RecordingCanvas canvas(6000, 4000);
    DrawSearchChart(canvas, chart);
    const SearchPlot plot = SearchChartPlot(canvas, chart);
    // The -999.9999 is left out of the scale: the other values run from 90 to 99, which gives 90
    // to 100.
    EXPECT_EQ(plot.dbBottom, 90);
    EXPECT_EQ(plot.dbTop, 100);

    // Three segments per curve, and one more for each legend entry.
    const auto best = LinesIn(canvas, searchcolour::Best, LineStyle::Solid);
    const auto start = LinesIn(canvas, searchcolour::Start, LineStyle::Solid);
    const auto reference = LinesIn(canvas, searchcolour::Reference, LineStyle::Dot);
    ASSERT_EQ(best.size(), 4u);
    ASSERT_EQ(start.size(), 4u);
    ASSERT_EQ(reference.size(), 4u);
    EXPECT_DOUBLE_EQ(best[0].x1, plot.left);
    EXPECT_DOUBLE_EQ(best[2].x2, plot.right);
    const double height = plot.bottom - plot.top;
    EXPECT_DOUBLE_EQ(best[0].y1, plot.bottom - 0.4 * height);  // 94 dB on a 90 to 100 dB scale
    EXPECT_DOUBLE_EQ(start[2].y2, plot.bottom);                // held on the bottom edge
    EXPECT_DOUBLE_EQ(reference[0].y1, plot.top + height / 2);

    for (const char *label : {"100", "200", "500", "1k", "90", "95", "100", "Best", "Start", "Target", "Hz", "dB"}) {
        EXPECT_FALSE(canvas.TextsEqual(label).empty()) << label;
    }
}

TEST(SearchChartTest, ShowsOnlyTheCurvesItHas)
{
    SearchChart chart;
    chart.frequency = {100, 1000};
    chart.start = {100, 101};
    RecordingCanvas canvas(6000, 4000);
    DrawSearchChart(canvas, chart);
    EXPECT_TRUE(LinesIn(canvas, searchcolour::Best, LineStyle::Solid).empty());
    EXPECT_TRUE(canvas.TextsEqual("Best").empty());
    EXPECT_TRUE(canvas.TextsEqual("Target").empty());
    EXPECT_FALSE(canvas.TextsEqual("Start").empty());
}

}  // namespace
}  // namespace flarecal
