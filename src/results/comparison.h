#pragma once
// Compare: the SPL response of the previous calculation laid under the current one on the SPL
// chart, on the axis of the chart shown. It can be used once per drawing of the SPL chart.

#include "model/resulttables.h"
#include "window/canvas.h"
#include "results/charts.h"

namespace flarecal {

/// What the SPL chart leaves for Compare.
struct SplComparison {
    double bottom = 0;       ///< saved SPL axis, dB
    double top = 0;
    double range = 0;
    bool available = false;  ///< the enabled flag of Compare
};

/// SPL chart drawn with `axis`: keeps its bottom, top and range. The first SPL chart since
/// program start finds the previous-SPL flag (entry 0 of the previous-SPL table) at 0: there is
/// no previous response yet, so Compare stays disabled and the flag becomes 1. Every later
/// drawing enables Compare.
void SplChartDrawn(const ChartAxis &axis, ResultTables &tables, SplComparison &comparison);

/// The drawing of Compare on the SPL page of `area`, on the axis `comparison` saved: the previous
/// response in light grey, the current one in blue over it, and the frame again.
void DrawComparison(Canvas &page, const ResultTables &tables, const PlotArea &area, const SplComparison &comparison);

/// Tools > Compare on the SPL page: the previous response in light grey, the current one again
/// in blue over it, both held to the saved axis, and the frame again; then Compare is disabled.
/// Does nothing while Compare is disabled. Returns whether it drew.
bool Compare(Canvas &page, const ResultTables &tables, const PlotArea &area, SplComparison &comparison);

}  // namespace flarecal
