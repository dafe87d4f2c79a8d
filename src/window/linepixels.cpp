/*
 * Turns lines and rectangles given in whole pixels into lists of blocks to fill. Both line
 * functions walk from the start one step at a time, ask PatternOn whether that step is set, and
 * then grow the last block or begin a new one; a gap in the pattern ends the current block.
 * Nothing is kept between calls, so the pattern begins afresh with each line.
 */
#include "window/linepixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

namespace flarecal {
namespace {

constexpr int kDot[] = {3, 3};
constexpr int kDashDot[] = {9, 6, 3, 6};

// Whether the pixel `step` pixels from the start of a line is set; the pattern alternates on
// and off runs, starting with an on run.
bool PatternOn(LineStyle style, long long step)
{
    std::span<const int> runs;
    switch (style) {
    case LineStyle::Solid:
        return true;
    case LineStyle::Dot:
        runs = kDot;
        break;
    case LineStyle::DashDot:
        runs = kDashDot;
        break;
    }
    int period = 0;
    for (const int run : runs) {
        period += run;
    }
    // For dash-dot the period is 24: step 16 passes the runs of 9 and 6 and has 1 left, which
    // falls in the run at index 2, an even index and so on.
    long long position = step % period;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (position < runs[i]) {
            return i % 2 == 0;
        }
        position -= runs[i];
    }
    return false;
}

// The minor coordinate of step `i` of a line that advances `minor` over `major` steps, rounded
// to the nearest pixel (halves away from the start), in exact integer arithmetic.
long long MinorOffset(long long i, long long minor, long long major)
{
    // Adding major before the division rounds to nearest: minor 1 over major 2 gives (2 + 2) / 4 =
    // 1 at step 1. The caller's loop does not run for zero steps, so major is positive here.
    return (2 * i * minor + major) / (2 * major);
}

}  // namespace

int ToPixel(double twips, double twipsPerPixel)
{
    return static_cast<int>(std::floor(twips / twipsPerPixel + 0.5));
}

std::vector<PixelRect> LinePixels(int x1, int y1, int x2, int y2, LineStyle style)
{
    std::vector<PixelRect> blocks;
    // Widened before subtracting, so that coordinates far apart cannot overflow int.
    const long long dx = std::llabs(static_cast<long long>(x2) - x1);
    const long long dy = std::llabs(static_cast<long long>(y2) - y1);
    const int sx = x2 >= x1 ? 1 : -1;
    const int sy = y2 >= y1 ? 1 : -1;
    const bool xMajor = dx >= dy;
    const long long steps = xMajor ? dx : dy;
    bool extending = false;
    for (long long i = 0; i < steps; ++i) {
        if (!PatternOn(style, i)) {
            extending = false;
            continue;
        }
        const long long minorStep = xMajor ? MinorOffset(i, dy, dx) : MinorOffset(i, dx, dy);
        const int x = static_cast<int>(x1 + sx * (xMajor ? i : minorStep));
        const int y = static_cast<int>(y1 + sy * (xMajor ? minorStep : i));
        PixelRect *last = blocks.empty() ? nullptr : &blocks.back();
        if (extending && xMajor && last->y == y) {
            // Going left, the new pixel becomes the block's left edge; going right, the minimum
            // leaves x alone. The width grows either way.
            last->x = std::min(last->x, x);
            ++last->width;
        } else if (extending && !xMajor && last->x == x) {
            last->y = std::min(last->y, y);
            ++last->height;
        } else {
            blocks.push_back({x, y, 1, 1});
        }
        extending = true;
    }
    return blocks;
}

std::vector<PixelRect> AxisLinePixels(int x1, int y1, int x2, int y2, int width, double unit, LineStyle style)
{
    std::vector<PixelRect> blocks;
    const bool horizontal = y1 == y2;
    const int from = horizontal ? x1 : y1;
    const int to = horizontal ? x2 : y2;
    const int across = horizontal ? y1 : x1;
    width = std::max(width, 1);
    // Written as a negation so that NaN is replaced too, not just zero and negative units.
    if (!(unit > 0)) {
        unit = 1;
    }
    const long long length = std::llabs(static_cast<long long>(to) - from);
    // A line going back covers the drawing pixels before its start, each `width` wide, so its
    // first pixel here is the last of the start's block.
    const bool forward = to >= from;
    bool extending = false;
    for (long long j = 0; j < length; ++j) {
        // With unit 2.5, the first dot covers j = 0 to 7, since 7 / 2.5 floors to step 2 and 8 /
        // 2.5 to step 3, which is off.
        if (!PatternOn(style, static_cast<long long>(std::floor(static_cast<double>(j) / unit)))) {
            extending = false;
            continue;
        }
        const int along = static_cast<int>(forward ? from + j : from + width - 1 - j);
        if (extending) {
            PixelRect &last = blocks.back();
            if (horizontal) {
                last.x = std::min(last.x, along);
                ++last.width;
            } else {
                last.y = std::min(last.y, along);
                ++last.height;
            }
        } else if (horizontal) {
            blocks.push_back({along, across, 1, width});
        } else {
            blocks.push_back({across, along, width, 1});
        }
        extending = true;
    }
    return blocks;
}

std::vector<PixelRect> RectPixels(int x1, int y1, int x2, int y2, bool filled, int width)
{
    width = std::max(width, 1);
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    const int w = std::abs(x2 - x1) + width;
    const int h = std::abs(y2 - y1) + width;
    // With no interior left, the border is the whole rectangle; the side strips below would
    // otherwise get a zero or negative height.
    if (filled || w <= 2 * width || h <= 2 * width) {
        return {{left, top, w, h}};
    }
    // The side strips leave out the top and bottom rows, so no pixel is covered twice.
    return {{left, top, w, width},
            {left, top + h - width, w, width},
            {left, top + width, width, h - 2 * width},
            {left + w - width, top + width, width, h - 2 * width}};
}

}  // namespace flarecal
