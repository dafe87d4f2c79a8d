/*
 * Takes one scale from the tighter of width and height and derives both the opening size and the
 * minimum from it.
 */
#include "results/windowfit.h"

#include <algorithm>
#include <cmath>

namespace flarecal {

WindowFit FitWindow(WindowSize page, WindowSize extra, WindowSize room)
{
    const auto scaled = [&](double scale) {
        return WindowSize{static_cast<int>(std::floor(page.width * scale)) + extra.width,
                          static_cast<int>(std::floor(page.height * scale)) + extra.height};
    };
    double scale = 1;
    if (page.width > 0 && page.height > 0 && room.width > 0 && room.height > 0) {
        scale = std::min({1.0, static_cast<double>(room.width - extra.width) / page.width,
                          static_cast<double>(room.height - extra.height) / page.height});
        // The floor also catches a room smaller than the extras, where the quotient is negative.
        scale = std::max(scale, 0.1);
    }
    return {scaled(scale), scaled(std::min(scale, kReadableScale))};
}

}  // namespace flarecal
