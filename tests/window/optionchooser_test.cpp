/*
 * Checks the contents of the option questions: which codes and captions they offer, and that their
 * left edge is a multiple of the pixel size passed in.
 */
#include "window/optionchooser.h"

#include <gtest/gtest.h>

namespace flarecal {
namespace {

TEST(OptionChooser, FlareQuestionOffersSingleSegmentFamiliesOnlyForSegmentOne)
{
    const OptionRequest segment1 = FlareQuestion(6);
    EXPECT_EQ(segment1.title, "Horn Segment Wizard - Flare");
    EXPECT_EQ(segment1.codes, (std::vector<std::string>{"CON", "EXP", "HYP", "TRA"}));
    // Captions run parallel to the codes, so index 2 belongs to HYP.
    EXPECT_EQ(segment1.captions[2], " &Hyperbolic-exponential ");
    EXPECT_EQ(segment1.left, 510);
    const OptionRequest segment2 = FlareQuestion(8);
    EXPECT_EQ(segment2.codes, (std::vector<std::string>{"CON", "EXP"}));
    EXPECT_EQ(segment2.left, 900);
}

TEST(OptionChooser, LeftEdgesAreWholePixels)
{
    EXPECT_EQ(WavefrontQuestion(15).left, 975);
    // 975 / 12 is 81.25, which is cut to 81 pixels, or 972 twips; at 15 twips per pixel 975 is
    // already 65 whole pixels.
    EXPECT_EQ(WavefrontQuestion(12).left, 972);
    EXPECT_EQ(PrintHelpQuestion(15).captions, (std::vector<std::string>{" &All pages ", " &Current page "}));
    EXPECT_EQ(PrintHelpQuestion(15).left, 840);
}

}  // namespace
}  // namespace flarecal
