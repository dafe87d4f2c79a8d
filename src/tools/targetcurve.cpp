/*
 * Finds the first point at or above a frequency by binary search and, unless it matches exactly,
 * blends it with the point before. An empty curve or lists of unequal length give nothing.
 */
#include "tools/targetcurve.h"

#include <algorithm>
#include <cmath>

namespace flarecal {

std::optional<double> TargetCurve::At(double f) const
{
    if (frequency.empty() || frequency.size() != spl.size() || f < frequency.front() || f > frequency.back()) {
        return std::nullopt;
    }
    const auto above = std::lower_bound(frequency.begin(), frequency.end(), f);
    const auto i = static_cast<std::size_t>(above - frequency.begin());
    if (*above == f || i == 0) {
        return spl[i];
    }
    const double f0 = frequency[i - 1];
    const double f1 = frequency[i];
    // Between points at 100 and 400 Hz, 200 Hz gives t = 0.5.
    const double t = std::log(f / f0) / std::log(f1 / f0);
    return spl[i - 1] + t * (spl[i] - spl[i - 1]);
}

}  // namespace flarecal
