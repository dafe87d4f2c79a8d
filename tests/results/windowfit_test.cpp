#include "results/windowfit.h"

#include <gtest/gtest.h>

namespace flarecal {
namespace {

TEST(FitWindowTest, OpensAtThePagesSizeOrScaledDownToTheScreen)
{
    struct Case {
        WindowSize room;
        WindowSize size, minimum;
    };
    // A page of 640 by 640 pixels under a menu bar of 24.
    const WindowSize page{640, 640}, extra{0, 24};
    const Case cases[] = {
        {{1920, 1050}, {640, 664}, {480, 504}},  // room enough: its own size
        {{960, 510}, {486, 510}, {480, 504}},    // a 1080p screen at scale 2: scaled to fit its height
        {{400, 380}, {356, 380}, {356, 380}},    // too small for readable text: all of it, smaller
        {{0, 0}, {640, 664}, {480, 504}},        // no screen known
    };
    for (const Case &c : cases) {
        const WindowFit fit = FitWindow(page, extra, c.room);
        EXPECT_EQ(fit.size.width, c.size.width) << c.room.width << "x" << c.room.height;
        EXPECT_EQ(fit.size.height, c.size.height) << c.room.width << "x" << c.room.height;
        EXPECT_EQ(fit.minimum.width, c.minimum.width) << c.room.width << "x" << c.room.height;
        EXPECT_EQ(fit.minimum.height, c.minimum.height) << c.room.width << "x" << c.room.height;
        EXPECT_LE(fit.minimum.width, fit.size.width);
        if (c.room.width > 0) {
            EXPECT_LE(fit.size.height, c.room.height);
            EXPECT_LE(fit.size.width, c.room.width);
        }
    }
}

}  // namespace
}  // namespace flarecal
