/*
 * Checks how lines and rectangles are broken into blocks of whole pixels. Some tests compare the
 * returned blocks exactly, with their order and merging. Others go through Covered, which spreads
 * blocks into a set of pixels, so that just the painted area counts. LinePixels also serves as the
 * reference for AxisLinePixels.
 */
#include "window/linepixels.h"

#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace flarecal {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// insert reports false for a pixel already in the set, so overlapping blocks fail the calling test
// even where the resulting area is right.
Pixels Covered(const std::vector<PixelRect> &blocks)
{
    Pixels pixels;
    for (const PixelRect &block : blocks) {
        for (int x = block.x; x < block.x + block.width; ++x) {
            for (int y = block.y; y < block.y + block.height; ++y) {
                EXPECT_TRUE(pixels.insert({x, y}).second) << "pixel set twice: " << x << "," << y;
            }
        }
    }
    return pixels;
}

// Rounds to the nearest pixel, not down: 1493 / 15 is 99.53 and gives 100, 1508 / 15 is 100.53 and
// gives 101, and -8 / 15 is -0.53 and gives -1.
TEST(LinePixels, NearestPixelBoundary)
{
    EXPECT_EQ(ToPixel(1500, 15), 100);
    EXPECT_EQ(ToPixel(1493, 15), 100);
    EXPECT_EQ(ToPixel(1507, 15), 100);
    EXPECT_EQ(ToPixel(1508, 15), 101);
    EXPECT_EQ(ToPixel(-8, 15), -1);
    EXPECT_EQ(ToPixel(600, 12), 50);
}

struct LineCase {
    const char *name;
    int x1, y1, x2, y2;
    Pixels pixels;
};

class LinePixelsTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinePixelsTest, SetsStartButNotEnd)
{
    const LineCase &c = GetParam();
    EXPECT_EQ(Covered(LinePixels(c.x1, c.y1, c.x2, c.y2, LineStyle::Solid)), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Directions, LinePixelsTest, ::testing::Values(
    LineCase{"Rightwards", 2, 1, 6, 1, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
    LineCase{"Leftwards", 6, 1, 2, 1, {{6, 1}, {5, 1}, {4, 1}, {3, 1}}},
    LineCase{"Downwards", 0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}}},
    LineCase{"Upwards", 0, 3, 0, 0, {{0, 3}, {0, 2}, {0, 1}}},
    LineCase{"DiagonalUpLeft", 18, 3, 14, 7, {{18, 3}, {17, 4}, {16, 5}, {15, 6}}},
    LineCase{"ShallowSlopeRoundsToNearestRow", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
    LineCase{"SteepSlopeRoundsToNearestColumn", 0, 0, -1, 4, {{0, 0}, {0, 1}, {-1, 2}, {-1, 3}}},
    LineCase{"NoLength", 5, 5, 5, 5, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// A block starts at its top left pixel whichever way the line runs: pixels 10 down to 1 on row 4
// are {1, 4, 10, 1}. A sloped line needs a new block for each row it steps to.
TEST(LinePixels, MergesRunsAlongTheLine)
{
    EXPECT_EQ(LinePixels(10, 4, 0, 4, LineStyle::Solid), (std::vector<PixelRect>{{1, 4, 10, 1}}));
    EXPECT_EQ(LinePixels(3, 0, 3, 5, LineStyle::Solid), (std::vector<PixelRect>{{3, 0, 1, 5}}));
    EXPECT_EQ(LinePixels(0, 0, 4, 1, LineStyle::Solid), (std::vector<PixelRect>{{0, 0, 2, 1}, {2, 1, 2, 1}}));
}

TEST(LinePixels, PatternsRestartWithEachLine)
{
    EXPECT_EQ(LinePixels(0, 0, 14, 0, LineStyle::Dot),
              (std::vector<PixelRect>{{0, 0, 3, 1}, {6, 0, 3, 1}, {12, 0, 2, 1}}));
    // Blocks come in drawing order from y = 30 upwards: 30 to 22 on, six off, 15 to 13 on, six
    // off, then 6 to 1, where the line ends before the second dash is complete.
    EXPECT_EQ(LinePixels(0, 30, 0, 0, LineStyle::DashDot),
              (std::vector<PixelRect>{{0, 22, 1, 9}, {0, 13, 1, 3}, {0, 1, 1, 6}}));
    EXPECT_EQ(LinePixels(0, 0, 0, 30, LineStyle::DashDot),
              (std::vector<PixelRect>{{0, 0, 1, 9}, {0, 15, 1, 3}, {0, 24, 1, 6}}));
}

TEST(RectPixels, CoversBothCorners)
{
    EXPECT_EQ(RectPixels(5, 7, 2, 3, true), (std::vector<PixelRect>{{2, 3, 4, 5}}));
    const Pixels outline = Covered(RectPixels(0, 0, 3, 2, false));
    EXPECT_EQ(outline, (Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {0, 1}, {3, 1}}));
    // Two pixels wide leaves no inside, so one filled block comes back instead of separate sides.
    EXPECT_EQ(RectPixels(4, 4, 5, 9, false), (std::vector<PixelRect>{{4, 4, 2, 6}}));
    EXPECT_EQ(RectPixels(4, 4, 4, 4, false), (std::vector<PixelRect>{{4, 4, 1, 1}}));
}

TEST(AxisLinePixels, BandsOfTheDrawingsPixelsOnAFinerSurface)
{
    struct Case {
        const char *name;
        int x1, y1, x2, y2, width;
        double unit;
        LineStyle style;
    };
    // With width 1 and unit 1, exactly the pixels of LinePixels.
    for (const Case &c : {Case{"right", 3, 5, 20, 5, 1, 1, LineStyle::Solid}, Case{"left", 20, 5, 3, 5, 1, 1, LineStyle::Dot},
                          Case{"down", 4, 2, 4, 40, 1, 1, LineStyle::DashDot}, Case{"up", 4, 40, 4, 2, 1, 1, LineStyle::Dot}}) {
        EXPECT_EQ(Covered(AxisLinePixels(c.x1, c.y1, c.x2, c.y2, c.width, c.unit, c.style)),
                  Covered(LinePixels(c.x1, c.y1, c.x2, c.y2, c.style)))
            << c.name;
    }
    // Twice as fine: each pixel of the drawing is a 2 x 2 block, the pattern twice as long.
    for (const Case &c : {Case{"right", 2, 4, 12, 4, 2, 2, LineStyle::Dot}, Case{"left", 12, 4, 2, 4, 2, 2, LineStyle::Dot},
                          Case{"down", 4, 2, 4, 12, 2, 2, LineStyle::Solid}}) {
        const bool horizontal = c.y1 == c.y2;
        Pixels expected;
        // Leftwards from 12, the coarse line starts at pixel 6, which covers 12 and 13 here, so
        // the band has to reach past its start coordinate.
        for (const auto &[x, y] : Covered(LinePixels(c.x1 / 2, c.y1 / 2, c.x2 / 2, c.y2 / 2, c.style))) {
            for (int dx = 0; dx < 2; ++dx) {
                for (int dy = 0; dy < 2; ++dy) {
                    expected.insert({2 * x + dx, 2 * y + dy});
                }
            }
        }
        EXPECT_EQ(Covered(AxisLinePixels(c.x1, c.y1, c.x2, c.y2, c.width, c.unit, c.style)), expected)
            << c.name << (horizontal ? " (a row)" : " (a column)");
    }
    // At 1.5 the pattern runs 4.5 pixels on, 4.5 off: on 0 to 4, off 5 to 8, on again at 9.
    Pixels dotted;
    for (const int x : {0, 1, 2, 3, 4, 9, 10, 11, 12, 13}) {
        dotted.insert({x, 0});
        dotted.insert({x, 1});
    }
    EXPECT_EQ(Covered(AxisLinePixels(0, 0, 14, 0, 2, 1.5, LineStyle::Dot)), dotted);
}

TEST(RectPixels, BordersOfAnyWidth)
{
    EXPECT_EQ(Covered(RectPixels(0, 0, 3, 3, false, 1)), Covered(RectPixels(0, 0, 3, 3, false)));
    Pixels expected;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 7; ++y) {
            if (x < 2 || x >= 6 || y < 2 || y >= 5) {
                expected.insert({x, y});
            }
        }
    }
    // The corner at (6, 5) is itself 2 pixels wide and high, so x runs from 0 to 7 and y from 0 to
    // 6, around a hole of x 2 to 5 and y 2 to 4.
    EXPECT_EQ(Covered(RectPixels(6, 5, 0, 0, false, 2)), expected);
    EXPECT_EQ(Covered(RectPixels(0, 0, 2, 2, false, 2)).size(), 16u) << "too small for a hole: filled";
    EXPECT_EQ(RectPixels(1, 1, 4, 3, true, 3), (std::vector<PixelRect>{{1, 1, 6, 5}}));
}

}  // namespace
}  // namespace flarecal
