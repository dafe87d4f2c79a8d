#pragma once
// Drawing a page into a PNG file. Painting needs Qt, which flarecal-cli does not link: the one
// command that paints loads the painting module (flarecal-png.so, src/app/cli/png/) when it
// paints, so that every other command starts without Qt. SVG needs nothing but the core.

#include <functional>
#include <string>

#include "window/canvas.h"

namespace flarecal::cli {

/// Draws a page of `width` by `height` twips at 15 twips per pixel with `draw` and encodes it as
/// PNG into `png`. Returns false with `error` set when the painting module cannot be loaded or
/// the page cannot be encoded.
bool PaintPngPage(int width, int height, const std::function<void(Canvas &)> &draw, std::string &png,
                  std::string &error);

/// The painting module's file and its two entry points. The module is built with the program
/// and only a module of the same version is used, as the Canvas it paints on is the program's.
inline constexpr char kPngModuleFile[] = "flarecal-png.so";
inline constexpr char kPngModuleVersionSymbol[] = "flarecal_png_version";
inline constexpr char kPngModulePaintSymbol[] = "flarecal_png_paint";
using PngModuleVersion = const char *();
using PngModulePaint = bool(int width, int height, const std::function<void(Canvas &)> &draw, std::string &png,
                            std::string &error);

}  // namespace flarecal::cli
