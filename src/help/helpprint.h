#pragma once
// The help pages on paper: 80-column text in a fixed-pitch font, two pages to a sheet. The lines
// are made here; the printer only puts each one at its place.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/canvas.h"

namespace flarecal {

inline constexpr std::size_t kHelpPrintWidth = 80;

/// One printed line: exactly 80 characters, padded with blanks. Tips and highlighted paragraphs
/// are bold on paper, where the screen shows them green.
struct HelpPrintLine {
    std::string text;
    bool bold = false;
    friend bool operator==(const HelpPrintLine &, const HelpPrintLine &) = default;
};

using HelpPrintSheet = std::vector<HelpPrintLine>;

/// What "Print Help" prints: the answer of the option chooser.
enum class HelpPrintExtent { AllPages, CurrentPage };

/// The extent for the option chooser's code ("All pages", "Current page"); nothing when the
/// chooser was cancelled (an empty answer).
std::optional<HelpPrintExtent> HelpPrintExtentFromAnswer(std::string_view answer);

/// The printer font, "Courier New" 10 point.
Font HelpPrintFont();

/// Every line of printed page `page` (1 to 7): a rule of hyphens, the header
/// " FLARECAL HELP - TITLE" ... "Page n of 7 ", another rule, an empty line, the content re-broken
/// into lines of at most 78 characters after one leading blank, and the closing rule.
std::vector<HelpPrintLine> HelpPrintPage(int page);

/// The sheets to print. All pages: pages 1 and 2, 3 and 4, 5 and 6 in pairs and page 7 alone,
/// where the first page of a pair leaves out its closing rule; Current page: `currentPage`
/// alone, closing rule included. Every sheet starts with six empty lines.
std::vector<HelpPrintSheet> HelpPrintSheets(HelpPrintExtent extent, int currentPage);

/// Puts the lines of `sheet` on a printer page, one below the other from the top, in the
/// printer font (bold where marked), with the 80-column block centred across the page.
void DrawHelpSheet(Canvas &canvas, const HelpPrintSheet &sheet);

}  // namespace flarecal
