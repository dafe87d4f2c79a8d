#pragma once
// The sizes Save Image offers for a PNG image of a page: the page as the screen shows it, pixel
// for pixel, and the page at its own size and at 2 to 4 times that.

#include <string>
#include <vector>

namespace flarecal {

struct ImageSizeChoice {
    int width = 0, height = 0;  ///< pixels
    int scale = 0;              ///< times the page's own size; 0 for the screen's picture
    std::string caption;        ///< "1394 x 1000 pixels (as on the screen)"
};

/// For a page of `pageWidth` by `pageHeight` pixels at its own size, shown on the screen in a
/// picture of `shownWidth` by `shownHeight` device pixels: the page at 1 to 4 times its size,
/// the one the screen shows captioned "(as on the screen)"; when the screen shows none of them
/// (a larger window, a fractional density), its picture first.
std::vector<ImageSizeChoice> ImageSizeChoices(int pageWidth, int pageHeight, int shownWidth, int shownHeight);

}  // namespace flarecal
