#pragma once
// What every window needs from Qt: twips per pixel of the screen, the fonts that stand in for
// the program's font names, placing a window in the middle of the screen, and the single-byte texts
// of the core as QStrings.

#include <QFont>
#include <QPalette>
#include <QRect>

#include "window/canvas.h"
#include "window/twiprect.h"

class QScreen;
class QWidget;

namespace flarecal {

/// Twips per logical pixel (15 at 96 dpi: 1440 / logical dpi) and device pixels per logical pixel.
struct ScreenMetrics {
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
    double devicePixelRatio = 1;

    int PixelsX(double twips) const;
    int PixelsY(double twips) const;
    int TwipsX(double pixels) const;
    int TwipsY(double pixels) const;
    QRect Pixels(const TwipRect &rect) const;
};

/// The size of a command button of the program in twips: 1215 by 375 (81 by 25 pixels at 96 dpi),
/// or what the style needs for `button` when that is larger.
struct ButtonTwips {
    int width = 0, height = 0;
};
ButtonTwips ButtonSize(const QWidget &button, const ScreenMetrics &metrics);

/// The metrics of `screen`, or of the primary screen when it is null.
ScreenMetrics MetricsOf(const QScreen *screen);
/// The metrics of the screen `widget` is on.
ScreenMetrics MetricsOf(const QWidget &widget);

/// The installed font that stands in for `font`: "Courier New" is Liberation Mono (the same
/// character widths), "MS Sans Serif" is Liberation Sans, "Times New Roman" is Liberation Serif;
/// DejaVu fonts are the fall-backs, and any other name is used as it is. Sizes are in points.
QFont QtFont(const Font &font);

/// A light palette whatever the system's theme, with `background` as the window colour: black
/// text on it and on white fields, light grey buttons. The program's windows with a fixed
/// background colour use it, so that a dark theme cannot turn their texts light on that colour.
QPalette FixedPalette(const QColor &background);

/// Moves the top-level `window` to the middle of its screen, centred vertically as if it were
/// `raiseTwips` higher than it is.
void CentreOnScreen(QWidget &window, int raiseTwips = 0);

/// Converts the single-byte texts of the core to and from Qt (ISO 8859-1; to Qt, a name the
/// core keeps in UTF-8 as TextCharacters tells).
QString ToQString(std::string_view text);
std::string FromQString(const QString &text);
/// A name from the file system as the core keeps it: ISO 8859-1 when it can be, UTF-8 otherwise.
std::string FromQStringName(const QString &name);
/// A file's path as a window shows it (chosen or typed) in the system's bytes, the way the core
/// opens files (QFile::encodeName), and such bytes as a window shows them.
std::string SystemFileName(const QString &path);
QString ShownFileName(std::string_view bytes);

}  // namespace flarecal
