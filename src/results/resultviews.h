#pragma once
// What the result pages keep between their drawing and the user's actions on them: the chart
// geometry measured at start-up, the schematic's component layout and the caption of
// lblComponent, the SPL axis and availability of Compare, and the single-frequency sample.
// Each page also keeps what it was drawn from, so that it can be drawn again as it is shown, at
// any size, with the overlays of the moment, and read under the pointer.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "model/calculation.h"
#include "model/fieldset.h"
#include "results/chartgeometry.h"
#include "results/chartreadout.h"
#include "results/comparison.h"
#include "results/overlays.h"
#include "results/resultpages.h"
#include "results/toleranceband.h"
#include "window/windowframe.h"
#include "window/dialogs.h"

namespace flarecal {

/// The run a page is drawn from.
struct RunView {
    ResultTables &tables;
    const ChartExtremes &extremes;
    const RunOptions &options;
    const FieldSet &fields;
    std::string calculation = {};  ///< the legend's text for the run's own curves
    std::optional<double> xmax = std::nullopt;  ///< of the record's driver, mm peak, when known
};

class ResultViews {
public:
    /// Shows or hides the sample marker of chart window `window` (3 to 6); nothing means hide.
    using MarkerHandler = std::function<void(int window, std::optional<MarkerLine> marker)>;

    /// The chart geometry of a screen of `twipsPerPixelX` by `twipsPerPixelY` twips per pixel,
    /// measured on `page` (a page surface of the main window), as start-up computes it once.
    void Setup(int twipsPerPixelX, int twipsPerPixelY, const Canvas &page);

    const ChartGeometry &Geometry() const { return m_geometry; }

    /// Draws result page `window` (2 to 6) of `run` on `page` and updates `frame`: drawing the
    /// schematic disables and hides View Schematic; drawing the SPL chart decides Compare.
    /// CalculationError as the chart titles raise it.
    void Draw(Canvas &page, int window, const RunView &run, WindowFrame &frame);

    /// Draws page `window` (2 to 6) again as it is shown: what Draw drew it from, Compare's
    /// curves once Compare has drawn them, and the overlays as they are now. Changes nothing
    /// else; a page not drawn yet is cleared to the page background.
    void DrawShown(Canvas &page, int window) const;

    /// The overlays of the chart windows. After a change the chart pages are drawn again
    /// (DrawShown).
    OverlaySet &Overlays() { return m_overlays; }
    const OverlaySet &Overlays() const { return m_overlays; }
    /// The overlays as chart `window` draws them, with its legend text and place (for printing).
    ChartOverlays ChartOverlaysOf(int window) const;

    /// Where the legend of chart window `window` (3 to 6) goes; each chart keeps its own while
    /// the program runs. After a change the page is drawn again (DrawShown).
    LegendPlace LegendPlaceOf(int window) const;
    void SetLegendPlace(int window, const LegendPlace &place);
    /// The legend of chart window `window` as DrawShown draws it on `page` (measured there), or
    /// nothing when it draws none.
    std::optional<LegendLayout> ShownLegend(int window, const Canvas &page) const;

    /// The spread of a tolerance analysis, drawn on the SPL and impedance pages of its design
    /// (ToleranceBands::BelongTo) until it is cleared or a page of another design, or of the same
    /// design with other run options, is drawn. The chart pages are drawn again after a change.
    void SetToleranceBands(ToleranceBands bands) { m_bands = std::move(bands); }
    void ClearToleranceBands() { m_bands.reset(); }
    bool HasToleranceBands() const { return m_bands.has_value(); }
    /// The run options of a chart page drawn from `fields` (SameDesign), if one is.
    std::optional<RunOptions> ShownOptionsFor(const FieldSet &fields) const;

    /// The readout of chart window `window` (3 to 6) at page position (x, y) twips: see ReadChart.
    std::optional<ChartReadout> Readout(int window, double x, double y, double snap) const;

    /// The mouse moved to (x, y) twips over page 2: the caption of lblComponent is updated
    /// (it stays as it is over a mouth that is not the last, and before the first drawing).
    void MouseOverSchematic(double x, double y);
    const std::string &ComponentCaption() const { return m_component; }
    /// Where lblComponent stands on page 2 (twips), once the schematic has been drawn.
    double ComponentLeft() const { return m_layout ? m_layout->labelLeft : 0; }
    double ComponentTop() const { return m_layout ? m_layout->labelTop : 0; }

    /// Wb / Hb of the schematic's drawing box as last drawn (0 before the first drawing), which
    /// the printed schematic keeps.
    double SchematicAspect() const { return m_layout ? m_layout->boxAspect : 0; }

    /// Tools > Compare on `page4`, the SPL page: draws the previous response under the current
    /// one and disables Compare in `frame`. Does nothing while Compare is unavailable.
    void Compare(Canvas &page4, const ResultTables &tables, WindowFrame &frame);

    /// Tools > Sample in chart window `window`: asks for a frequency from 1 to 20000 Hz until the
    /// user cancels, evaluates the last run at it and shows the value of the window's chart,
    /// with the marker shown while the answer is.
    void Sample(int window, CalculationState &state, const FieldSet &fields, Dialogs &dialogs,
                const MarkerHandler &marker) const;

    /// The answer text of the sample at `f` Hz (a whole number) in `window`, from `point`.
    static std::string SampleAnswer(int window, const PointResult &point);

private:
    // What a page was drawn from, and what Compare drew on it.
    struct ShownPage {
        ResultTables tables;
        ChartExtremes extremes;
        RunOptions options;
        FieldSet fields;
        std::string calculation;
        std::optional<double> xmax;
        std::optional<SplComparison> compared;
        ResultTables comparedTables;  // the tables Compare drew from
    };
    const ShownPage *Shown(int window) const;
    ChartSource SourceOf(const ShownPage &shown, const ChartOverlays &overlays) const;
    ChartOverlays OverlaysOf(int window, const ShownPage &shown, bool previous = false) const;
    void OverlaysAboveCompare(Canvas &page, const ShownPage &shown) const;
    /// The overlays of a page drawn from `fields` and `options`, with the bands when they belong.
    ChartOverlays OverlaysFor(int window, const FieldSet &fields, const RunOptions &options, std::string calculation,
                              bool previous = false) const;

    ChartGeometry m_geometry;
    OverlaySet m_overlays;
    std::array<LegendPlace, 7> m_legendPlaces{};  // 3 to 6
    std::optional<ToleranceBands> m_bands;
    std::array<std::optional<ShownPage>, 7> m_shown;  // 2 to 6
    SplComparison m_comparison;
    std::optional<SchematicLayout> m_layout;
    std::string m_component;
};

}  // namespace flarecal
