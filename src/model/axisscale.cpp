/*
 * Picks the step and the number of divisions from the range, then fits bottom and top to that
 * step, moving either out by one step where its 5 % margin is short.
 */
#include "model/axisscale.h"

#include <cmath>

#include "model/checked.h"

namespace flarecal {

double Log10(double y) { return checked::Ln(y) / std::log(10.0); }

AxisLimits AxisScale(double maximum, double minimum)
{
    AxisLimits axis;
    if (maximum <= 0) {
        maximum = 0;
    }
    if (minimum >= 0) {
        minimum = 0;
        axis.bottom = 0;
    }
    double range = maximum - minimum;
    if (range == 0) {
        range = 0.9;
    }
    const double e = std::floor(Log10(range) - 1);
    const double scale = std::pow(10.0, e);
    static constexpr double kSteps[] = {2, 5, 10, 20, 50, 100};
    double step = 0;
    int n = 0;
    // The range is 10 to under 100 times scale, so the search ends by 6 * 20 = 120 > 105. A range
    // of 4.9 gives 6 steps of 1.
    for (const double candidate : kSteps) {
        for (int divisions = 5; divisions <= 10 && n == 0; ++divisions) {
            if (divisions * candidate * scale > 1.05 * range) {
                step = candidate * scale;
                n = divisions;
            }
        }
        if (n != 0) {
            break;
        }
    }
    if (minimum != 0) {
        axis.bottom = -(std::floor(-minimum / step) + 1) * step;
    }
    if (axis.bottom > 1.05 * minimum) {
        axis.bottom -= step;
    }
    axis.top = axis.bottom + n * step;
    // For (3, -1.96) the bottom moves from -2 to -3, so the top of 3 falls short of 3.15 and
    // becomes 4, while divisions stays 6.
    if (axis.top < 1.05 * maximum) {
        axis.top += step;
    }
    axis.step = step;
    axis.divisions = n;
    axis.maximum = maximum;
    axis.minimum = minimum;
    return axis;
}

}  // namespace flarecal
