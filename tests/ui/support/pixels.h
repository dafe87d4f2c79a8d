#pragma once
// Counting what a page image shows: the pixels of one colour, for tests that look for a curve.

#include <QImage>

#include "window/canvas.h"

namespace flarecal::test {

/// The number of pixels of `image` in exactly `colour`.
int PixelsIn(const QImage &image, Rgb colour);

}  // namespace flarecal::test
