/*
 * Checks how a page of fixed size is fitted onto a surface of another size. FitPage works out one
 * scale and the margins, and ScaledCanvas applies them to the drawing calls. The second test
 * records the same page directly and through ScaledCanvas, then compares the two recordings call
 * by call.
 */
#include "window/pagescale.h"

#include <gtest/gtest.h>

#include "model/calculation.h"
#include "window/recordingcanvas.h"
#include "results/resultpages.h"
#include "results/resultviews.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

TEST(FitPageTest, ScalesTheWholePageIntoTheRoomCentredOnWholePixels)
{
    struct Case {
        const char *name;
        double width, height;  // surface, twips
        double pixel;          // twips per pixel
        PageTransform expected;
    };
    // The smaller of the two ratios sets the scale, and margins are cut to whole pixels. In the
    // taller case the spare 1130 twips halve to 565, which is 37.67 pixels, so the top is 37 * 15
    // = 555. A surface short by less than one pixel keeps scale 1, and so does an empty one.
    const Case cases[] = {
        {"the default size", 9600, 6870, 15, {1, 0, 0}},
        {"a pixel short of it on a 110 dpi screen", 9597, 6865, 13.0909, {1, 0, 0}},
        {"twice as large", 19200, 13740, 15, {2, 0, 0}},
        {"wider: by the height, centred across", 28800, 13740, 15, {2, 4800, 0}},
        {"taller: by the width, centred down", 9600, 8000, 15, {1, 0, 555}},
        {"an odd margin lands on a pixel", 9645, 6870, 15, {1, 15, 0}},
        {"a maximised window at 1920 x 1050 pixels", 28800, 15750, 15, {15750.0 / 6870, 3390, 0}},
        {"no surface yet", 0, 0, 15, {1, 0, 0}},
    };
    for (const Case &c : cases) {
        const PageTransform t = FitPage(c.width, c.height, kPageWidth, kPageHeight, c.pixel);
        EXPECT_DOUBLE_EQ(t.scale, c.expected.scale) << c.name;
        EXPECT_DOUBLE_EQ(t.left, c.expected.left) << c.name;
        EXPECT_DOUBLE_EQ(t.top, c.expected.top) << c.name;
        // The right edge must stay on the surface; the page's own width is the limit where the
        // surface is smaller than the page or empty.
        EXPECT_LE(t.left + t.scale * kPageWidth, std::max<double>(c.width, kPageWidth)) << c.name;
    }
    EXPECT_TRUE(FitPage(9600, 6870, kPageWidth, kPageHeight, 15).Identity());
}

// Every page drawn on a larger surface gives the primitives of the default size, moved and
// scaled: the same layout, texts and colours, the fonts scaled with the page.
TEST(ScaledCanvasTest, PagesAtTwoSizesDrawTheSamePrimitivesScaled)
{
    FieldSet fields = DefaultRecord();
    CalculationState state = PrepareRun(fields, RunOptions{}, 0);
    FrequencyGrid grid;
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    Sweep(state, fields, grid, tables, extremes);

    RecordingCanvas page(kPageWidth, kPageHeight);
    ResultViews views;
    views.Setup(15, 15, page);
    WindowFrame frame;
    views.Overlays().Add(MeasuredOverlay("Measured", ResultTables::Spl, {20, 200, 2000}, {90, 100, 95}));
    const PageTransform t{2.5, 600, 150};
    for (int window = 2; window <= 6; ++window) {
        views.Draw(page, window, {tables, extremes, state.options, fields}, frame);
        // The extra 1200 and 300 are twice the left and top offsets, so the scaled page sits
        // centred.
        RecordingCanvas surface(static_cast<int>(2.5 * kPageWidth) + 1200, static_cast<int>(2.5 * kPageHeight) + 300);
        ScaledCanvas scaled(surface, kPageWidth, kPageHeight, t);
        // DrawShown gets no tables, so it depends on the Draw call before it for what to show.
        views.DrawShown(scaled, window);

        const std::vector<DrawCall> &small = page.Calls();
        const std::vector<DrawCall> &large = surface.Calls();
        // The surface is new in each round, so the counts agree only if the page's canvas holds
        // just the latest drawing. Stopping here also keeps the index below valid for both lists.
        ASSERT_EQ(small.size(), large.size()) << "page " << window;
        ASSERT_EQ(large.front().kind, DrawCall::Clear);
        EXPECT_EQ(large.front().x2, surface.Width()) << "the whole surface is cleared";
        // Starts at 1 because the first call is the Clear, which covers the whole surface and does
        // not follow the transform.
        for (std::size_t i = 1; i < small.size(); ++i) {
            const DrawCall &a = small[i];
            const DrawCall &b = large[i];
            ASSERT_EQ(a.kind, b.kind) << "page " << window << ", call " << i;
            EXPECT_NEAR(b.x1, t.left + t.scale * a.x1, 1e-6) << "page " << window << ", call " << i;
            EXPECT_NEAR(b.y1, t.top + t.scale * a.y1, 1e-6) << "page " << window << ", call " << i;
            EXPECT_NEAR(b.x2, t.left + t.scale * a.x2, 1e-6) << "page " << window << ", call " << i;
            EXPECT_NEAR(b.y2, t.top + t.scale * a.y2, 1e-6) << "page " << window << ", call " << i;
            EXPECT_EQ(b.colour, a.colour);
            EXPECT_EQ(b.style, a.style);
            EXPECT_EQ(b.text, a.text);
            if (a.kind == DrawCall::Text) {
                EXPECT_EQ(b.font.name, a.font.name);
                EXPECT_DOUBLE_EQ(b.font.points, t.scale * a.font.points);
            }
        }
    }
}

}  // namespace
}  // namespace flarecal
