/*
 * Routes a page number to its drawing: page 2 goes to the schematic, pages 3 to 6 to the chart
 * page, and the matching half of the returned PageDrawing is filled.
 */
#include "results/resultpages.h"

#include <stdexcept>

namespace flarecal {

PageDrawing DrawResultPage(Canvas &page, int window, const ChartSource &source, ChartGeometry &geometry,
                           SplComparison &comparison)
{
    PageDrawing drawing;
    if (window == 2) {
        drawing.schematic = DrawSchematic(page, source.fields, SchematicFrame::Screen(geometry, page));
    } else if (window >= 3 && window <= 6) {
        drawing.chart = DrawChartPage(page, window, source, geometry, comparison);
    } else {
        throw std::out_of_range("result pages are 2 to 6");
    }
    return drawing;
}

}  // namespace flarecal
