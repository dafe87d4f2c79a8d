#include "app/cli/pngpage.h"

namespace flarecal::cli {

// A build without Qt has no painting into images; SVG pages still work.
bool PaintPngPage(int, int, const std::function<void(Canvas &)> &, std::string &, std::string &error)
{
    error = "PNG output is not built in (built without Qt); write an .svg file instead";
    return false;
}

}  // namespace flarecal::cli
