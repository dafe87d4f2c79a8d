#pragma once
// The phase that a magnitude response implies for a minimum-phase system, and the group delay
// of a phase response. Crossover and measurement programs expect a phase beside every
// magnitude; a computed SPL curve has none, so the minimum phase stands in for it.

#include <vector>

namespace flarecal {

/// The frequencies MinimumPhase takes (Hz): its transform reaches six decades beyond each end of
/// a curve, where squares and ratios of frequencies outside these would overflow or underflow.
inline constexpr double kMinimumPhaseLowestHz = 1e-9;
inline constexpr double kMinimumPhaseHighestHz = 1e12;

/// The minimum phase in degrees, continuous (not wrapped), of the magnitude `magnitudeDb` (dB)
/// given at the frequencies `f` (Hz, positive and strictly ascending, at least two points).
///
/// Computed by the real cepstrum: the log-magnitude is laid on a fine uniform grid of the unit
/// circle (2^16 points; the frequency axis is mapped by the bilinear warp f = fw tan(theta / 2),
/// fw the geometric centre of `f`, so the whole axis from 0 Hz to infinity is covered, 10 Hz to
/// 20 kHz at better than 0.3 % of f), its cepstrum is folded onto positive quefrencies and
/// transformed back; the imaginary part is the phase. Between the points the magnitude is
/// joined linearly against log f. Beyond each end it goes on from the slope fitted over the
/// last twelfth of a decade, relaxing towards the nearest whole multiple of 20 dB/decade (where
/// every response made of poles and zeros ends), from 0 to 120 dB/decade below the curve (a
/// response rising towards 0 Hz is held flat) and from -120 to 0 above it. Magnitudes more than
/// 250 dB below the highest one (such as the -999.9999 dB of "no sound") are raised to that
/// floor, so the phase stays finite, though it means nothing there.
///
/// Second-order high-passes at 100 Hz and a first-order low-pass at 2 kHz, given on the sweep's
/// points from 10 Hz to 20 kHz, come back within 0.01 degree of their phase from 50 Hz to 5 kHz
/// and within 0.05 degree over the whole sweep. About 3 ms for a sweep.
/// std::invalid_argument for sizes that differ, fewer than two points, a frequency that is not
/// positive or not above the one before, a frequency outside kMinimumPhaseLowestHz to
/// kMinimumPhaseHighestHz, or a value that is not finite.
std::vector<double> MinimumPhase(const std::vector<double> &f, const std::vector<double> &magnitudeDb);

/// The group delay -d(phase)/d(omega) in seconds at each frequency of `f` (Hz, strictly
/// ascending) for the phase `phaseDegrees`, which may be wrapped: steps of more than 180 degrees
/// between neighbours are taken as wraps and undone first. Three-point differences on the
/// uneven grid inside, one-sided at the two ends; a single point has no delay (0).
/// std::invalid_argument for sizes that differ or an empty curve.
std::vector<double> GroupDelay(const std::vector<double> &f, const std::vector<double> &phaseDegrees);

/// `phaseDegrees` with every step of more than 180 degrees between neighbours taken as a wrap
/// and undone, as GroupDelay does; the first value stays as it is.
std::vector<double> UnwrapDegrees(const std::vector<double> &phaseDegrees);

/// `degrees` wrapped into (-180, 180].
double WrapDegrees(double degrees);

}  // namespace flarecal
