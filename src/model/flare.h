#pragma once
// Normalised acoustical impedances of horn segments and of the piston that loads a mouth. An
// impedance (r, x) is divided by rho·c/S of the cross-section S at which it is taken; since
// adjacent segments share their junction area, it passes unchanged from the mouth of one
// segment to the throat of the next.

namespace flarecal {

struct Impedance {
    double r = 0;  ///< normalised resistance
    double x = 0;  ///< normalised reactance
};

/// (Nr + j Ni) / (Dr + j Di) as (Nr Dr + Ni Di, Ni Dr - Nr Di) / (Dr² + Di²).
/// CalculationError when the denominator vanishes or a part overflows.
Impedance Quotient(double Nr, double Ni, double Dr, double Di);

/// `z` with a negative resistance taken as 0: a passive horn cannot have one, and the few
/// ulps below 0 that round-off leaves where the exact value is 0 must not fail a run.
inline Impedance PassiveThroat(Impedance z)
{
    if (z.r < 0) {
        z.r = 0;
    }
    return z;
}

/// Normalised radiation impedance of a rigid circular piston of `area` (cm²) in an infinite
/// baffle at wave number `k` (1/cm): R = 1 - 2 J1(2ka)/2ka, X = 2 H1(2ka)/2ka, by power series
/// below 2ka = 16 and by the asymptotic forms from there on.
Impedance PistonRadiation(double area, double k);

/// Carries the normalised `load` at the mouth of a conical frustum (throat area `S1s`, mouth
/// area `S2s` in cm², axial length `L` in cm) back to its throat: the exact spherical-wave
/// solution. Equal areas are a CalculationError (the apex lies at infinity).
Impedance ConicalTransform(Impedance load, double S1s, double S2s, double L, double k);

/// Carries the normalised `load` at the mouth of an exponential segment S(x) = S1s e^(m x)
/// back to its throat: the exact plane-wave (Webster) solution, above, at and below the flare
/// cutoff 4k² = m². Equal areas make it a lossless tube.
Impedance ExponentialTransform(Impedance load, double S1s, double S2s, double L, double k);

/// ExponentialTransform of a segment whose flare constant m = ln(S2s / S1s) / L is already
/// formed, as a sweep that forms it once per segment calls it.
Impedance ExponentialTransformOfFlare(Impedance load, double m, double L, double k);

/// Throat impedance of a conical segment continued to infinity: w²/(1 + w²), w/(1 + w²) with
/// w = k times the apex distance of the throat.
Impedance InfiniteConical(double St, double Smo, double L, double k);

/// Throat impedance of an exponential segment continued to infinity: purely reactive below
/// its cutoff, (b/k, m/2k) from the cutoff on.
Impedance InfiniteExponential(double St, double Smo, double L, double k);

}  // namespace flarecal
