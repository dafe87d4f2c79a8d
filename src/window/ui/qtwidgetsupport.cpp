// The functions of qtsupport.h that take widgets, apart so that painting needs no Qt Widgets.
#include "window/ui/qtsupport.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace flarecal {

ButtonTwips ButtonSize(const QWidget &button, const ScreenMetrics &metrics)
{
    const QSize hint = button.sizeHint();
    return {std::max(1215, metrics.TwipsX(hint.width())), std::max(375, metrics.TwipsY(hint.height()))};
}

ScreenMetrics MetricsOf(const QWidget &widget) { return MetricsOf(widget.screen()); }

void CentreOnScreen(QWidget &window, int raiseTwips)
{
    const QScreen *screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // Before the window is first shown its frame is not known yet and this centres the client area.
    const QSize size = window.frameGeometry().size();
    const int raise = MetricsOf(screen).PixelsY(raiseTwips);
    window.move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height() - raise) / 2);
}

}  // namespace flarecal
