#pragma once
// The program's logo: a driver at the throat of an exponential horn sending waves out of its mouth.

#include <QPixmap>

namespace flarecal {

/// The logo, `size` logical pixels square, drawn for `devicePixelRatio`; transparent around it.
QPixmap FlarecalLogo(int size, qreal devicePixelRatio = 1.0);

}  // namespace flarecal
