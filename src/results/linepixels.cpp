#include "results/linepixels.h"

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
    // For a dash-dot line the period is 24, so step 40 falls on position 16. Taking off the runs 9
    // and 6 leaves 1, which lies in the third run (index 2), an on run.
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
    // Adding half the divisor before dividing does the rounding: step 1 of a line rising 1 over 2
    // gives (2 + 2) / 4 = 1. `major` must not be 0, and no argument may be negative, since
    // division truncates towards zero.
    return (2 * i * minor + major) / (2 * major);
}

}  // namespace

int ToPixel(double twips, double twipsPerPixel)
{
    // Halves go up on both sides of zero, so -1.5 becomes -1 where std::round would give -2; the
    // grid stays even across the origin.
    return static_cast<int>(std::floor(twips / twipsPerPixel + 0.5));
}

std::vector<PixelRect> LinePixels(int x1, int y1, int x2, int y2, LineStyle style)
{
    std::vector<PixelRect> blocks;
    // Widened before subtracting, so that coordinates far apart cannot overflow an int.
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
        // A line from (0, 0) to (4, 1) has the minor offsets 0, 0, 1, 1 and gives two blocks of 2
        // by 1, at (0, 0) and (2, 1). While `extending` is set there is a last block to look at.
        if (extending && xMajor && last->y == y) {
            // On a line running left the block grows at its left edge, so x moves back while the
            // width still goes up by one.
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

std::vector<PixelRect> RectPixels(int x1, int y1, int x2, int y2, bool filled)
{
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    const int width = std::abs(x2 - x1) + 1;
    const int height = std::abs(y2 - y1) + 1;
    if (filled || width <= 2 || height <= 2) {
        return {{left, top, width, height}};
    }
    return {{left, top, width, 1},
            {left, top + height - 1, width, 1},
            {left, top + 1, 1, height - 2},
            {left + width - 1, top + 1, 1, height - 2}};
}

}  // namespace flarecal
