/*
 * Turns drawing calls into SVG elements appended to one string, m_body, which Clear restarts and
 * Document wraps in the opening and closing tags. Lines, dots and rectangles are snapped to whole
 * pixels through Pixel, while curves and text keep fractions of a pixel. Measuring and writing
 * text both decode it with TextCharacters, so a width counts the same characters that end up in
 * the document. The widths come from constants here, so no font needs to be installed.
 */
#include "window/svgcanvas.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cmath>

#include "window/text.h"
#include "window/linepixels.h"

namespace flarecal {
namespace {

// Advance widths of Liberation Sans (and Arial) for the characters 32 to 126, in 1/1000 em.
constexpr std::array<int, 95> kSansWidths = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 0 to ?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // @ to O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // P to _
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // ` to o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584,       // p to ~
};
constexpr int kSansDefaultWidth = 556;
constexpr double kMonoWidth = 0.6;       // Liberation Mono advance, em
constexpr double kSansHeight = 1.15;     // line height, em
constexpr double kMonoHeight = 1.133;
constexpr double kSansAscent = 0.905;
constexpr double kMonoAscent = 0.833;

bool IsMono(const Font &font) { return font.name == "Courier New"; }

double EmTwips(const Font &font) { return font.points * 20; }  // 20 twips to a point

std::string Number(double value, int decimals = 2)
{
    char buffer[32];
    // to_chars writes a period as the decimal sign whatever the locale, which SVG numbers require.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    // 12.50 -> 12.5, 3.00 -> 3
    while (text.back() == '0') {
        // The decimal point is what ends this loop, so decimals must be at least 1: 100.00 shrinks
        // to "100." and then to "100", but without a point 100 would shrink to 1.
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    // A small negative value such as -0.001 is rounded to "-0.00" and trimmed to "-0", which is
    // written as plain 0.
    return text == "-0" ? "0" : text;
}

std::string Colour(Rgb c)
{
    return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

}  // namespace

std::string SvgEscaped(std::string_view text)
{
    std::string out;
    // Decoding comes first so that a character of several bytes yields one reference, not one for
    // each byte.
    for (const char32_t c : TextCharacters(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (c >= 128) {
                // A numeric reference keeps the output pure ASCII; character 233 becomes "&#233;".
                out += "&#" + std::to_string(static_cast<std::uint32_t>(c)) + ";";
            } else if (c < 32) {
                // XML 1.0 forbids most control characters even as references, so a blank takes
                // their place.
                out += ' ';
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// A twipsPerPixel of zero or less falls back to 15, which keeps the divisions by it in the other
// methods valid.
SvgCanvas::SvgCanvas(int width, int height, int twipsPerPixel)
    : m_width(width), m_height(height), m_twipsPerPixel(twipsPerPixel > 0 ? twipsPerPixel : 15)
{
}

// The pixel a screen page puts `twips` in (ToPixel), so that grid and frame fall where it shows them.
double SvgCanvas::Pixel(double twips) const { return ToPixel(twips, m_twipsPerPixel); }

void SvgCanvas::Curve(std::span<const Point> points, Rgb colour)
{
    // Fewer than two points make no segment, so nothing is written; the check also protects the
    // access to points[0] below.
    if (points.size() < 2) {
        return;
    }
    // A vector drawing keeps the curve's own points, not the pixels a screen would set; the
    // path runs through the middle of the pixel each point starts, as a one-pixel line does.
    const auto at = [this](Point p) { return Fine(p.x) + "," + Fine(p.y); };
    std::string path = "M" + at(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) {
        path += " L" + at(points[i]);
    }
    m_body += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + Colour(colour) +
              "\" stroke-width=\"1\" stroke-linejoin=\"round\" shape-rendering=\"geometricPrecision\"/>\n";
}

std::string SvgCanvas::Fine(double twips) const
{
    // The half pixel is added without rounding to a pixel first: at 15 twips a pixel, 100 twips
    // give 6.6667 + 0.5, written as 7.1667.
    return Number(twips / m_twipsPerPixel + 0.5, 4);
}

void SvgCanvas::Clear(Rgb background)
{
    // Assigns rather than appends, which discards everything drawn so far. SVG paints in document
    // order, so the background has to come first to lie beneath the rest.
    m_body = "<rect x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"" + Colour(background) + "\" stroke=\"none\"/>\n";
}

void SvgCanvas::Line(double x1, double y1, double x2, double y2, Rgb colour, LineStyle style)
{
    // Through the pixel centres, so a one-pixel line covers exactly its pixels.
    m_body += "<line x1=\"" + Number(Pixel(x1) + 0.5) + "\" y1=\"" + Number(Pixel(y1) + 0.5) + "\" x2=\"" +
              Number(Pixel(x2) + 0.5) + "\" y2=\"" + Number(Pixel(y2) + 0.5) + "\" stroke=\"" + Colour(colour) +
              "\" stroke-width=\"1\"";
    // The line element is still open here, so the dash attribute can be added before the closing
    // "/>". Dot repeats every 3 pixels, DashDot every 16; any other style stays solid.
    if (style == LineStyle::Dot) {
        m_body += " stroke-dasharray=\"1,2\"";
    } else if (style == LineStyle::DashDot) {
        m_body += " stroke-dasharray=\"8,3,2,3\"";
    }
    m_body += "/>\n";
}

void SvgCanvas::Dot(double x, double y, Rgb colour)
{
    // No half pixel is added, unlike in Line: a filled square starts at the pixel's edge, while a
    // stroke is centred on its path.
    m_body += "<rect x=\"" + Number(Pixel(x)) + "\" y=\"" + Number(Pixel(y)) + "\" width=\"1\" height=\"1\" fill=\"" +
              Colour(colour) + "\" stroke=\"none\"/>\n";
}

void SvgCanvas::Rect(double x1, double y1, double x2, double y2, Rgb colour, bool filled)
{
    // The corners may come in any order, but SVG does not accept a negative width or height, so
    // they are sorted first.
    const double left = Pixel(std::min(x1, x2));
    const double top = Pixel(std::min(y1, y2));
    const double right = Pixel(std::max(x1, x2));
    const double bottom = Pixel(std::max(y1, y2));
    if (filled) {
        // Both corners included, like the outline.
        m_body += "<rect x=\"" + Number(left) + "\" y=\"" + Number(top) + "\" width=\"" + Number(right - left + 1) +
                  "\" height=\"" + Number(bottom - top + 1) + "\" fill=\"" + Colour(colour) + "\" stroke=\"none\"/>\n";
    } else {
        // From pixel 10 to pixel 20 the path starts at 10.5 and is 10 wide; its one-pixel stroke
        // then covers pixels 10 to 20, the same 11 as the filled form.
        m_body += "<rect x=\"" + Number(left + 0.5) + "\" y=\"" + Number(top + 0.5) + "\" width=\"" +
                  Number(right - left) + "\" height=\"" + Number(bottom - top) + "\" fill=\"none\" stroke=\"" +
                  Colour(colour) + "\" stroke-width=\"1\"/>\n";
    }
}

void SvgCanvas::Text(double x, double y, std::string_view text, const Font &font, Rgb colour)
{
    // Renderers collapse leading blanks; move the text by their width instead.
    const std::size_t lead = text.find_first_not_of(' ');
    // Text that is empty or all blanks has nothing to show and adds no element.
    if (lead == std::string_view::npos) {
        return;
    }
    // Must run before the prefix is removed, since it measures the very blanks that are about to
    // be dropped.
    x += TextWidth(text.substr(0, lead), font);
    text.remove_prefix(lead);
    // SVG places text by its baseline, while y is the top of the line. For 10 point sans the em is
    // 200 twips and the ascent 181, so at 15 twips a pixel the baseline lies 12.07 pixels below y.
    const double ascent = (IsMono(font) ? kMonoAscent : kSansAscent) * EmTwips(font);
    m_body += "<text x=\"" + Number(x / m_twipsPerPixel) + "\" y=\"" + Number((y + ascent) / m_twipsPerPixel) +
              "\" font-family=\"" + (IsMono(font) ? "Liberation Mono" : "Liberation Sans") + "\" font-size=\"" +
              Number(EmTwips(font) / m_twipsPerPixel) + "\"" + (font.bold ? " font-weight=\"bold\"" : "") +
              " fill=\"" + Colour(colour) + "\" xml:space=\"preserve\">" + SvgEscaped(text) + "</text>\n";
}

double SansTextWidth(std::u32string_view characters, double size)
{
    int units = 0;
    for (const char32_t c : characters) {
        // The range check keeps the index within 0 to 94, the bounds of the table; characters
        // outside it get the default width. "A " counts 667 + 278 = 945 units, which is 189 at
        // size 200.
        units += c >= 32 && c <= 126 ? kSansWidths[c - 32] : kSansDefaultWidth;
    }
    return units / 1000.0 * size;
}

double SvgCanvas::TextWidth(std::string_view text, const Font &font) const
{
    if (IsMono(font)) {
        // Counts decoded characters, not bytes, so a character of several bytes advances once.
        return kMonoWidth * EmTwips(font) * static_cast<double>(TextCharacters(text).size());
    }
    return SansTextWidth(TextCharacters(text), EmTwips(font));
}

double SvgCanvas::TextHeight(const Font &font) const
{
    return (IsMono(font) ? kMonoHeight : kSansHeight) * EmTwips(font);
}

std::string SvgCanvas::Document() const
{
    // The size need not be whole: 1000 twips at 15 a pixel are written as 66.67.
    const double width = static_cast<double>(m_width) / m_twipsPerPixel;
    const double height = static_cast<double>(m_height) / m_twipsPerPixel;
    // The viewBox has the same size as the image, so one unit is one pixel, as the coordinates and
    // stroke widths in the body assume. The crispEdges set here applies to the whole drawing
    // except curves, which override it. The body is left unchanged, so drawing may go on after
    // this call.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
           "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) + "\" shape-rendering=\"crispEdges\">\n" +
           m_body + "</svg>\n";
}

}  // namespace flarecal
