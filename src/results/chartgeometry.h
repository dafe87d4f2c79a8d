#pragma once
// The chart geometry computed once at start-up from the screen and shared by the charts, the
// schematic diagram, the result tables and the sample marker; and the frames (plot area and
// drawing box) that one drawing is made in, on the screen or on paper.

#include <optional>

#include "model/resulttables.h"
#include "window/canvas.h"

namespace flarecal {

/// Shared chart geometry, in twips.
struct ChartGeometry {
    int TPPX = 15;          ///< screen twips per pixel, horizontally
    int TPPY = 15;          ///< screen twips per pixel, vertically
    FrequencyGrid grid;     ///< p = TPPX, decade width D, plot width W, table points
    int H = 4650;           ///< plot height: floor(4650 / TPPY) * TPPY
    double aspect = 0;      ///< W / H, kept for the printed charts
    double cwC = 0;         ///< width of "0" in Courier New 9.75
    double X0 = 0;          ///< plot left
    double Y0 = 0;          ///< plot top
    double cw = 0;          ///< width of "0" in the font last measured (MS Sans Serif 8.25)
    double ch = 0;          ///< height of that font

    int D() const { return grid.D; }
    int W() const { return grid.W; }

    /// Re-measures cw and ch in `font` on `page`, as every chart does when it ends.
    void MeasureCharacter(const Canvas &page, const Font &font = SansFont());
};

/// The geometry for a screen of `twipsPerPixelX` by `twipsPerPixelY` twips per pixel and pages
/// of `page`'s size (the client area of the main window), in this order: TPPX, TPPY, D, W, H, aspect, cwC (Courier New 9.75), X0, Y0,
/// then cw and ch in MS Sans Serif 8.25. At 15 x 15: D 2415, W 7972, H 4650, 532 points.
ChartGeometry ComputeChartGeometry(int twipsPerPixelX, int twipsPerPixelY, const Canvas &page);

/// The rectangle a chart plots into and how the table entries step across it.
struct PlotArea {
    double X0 = 0;      ///< left edge
    double Y0 = 0;      ///< top edge
    double W = 0;       ///< width: 10 Hz to 20 kHz
    double H = 0;       ///< height
    double D = 0;       ///< decade width
    double step = 15;   ///< horizontal distance between table entries (one pixel)

    /// The screen plot area of `geometry`.
    static PlotArea Screen(const ChartGeometry &geometry);

    /// Horizontal position of frequency `f` (Hz): X0 + D log10(f / 10).
    double FrequencyX(double f) const;
};

/// The sample marker of a chart: a vertical line at `x` from `top` down to `bottom`.
struct MarkerLine {
    double x = 0;
    double top = 0;
    double bottom = 0;
};

/// Where the sample marker for frequency `f` (Hz) goes on the chart of `geometry`: at the
/// frequency's position, from one pixel below the plot top to the plot bottom. Nothing for a
/// frequency outside 10 Hz to 20 kHz, which the chart does not show.
std::optional<MarkerLine> SampleMarker(const ChartGeometry &geometry, double f);

/// Where a box `boxWidth` wide goes across [areaLeft, areaRight) so that it stays clear of the
/// sample marker at `markerX` (all in the same units, pixels of the screen): at `usualLeft` (the
/// middle of the window) when it does not cover the marker there, else `gap` beside the marker
/// on the side where it fits, the nearer one to its usual place when it fits on both; where it
/// fits on neither, against the edge of the area on the side with more room.
int BoxLeftClearOf(int markerX, int boxWidth, int usualLeft, int areaLeft, int areaRight, int gap);

}  // namespace flarecal
