#pragma once
// The four result charts: 3 acoustical impedance, 4 SPL response, 5 electrical impedance,
// 6 diaphragm displacement. Each plots result table columns against frequency on a logarithmic
// axis from 10 Hz to 20 kHz. The same code draws the screen page and the printed chart; the
// frame says which.

#include <optional>
#include <string>

#include "model/fieldset.h"
#include "model/resulttables.h"
#include "window/canvas.h"
#include "results/chartgeometry.h"

namespace flarecal {

struct ChartOverlays;
struct SplComparison;

/// Where and how a chart is drawn.
struct ChartFrame {
    PlotArea area;
    bool printed = false;                ///< paper: no fill, no titles, black grid and curves, Ra before Xa
    Font labelFont = CourierFont(9.75);  ///< font of every axis number
    double labelLeft = 0;                ///< printed: left edge of the value labels (the margin M)

    /// The chart page of the screen.
    static ChartFrame Screen(const ChartGeometry &geometry);

    /// A chart on `printer` in Courier New 10 (cw its width of "0"): plot width 74 cw, height by
    /// the screen `aspect`, left edge 5 cw inside the 80-character text block whose left edge M
    /// is (page width - 80 cw) / 2, top edge `top`, one table entry per printer pixel `PX`.
    static ChartFrame Printed(const Canvas &printer, double aspect, double top, double PX);
};

/// The run state a chart is drawn from. Drawing only reads the tables, except that the SPL
/// chart page sets the previous-SPL flag in entry 0, hence the non-const reference.
/// For a printed chart `tables` and `extremes` are those of the print data, except the SPL
/// maximum, which stays the calculation's (the printed SPL chart keeps the screen's window).
struct ChartSource {
    ResultTables &tables;
    const ChartExtremes &extremes;
    const RunOptions &run;
    const FieldSet &fields;  ///< the input fields: VEL, DEN, S1 and the flare label of segment 1
    /// Xmax of the driver (mm, peak, one way) when it is known: the displacement chart draws it.
    std::optional<double> xmax = std::nullopt;
    /// Curves drawn over the chart's own, with their legend; none when null.
    const ChartOverlays *overlays = nullptr;
};

/// The vertical scale of a chart.
struct ChartAxis {
    double top = 0;
    double bottom = 0;
    double step = 0;        ///< value per grid division
    double range = 0;       ///< top - bottom
    int divisions = 0;      ///< range / step, rounded
    int decimals = 0;       ///< value label format: 0 for "0", 1 for "0.0"
    double factor = 1;      ///< display factor: the displacement chart multiplies small values
    std::string title;      ///< the screen title (empty until drawn)
};

/// The scale of chart `n` (3 to 6) for the run's `extremes`: the 50 dB window of 5 dB steps for
/// the SPL chart (top 10 to 15 dB above the maximum, held within -945 to 995), the round grid of
/// AxisScale for the others (extremes held within -700 to 700), with one decimal on the labels
/// when the whole axis lies within -10 to 10, and the displacement chart's factor
/// 10^floor(1 - log10 maximum) for a maximum between 0 and 0.8 mm (0.05 -> 100).
ChartAxis ChartScale(int n, const ChartExtremes &extremes);

/// VEL x DEN / S1 of the input fields formatted "0.0000": the factor that turns the normalised
/// throat impedance into acoustical ohms. CalculationError when S1 is 0.
std::string ImpedanceMultiplier(const FieldSet &fields);

/// True when the run's curves belong to an isophase wavefront: chosen for a hyperbolic-exponential
/// horn, or always for a tractrix horn (segment 1 labelled "TRA:").
bool IsophaseWavefront(const RunOptions &run, const FieldSet &fields);

/// The title of chart `n` with display `factor`: the unit, the multiplier VEL x DEN / S1 of
/// the impedance chart, the displacement chart's divide-by factor, the wavefront and, for
/// charts 4 to 6, the masking suffix. CalculationError when S1 is 0.
std::string ChartTitle(int n, double factor, const RunOptions &run, const FieldSet &fields);

/// Draws chart `n` (3 to 6) in `frame` and returns its scale. Values beyond the axis are drawn
/// on the top or bottom edge; the overlays of `source` come after the chart's own curves, before
/// the frame. CalculationError as for ChartTitle.
ChartAxis DrawChart(Canvas &canvas, int n, const ChartSource &source, const ChartFrame &frame);

/// Chart `n` drawn on its screen page after a calculation: the chart; for the SPL chart the axis
/// kept for Compare and Compare's availability decided in `comparison`; then cw and ch of
/// `geometry` re-measured in the page font.
ChartAxis DrawChartPage(Canvas &page, int n, const ChartSource &source, ChartGeometry &geometry,
                        SplComparison &comparison);

/// The Xmax line of the displacement chart: a dotted light red line at the rms displacement
/// whose peak is `xmax` (xmax / sqrt 2, times the axis factor), labelled at its right end, when
/// it lies within the axis; above the axis, a note under the top edge says so instead.
void DrawXmaxLine(Canvas &canvas, const ChartFrame &frame, const ChartAxis &axis, double xmax);
/// The frequency lines of a chart in `frame`: light grey at 2 to 10 times each decade from 10 Hz,
/// the decades 100, 1000 and 10000 again in dark grey, and with `labels` the numbers under the
/// plot, 10 2 4 6 8 100 2 ... 10000 2, in the frame's label font of character `cw` by `ch`.
void DrawFrequencyAxis(Canvas &canvas, const ChartFrame &frame, double cw, double ch, bool labels = true);

/// The value lines of a chart in `frame` on `axis`, one per division (dark grey on the screen,
/// black on paper), each with its number right-aligned in four characters at its left.
void DrawValueAxis(Canvas &canvas, const ChartFrame &frame, const ChartAxis &axis, double cw, double ch);

/// Where value `value` of a chart on `axis` is plotted in `area`: the display factor applied,
/// then held to the axis.
double ChartY(double value, const ChartAxis &axis, const PlotArea &area);

/// One curve of table `column` on `axis` (factor applied, then held to the axis): from the pen
/// at the plot's bottom-left corner a line to each entry's point, one entry per `area.step`,
/// and a dot on the last point, which a line does not include. `startDot` also marks the
/// starting corner, as the Compare overlay does.
void DrawCurve(Canvas &canvas, const ResultTables &tables, ResultTables::Column column, const PlotArea &area,
               const ChartAxis &axis, Rgb colour, bool startDot = false);

}  // namespace flarecal
