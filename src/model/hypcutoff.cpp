/*
 * Finds the flare as the logarithm of a quadratic's root, then scales it to a frequency.
 */
#include "model/hypcutoff.h"

#include <numbers>

#include "model/checked.h"

namespace flarecal {

double HypFlareConstant(double S1, double S2, double L, double T)
{
    const double a = 1 + T;
    const double b = -checked::Sqrt(checked::Div(4 * S2, S1));
    const double c = 1 - T;
    // S2 = 4 S1 with T = 1 gives u = 2.
    const double u = checked::Div(-b + checked::Sqrt(b * b - 4 * a * c), 2 * a);
    return checked::Div(checked::Ln(u), L);
}

double HypCutoff(double S1, double S2, double L, double T, double velocity)
{
    return checked::Finite(HypFlareConstant(S1, S2, L, T) * velocity / (2 * std::numbers::pi));
}

}  // namespace flarecal
