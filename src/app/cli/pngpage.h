#pragma once
// Drawing a page into a PNG file, where the build has Qt's painting; SVG needs nothing but the core.

#include <functional>
#include <string>

#include "window/canvas.h"

namespace flarecal::cli {

/// Draws a page of `width` by `height` twips at 15 twips per pixel with `draw` and encodes it as
/// PNG into `png`. Returns false with `error` set when PNG output is not built in or fails.
bool PaintPngPage(int width, int height, const std::function<void(Canvas &)> &draw, std::string &png,
                  std::string &error);

}  // namespace flarecal::cli
