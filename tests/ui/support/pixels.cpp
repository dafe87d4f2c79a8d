/*
 * Counts the pixels of an image that match one program colour exactly, after turning that colour
 * into Qt's packed form.
 */
#include "support/pixels.h"

#include "window/ui/qtcanvas.h"

namespace flarecal::test {

int PixelsIn(const QImage &image, Rgb colour)
{
    const QRgb wanted = ToQColor(colour).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == wanted ? 1 : 0;
        }
    }
    return count;
}

}  // namespace flarecal::test
