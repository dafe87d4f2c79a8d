/*
 * Keeps the page and the focused button of the help window in step: buttons and keys end in Show,
 * which sets both together and reports that a redraw is due.
 */
#include "help/helppager.h"

namespace flarecal {

bool HelpPager::Show(int page, Button focus)
{
    m_page = page;
    m_focus = focus;
    return true;
}

bool HelpPager::Next()
{
    if (!NextEnabled()) {
        return false;
    }
    // On the last page Next turns disabled, so the focus moves to Previous.
    return Show(m_page + 1, m_page + 1 < kHelpPageCount ? Button::Next : Button::Previous);
}

bool HelpPager::Previous()
{
    if (!PreviousEnabled()) {
        return false;
    }
    // From page 2 this leads to page 1, where Previous is disabled, so the focus goes to Next.
    return Show(m_page - 1, m_page - 1 > 1 ? Button::Previous : Button::Next);
}

bool HelpPager::KeyDown(HelpKey key, KeyModifiers modifiers)
{
    const int held = modifiers.Held();
    switch (key) {
    case HelpKey::Home:
        return Show(1, Button::Next);
    case HelpKey::End:
        return Show(kHelpPageCount, Button::Previous);
    case HelpKey::PageUp:
        if (held == 1) {
            return Show(1, Button::Next);
        }
        return held == 0 && Previous();
    case HelpKey::PageDown:
        if (held == 1) {
            return Show(kHelpPageCount, Button::Previous);
        }
        // With two or more modifiers held, PgDn does nothing and asks for no redraw.
        return held == 0 && Next();
    }
    return false;
}

}  // namespace flarecal
