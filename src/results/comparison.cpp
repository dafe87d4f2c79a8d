/*
 * Carries the scale of the last SPL chart over to a later Compare. Drawing the chart stores its
 * axis and settles whether Compare may run; Compare then draws both SPL curves on that stored axis
 * and clears the flag, so the chart must be drawn again before the next Compare.
 */
#include "results/comparison.h"

namespace flarecal {

void SplChartDrawn(const ChartAxis &axis, ResultTables &tables, SplComparison &comparison)
{
    comparison.bottom = axis.bottom;
    comparison.top = axis.top;
    comparison.range = axis.range;
    if (tables.Value(ResultTables::PreviousSpl, 0) == 0) {
        comparison.available = false;
        tables.SetText(ResultTables::PreviousSpl, 0, "1");
    } else {
        comparison.available = true;
    }
}

bool Compare(Canvas &page, const ResultTables &tables, const PlotArea &area, SplComparison &comparison)
{
    if (!comparison.available) {
        return false;
    }
    DrawComparison(page, tables, area, comparison);
    comparison.available = false;
    return true;
}

void DrawComparison(Canvas &page, const ResultTables &tables, const PlotArea &area, const SplComparison &comparison)
{
    ChartAxis axis;
    axis.bottom = comparison.bottom;
    axis.top = comparison.top;
    axis.range = comparison.range;
    // The order matters: where the curves coincide blue must cover grey, and the frame goes last
    // because curves held to the axis run along its edges.
    DrawCurve(page, tables, ResultTables::PreviousSpl, area, axis, palette::LightGrey, true);
    DrawCurve(page, tables, ResultTables::Spl, area, axis, palette::Blue, true);
    page.Rect(area.X0, area.Y0, area.X0 + area.W, area.Y0 + area.H, palette::Black, false);
}

}  // namespace flarecal
