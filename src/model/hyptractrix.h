#pragma once
// Hyperbolic-exponential and tractrix horns. Neither has a closed-form transfer, so each run
// divides the horn once into short sub-segments (areas on plane cross-sections or on isophase
// spherical caps); every evaluation then carries the mouth load through them with the conical
// or exponential transforms. An infinite hyperbolic-exponential horn has a closed form.

#include <vector>

#include "model/flare.h"

namespace flarecal {

/// Sub-segment i (1..N) runs from area A[i-1] to A[i] (cm², scaled by 2/ANG) over the path
/// length D[i] (cm); A[0] is the throat and A[N] the mouth; D[0] is not used.
struct SubSegmentTable {
    int N = 0;
    std::vector<double> A;
    std::vector<double> D;
};

/// The largest sub-segment count (the count is a 16-bit signed integer).
inline constexpr int kMaxSubSegments = 32767;

/// Sub-segments of a hyperbolic-exponential horn S(x) = S1 (cosh(m x) + T sinh(m x))² from
/// `S1` to `S2` (cm²) over `L` (cm): N = Int(42000 L / c) + 1, at least 100; with `plane`
/// the areas are cross-sections, otherwise spherical caps. `c` in cm/s. CalculationError when
/// N exceeds 32767 or the profile cannot be formed.
SubSegmentTable HyperbolicTable(double S1, double S2, double L, double T, double c, double ANG, bool plane);

/// 100 sub-segments of a tractrix horn with cutoff `F12` (Hz) from `S1` to `S2` (cm²), in equal
/// steps of the real radius, with isophase caps.
SubSegmentTable TractrixTable(double S1, double S2, double F12, double c, double ANG);

/// A finite hyperbolic-exponential horn at wave number `k`: the piston load of the mouth area
/// carried through the table, by exponential transforms when `zeroFlare` (S1 = S2), conical
/// ones otherwise.
Impedance HyperbolicThroat(const SubSegmentTable &table, bool zeroFlare, double k);

/// An infinite hyperbolic-exponential horn of flare parameter `T` and cutoff `fc` at `f` (Hz).
Impedance InfiniteHyperbolic(double T, double fc, double f);

/// The normalised radiation impedance of a pulsating sphere of area `mouthArea` at `k`, the load
/// of a tractrix mouth.
Impedance PulsatingSphere(double mouthArea, double k);

/// A tractrix horn at `k`: a pulsating sphere of the scaled mouth area `mouthArea` (2 S2 / ANG)
/// carried through the table by exponential transforms.
Impedance TractrixThroat(const SubSegmentTable &table, double mouthArea, double k);

}  // namespace flarecal
