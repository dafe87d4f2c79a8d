/*
 * Computes the option dialog's rectangles from measured sizes, and finds the key a caption marks
 * with an ampersand. The layout works downwards: the stacked options give the widest width and the
 * last bottom edge, and from these follow the window's width, the centred buttons and the height.
 */
#include "window/optionslayout.h"

#include <algorithm>
#include <cctype>

namespace flarecal {
namespace {

constexpr int kMargin = 240;
constexpr int kOptionGap = 60;
constexpr int kButtonsBelowOptions = 120;
constexpr int kButtonGap = 120;

}  // namespace

OptionsLayout LayoutOptionsDialog(int left, const OptionsSizes &sizes)
{
    OptionsLayout layout;
    int top = kMargin;
    int widest = 0;
    for (const int width : sizes.optionWidths) {
        layout.options.push_back({left, top, width, sizes.optionHeight});
        top += sizes.optionHeight + kOptionGap;
        widest = std::max(widest, width);
    }
    // With no options the stack counts as ending at the margin, so the buttons start at 240 + 120
    // = 360.
    const int lastBottom = layout.options.empty() ? kMargin : layout.options.back().Bottom();
    const int buttonsWidth = 2 * sizes.buttonWidth + kButtonGap;
    // With left 510, widest option 2000 and buttons 1200 wide, this is max(3020, 3000) = 3020, and
    // OK starts at (3020 - 2520) / 2 = 250.
    layout.width = std::max(2 * left + widest, 2 * kMargin + buttonsWidth);
    const int buttonsTop = lastBottom + kButtonsBelowOptions;
    layout.ok = {(layout.width - buttonsWidth) / 2, buttonsTop, sizes.buttonWidth, sizes.buttonHeight};
    layout.cancel = {layout.ok.Right() + kButtonGap, buttonsTop, sizes.buttonWidth, sizes.buttonHeight};
    layout.height = layout.ok.Bottom() + kMargin;
    return layout;
}

char AccessKey(std::string_view caption)
{
    // Stopping one short of the end leaves a trailing ampersand without a key, and i + 1 keeps an
    // empty caption from wrapping below zero.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') {
            continue;
        }
        if (caption[i + 1] != '&') {
            return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
        }
        // Steps over the second ampersand of a pair, so that "&&&A" still gives 'A'.
        ++i;
    }
    return 0;
}

}  // namespace flarecal
