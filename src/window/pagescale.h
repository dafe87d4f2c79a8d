#pragma once
// A page drawn at any size. The pages are laid out for the main window's default client area;
// a larger or smaller window draws the same page scaled, with the same proportions and texts,
// the fonts scaled with it, centred in the room there is.

#include <span>

#include "window/canvas.h"

namespace flarecal {

/// Where a page of design twips lands on a surface: scaled by `scale` (the same across and down)
/// and moved by (left, top) surface twips.
struct PageTransform {
    double scale = 1;
    double left = 0;
    double top = 0;

    double SurfaceX(double x) const { return left + scale * x; }
    double SurfaceY(double y) const { return top + scale * y; }
    double PageX(double x) const { return (x - left) / scale; }
    double PageY(double y) const { return (y - top) / scale; }
    bool Identity() const { return scale == 1 && left == 0 && top == 0; }
};

/// The page of `pageWidth` by `pageHeight` twips fitted into a surface of `surfaceWidth` by
/// `surfaceHeight`: the largest scale at which the whole page fits, centred, moved by whole
/// pixels of `pixelTwips`. Within one pixel of the page's own size the scale is exactly 1, so a
/// window at its default size draws its pages exactly as designed. Scale 1 for an empty surface.
PageTransform FitPage(double surfaceWidth, double surfaceHeight, double pageWidth, double pageHeight,
                      double pixelTwips);

/// A page of `pageWidth` by `pageHeight` twips drawn on `surface` through `transform`: every
/// position is mapped, every font is scaled, and text is measured back in page twips, so the
/// drawing code lays the page out as at its own size. Clear fills the whole surface.
class ScaledCanvas : public Canvas {
public:
    ScaledCanvas(Canvas &surface, int pageWidth, int pageHeight, PageTransform transform);

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void Clear(Rgb background) override;
    void Line(double x1, double y1, double x2, double y2, Rgb colour, LineStyle style) override;
    void Dot(double x, double y, Rgb colour) override;
    void Curve(std::span<const Point> points, Rgb colour) override;
    void Rect(double x1, double y1, double x2, double y2, Rgb colour, bool filled) override;
    void Text(double x, double y, std::string_view text, const Font &font, Rgb colour) override;
    double TextWidth(std::string_view text, const Font &font) const override;
    double TextHeight(const Font &font) const override;

    const PageTransform &Transform() const { return m_transform; }

private:
    Font Scaled(const Font &font) const;

    Canvas &m_surface;
    int m_width;
    int m_height;
    PageTransform m_transform;
};

}  // namespace flarecal
