/*
 * Checks the filter for typed text and the placing of the prompt dialog's controls, which are
 * stacked downwards in twips from measured sizes.
 */
#include "window/promptdialog.h"

#include <gtest/gtest.h>

namespace flarecal {
namespace {

TEST(PromptDialog, FilterPassesOnlyUnsignedDecimals)
{
    // The filter looks at single characters, not at the number they form: a text with both
    // separators passes, and so does an empty one. Whoever reads the value still has to parse it.
    EXPECT_TRUE(PromptTextPasses("0123456789.,"));
    for (const char key : std::string_view("-+eE aZ\t\r\b/:;")) {
        EXPECT_FALSE(PromptTextPasses(std::string(1, key))) << int(key);
    }
    EXPECT_TRUE(PromptTextPasses("12,5"));
    EXPECT_TRUE(PromptTextPasses(""));
    EXPECT_FALSE(PromptTextPasses("12a"));
    EXPECT_FALSE(PromptTextPasses("-1"));
    EXPECT_FALSE(PromptTextPasses("1e3"));
    EXPECT_FALSE(PromptTextPasses(" 5"));
}

TEST(PromptDialog, ControlsFollowThePromptDown)
{
    const PromptLayout layout = LayoutPromptDialog({585, 4800, 330, 1215, 375});
    EXPECT_EQ(layout.prompt, (TwipRect{240, 240, 4800, 585}));
    EXPECT_EQ(layout.text, (TwipRect{240, 1065, 4800, 330}));
    // The buttons end at the field's right edge: 240 + 4800 - 1215 = 3825 for Cancel, and 3825 -
    // 120 - 1215 = 2490 for OK.
    EXPECT_EQ(layout.ok, (TwipRect{2490, 1635, 1215, 375}));
    EXPECT_EQ(layout.cancel, (TwipRect{3825, 1635, 1215, 375}));
    EXPECT_EQ(layout.width, 2 * 240 + 4800);
    EXPECT_EQ(layout.height, 1635 + 375 + 240);

    const PromptLayout taller = LayoutPromptDialog({585 + 195, 4800, 330, 1215, 375});
    EXPECT_EQ(taller.height - layout.height, 195);
    EXPECT_EQ(taller.ok.top - layout.ok.top, 195);
}

TEST(PromptDialog, NarrowFieldKeepsButtonsInside)
{
    const PromptLayout layout = LayoutPromptDialog({195, 1500, 330, 1215, 375});
    EXPECT_EQ(layout.ok.left, 240);
    EXPECT_EQ(layout.cancel.left, 240 + 1215 + 120);
    // The buttons need 3030 with their margins, more than the 1980 of the field, so they set the
    // width.
    EXPECT_EQ(layout.width, layout.cancel.Right() + 240);
}

}  // namespace
}  // namespace flarecal
