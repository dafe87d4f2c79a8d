#pragma once
// Which pixels the one-pixel drawing primitives of a page cover. Pages are drawn in twips and
// shown in whole pixels, so every primitive first lands on the pixel grid; deciding the pixels
// here keeps the painted result exact and the same on every surface.

#include <vector>

#include "window/canvas.h"

namespace flarecal {

/// A block of whole pixels: columns x to x + width - 1 of rows y to y + height - 1.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect &, const PixelRect &) = default;
};

/// The pixel boundary nearest to `twips`: 1500 twips at 15 twips per pixel is pixel 100, and so
/// are 1493 and 1507.
int ToPixel(double twips, double twipsPerPixel);

/// The pixels of a one-pixel line from pixel (x1, y1) towards (x2, y2). The start pixel belongs to
/// the line and the end pixel does not, so consecutive segments of a curve set each joint once and
/// a line of no length sets nothing. Dotted lines run 3 pixels on and 3 off, dash-dot lines 9 on,
/// 6 off, 3 on, 6 off, counted from the start of each line. Neighbouring pixels are merged into
/// blocks along the line's main direction.
std::vector<PixelRect> LinePixels(int x1, int y1, int x2, int y2, LineStyle style);

/// The pixels of a line `width` pixels thick along a row (y1 == y2) or a column (x1 == x2), on a
/// surface finer than the drawing's pixels: as LinePixels with every pixel of the drawing a
/// `width` by `width` block, the pattern of dotted and dash-dot lines counted in `unit` pixels.
/// With width 1 and unit 1 the pixels are those of LinePixels.
std::vector<PixelRect> AxisLinePixels(int x1, int y1, int x2, int y2, int width, double unit, LineStyle style);

/// The rectangle with corners (x1, y1) and (x2, y2), both corners included: every pixel of it when
/// `filled`, else its border (the pixels four lines around it would set), `width` pixels thick;
/// the corners' pixels are `width` by `width` blocks.
std::vector<PixelRect> RectPixels(int x1, int y1, int x2, int y2, bool filled, int width = 1);

}  // namespace flarecal
