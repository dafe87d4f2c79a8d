/*
 * Checks the arithmetic that places options and buttons in a dialog, all in twips, and the access
 * keys read from captions. The sizes of the controls are passed in as plain numbers, so no real
 * dialog is needed.
 */
#include "window/optionslayout.h"

#include <algorithm>

#include "window/optionchooser.h"

#include <gtest/gtest.h>

namespace flarecal {
namespace {

TEST(OptionsLayout, StacksOptionsAndCentresButtonsBelow)
{
    const OptionsLayout layout = LayoutOptionsDialog(510, {{1200, 1500, 2400, 1100}, 300, 1215, 375});
    ASSERT_EQ(layout.options.size(), 4u);
    EXPECT_EQ(layout.options[0], (TwipRect{510, 240, 1200, 300}));
    EXPECT_EQ(layout.options[3], (TwipRect{510, 240 + 3 * 360, 1100, 300}));
    EXPECT_EQ(layout.ok.top, layout.options[3].Bottom() + 120);
    EXPECT_EQ(layout.cancel.top, layout.ok.top);
    EXPECT_EQ(layout.width, 2 * 510 + 2400);
    // Equal margins on both sides: the buttons with their gap take 2550 of 3420, which leaves 435
    // left and right.
    EXPECT_EQ(layout.ok.left, layout.width - layout.cancel.Right());
    EXPECT_EQ(layout.cancel.left - layout.ok.Right(), 120);
    EXPECT_EQ(layout.height, layout.ok.Bottom() + 240);
}

TEST(OptionsLayout, NarrowOptionsLeaveRoomForButtons)
{
    const OptionsLayout layout = LayoutOptionsDialog(975, {{900, 1000}, 300, 1215, 375});
    // The options would need 2 * 975 + 1000 = 2950, the buttons with their margins 3030, and the
    // larger width wins.
    EXPECT_EQ(layout.width, 2 * 240 + 2 * 1215 + 120);
    EXPECT_EQ(layout.ok.left, 240);
    EXPECT_EQ(layout.options[1].left, 975);
}

TEST(OptionsLayout, AccessKeys)
{
    EXPECT_EQ(AccessKey(" &Conical "), 'C');
    EXPECT_EQ(AccessKey(" &isophase "), 'I');
    // A doubled ampersand stands for a literal one and is skipped; the key comes back in upper
    // case.
    EXPECT_EQ(AccessKey("R&&D &x"), 'X');
    EXPECT_EQ(AccessKey("No key"), 0);
    EXPECT_EQ(AccessKey("Trailing &"), 0);
    // Every question's options can be told apart by their keys.
    for (const OptionRequest &request : {FlareQuestion(0), WavefrontQuestion(), PrintHelpQuestion()}) {
        std::string keys;
        for (const std::string &caption : request.captions) {
            keys += AccessKey(caption);
        }
        std::string sorted = keys;
        std::ranges::sort(sorted);
        // Sorting brings equal keys together. Two captions without a key would fail as well, since
        // both give 0.
        EXPECT_EQ(std::ranges::adjacent_find(sorted), sorted.end()) << request.title << ": " << keys;
    }
}

}  // namespace
}  // namespace flarecal
