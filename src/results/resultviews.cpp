/*
 * Draws the result pages and keeps, for each page from the schematic to the displacement chart, a
 * copy of the run it was drawn from. Draw fills these copies. DrawShown, ShownLegend and Readout
 * work from them alone, so a page can be repainted or read after the caller's run has changed.
 * Setup has to come first, because drawing, readout and the sample marker use the geometry it
 * measures. Compare adds its own state to the copy of the SPL page, while Sample evaluates the
 * state it is handed and touches no copy.
 */
#include "results/resultviews.h"

#include "model/checked.h"
#include "model/fieldtext.h"

namespace flarecal {
namespace {

constexpr const char *kSampleTitle = "Sample";
constexpr const char *kSampleNotANumber = "Sample frequency must be a number between 1 and 20000";

}  // namespace

void ResultViews::Setup(int twipsPerPixelX, int twipsPerPixelY, const Canvas &page)
{
    m_geometry = ComputeChartGeometry(twipsPerPixelX, twipsPerPixelY, page);
}

void ResultViews::Draw(Canvas &page, int window, const RunView &run, WindowFrame &frame)
{
    // OverlaysFor would leave out bands of another design anyway. Resetting them here makes the
    // loss permanent, so going back to the earlier design does not bring its spread back.
    if (m_bands && window >= WindowFrame::kSchematic && !m_bands->BelongTo(run.fields, run.options)) {
        m_bands.reset();  // the design changed: its spread no longer applies
    }
    // Has to stay alive until DrawResultPage returns, because the source holds only a pointer to
    // it.
    const ChartOverlays overlays = OverlaysFor(window, run.fields, run.options, run.calculation);
    ChartSource source{run.tables, run.extremes, run.options, run.fields, run.xmax};
    source.overlays = &overlays;
    const PageDrawing drawing = DrawResultPage(page, window, source, m_geometry, m_comparison);
    // Reached only when drawing succeeded: after a CalculationError the copy of the earlier
    // drawing stays. The empty last two members drop the curves of an earlier Compare, which
    // belonged to the page just replaced.
    if (window >= WindowFrame::kSchematic && window <= WindowFrame::kDisplacement) {
        m_shown[static_cast<std::size_t>(window)] =
            ShownPage{run.tables,      run.extremes, run.options,  run.fields,
                      run.calculation, run.xmax,     std::nullopt, ResultTables()};
    }
    // Set for the schematic page only, so m_layout survives the drawing of charts and the mouse
    // test keeps its shapes.
    if (drawing.schematic) {
        m_layout = drawing.schematic;
        frame.SchematicDrawn();
    }
    if (window == WindowFrame::kSpl) {
        frame.SetToolEnabled(WindowFrame::Tool::Compare, m_comparison.available);
    }
}

// Null both for a window outside the range and for a page not drawn yet. The range check must come
// before the indexing, as the window number is used directly as the array index.
const ResultViews::ShownPage *ResultViews::Shown(int window) const
{
    if (window < WindowFrame::kSchematic || window > WindowFrame::kDisplacement) {
        return nullptr;
    }
    const std::optional<ShownPage> &shown = m_shown[static_cast<std::size_t>(window)];
    return shown ? &*shown : nullptr;
}

// The result points to `overlays`, so callers keep that object in a local variable for as long as
// they use the source.
ChartSource ResultViews::SourceOf(const ShownPage &shown, const ChartOverlays &overlays) const
{
    // Drawing only reads the tables; the non-const reference is for the SPL chart page's flag,
    // which DrawShown never touches.
    ChartSource source{const_cast<ResultTables &>(shown.tables), shown.extremes, shown.options, shown.fields,
                       shown.xmax};
    source.overlays = &overlays;
    return source;
}

ChartOverlays ResultViews::OverlaysOf(int window, const ShownPage &shown, bool previous) const
{
    return OverlaysFor(window, shown.fields, shown.options, shown.calculation, previous);
}

ChartOverlays ResultViews::OverlaysFor(int window, const FieldSet &fields, const RunOptions &options,
                                       std::string calculation, bool previous) const
{
    ChartOverlays overlays{m_overlays, std::move(calculation), previous, LegendPlaceOf(window)};
    // The overlays point into m_bands rather than copying it, so they must not be kept past a
    // change of the bands. This is why they are built anew for each drawing or readout.
    if (m_bands && m_bands->BelongTo(fields, options)) {
        overlays.bands = &*m_bands;
    }
    return overlays;
}

std::optional<RunOptions> ResultViews::ShownOptionsFor(const FieldSet &fields) const
{
    // The schematic is left out, and the lowest chart window with a matching design wins, even if
    // a later chart was drawn with other options.
    for (int window = WindowFrame::kImpedance; window <= WindowFrame::kDisplacement; ++window) {
        const ShownPage *shown = Shown(window);
        if (shown != nullptr && SameDesign(shown->fields, fields)) {
            return shown->options;
        }
    }
    return std::nullopt;
}

ChartOverlays ResultViews::ChartOverlaysOf(int window) const
{
    const ShownPage *shown = Shown(window);
    // Without a copy there is no design to match, so the bands are left out and the legend text
    // for the run is empty.
    if (shown == nullptr) {
        return {m_overlays, std::string(), false, LegendPlaceOf(window)};
    }
    return OverlaysOf(window, *shown);
}

LegendPlace ResultViews::LegendPlaceOf(int window) const
{
    return window >= WindowFrame::kImpedance && window <= WindowFrame::kDisplacement
               ? m_legendPlaces[static_cast<std::size_t>(window)]
               : LegendPlace{};
}

void ResultViews::SetLegendPlace(int window, const LegendPlace &place)
{
    if (window >= WindowFrame::kImpedance && window <= WindowFrame::kDisplacement) {
        m_legendPlaces[static_cast<std::size_t>(window)] = place;
    }
}

std::optional<LegendLayout> ResultViews::ShownLegend(int window, const Canvas &page) const
{
    const ShownPage *shown = Shown(window);
    if (shown == nullptr || window < WindowFrame::kImpedance) {
        return std::nullopt;
    }
    // The SPL page after Compare shows the legend drawn over Compare's curves, with its line.
    const ChartOverlays overlays = OverlaysOf(window, *shown, window == WindowFrame::kSpl && shown->compared);
    return LayoutLegend(page, window, SourceOf(*shown, overlays), ChartFrame::Screen(m_geometry),
                        ChartScale(window, shown->extremes));
}

void ResultViews::OverlaysAboveCompare(Canvas &page, const ShownPage &shown) const
{
    // Compare draws the current response again on top; the overlays and their legend stay above it.
    if (m_overlays.ShownOn(WindowFrame::kSpl).empty()) {
        return;
    }
    const ChartOverlays overlays = OverlaysOf(WindowFrame::kSpl, shown, true);
    const PlotArea area = PlotArea::Screen(m_geometry);
    DrawOverlays(page, WindowFrame::kSpl, SourceOf(shown, overlays), ChartFrame::Screen(m_geometry),
                 ChartScale(WindowFrame::kSpl, shown.extremes));
    // The outline is drawn last so that overlay curves reaching the edge of the plot do not cover
    // it.
    page.Rect(area.X0, area.Y0, area.X0 + area.W, area.Y0 + area.H, palette::Black, false);
}

void ResultViews::DrawShown(Canvas &page, int window) const
{
    const ShownPage *shown = Shown(window);
    if (shown == nullptr) {
        page.Clear(palette::PageBackground);
        return;
    }
    const ChartOverlays overlays = OverlaysOf(window, *shown);
    const ChartSource source = SourceOf(*shown, overlays);
    if (window == WindowFrame::kSchematic) {
        DrawSchematic(page, shown->fields, SchematicFrame::Screen(m_geometry, page));
        return;
    }
    DrawChart(page, window, source, ChartFrame::Screen(m_geometry));
    // Same order as on the live page: chart, Compare's curves, then the overlays. `compared` is
    // the state from before Compare ran.
    if (shown->compared) {
        DrawComparison(page, shown->comparedTables, PlotArea::Screen(m_geometry), *shown->compared);
        OverlaysAboveCompare(page, *shown);
    }
}

std::optional<ChartReadout> ResultViews::Readout(int window, double x, double y, double snap) const
{
    const ShownPage *shown = Shown(window);
    if (shown == nullptr || window < WindowFrame::kImpedance) {
        return std::nullopt;
    }
    const ChartOverlays overlays = OverlaysOf(window, *shown);
    return ReadChart(window, SourceOf(*shown, overlays), PlotArea::Screen(m_geometry), shown->compared.has_value(), x,
                     y, snap);
}

void ResultViews::MouseOverSchematic(double x, double y)
{
    if (!m_layout) {
        return;
    }
    // No value leaves the caption as it was, whereas an empty string, as for a point outside the
    // design, clears it.
    if (const auto caption = IdentifyComponent(*m_layout, x, y)) {
        m_component = *caption;
    }
}

void ResultViews::Compare(Canvas &page4, const ResultTables &tables, WindowFrame &frame)
{
    // Copied before the call, which is handed m_comparison itself. DrawShown needs the state the
    // curves were drawn from.
    const SplComparison saved = m_comparison;
    if (flarecal::Compare(page4, tables, PlotArea::Screen(m_geometry), m_comparison)) {
        if (std::optional<ShownPage> &shown = m_shown[WindowFrame::kSpl]) {
            shown->compared = saved;
            shown->comparedTables = tables;
            OverlaysAboveCompare(page4, *shown);
        }
    }
    frame.SetToolEnabled(WindowFrame::Tool::Compare, m_comparison.available);
}

std::string ResultViews::SampleAnswer(int window, const PointResult &point)
{
    // A window without a case returns just this heading.
    std::string answer = "At " + FormatFixed(point.f, 0) + " hertz,\n\n";
    switch (window) {
    case WindowFrame::kImpedance:
        answer += "Normalised acoustical resistance = " + FormatFixed(point.throat.r, 4) + " ohms\n" +
                  "Normalised acoustical reactance = " + FormatFixed(point.throat.x, 4) + " ohms";
        break;
    case WindowFrame::kSpl:
        answer += "Sound pressure level = " + FormatFixed(point.solution.SPL, 4) + " dB";
        break;
    case WindowFrame::kElectrical:
        answer += "Electrical impedance = " + FormatFixed(point.solution.Ze, 4) + " ohms";
        break;
    case WindowFrame::kDisplacement:
        answer += "Diaphragm displacement = " + FormatFixed(point.solution.Xd, 4) + " mm";
        break;
    default:
        break;
    }
    return answer;
}

void ResultViews::Sample(int window, CalculationState &state, const FieldSet &fields, Dialogs &dialogs,
                         const MarkerHandler &marker) const
{
    if (window < WindowFrame::kImpedance || window > WindowFrame::kDisplacement) {
        return;
    }
    // Bad entries and failed evaluations ask again; an empty entry is the way out.
    for (;;) {
        const std::string entry = dialogs.Prompt(kSampleTitle, "Enter frequency:");
        if (entry.empty()) {
            return;
        }
        const auto value = ParseNumber(entry);
        if (!value) {
            dialogs.Error(std::string(kSampleNotANumber) + ".");
            continue;
        }
        // The limits apply to the number as typed, before rounding: 0.6 is refused although it
        // would round to 1, and 20000.4 although it would round to 20000.
        if (*value < 1) {
            dialogs.Error("Sample frequency cannot be less than 1 Hz.");
            continue;
        }
        if (*value > 20000) {
            dialogs.Error("Sample frequency cannot be greater than 20000 Hz.");
            continue;
        }
        // The model, the marker and the answer all use the whole number, so an entry of 999.5 is
        // evaluated and reported at 1000 Hz.
        const double f = RoundHalfAway(*value, 0);
        PointResult point;
        try {
            point = EvaluateAt(state, fields, f);
        } catch (const CalculationError &error) {
            // An error that carries no frequency is rebuilt with the sampled one, so that its
            // details are formed with f.
            dialogs.Error("Invalid result.  Change input data.",
                          AsSentence(error.HasFrequency() ? error.Details()
                                                               : CalculationError(error.what(), f).Details()));
            continue;
        }
        // Without a marker line or a handler the answer is still shown. The hiding call below
        // repeats the same test, so a marker is hidden only if it was shown.
        const std::optional<MarkerLine> line = SampleMarker(m_geometry, f);
        if (line && marker) {
            marker(window, line);
        }
        dialogs.Message({SampleAnswer(window, point), kSampleTitle, Icon::None, Buttons::Ok, Answer::Ok});
        if (line && marker) {
            marker(window, std::nullopt);
        }
    }
}

}  // namespace flarecal
