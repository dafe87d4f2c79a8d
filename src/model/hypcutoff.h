#pragma once
// The flare of a hyperbolic-exponential horn S(x) = S1 (cosh(m x) + T sinh(m x))^2 that reaches
// S2 at x = L. The rules derive the cutoff from it and the model builds its profile with it, so
// both use these two functions.

namespace flarecal {

/// The flare constant m (1/cm): e^(m L) is the positive root y of
/// (1 + T) y^2 - 2 sqrt(S2 / S1) y + (1 - T) = 0. CalculationError where it is undefined
/// (T = -1, S1 = 0, L = 0, a negative discriminant or a root that is not positive).
double HypFlareConstant(double S1, double S2, double L, double T);

/// The flare cutoff frequency in Hz, m c / (2 pi), unrounded, with c = `velocity` in cm/s.
double HypCutoff(double S1, double S2, double L, double T, double velocity);

}  // namespace flarecal
