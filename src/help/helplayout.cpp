/*
 * Centres the help window's row of buttons and cuts a printed help sheet into pages that fit the
 * paper.
 */
#include "help/helplayout.h"

#include <algorithm>

#include "help/helpscreen.h"

namespace flarecal {
namespace {

constexpr int kButtonGap = 120;

}  // namespace

HelpWindowLayout LayoutHelpWindow(int buttonWidth, int buttonHeight)
{
    HelpWindowLayout layout;
    layout.width = helpwindow::kWidth;
    layout.height = helpwindow::kHeight;
    // Buttons 1200 wide make a row of 4 * 1200 + 3 * 120 = 5160, which starts at (9600 - 5160) / 2
    // = 2220.
    const int row = 4 * buttonWidth + 3 * kButtonGap;
    int left = (layout.width - row) / 2;
    for (TwipRect &button : layout.buttons) {
        button = {left, helpwindow::kButtonTop, buttonWidth, buttonHeight};
        left += buttonWidth + kButtonGap;
    }
    return layout;
}

std::vector<HelpPrintSheet> HelpSheetPages(const HelpPrintSheet &sheet, int linesPerPage)
{
    // At least one line per page, or the loop would never advance. With 60 lines per page, 140
    // lines give pages of 60, 60 and 20.
    const auto perPage = static_cast<std::size_t>(std::max(linesPerPage, 1));
    std::vector<HelpPrintSheet> pages;
    for (std::size_t first = 0; first < sheet.size(); first += perPage) {
        const std::size_t last = std::min(sheet.size(), first + perPage);
        pages.emplace_back(sheet.begin() + static_cast<std::ptrdiff_t>(first),
                           sheet.begin() + static_cast<std::ptrdiff_t>(last));
    }
    return pages;
}

}  // namespace flarecal
