/*
 * Checks the arithmetic that places a chart on its page: plot size and origin from the pixel size,
 * a marker line at a given frequency, and the left edge of a box that should keep clear of a
 * marker.
 */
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
    // Room for four characters is kept left of the plot and the remaining width is shared equally;
    // vertically the plot sits ten pixels above centre.
    EXPECT_DOUBLE_EQ(g.X0, (kPageWidth - 4 * 117.0 - c.W) / 2 + 4 * 117.0);
    EXPECT_DOUBLE_EQ(g.Y0, (kPageHeight - c.H) / 2.0 - 10 * c.tppy);
    EXPECT_DOUBLE_EQ(g.cw, 11 * 8.25);
    EXPECT_DOUBLE_EQ(g.ch, 24 * 8.25);
}

// D and W follow the horizontal pixel size and H the vertical one, so tall pixels change only H. W
// is D times log10(2000), the decades from 10 to 20000: 2415 gives 7972.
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
    // Each factor of ten in frequency is 2415 wide, so 1000 lies two widths from X0. Both ends, 10
    // and 20000, still count as inside.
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

TEST(BoxLeftClearOf, KeepsTheSampleAnswerOffItsMarker)
{
    struct Case {
        const char *name;
        int marker, width, usual, left, right;
        int expected;
    };
    // A box 200 wide in the middle of a window on a screen 0 to 1000; a gap of 10.
    const Case cases[] = {
        {"marker left of the box", 380, 200, 400, 0, 1000, 400},
        {"marker right of the box", 611, 200, 400, 0, 1000, 400},
        {"marker under the box's left half: the box goes right of it", 450, 200, 400, 0, 1000, 461},
        {"marker under its right half: the box goes left of it", 560, 200, 400, 0, 1000, 350},
        {"within the gap of its edge", 395, 200, 400, 0, 1000, 406},
        {"no room right: left", 900, 200, 800, 0, 1000, 690},
        {"no room left: right", 100, 200, 50, 0, 1000, 111},
        {"room on neither side: against the edge with more room", 520, 600, 200, 0, 1000, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BoxLeftClearOf(c.marker, c.width, c.usual, c.left, c.right, 10), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace flarecal
