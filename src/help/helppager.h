#pragma once
// Paging through the help window: the page shown, which of Previous and Next is enabled, and
// where the focus goes after a move. The window clears and draws the page whenever a move says so.

#include "help/helppages.h"
#include "window/keymodifiers.h"

namespace flarecal {

enum class HelpKey { PageUp, PageDown, Home, End };

class HelpPager {
public:
    enum class Button { Previous, Next };

    /// A newly opened window: page 1, Previous disabled, the focus on Next.
    HelpPager() = default;

    int Page() const { return m_page; }
    bool PreviousEnabled() const { return m_page > 1; }
    bool NextEnabled() const { return m_page < kHelpPageCount; }
    /// The button the last move put the focus on.
    Button Focus() const { return m_focus; }

    /// cmdNext and cmdPrevious. Each returns true when the window must clear and draw Page(); a
    /// disabled button does nothing.
    bool Next();
    bool Previous();

    /// A key seen by the window before its buttons. PgUp and PgDn act as Previous and Next;
    /// with exactly one of Shift, Ctrl and Alt held they go to page 1 and page 7, as Home and End
    /// do. Returns true when the window must clear and draw Page(), also when the page stays the
    /// same (Home on page 1).
    bool KeyDown(HelpKey key, KeyModifiers modifiers);

private:
    bool Show(int page, Button focus);

    int m_page = 1;
    Button m_focus = Button::Next;
};

}  // namespace flarecal
