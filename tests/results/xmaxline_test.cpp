// The Xmax line of the displacement chart: drawn dotted where the peak of the rms displacement
// reaches Xmax, and only when Xmax is known.

#include <gtest/gtest.h>

#include <cmath>

#include "records/record.h"
#include "results/charts.h"
#include "window/recordingcanvas.h"
#include "testpages.h"

namespace flarecal {
namespace {

std::vector<DrawCall> DottedLines(const RecordingCanvas &canvas)
{
    std::vector<DrawCall> out;
    for (const DrawCall &call : canvas.CallsOf(DrawCall::Line)) {
        if (call.style == LineStyle::Dot) {
            out.push_back(call);
        }
    }
    return out;
}

TEST(XmaxLineTest, DrawnAtTheRmsDisplacementWhosePeakIsXmax)
{
    const ChartGeometry geometry = testpages::StandardGeometry();
    ResultTables tables(geometry.grid.count);
    ChartExtremes extremes;
    testpages::FillPlausible(tables, extremes, geometry.grid);  // displacement up to 0.05 mm: factor 100
    const RunOptions run;
    const FieldSet fields = DefaultRecordFields();
    const ChartFrame frame = ChartFrame::Screen(geometry);

    RecordingCanvas without(testpages::kPageWidth, testpages::kPageHeight);
    DrawChart(without, 6, {tables, extremes, run, fields}, frame);
    EXPECT_TRUE(DottedLines(without).empty());

    RecordingCanvas with(testpages::kPageWidth, testpages::kPageHeight);
    const ChartAxis axis = DrawChart(with, 6, {tables, extremes, run, fields, 0.05}, frame);
    ASSERT_EQ(axis.factor, 100);
    const auto lines = DottedLines(with);
    ASSERT_EQ(lines.size(), 1u);
    const PlotArea &a = frame.area;
    const double y = a.Y0 + a.H * (axis.top - 0.05 / std::sqrt(2.0) * 100) / axis.range;
    EXPECT_DOUBLE_EQ(lines[0].y1, y);
    EXPECT_DOUBLE_EQ(lines[0].y2, y);
    EXPECT_DOUBLE_EQ(lines[0].x1, a.X0);
    EXPECT_DOUBLE_EQ(lines[0].x2, a.X0 + a.W);
    EXPECT_EQ(lines[0].colour, palette::LightRed);
    EXPECT_EQ(with.TextsEqual("Xmax 0.05 mm peak").size(), 1u);

    // Far above the curve: no line on the edge, a note instead.
    RecordingCanvas above(testpages::kPageWidth, testpages::kPageHeight);
    DrawChart(above, 6, {tables, extremes, run, fields, 6.5}, frame);
    EXPECT_TRUE(DottedLines(above).empty());
    EXPECT_EQ(above.TextsEqual("Xmax 6.50 mm peak lies above the chart").size(), 1u);
}

}  // namespace
}  // namespace flarecal
