#pragma once
// The chart of the driver limits view: the maximum SPL against frequency from 10 Hz to 20 kHz,
// with the excursion-limited and the thermally limited SPL it is the lower of.

#include <string>

#include "drivers/limits.h"
#include "window/canvas.h"

namespace flarecal {

/// The vertical scale: 10 dB steps, 80 dB in all, the top 10 to 20 dB above the highest maximum
/// SPL (or the highest SPL at VIN when no limit is known).
struct LimitAxis {
    double top = 0;
    double bottom = 0;
};
LimitAxis LimitChartAxis(const LimitTable &table);

/// Draws the chart over the whole of `canvas`: the title, a white plot with its decade grid and
/// value labels, the excursion-limited SPL (light red, dotted), the thermally limited SPL (dark
/// grey, dash-dot), the maximum SPL (blue) and a legend. Values beyond the axis are drawn on its
/// edge.
void DrawLimitChart(Canvas &canvas, const LimitTable &table);

}  // namespace flarecal
