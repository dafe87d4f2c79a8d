#include "results/imagesizes.h"

#include <gtest/gtest.h>

namespace flarecal {
namespace {

std::vector<std::string> Captions(const std::vector<ImageSizeChoice> &choices)
{
    std::vector<std::string> captions;
    for (const ImageSizeChoice &choice : choices) {
        captions.push_back(choice.caption);
    }
    return captions;
}

TEST(ImageSizeChoicesTest, TheScreensPictureIsOfferedAsItIs)
{
    // The default window at density 1, and at density 2: a multiple of the page's own size.
    EXPECT_EQ(Captions(ImageSizeChoices(640, 458, 640, 458)),
              (std::vector<std::string>{"640 x 458 pixels (as on the screen)", "1280 x 916 pixels (2 times)",
                                        "1920 x 1374 pixels (3 times)", "2560 x 1832 pixels (4 times)"}));
    EXPECT_EQ(Captions(ImageSizeChoices(640, 458, 1280, 916))[1], "1280 x 916 pixels (as on the screen)");
    // A larger window: its picture first, then the page's own sizes.
    const std::vector<ImageSizeChoice> larger = ImageSizeChoices(640, 458, 1394, 1000);
    ASSERT_EQ(larger.size(), 5u);
    EXPECT_EQ(larger[0].caption, "1394 x 1000 pixels (as on the screen)");
    EXPECT_EQ(larger[0].scale, 0);
    EXPECT_EQ(larger[1].caption, "640 x 458 pixels (the page's own size)");
    EXPECT_EQ(larger[1].scale, 1);
    EXPECT_EQ(larger[4].width, 2560);
}

}  // namespace
}  // namespace flarecal
