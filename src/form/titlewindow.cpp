/*
 * Keeps the state of the title window and computes its layout without touching a widget. The state
 * starts as a busy title screen; TimerFired turns it into the About box, after which ShowAbout and
 * Ok switch only its visibility. LayoutTitleWindow depends on nothing but the measured sizes it is
 * given.
 */
#include "form/titlewindow.h"

#include <algorithm>
#include <utility>

namespace flarecal {
namespace {

constexpr int kMargin = 240;
constexpr int kColumnGap = 240;
constexpr int kTextPadRight = 210;
constexpr int kTextPadBottom = 210;
constexpr int kBeyondText = 30;

}  // namespace

std::string IdentificationText()
{
    return "Flarecal Horn Loudspeaker Calculator\n"
           "Version " FLARECAL_VERSION "\n"
           "\n"
           "Throat impedance, SPL at 1 m, electrical impedance\n"
           "and cone displacement of horn-loaded loudspeakers\n"
           "from 10 Hz to 20 kHz.\n"
           "\n"
           "Conical, exponential, hyperbolic-exponential and\n"
           "tractrix horns, throat and rear chambers.";
}

TitleWindow::TitleWindow(std::function<void()> showMainWindow) : m_showMainWindow(std::move(showMainWindow)) {}

void TitleWindow::TimerFired()
{
    if (!m_timerRunning) {
        return;
    }
    // Cleared before the callback, so a second call made while the main window is being shown
    // returns at once.
    m_timerRunning = false;
    if (m_showMainWindow) {
        m_showMainWindow();
    }
    m_visible = false;
    m_busyPointer = false;
    m_white = true;
    m_caption = "About Flarecal";
    m_okVisible = true;
}

void TitleWindow::ShowAbout() { m_visible = true; }

bool TitleWindow::Ok()
{
    if (!m_okVisible) {
        return false;
    }
    m_visible = false;
    return true;
}

TitleLayout LayoutTitleWindow(const TitleSizes &sizes)
{
    TitleLayout layout;
    // The wider of logo and button sets the column, and the narrower is centred in it. A logo of
    // 1440 and a button of 1200 put the logo at 240, OK at 360 and the heading at 1920.
    const int column = std::max(sizes.logoSize, sizes.buttonWidth);
    layout.logo = {kMargin + (column - sizes.logoSize) / 2, kMargin, sizes.logoSize, sizes.logoSize};
    const int right = kMargin + column + kColumnGap;
    layout.heading = {right, kMargin, sizes.headingWidth, sizes.headingHeight};
    layout.text = {right, layout.heading.Bottom(), sizes.textWidth + kTextPadRight, sizes.textHeight + kTextPadBottom};
    // OK stands level with the last line of the text, or lower when the text is short.
    const int okTop = std::max(layout.logo.Bottom() + kColumnGap, layout.text.Bottom() - kTextPadBottom - sizes.buttonHeight);
    layout.ok = {kMargin + (column - sizes.buttonWidth) / 2, okTop, sizes.buttonWidth, sizes.buttonHeight};
    layout.width = std::max(layout.text.Right(), layout.heading.Right()) + kBeyondText;
    // The window must hold whichever reaches lower, the text label or OK, which gets the same
    // blank below it as the text.
    layout.height = std::max(layout.text.Bottom(), layout.ok.Bottom() + kTextPadBottom) + kBeyondText;
    return layout;
}

}  // namespace flarecal
