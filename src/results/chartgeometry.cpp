/*
 * Works out where a chart lies on its page and turns frequencies into horizontal positions.
 * ComputeChartGeometry fills the shared sizes, PlotArea::Screen takes the plot rectangle from
 * them, and SampleMarker places its line in that rectangle. BoxLeftClearOf is separate integer
 * arithmetic that keeps a box off the marker.
 */
#include "results/chartgeometry.h"

#include <cstdlib>
#include <stdexcept>

#include "model/axisscale.h"

namespace flarecal {

void ChartGeometry::MeasureCharacter(const Canvas &page, const Font &font)
{
    cw = page.TextWidth("0", font);
    ch = page.TextHeight(font);
}

ChartGeometry ComputeChartGeometry(int twipsPerPixelX, int twipsPerPixelY, const Canvas &page)
{
    ChartGeometry g;
    g.TPPX = twipsPerPixelX;
    g.TPPY = twipsPerPixelY;
    g.grid = FrequencyGrid::ForPixel(twipsPerPixelX);  // D and W
    if (twipsPerPixelY <= 0) {
        throw std::invalid_argument("twips per pixel must be positive");
    }
    // Integer division cuts the height to whole pixels: at 12 twips per pixel 4650 becomes 387 *
    // 12 = 4644.
    g.H = (4650 / g.TPPY) * g.TPPY;
    g.aspect = static_cast<double>(g.W()) / g.H;
    g.cwC = page.TextWidth("0", CourierFont(9.75));
    g.X0 = (page.Width() - 4 * g.cwC - g.W()) / 2 + 4 * g.cwC;
    g.Y0 = (page.Height() - g.H) / 2.0 - 10 * g.TPPY;
    g.MeasureCharacter(page, SansFont());
    return g;
}

PlotArea PlotArea::Screen(const ChartGeometry &geometry)
{
    return {geometry.X0, geometry.Y0, static_cast<double>(geometry.W()), static_cast<double>(geometry.H),
            static_cast<double>(geometry.D()), static_cast<double>(geometry.TPPX)};
}

double PlotArea::FrequencyX(double f) const { return X0 + D * Log10(f / 10); }

std::optional<MarkerLine> SampleMarker(const ChartGeometry &geometry, double f)
{
    // Written as a negated range so that NaN gives no marker either.
    if (!(f >= 10 && f <= 20000)) {
        return std::nullopt;
    }
    const PlotArea area = PlotArea::Screen(geometry);
    return MarkerLine{area.FrequencyX(f), area.Y0 + geometry.TPPY, area.Y0 + area.H};
}

int BoxLeftClearOf(int markerX, int boxWidth, int usualLeft, int areaLeft, int areaRight, int gap)
{
    // The gap counts as part of the box: with usualLeft 200, width 100 and gap 10, markers from
    // 190 to 309 make it move.
    if (markerX < usualLeft - gap || markerX >= usualLeft + boxWidth + gap) {
        return usualLeft;
    }
    const int right = markerX + 1 + gap;     // the box just right of the marker's pixel
    const int left = markerX - gap - boxWidth;
    const bool fitsRight = right + boxWidth <= areaRight;
    const bool fitsLeft = left >= areaLeft;
    if (fitsRight && fitsLeft) {
        return std::abs(right - usualLeft) <= std::abs(left - usualLeft) ? right : left;
    }
    if (fitsRight) {
        return right;
    }
    if (fitsLeft) {
        return left;
    }
    return areaRight - markerX > markerX - areaLeft ? areaRight - boxWidth : areaLeft;
}

}  // namespace flarecal
