#pragma once
// The Canvas on a QPainter: a page image (QImage) on screen, or the printer.

#include <memory>

#include <QImage>
#include <QPainter>

#include "results/canvas.h"
#include "results/ui/qtsupport.h"

namespace flarecal {

/// Paints in twips on a device measured in pixels. A pixel here is a logical pixel of the device,
/// 1440 / its logical dpi twips (a page from NewPageImage carries the screen's dpi, a printer its
/// resolution). On a high-density page each one is several device pixels, so text comes out at
/// full resolution while lines, dots and rectangles cover the same whole pixels on every screen.
class QtCanvas : public Canvas {
public:
    /// Paints on `device` (a page image or a printer) with a painter of its own.
    explicit QtCanvas(QPaintDevice &device);
    /// Paints with `painter`, which stays the caller's (a print job that starts new pages).
    explicit QtCanvas(QPainter &painter);
    ~QtCanvas() override;

    int Width() const override;
    int Height() const override;
    void Clear(Rgb background) override;
    void Line(double x1, double y1, double x2, double y2, Rgb colour, LineStyle style) override;
    void Dot(double x, double y, Rgb colour) override;
    void Rect(double x1, double y1, double x2, double y2, Rgb colour, bool filled) override;
    void Text(double x, double y, std::string_view text, const Font &font, Rgb colour) override;
    double TextWidth(std::string_view text, const Font &font) const override;
    double TextHeight(const Font &font) const override;

    double TwipsPerPixelX() const { return m_twipsPerPixelX; }
    double TwipsPerPixelY() const { return m_twipsPerPixelY; }

private:
    void Setup();

    std::unique_ptr<QPainter> m_ownPainter;
    QPainter *m_painter;
    double m_twipsPerPixelX = 15;
    double m_twipsPerPixelY = 15;
};

/// A page image `widthTwips` by `heightTwips` for the screen of `metrics`, at its device pixel
/// ratio, filled with the page background RGB(255, 255, 224).
QImage NewPageImage(int widthTwips, int heightTwips, const ScreenMetrics &metrics);
/// The same for the primary screen.
QImage NewPageImage(int widthTwips, int heightTwips);

QColor ToQColor(Rgb colour);

}  // namespace flarecal
