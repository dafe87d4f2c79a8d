#pragma once
// The decimal logarithm of the model and the charts, and the 1-2-5 vertical axis scaling of the
// acoustical impedance, electrical impedance and displacement charts.

namespace flarecal {

/// ln(y) / ln(10); CalculationError for y <= 0.
double Log10(double y);

struct AxisLimits {
    double top = 0;
    double bottom = 0;
    double step = 0;
    int divisions = 0;   ///< n: (top - bottom) / step before step 9 may add one more
    double maximum = 0;  ///< the maximum as adjusted (raised to 0 when it was not positive)
    double minimum = 0;  ///< the minimum as adjusted (lowered to 0 when it was not negative)
};

/// A round grid for values between `minimum` and `maximum`: a step of 2, 5, 10, 20, 50 or 100
/// times a power of ten in 5 to 10 divisions covering 105 % of the range, with the bottom on a
/// grid line below the minimum and the top at least 5 % above the maximum.
/// Examples: (3.7, -1.2) -> top 4, bottom -2, step 1; (0, 0) -> 1.0, 0, 0.1.
AxisLimits AxisScale(double maximum, double minimum);

}  // namespace flarecal
