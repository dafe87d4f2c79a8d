#pragma once
// The model's displacement Xd is an rms value, while a driver's Xmax is a peak excursion: a sine
// reaches Xmax when sqrt(2) Xd = Xmax.

#include <cmath>

namespace flarecal {

/// The peak excursion of a sine whose rms displacement is `xdRms`: what Xmax is compared with.
inline double PeakExcursion(double xdRms) { return std::sqrt(2.0) * xdRms; }

}  // namespace flarecal
