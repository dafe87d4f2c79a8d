#include "results/chartgeometry.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "results/testpages.h"

namespace flarecal {
namespace {

using testpages::kPageHeight;
using testpages::kPageWidth;

struct GeometryCase {
    const char *name;
    int tppx, tppy;
    int D, W, H, points;
    friend void PrintTo(const GeometryCase &c, std::ostream *os) { *os << c.name; }
};

class ChartGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(ChartGeometryTest, FollowsThePixelSize)
{
    const GeometryCase c = GetParam();
    RecordingCanvas page(kPageWidth, kPageHeight);
    const ChartGeometry g = ComputeChartGeometry(c.tppx, c.tppy, page);
    EXPECT_EQ(g.D(), c.D);
    EXPECT_EQ(g.W(), c.W);
    EXPECT_EQ(g.H, c.H);
    EXPECT_EQ(g.grid.count, c.points);
    EXPECT_DOUBLE_EQ(g.aspect, static_cast<double>(c.W) / c.H);
    // cwC is measured in Courier New 9.75 (117 twips here), cw and ch in MS Sans Serif 8.25.
    EXPECT_DOUBLE_EQ(g.cwC, 117);
    EXPECT_DOUBLE_EQ(g.X0, (kPageWidth - 4 * 117.0 - c.W) / 2 + 4 * 117.0);
    EXPECT_DOUBLE_EQ(g.Y0, (kPageHeight - c.H) / 2.0 - 10 * c.tppy);
    EXPECT_DOUBLE_EQ(g.cw, 11 * 8.25);
    EXPECT_DOUBLE_EQ(g.ch, 24 * 8.25);
}

INSTANTIATE_TEST_SUITE_P(PixelSizes, ChartGeometryTest,
                         ::testing::Values(GeometryCase{"Standard", 15, 15, 2415, 7972, 4650, 532},
                                           GeometryCase{"LargeFonts", 12, 12, 2412, 7962, 4644, 664},
                                           GeometryCase{"TallPixels", 15, 20, 2415, 7972, 4640, 532}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SampleMarker, SpansThePlotBelowItsTopEdgeOnlyWithinTheAxis)
{
    const ChartGeometry g = testpages::StandardGeometry();
    struct Case {
        double f;
        bool shown;
        double x;
    };
    const Case cases[] = {
        {10, true, g.X0},
        {1000, true, g.X0 + 2 * 2415.0},
        {20000, true, g.X0 + 2415 * std::log10(2000.0)},
        {9.99, false, 0},    // evaluated by the sample, but left of the chart
        {20000.5, false, 0},
    };
    for (const Case &c : cases) {
        const auto marker = SampleMarker(g, c.f);
        ASSERT_EQ(marker.has_value(), c.shown) << c.f;
        if (marker) {
            EXPECT_NEAR(marker->x, c.x, 1e-9) << c.f;
            EXPECT_DOUBLE_EQ(marker->top, g.Y0 + 15);
            EXPECT_DOUBLE_EQ(marker->bottom, g.Y0 + g.H);
        }
    }
}

}  // namespace
}  // namespace flarecal
