#pragma once
// The cursor readout of a chart: under the pointer, the frequency and the value of every curve
// drawn there, read from the sweep itself (and from the overlays), for the status line and the
// crosshair.

#include <optional>
#include <string>
#include <vector>

#include "window/canvas.h"
#include "results/charts.h"

namespace flarecal {

/// One value of the readout, in the colour of its curve.
struct ReadoutValue {
    std::string text;  ///< such as "SPL = 96.1234 dB", "2: 7.1234 ohms" or "1: Ra = 0.4314, Xa = 0.4171"
    Rgb colour;
};

struct ChartReadout {
    double x = 0, y = 0;      ///< the crosshair's centre, page twips, inside the plot area
    double frequency = 0;     ///< Hz
    std::vector<ReadoutValue> values;  ///< the frequency first, then the curves

    /// The values in one line, three blanks apart.
    std::string Text() const;
};

/// Where page position `x` falls among `entries` table entries (at least one) drawn one per
/// `area.step` from `area.X0`: entry `k` (from 1), read exactly when it is drawn within `snap`
/// twips of x; otherwise between entry k and k + 1, `fraction` of the way.
struct EntryPosition {
    int k = 1;
    double fraction = 0;
    bool exact = false;
};
EntryPosition EntryAt(const PlotArea &area, int entries, double x, double snap);

/// What the pointer at page position (`x`, `y`) reads on chart `n` (3 to 6) drawn in `area`
/// from `source`, or nothing outside the plot area. The chart's own curves are read from their
/// tables: an entry drawn within `snap` twips of `x` is read exactly, with its frequency; between
/// entries the two around `x` are interpolated, as the curve is drawn. After them come the
/// previous response when Compare has drawn it (`compared`), then each overlay shown, read on
/// its own points where it covers the frequency. Values are shown with four decimals, as the
/// sample shows them; the displacement in mm without the chart's display factor.
std::optional<ChartReadout> ReadChart(int n, const ChartSource &source, const PlotArea &area, bool compared, double x,
                                      double y, double snap);

}  // namespace flarecal
