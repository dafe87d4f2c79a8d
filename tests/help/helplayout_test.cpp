#include "help/helplayout.h"

#include <gtest/gtest.h>

namespace flarecal {
namespace {

// Regression: the client area was 90 x 375 twips short of 9600 x 7200 (634 x 455 pixels at 96
// dpi instead of 640 x 480), as if the frame drawn by the window manager were part of it.
TEST(HelpWindowLayout, ButtonRowCentredAt6120)
{
    const HelpWindowLayout layout = LayoutHelpWindow(1215, 375);
    EXPECT_EQ(layout.width, 9600);
    EXPECT_EQ(layout.height, 7200);
    const int row = 4 * 1215 + 3 * 120;
    EXPECT_EQ(layout.buttons[0], (TwipRect{(9600 - row) / 2, 6120, 1215, 375}));
    for (std::size_t i = 1; i < layout.buttons.size(); ++i) {
        EXPECT_EQ(layout.buttons[i].left, layout.buttons[i - 1].Right() + 120);
        EXPECT_EQ(layout.buttons[i].top, 6120);
    }
    EXPECT_EQ(layout.width - layout.buttons[3].Right(), layout.buttons[0].left);
}

TEST(HelpSheetPages, LongSheetCarriesOnWithoutLosingALine)
{
    const HelpPrintSheet pair = HelpPrintSheets(HelpPrintExtent::AllPages, 1)[1];  // pages 3 and 4
    const std::vector<HelpPrintSheet> fits = HelpSheetPages(pair, 66);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0], pair);

    const std::vector<HelpPrintSheet> split = HelpSheetPages(pair, 25);
    ASSERT_EQ(split.size(), (pair.size() + 24) / 25);
    HelpPrintSheet joined;
    for (const HelpPrintSheet &page : split) {
        EXPECT_LE(page.size(), 25u);
        joined.insert(joined.end(), page.begin(), page.end());
    }
    EXPECT_EQ(joined, pair);
}

}  // namespace
}  // namespace flarecal
