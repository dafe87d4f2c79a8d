#pragma once
// The title window frmTitle apart from its widgets: a title screen for three seconds at start-up
// that then turns, once, into the About box of the rest of the session.

#include <functional>
#include <string>

#include "window/twiprect.h"

namespace flarecal {

/// The identification text: the program's title, "Version 1.0" (the project's version) and a few lines about the
/// program, separated by line feeds.
std::string IdentificationText();

class TitleWindow {
public:
    static constexpr int kDelayMs = 3000;
    /// The About box is centred vertically as if it were this much higher, in twips.
    static constexpr int kAboutRaise = 285;

    /// `showMainWindow` is called once, when the title screen's time is up.
    explicit TitleWindow(std::function<void()> showMainWindow);

    bool TimerRunning() const { return m_timerRunning; }
    bool Visible() const { return m_visible; }
    bool BusyPointer() const { return m_busyPointer; }
    /// The window, the heading and the text have a white background (the About box).
    bool White() const { return m_white; }
    bool OkVisible() const { return m_okVisible; }
    const std::string &Caption() const { return m_caption; }
    /// How much higher than it is the window is taken to be when it is centred, in twips.
    int CentringRaise() const { return m_white ? kAboutRaise : 0; }

    /// The delay is over: the timer stops, the main window is shown, the title screen is hidden
    /// and becomes the About box. Only the first call does anything.
    void TimerFired();
    /// Help > About (after the caller has settled a pending field entry).
    void ShowAbout();
    /// OK, Enter or Esc. They hide the About box; the title screen has no OK button yet and
    /// ignores them. Returns whether the window was hidden.
    bool Ok();

private:
    std::function<void()> m_showMainWindow;
    bool m_timerRunning = true;
    bool m_visible = true;
    bool m_busyPointer = true;
    bool m_white = false;
    bool m_okVisible = false;
    std::string m_caption = "Flarecal";
};

/// The sizes the window measures, in twips.
struct TitleSizes {
    int logoSize = 0;  ///< the logo is square
    int headingWidth = 0, headingHeight = 0;
    int textWidth = 0, textHeight = 0;
    int buttonWidth = 0, buttonHeight = 0;
};

struct TitleLayout {
    TwipRect logo, heading, text, ok;
    int width = 0;   ///< of the client area
    int height = 0;
};

/// The logo at the top left with OK centred below it; the heading to the right of the logo and the
/// text label below the heading. The text label keeps a blank of its own to the right of and below
/// its text, and the window ends 30 twips beyond it.
TitleLayout LayoutTitleWindow(const TitleSizes &sizes);

}  // namespace flarecal
