#pragma once
// The phase and group delay page of a run: the phase of the electrical input impedance, the
// minimum phase of the SPL response and its group delay, in three plots one above the other
// over the charts' logarithmic frequency axis from 10 Hz to 20 kHz, with their grid; the phases
// the overlays carry are drawn over them. The same code draws the window, its saved images and
// its printed page.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/fieldset.h"
#include "model/resulttables.h"
#include "window/canvas.h"
#include "results/chartgeometry.h"
#include "results/chartreadout.h"
#include "results/charts.h"
#include "results/overlays.h"
#include "window/dialogs.h"

namespace flarecal {

/// Width and height of the page in twips at its own size (640 by 640 pixels at 15 twips per
/// pixel): the charts' width, and room for three plots.
inline constexpr int kPhasePageWidth = 9600;
inline constexpr int kPhasePageHeight = 9600;

/// The plots, top to bottom.
enum PhasePlot { kImpedancePhase = 0, kMinimumPhase, kGroupDelay };
inline constexpr int kPhasePlots = 3;

/// What the page shows of a run, one value per table entry 1 to Points().
struct PhaseRun {
    std::vector<double> frequency;       ///< Hz
    std::vector<double> impedancePhase;  ///< degrees: atan2(Xel, Rel) of the electrical input impedance
    std::vector<double> minimumPhase;    ///< degrees, continuous; all NaN when the SPL has a point of no sound
    bool hasMinimumPhase = true;         ///< false: the response has points of no sound (kNoMinimumPhase)
    std::vector<double> groupDelay;      ///< ms, of the minimum phase; NaN where it has no meaning
    RunOptions options;
    FieldSet fields;          ///< the input fields the run was computed from
    std::string calculation;  ///< the legend's text for the run's curves, such as "Record 2 - Long horn"

    /// The values of plot `plot`.
    const std::vector<double> &Values(int plot) const;
};

/// The page's values of a run: the phases the exchange files carry (ImpedanceCurve, SplCurve)
/// and GroupDelay of the minimum phase. The group delay at an entry needs sound at it and at
/// both neighbours. std::invalid_argument for tables of fewer than two entries.
PhaseRun PhaseRunOf(const ResultTables &tables, const RunOptions &options, const FieldSet &fields,
                    std::string calculation);

/// "Phase and Group Delay", then the wavefront and masking of the run as the charts' titles have them.
std::string PhaseTitle(const RunOptions &options, const FieldSet &fields);

/// The printed heading: "PHASE AND GROUP DELAY - PLANE W/F - NOT MASKED" and the like.
std::string PhasePrintHeading(const RunOptions &options, const FieldSet &fields);

/// Where the plots of the page go and their scales.
struct PhaseLayout {
    std::array<ChartFrame, kPhasePlots> frames;
    std::array<ChartAxis, kPhasePlots> axes;
    std::array<std::string, kPhasePlots> captions;
    std::array<double, kPhasePlots> captionTop{};  ///< top edge of each caption, centred over its plot
    Font captionFont;
};

/// The scales: the impedance phase from -90 to 90 degrees and the minimum phase from -180 to 180
/// (both wrapped into that range), in steps of 45 and 90; the group delay in ms on a round grid of
/// 1, 2 or 5 times a power of ten in at most five divisions, 0 included, from the run's own delay.
std::array<ChartAxis, kPhasePlots> PhaseAxes(const PhaseRun &run);

/// The plots on the screen page: the charts' horizontal geometry (X0, W, D, one entry per pixel),
/// the first plot one character below the charts' plot top, the last one ending as high above
/// the page's bottom as the charts' plot does, captions in MS Sans Serif 8.25 above each,
/// all spaced by the character height `geometry.ch` (so that a readout finds what a drawing drew).
PhaseLayout LayoutPhasePage(const ChartGeometry &geometry, const PhaseRun &run);

/// The plots printed across the printed charts' width (see ChartFrame::Printed) in the band from
/// `top` down `height` twips, captions in the printer font.
PhaseLayout LayoutPrintedPhase(const Canvas &printer, double top, double height, double PX, const PhaseRun &run);

/// Draws the page on `page`: the background, the title, for each plot its caption, a white plot
/// area with the charts' grid (frequency labels under the last one only), the run's curve in
/// blue, the overlays of `overlays` shown that carry such a phase in their colours (an
/// impedance's phase in the first plot, a response's phase and its group delay in the other
/// two), the frame; the legend as the charts have it when an overlay is drawn; "Frequency
/// (hertz)" at the bottom. Phases are drawn wrapped, the line broken at each wrap.
void DrawPhasePage(Canvas &page, const ChartGeometry &geometry, const PhaseRun &run, const ChartOverlays *overlays);

/// The legend of the page (its plots laid out in `layout`, measured on `canvas`) as the charts
/// have it: where the overlays' place says, an automatic one in the corner of a plot that hides
/// the fewest points; nothing when no overlay is drawn or the legend is hidden.
std::optional<LegendLayout> LayoutPhaseLegend(const Canvas &canvas, const PhaseLayout &layout, const PhaseRun &run,
                                              const ChartOverlays *overlays);

/// Draws the plots of `layout` (grid, curves, legend, frames; the printed ones without fill, in
/// black but for the overlays) and their captions.
void DrawPhasePlots(Canvas &canvas, const PhaseLayout &layout, const PhaseRun &run, const ChartOverlays *overlays);

/// What the pointer at page position (x, y) reads on the page: the plot it is over, its area and,
/// as the charts' readout does, the frequency (a drawn entry within `snap` twips read exactly,
/// else the two around x interpolated), the run's value there (phases with two decimals in
/// degrees, the group delay with three in ms) and each overlay's drawn in that plot. Nothing
/// outside the plots.
struct PhaseReadout {
    int plot = 0;
    PlotArea area;
    ChartReadout readout;
};
std::optional<PhaseReadout> ReadPhasePage(const PhaseLayout &layout, const PhaseRun &run,
                                          const ChartOverlays *overlays, double x, double y, double snap);

/// "Are you sure you want to print the phase and group delay chart?", as Print asks for the
/// result windows.
MessageRequest PhasePrintConfirmation();

/// Prints the page on `printer` (pixel `PX` twips wide) as a result window prints its chart:
/// the heading, the parameter list of the run's fields, the plots in as much of the page as is
/// left for them (at most the screen page's proportions), and the comment.
void DrawPhasePrintPage(Canvas &printer, const PhaseRun &run, const ChartOverlays *overlays, double PX);

}  // namespace flarecal
