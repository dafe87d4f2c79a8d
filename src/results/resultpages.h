#pragma once
// The result pages 2 to 6 as a calculation leaves them: the schematic diagram and the four
// charts, each drawn once on its own page. The desktop program draws them on its page images;
// flarecal-cli plot draws the same pages into image files.

#include <optional>

#include "results/charts.h"
#include "results/comparison.h"
#include "results/schematic.h"

namespace flarecal {

/// Width and height of every page in twips: the client area of the main window below its menu
/// bar (640 by 458 pixels at 15 twips per pixel).
inline constexpr int kPageWidth = 9600;
inline constexpr int kPageHeight = 6870;

/// What drawing a page leaves behind: the schematic's component layout (page 2) or the chart's
/// axis (pages 3 to 6).
struct PageDrawing {
    std::optional<SchematicLayout> schematic;
    std::optional<ChartAxis> chart;
};

/// Clears `page` and draws result page `window` (2 schematic, 3 to 6 charts) of the run in
/// `source`. The SPL chart decides Compare's availability in `comparison`; every chart
/// re-measures cw and ch of `geometry`. CalculationError as the chart titles raise it.
PageDrawing DrawResultPage(Canvas &page, int window, const ChartSource &source, ChartGeometry &geometry,
                           SplComparison &comparison);

}  // namespace flarecal
