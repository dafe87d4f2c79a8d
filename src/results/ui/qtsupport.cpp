/*
 * Converts between twips, 1440 to the inch, and a screen's logical pixels, and turns the program's
 * fonts, colours, strings and window positions into their Qt forms. Measurements go through a
 * ScreenMetrics: MetricsOf takes one from a screen or a widget, and the button sizing and window
 * centring convert with it. Nothing is cached here, so metrics taken on one screen have to be
 * taken again for a window on another.
 */
#include "results/ui/qtsupport.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "results/linepixels.h"

namespace flarecal {

int ScreenMetrics::PixelsX(double twips) const { return ToPixel(twips, twipsPerPixelX); }
int ScreenMetrics::PixelsY(double twips) const { return ToPixel(twips, twipsPerPixelY); }
int ScreenMetrics::TwipsX(double pixels) const { return static_cast<int>(std::lround(pixels * twipsPerPixelX)); }
int ScreenMetrics::TwipsY(double pixels) const { return static_cast<int>(std::lround(pixels * twipsPerPixelY)); }

QRect ScreenMetrics::Pixels(const TwipRect &rect) const
{
    const int left = PixelsX(rect.left);
    const int top = PixelsY(rect.top);
    // Both edges land on the pixel grid, so neighbouring controls keep their distances.
    return {left, top, PixelsX(rect.Right()) - left, PixelsY(rect.Bottom()) - top};
}

ButtonTwips ButtonSize(const QWidget &button, const ScreenMetrics &metrics)
{
    const QSize hint = button.sizeHint();
    // The least size, 1215 by 375 twips, is 81 by 25 pixels at 15 twips per pixel; a long caption
    // or a large font grows the button through its size hint.
    return {std::max(1215, metrics.TwipsX(hint.width())), std::max(375, metrics.TwipsY(hint.height()))};
}

ScreenMetrics MetricsOf(const QScreen *screen)
{
    // No screen given means the primary one, and with no screen at all the default metrics are
    // returned, so the divisions below have a screen to read.
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return {};
    }
    // At 96 logical dpi this gives 1440 / 96 = 15 twips per pixel.
    return {1440.0 / screen->logicalDotsPerInchX(), 1440.0 / screen->logicalDotsPerInchY(), screen->devicePixelRatio()};
}

ScreenMetrics MetricsOf(const QWidget &widget) { return MetricsOf(widget.screen()); }

QFont QtFont(const Font &font)
{
    QFont qfont;
    if (font.name == "Courier New") {
        // Qt tries the families in order; the style hint guides its choice when neither is
        // installed.
        qfont.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
        qfont.setStyleHint(QFont::Monospace);
        qfont.setFixedPitch(true);
    } else if (font.name == "MS Sans Serif") {
        qfont.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        qfont.setStyleHint(QFont::SansSerif);
    } else if (font.name == "Times New Roman") {
        qfont.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
        qfont.setStyleHint(QFont::Serif);
    } else {
        qfont.setFamily(ToQString(font.name));
    }
    qfont.setPointSizeF(font.points);
    qfont.setBold(font.bold);
    return qfont;
}

QPalette FixedPalette(const QColor &background)
{
    // The Fusion style's own palette is light on every system and complete in every role.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette colours = fusion != nullptr ? fusion->standardPalette() : QPalette(Qt::lightGray);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Window, background);
    }
    // The Disabled group keeps the base palette's text colours, so disabled controls can still be
    // told apart.
    colours.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::Active, QPalette::Text, Qt::black);
    colours.setColor(QPalette::Inactive, QPalette::Text, Qt::black);
    return colours;
}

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
    // The raise is subtracted before halving, so it lifts the window by half its amount: 100
    // pixels of raise move it up 50.
    window.move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height() - raise) / 2);
}

QString ToQString(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// Latin-1 ends at U+00FF, so characters beyond it do not survive this conversion.
std::string FromQString(const QString &text) { return text.toLatin1().toStdString(); }

}  // namespace flarecal
