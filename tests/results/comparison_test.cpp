#include "results/comparison.h"

#include <gtest/gtest.h>

#include <vector>

#include "records/record.h"
#include "results/testpages.h"

namespace flarecal {
namespace {

using testpages::kPageHeight;
using testpages::kPageWidth;

// Two runs in a row, as the calculation does them: the previous SPL is copied at the start
// of each run, then the tables are filled and the SPL chart is drawn.
class CompareTest : public ::testing::Test {
protected:
    CompareTest() : tables(geometry.grid.count) {}

    void Run(double splLevel)
    {
        tables.KeepPreviousSpl();
        extremes.Reset();
        testpages::FillPlausible(tables, extremes, geometry.grid, splLevel);
        page.Reset();
        const ChartSource source{tables, extremes, run, fields};
        DrawChartPage(page, 4, source, geometry, comparison);
    }

    ChartGeometry geometry = testpages::StandardGeometry();
    ResultTables tables;
    ChartExtremes extremes;
    RunOptions run;
    FieldSet fields = DefaultRecordFields();
    SplComparison comparison;
    RecordingCanvas page{kPageWidth, kPageHeight};
};

TEST_F(CompareTest, FirstChartSinceStartOffersNoComparison)
{
    Run(100);
    EXPECT_FALSE(comparison.available);
    EXPECT_EQ(tables.Text(ResultTables::PreviousSpl, 0), "1");
    EXPECT_DOUBLE_EQ(comparison.top, 115);
    EXPECT_DOUBLE_EQ(comparison.bottom, 65);
    EXPECT_DOUBLE_EQ(comparison.range, 50);
    page.Reset();
    EXPECT_FALSE(Compare(page, tables, PlotArea::Screen(geometry), comparison));
    EXPECT_TRUE(page.Calls().empty());
}

TEST_F(CompareTest, LaterChartsOfferItOnceEach)
{
    Run(100);
    Run(90);
    ASSERT_TRUE(comparison.available);
    page.Reset();
    const PlotArea area = PlotArea::Screen(geometry);
    ASSERT_TRUE(Compare(page, tables, area, comparison));
    EXPECT_FALSE(comparison.available);

    // The old curve in light grey, then the new one in blue over it, each from a dot at the
    // bottom-left corner, and the frame again.
    const std::vector<DrawCall> &calls = page.Calls();
    ASSERT_EQ(calls.size(), 2 * (532u + 2) + 1);
    EXPECT_EQ(calls[0].kind, DrawCall::Dot);
    EXPECT_EQ(calls[0].colour, palette::LightGrey);
    EXPECT_DOUBLE_EQ(calls[0].x1, geometry.X0);
    EXPECT_DOUBLE_EQ(calls[0].y1, geometry.Y0 + geometry.H);
    const DrawCall &greyLine = calls[300];  // the line to entry 300, on the plateau
    EXPECT_EQ(greyLine.colour, palette::LightGrey);
    const double previous = tables.Value(ResultTables::PreviousSpl, 300);
    EXPECT_NEAR(greyLine.y2, geometry.Y0 + geometry.H * (105 - previous) / 50, 1e-9);  // on the new axis
    EXPECT_EQ(calls[534].colour, palette::Blue);
    EXPECT_EQ(calls.back().kind, DrawCall::Rect);
    EXPECT_FALSE(calls.back().filled);

    page.Reset();
    EXPECT_FALSE(Compare(page, tables, area, comparison));
    EXPECT_TRUE(page.Calls().empty());
}

TEST_F(CompareTest, PreviousValuesOutsideTheNewAxisRunAlongItsEdges)
{
    Run(160);  // 60 dB above the next run: entirely above its window
    Run(100);
    page.Reset();
    ASSERT_TRUE(Compare(page, tables, PlotArea::Screen(geometry), comparison));
    for (std::size_t i = 1; i <= 532; ++i) {
        const DrawCall &line = page.Calls()[i];
        ASSERT_EQ(line.colour, palette::LightGrey);
        if (tables.Value(ResultTables::PreviousSpl, static_cast<int>(i)) > comparison.top) {
            EXPECT_DOUBLE_EQ(line.y2, geometry.Y0);
        }
        EXPECT_GE(line.y2, geometry.Y0);
        EXPECT_LE(line.y2, geometry.Y0 + geometry.H);
    }
}

}  // namespace
}  // namespace flarecal
