#pragma once
// The horn data file: the profile of every horn segment as rows of axial position, radius,
// cross-sectional area and wall angle, tab-separated with six decimals and CR LF line ends, so
// that other programs (spreadsheets, CAD scripts) can read it.

#include <iosfwd>
#include <string>
#include <vector>

#include "model/fieldset.h"

namespace flarecal {

/// One row of a segment's profile, measured from the segment's own throat.
struct HornRow {
    double x = 0;      ///< axial position, cm
    double r = 0;      ///< radius, cm
    double S = 0;      ///< cross-sectional area, cm²
    double angle = 0;  ///< wall angle against the axis, degrees
};

/// The values one segment's profile is built from.
struct HornSegmentShape {
    double S1 = 0;      ///< throat area, cm²
    double S2 = 0;      ///< mouth area, cm²
    double L = 0;       ///< axial length, cm (0 < L <= 99999.99)
    std::string flare;  ///< "CON:", "EXP:", "HYP:" or "TRA:"
    double T = 0;       ///< flare parameter FLA of a hyperbolic-exponential segment
    double F12 = 0;     ///< flare cutoff of a tractrix segment, Hz
};

/// The distance between rows for a segment of length `L` cm: the smallest of 1, 2 or 5 x 10^n
/// (n = 1 to 4) not below L, divided by 100; 0.1 up to L = 10 and 1000 beyond 50000.
/// 150 -> 2, 100 -> 1, 11 -> 0.2.
double HornDataStep(double L);

/// The rows x = 0, step, 2 step ... of one segment, the last at exactly x = L. `velocity` is the
/// velocity of sound in cm/s (used by the tractrix only). CalculationError where the profile is
/// undefined (zero or negative areas, a tractrix throat beyond the full mouth, F12 = 0 ...) or
/// the length is negative or beyond 99999.99; std::invalid_argument for another flare label.
std::vector<HornRow> HornSegmentRows(const HornSegmentShape &segment, double velocity);

/// The segments of the design shown by `fields` that have a profile, in order: segments 1 to 4
/// whose length is not 0 and whose flare label is "CON:" or "EXP:" (a segment with its plain
/// length label has no flare and is left out, as the model passes over it); a
/// hyperbolic-exponential or tractrix horn is segment 1 alone.
std::vector<HornSegmentShape> HornSegments(const FieldSet &fields);

/// The whole horn data file of the design shown by `fields`: one block (heading and rows) per
/// segment 1 to 4 whose length is not 0 and whose flare label is "CON:" or "EXP:" (a segment
/// with its plain length label has no flare and is left out, as the model passes over it); a
/// hyperbolic-exponential or tractrix horn is segment 1 alone. Blocks after the first are
/// preceded by one empty line; every line ends with CR LF. Empty when there is no segment to
/// write. Throws as HornSegmentRows; nothing is returned then.
std::string HornData(const FieldSet &fields, double velocity);

/// Writes HornData(fields, velocity) to `out`. Nothing is written when it throws.
void WriteHornData(std::ostream &out, const FieldSet &fields, double velocity);

}  // namespace flarecal
