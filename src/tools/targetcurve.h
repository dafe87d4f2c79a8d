#pragma once
// A response to aim at: the design search's target and the tolerance analysis's goal.

#include <optional>
#include <vector>

namespace flarecal {

/// A target response: SPL in dB at ascending frequencies in Hz, as a chart data file or a
/// measurement file gives it. Between its points it is interpolated linearly over log frequency.
struct TargetCurve {
    std::vector<double> frequency;
    std::vector<double> spl;

    /// The target at `f`, or nothing outside the curve's frequencies.
    std::optional<double> At(double f) const;
};

}  // namespace flarecal
