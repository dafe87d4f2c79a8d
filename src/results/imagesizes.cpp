/*
 * Builds the list of image sizes from whole multiples of the page, and marks the multiple that
 * equals the screen's picture or, failing that, puts the picture itself in front.
 */
#include "results/imagesizes.h"

namespace flarecal {
namespace {

std::string Caption(int width, int height, const std::string &what)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels (" + what + ")";
}

}  // namespace

std::vector<ImageSizeChoice> ImageSizeChoices(int pageWidth, int pageHeight, int shownWidth, int shownHeight)
{
    constexpr int kLargest = 4;
    std::vector<ImageSizeChoice> choices;
    bool shown = false;
    for (int scale = 1; scale <= kLargest; ++scale) {
        const int width = scale * pageWidth, height = scale * pageHeight;
        // Both sides must match. A 697 x 500 page shown at 1394 x 1000 marks scale 2, and no extra
        // entry is added; shown at 1394 x 999 it gets one, with scale 0. A shown size of zero or
        // less adds nothing.
        const bool onScreen = width == shownWidth && height == shownHeight;
        shown = shown || onScreen;
        choices.push_back({width, height, scale,
                           Caption(width, height,
                                   onScreen     ? "as on the screen"
                                   : scale == 1 ? "the page's own size"
                                                : std::to_string(scale) + " times")});
    }
    if (!shown && shownWidth > 0 && shownHeight > 0) {
        choices.insert(choices.begin(), {shownWidth, shownHeight, 0, Caption(shownWidth, shownHeight, "as on the screen")});
    }
    return choices;
}

}  // namespace flarecal
