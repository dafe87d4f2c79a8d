#pragma once
// The chart of a design search: the SPL of the best design so far against the reference it is
// measured by (the target, or the level it keeps) and against the start design, over the band,
// drawn on a Canvas so that the window and the tests see the same drawing.

#include <string>
#include <vector>

#include "window/canvas.h"

namespace flarecal {

struct SearchChart {
    std::vector<double> frequency;  ///< the band points, Hz, ascending
    std::vector<double> reference;  ///< dB at the band points, or empty
    std::string referenceCaption = "Target";
    std::vector<double> start;      ///< SPL of the start design, or empty
    std::vector<double> best;       ///< SPL of the best design so far, or empty
};

/// Colours of the curves.
namespace searchcolour {
inline constexpr Rgb Reference = palette::Green;
inline constexpr Rgb Start = palette::DarkGrey;
inline constexpr Rgb Best = palette::Blue;
}  // namespace searchcolour

/// The plot rectangle of a chart drawn on a `width` by `height` twip surface.
struct SearchPlot {
    double left = 0, top = 0, right = 0, bottom = 0;
    double dbTop = 0, dbBottom = 0, dbStep = 5;
};

/// The vertical scale for `chart`: 5 dB steps (10 dB when the values span more than 60 dB)
/// around every value above -900 dB, at least 10 dB high.
SearchPlot SearchChartPlot(const Canvas &canvas, const SearchChart &chart);

/// Clears the canvas and draws the grid, the labels (frequency in Hz, SPL in dB), the legend and
/// the curves: the reference dotted, the start and the best solid. Values outside the scale
/// (an SPL of -999.9999 where no power reaches the horn) are drawn on its bottom edge.
void DrawSearchChart(Canvas &canvas, const SearchChart &chart);

}  // namespace flarecal
