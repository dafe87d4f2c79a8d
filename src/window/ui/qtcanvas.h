#pragma once
// The Canvas on a QPainter: a page image (QImage) on screen, or the printer.

#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>

#include "window/canvas.h"
#include "window/linepixels.h"
#include "window/ui/qtsupport.h"

namespace flarecal {

/// Paints in twips on a device measured in pixels. A pixel here is a logical pixel of the device,
/// 1440 / its logical dpi twips (a page from NewPageImage carries the screen's dpi, a printer its
/// resolution).
///
/// A drawing's one-pixel lines, dots and rectangles cover whole pixels. Where one pixel of the
/// drawing is more than one pixel of the device (a high-density screen, or a page drawn larger
/// through a ScaledCanvas, `pixelScale` logical pixels to the drawing's pixel), the canvas draws
/// in device pixels instead: rows and columns (grid, frame, the schematic's boxes) become bands
/// of a whole number of device pixels, the same width everywhere also at fractional densities
/// such as 1.25 or 1.5; sloped lines and curves are drawn smooth (antialiased) at the device's
/// full resolution; text is always drawn at full resolution.
class QtCanvas : public Canvas {
public:
    /// Paints on `device` (a page image or a printer) with a painter of its own, one pixel of the
    /// drawing being `pixelScale` logical pixels of the device.
    explicit QtCanvas(QPaintDevice &device, double pixelScale = 1);
    /// Paints with `painter`, which stays the caller's (a print job that starts new pages).
    explicit QtCanvas(QPainter &painter);
    ~QtCanvas() override;

    int Width() const override;
    int Height() const override;
    void Clear(Rgb background) override;
    void Line(double x1, double y1, double x2, double y2, Rgb colour, LineStyle style) override;
    void Dot(double x, double y, Rgb colour) override;
    void Curve(std::span<const Point> points, Rgb colour) override;
    void Rect(double x1, double y1, double x2, double y2, Rgb colour, bool filled) override;
    void Text(double x, double y, std::string_view text, const Font &font, Rgb colour) override;
    double TextWidth(std::string_view text, const Font &font) const override;
    double TextHeight(const Font &font) const override;

    double TwipsPerPixelX() const { return m_twipsPerPixelX; }
    double TwipsPerPixelY() const { return m_twipsPerPixelY; }

    /// True when the canvas draws in device pixels (see the class comment).
    bool Fine() const { return m_fine; }

private:
    void Setup(double pixelScale);
    int DeviceX(double twips) const;
    int DeviceY(double twips) const;
    void Fill(const std::vector<PixelRect> &blocks, const QColor &colour);

    std::unique_ptr<QPainter> m_ownPainter;
    QPainter *m_painter;
    double m_twipsPerPixelX = 15;
    double m_twipsPerPixelY = 15;
    bool m_fine = false;
    double m_ratio = 1;       // device pixels per logical pixel
    double m_lineWidth = 1;   // device pixels per pixel of the drawing
    int m_bandWidth = 1;      // m_lineWidth in whole device pixels
};

/// A page image `widthTwips` by `heightTwips` for the screen of `metrics`, at its device pixel
/// ratio, filled with the page background RGB(255, 255, 224).
QImage NewPageImage(int widthTwips, int heightTwips, const ScreenMetrics &metrics);
/// The same for the primary screen.
QImage NewPageImage(int widthTwips, int heightTwips);

QColor ToQColor(Rgb colour);

}  // namespace flarecal
