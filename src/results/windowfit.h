#pragma once
// The size a window of a result page opens at: the page at its own size when the screen has
// the room, else the page scaled down evenly until the window fits, never below a size where
// its text can still be read.

namespace flarecal {

struct WindowSize {
    int width = 0, height = 0;
};

struct WindowFit {
    WindowSize size;     ///< the size it opens at
    WindowSize minimum;  ///< the smallest it can be made
};

/// The smallest scale of a page whose texts stay readable: 8.25-point text at 6 points.
inline constexpr double kReadableScale = 0.75;

/// A window whose page takes `page` pixels and whose menus and frame take `extra` more, on a
/// screen whose free room is `room` pixels: the page scaled by the largest factor up to 1 at
/// which the window fits, and as minimum the page at kReadableScale (or the size it opens at,
/// when that is smaller: a screen too small for readable text still shows it all).
WindowFit FitWindow(WindowSize page, WindowSize extra, WindowSize room);

}  // namespace flarecal
