#pragma once
// A Canvas that writes an SVG document, so that result pages can be produced without a window
// system (the command-line front end, and anyone checking a drawing by eye). Twips map to
// pixels at a fixed number of twips per pixel; a coordinate falls in the pixel the screen puts
// it in (ToPixel), and curves keep their points at full precision. "Courier New" is rendered in Liberation Mono and every other font in
// Liberation Sans, whose metrics match; text widths come from their character widths.

#include <ostream>
#include <string>

#include "window/canvas.h"

namespace flarecal {

/// `text` (its TextCharacters) as SVG character data or attribute value: markup characters and
/// characters above 127 as references, control characters as blanks.
std::string SvgEscaped(std::string_view text);

/// The advance width of `characters` set in Liberation Sans (or Arial) at `size`, in the unit of
/// `size`.
double SansTextWidth(std::u32string_view characters, double size);

class SvgCanvas : public Canvas {
public:
    /// A surface of `width` by `height` twips, `twipsPerPixel` twips to a pixel (15 at 96 dpi).
    SvgCanvas(int width, int height, int twipsPerPixel = 15);

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void Clear(Rgb background) override;
    void Line(double x1, double y1, double x2, double y2, Rgb colour, LineStyle style) override;
    void Dot(double x, double y, Rgb colour) override;
    /// A path through the points as they are, to four decimals of a pixel.
    void Curve(std::span<const Point> points, Rgb colour) override;
    void Rect(double x1, double y1, double x2, double y2, Rgb colour, bool filled) override;
    void Text(double x, double y, std::string_view text, const Font &font, Rgb colour) override;
    double TextWidth(std::string_view text, const Font &font) const override;
    double TextHeight(const Font &font) const override;

    /// The complete SVG document of what has been drawn since the last Clear.
    std::string Document() const;
    void WriteTo(std::ostream &out) const { out << Document(); }

private:
    double Pixel(double twips) const;
    std::string Fine(double twips) const;

    int m_width;
    int m_height;
    int m_twipsPerPixel;
    std::string m_body;
};

}  // namespace flarecal
