#pragma once
// Shared fixtures of the drawing tests: a page of the main window's client size on a
// RecordingCanvas, the geometry computed on it, and result tables filled synthetically.

#include <cmath>
#include <functional>

#include "model/resulttables.h"
#include "results/chartgeometry.h"
#include "window/recordingcanvas.h"

namespace flarecal::testpages {

inline constexpr int kPageWidth = 9480;
inline constexpr int kPageHeight = 6450;

/// With the recording metrics: cwC 117, cw 90.75, ch 198, X0 988, Y0 750.
inline ChartGeometry StandardGeometry()
{
    RecordingCanvas page(kPageWidth, kPageHeight);
    return ComputeChartGeometry(15, 15, page);
}

/// Every entry of `column` set to value(frequency), the extremes updated as a run does.
inline void FillColumn(ResultTables &tables, ChartExtremes &extremes, ResultTables::Column column,
                       ChartExtremes::Chart chart, const FrequencyGrid &grid,
                       const std::function<double(double)> &value)
{
    for (int i = 1; i <= tables.Points(); ++i) {
        tables.Set(column, i, value(grid.FrequencyAt((i - 1) * grid.p)));
        extremes.Update(chart, tables.Value(column, i));
    }
}

/// Plausible curves of a horn: resistance rising to 1 above 100 Hz, a reactance hump, an SPL
/// plateau near `splLevel` dB, an impedance peak at 50 Hz, a displacement falling from 0.05 mm.
inline void FillPlausible(ResultTables &tables, ChartExtremes &extremes, const FrequencyGrid &grid,
                          double splLevel = 100)
{
    FillColumn(tables, extremes, ResultTables::Ra, ChartExtremes::Impedance, grid,
               [](double f) { return 1 / (1 + std::pow(100 / f, 2)); });
    FillColumn(tables, extremes, ResultTables::Xa, ChartExtremes::Impedance, grid,
               [](double f) { return 0.8 * std::exp(-std::pow(std::log(f / 100), 2)); });
    FillColumn(tables, extremes, ResultTables::Spl, ChartExtremes::Spl, grid,
               [=](double f) { return splLevel - 24 * std::log10(1 + std::pow(80 / f, 4)); });
    FillColumn(tables, extremes, ResultTables::Ze, ChartExtremes::Ze, grid,
               [](double f) { return 7.1 + 40 * std::exp(-std::pow(3 * std::log(f / 50), 2)); });
    FillColumn(tables, extremes, ResultTables::Xd, ChartExtremes::Xd, grid,
               [](double f) { return 0.05 / (1 + std::pow(f / 60, 2)); });
}

/// The frequency column as a sweep of `grid` fills it: entry k at 10 x 10^((k - 1) p / D).
inline void FillFrequencies(ResultTables &tables, const FrequencyGrid &grid)
{
    for (int k = 1; k <= tables.Points(); ++k) {
        tables.Set(ResultTables::Frequency, k, grid.FrequencyAt((k - 1) * grid.p));
    }
}

/// True when every coordinate the canvas recorded is a finite number.
inline bool AllFinite(const RecordingCanvas &canvas)
{
    for (const DrawCall &call : canvas.Calls()) {
        if (!std::isfinite(call.x1) || !std::isfinite(call.y1) || !std::isfinite(call.x2) || !std::isfinite(call.y2)) {
            return false;
        }
    }
    return true;
}

}  // namespace flarecal::testpages
