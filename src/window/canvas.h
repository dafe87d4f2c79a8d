#pragma once
// The drawing surface that charts, the schematic diagram, the printed page and the help pages
// draw on. Coordinates are in twips (1/1440 inch); colours come from the standard 16-colour
// palette. The Qt layer paints it with QPainter; tests record the calls.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace flarecal {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

/// The standard 16-colour palette, by the names the drawings use.
namespace palette {
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb Blue{0, 0, 128};          ///< dark blue, colour 1
inline constexpr Rgb Green{0, 128, 0};         ///< colour 2
inline constexpr Rgb DarkGrey{128, 128, 128};  ///< colour 8
inline constexpr Rgb LightGrey{192, 192, 192}; ///< colour 7
inline constexpr Rgb LightRed{255, 0, 0};      ///< colour 12
inline constexpr Rgb LightCyan{0, 255, 255};   ///< colour 11
inline constexpr Rgb White{255, 255, 255};     ///< colour 15
inline constexpr Rgb PageBackground{255, 255, 224};
}  // namespace palette

enum class LineStyle { Solid, Dot, DashDot };

/// A point of a drawing, in twips.
struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

struct Font {
    std::string name;   ///< "MS Sans Serif" or "Courier New"; the Qt layer maps them to installed fonts
    double points = 8.25;
    bool bold = false;
    friend bool operator==(const Font &, const Font &) = default;
};

inline Font SansFont() { return {"MS Sans Serif", 8.25, false}; }
inline Font CourierFont(double points = 9.75) { return {"Courier New", points, false}; }

class Canvas {
public:
    virtual ~Canvas() = default;

    /// Width and height of the surface in twips.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    /// Fills the whole surface with `background`.
    virtual void Clear(Rgb background) = 0;
    /// A one-pixel line from (x1, y1) towards (x2, y2); the end point is not part of it.
    virtual void Line(double x1, double y1, double x2, double y2, Rgb colour, LineStyle style = LineStyle::Solid) = 0;
    /// One pixel at (x, y).
    virtual void Dot(double x, double y, Rgb colour) = 0;
    /// A curve through `points`: a solid line from each point to the next. A surface that can
    /// draw finer than its pixels draws it as one smooth path; this default draws the lines.
    virtual void Curve(std::span<const Point> points, Rgb colour)
    {
        for (std::size_t i = 1; i < points.size(); ++i) {
            Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour, LineStyle::Solid);
        }
    }
    /// The rectangle with corners (x1, y1) and (x2, y2), filled or as an outline.
    virtual void Rect(double x1, double y1, double x2, double y2, Rgb colour, bool filled) = 0;
    /// `text` with its top-left corner at (x, y).
    virtual void Text(double x, double y, std::string_view text, const Font &font, Rgb colour) = 0;
    /// Width and height of `text` in `font`, in twips.
    virtual double TextWidth(std::string_view text, const Font &font) const = 0;
    virtual double TextHeight(const Font &font) const = 0;
};

}  // namespace flarecal
