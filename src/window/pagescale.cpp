/*
 * Fits a fixed-size page into a surface and lets drawing code work in page twips throughout.
 * FitPage chooses one scale and the margins; ScaledCanvas then maps positions forward through that
 * transform, passes each call to the wrapped canvas, and converts text measurements back. Because
 * one scale serves positions and fonts alike, text keeps its place relative to the lines around
 * it.
 */
#include "window/pagescale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace flarecal {

PageTransform FitPage(double surfaceWidth, double surfaceHeight, double pageWidth, double pageHeight,
                      double pixelTwips)
{
    PageTransform transform;
    // Written as negated comparisons so that NaN is caught as well as zero and negative sizes. The
    // default transform has scale 1, so later divisions by the scale stay valid.
    if (!(surfaceWidth > 0) || !(surfaceHeight > 0) || !(pageWidth > 0) || !(pageHeight > 0) || !(pixelTwips > 0)) {
        return transform;
    }
    // The tighter direction decides. A 9000 by 6000 page on an 18000 by 9000 surface gives min(2,
    // 1.5) = 1.5; the 4500 twips left over across become a left margin of 2250, and the top margin
    // is 0.
    double scale = std::min(surfaceWidth / pageWidth, surfaceHeight / pageHeight);
    // A surface that is the page's size but for the rounding to whole pixels keeps the page as it is.
    if (std::abs(scale - 1) * std::max(pageWidth, pageHeight) < pixelTwips) {
        scale = 1;
    }
    const auto margin = [pixelTwips](double room) {
        // The room can be slightly negative once the scale has been set to 1 on a surface a little
        // too small; the maximum then keeps the page at the edge instead of one pixel outside it.
        return std::max(0.0, std::floor(room / 2 / pixelTwips)) * pixelTwips;
    };
    transform.scale = scale;
    transform.left = margin(surfaceWidth - scale * pageWidth);
    transform.top = margin(surfaceHeight - scale * pageHeight);
    return transform;
}

// The surface is held by reference and must outlive this object. The transform is fixed here, so a
// resized surface needs a new ScaledCanvas.
ScaledCanvas::ScaledCanvas(Canvas &surface, int pageWidth, int pageHeight, PageTransform transform)
    : m_surface(surface), m_width(pageWidth), m_height(pageHeight), m_transform(transform)
{
}

Font ScaledCanvas::Scaled(const Font &font) const
{
    Font scaled = font;
    scaled.points *= m_transform.scale;
    return scaled;
}

void ScaledCanvas::Clear(Rgb background) { m_surface.Clear(background); }

void ScaledCanvas::Line(double x1, double y1, double x2, double y2, Rgb colour, LineStyle style)
{
    const PageTransform &t = m_transform;
    m_surface.Line(t.SurfaceX(x1), t.SurfaceY(y1), t.SurfaceX(x2), t.SurfaceY(y2), colour, style);
}

void ScaledCanvas::Dot(double x, double y, Rgb colour)
{
    m_surface.Dot(m_transform.SurfaceX(x), m_transform.SurfaceY(y), colour);
}

void ScaledCanvas::Curve(std::span<const Point> points, Rgb colour)
{
    std::vector<Point> mapped;
    mapped.reserve(points.size());
    for (const Point &p : points) {
        mapped.push_back({m_transform.SurfaceX(p.x), m_transform.SurfaceY(p.y)});
    }
    m_surface.Curve(mapped, colour);
}

void ScaledCanvas::Rect(double x1, double y1, double x2, double y2, Rgb colour, bool filled)
{
    const PageTransform &t = m_transform;
    m_surface.Rect(t.SurfaceX(x1), t.SurfaceY(y1), t.SurfaceX(x2), t.SurfaceY(y2), colour, filled);
}

void ScaledCanvas::Text(double x, double y, std::string_view text, const Font &font, Rgb colour)
{
    m_surface.Text(m_transform.SurfaceX(x), m_transform.SurfaceY(y), text, Scaled(font), colour);
}

double ScaledCanvas::TextWidth(std::string_view text, const Font &font) const
{
    // Measured with the scaled font, as Text draws it, then divided back so that callers can add
    // the result to page positions.
    return m_surface.TextWidth(text, Scaled(font)) / m_transform.scale;
}

double ScaledCanvas::TextHeight(const Font &font) const
{
    return m_surface.TextHeight(Scaled(font)) / m_transform.scale;
}

}  // namespace flarecal
