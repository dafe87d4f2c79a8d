#pragma once
// The help window's drawing of one page: a bold title line with the page number, a rule, and the
// page's paragraphs, entries and diagram below it, all above the row of buttons.

#include "window/canvas.h"

namespace flarecal {

/// Geometry of the help window frmHelp, in twips.
namespace helpwindow {
inline constexpr int kWidth = 9600;
inline constexpr int kHeight = 7200;
inline constexpr int kButtonTop = 6120;  ///< top of the Previous, Next, Print and Exit row
inline constexpr int kRuleLeft = 180;
inline constexpr int kRuleRight = 9390;  ///< also where the page number ends
inline constexpr int kRuleTop = 690;
inline constexpr Rgb kBackground = palette::White;
}  // namespace helpwindow

/// The window's proportional font, "MS Sans Serif" 8.25 point; the diagram of page 3 uses
/// "Courier New" of the same size.
Font HelpFont();

/// Clears `canvas` and draws help page `page` (1 to 7) on it. Paragraphs are indented by four
/// spaces, entry names by three, and descriptions start at the page's character column, a column
/// being the width of "0" in the window's font. Highlighted text is green, the rest black.
void DrawHelpPage(Canvas &canvas, int page);

}  // namespace flarecal
