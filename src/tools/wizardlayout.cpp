/*
 * Computes every rectangle of a window from measured sizes alone: it runs down the rows, takes the
 * wider of rows and buttons as the right edge, and places the buttons back from that edge. The
 * client size follows last, from the edges found on the way.
 */
#include "tools/wizardlayout.h"

#include <algorithm>

namespace flarecal {
namespace {

constexpr int kMargin = 240;
constexpr int kColumnGap = 120;
constexpr int kRowGap = 90;
constexpr int kButtonsBelowRows = 240;
constexpr int kButtonGap = 120;

}  // namespace

WizardLayout LayoutWizardWindow(const WizardSizes &sizes)
{
    WizardLayout layout;
    const int fieldLeft = kMargin + sizes.labelWidth + kColumnGap;
    const int optionLeft = fieldLeft + sizes.fieldWidth + kColumnGap;
    int top = kMargin;
    for (int row = 0; row < sizes.rows; ++row) {
        layout.labels.push_back({kMargin, top, sizes.labelWidth, sizes.rowHeight});
        layout.fields.push_back({fieldLeft, top, sizes.fieldWidth, sizes.rowHeight});
        layout.options.push_back({optionLeft, top, sizes.optionWidth, sizes.rowHeight});
        top += sizes.rowHeight + kRowGap;
    }
    const int rowsRight = optionLeft + sizes.optionWidth;
    const int buttonsWidth = 3 * sizes.buttonWidth + 2 * kButtonGap;
    // Where the three buttons are wider than the rows, they set the right edge, which keeps
    // buttonsLeft from falling below kMargin.
    const int right = std::max(rowsRight, kMargin + buttonsWidth);
    // The loop leaves top one kRowGap below the last row, so that gap comes off first: 4 rows of
    // 300 end at 240 + 4 * 390 = 1800, and the buttons start at 1800 - 90 + 240 = 1950.
    const int buttonsTop = top - kRowGap + kButtonsBelowRows;
    const int buttonsLeft = right - buttonsWidth;
    layout.calculate = {buttonsLeft, buttonsTop, sizes.buttonWidth, sizes.buttonHeight};
    layout.save = {layout.calculate.Right() + kButtonGap, buttonsTop, sizes.buttonWidth, sizes.buttonHeight};
    layout.cancel = {layout.save.Right() + kButtonGap, buttonsTop, sizes.buttonWidth, sizes.buttonHeight};
    layout.width = right + kMargin;
    layout.height = buttonsTop + sizes.buttonHeight + kMargin;
    return layout;
}

}  // namespace flarecal
