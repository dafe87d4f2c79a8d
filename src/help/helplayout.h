#pragma once
// Where the help window's controls stand, and how a printed help sheet goes onto paper that is
// too short for it.

#include <array>
#include <vector>

#include "help/helpprint.h"
#include "window/twiprect.h"

namespace flarecal {

struct HelpWindowLayout {
    int width = 0;   ///< of the client area, in twips
    int height = 0;
    std::array<TwipRect, 4> buttons;  ///< cmdPrevious, cmdNext, cmdPrint, cmdExit
};

/// The 9600 x 7200 twip client area (the window manager adds its own frame around it, so the
/// page keeps its full size), and the four buttons of `buttonWidth` by `buttonHeight` side by
/// side, 120 apart, the row centred with its top at 6120.
HelpWindowLayout LayoutHelpWindow(int buttonWidth, int buttonHeight);

/// `sheet` as printer pages of at most `linesPerPage` lines: the sheet itself when it fits, which
/// on A4 or letter paper it does, else its lines carried on over further pages, so that no
/// line falls off the bottom of the paper.
std::vector<HelpPrintSheet> HelpSheetPages(const HelpPrintSheet &sheet, int linesPerPage);

}  // namespace flarecal
