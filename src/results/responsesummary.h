#pragma once
// A few numbers that sum up a calculated response, for comparing many designs at once: where
// the SPL falls 3 dB below its passband level, that level and its ripple, and the largest
// diaphragm displacement.

#include <optional>
#include <span>

#include "model/resulttables.h"

namespace flarecal {

struct ResponseSummary {
    double referenceSpl = 0;         ///< dB: the passband level (see SummarizeResponse)
    std::optional<double> f3Low;     ///< Hz; none when the first point is within 3 dB of the level
    std::optional<double> f3High;    ///< Hz; none when the last point is
    double passbandSpl = 0;          ///< dB: the mean SPL of the points between the f3 points
    double passbandRipple = 0;       ///< dB: the highest minus the lowest SPL between them
    double peakDisplacement = 0;     ///< mm: the largest Xd of the sweep
    double peakDisplacementAt = 0;   ///< Hz: where it is (the first such point)
};

/// The summary of entries 1 to Points() of `tables` (at least one). The passband level is the
/// median SPL of the points at or above 3 dB below the median of the points at or above 10 dB
/// below the highest one (points above a median all count; the second median keeps the skirts of the response from pulling the level down). The
/// passband runs from the
/// first point whose SPL reaches referenceSpl - 3 dB to the last one that does; the f3 points
/// are the crossings of that level just outside them, interpolated linearly against log f.
/// Dips below the level inside the passband show in its ripple.
ResponseSummary SummarizeResponse(const ResultTables &tables);
/// The same from the points' frequencies, SPL and Xd, as their texts read back.
ResponseSummary SummarizeResponse(std::span<const double> f, std::span<const double> spl, std::span<const double> xd);

}  // namespace flarecal
