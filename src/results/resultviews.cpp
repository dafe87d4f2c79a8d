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
    const ChartSource source{run.tables, run.extremes, run.options, run.fields};
    const PageDrawing drawing = DrawResultPage(page, window, source, m_geometry, m_comparison);
    if (drawing.schematic) {
        m_layout = drawing.schematic;
        frame.SchematicDrawn();
    }
    if (window == WindowFrame::kSpl) {
        frame.SetToolEnabled(WindowFrame::Tool::Compare, m_comparison.available);
    }
}

void ResultViews::MouseOverSchematic(double x, double y)
{
    if (!m_layout) {
        return;
    }
    if (const auto caption = IdentifyComponent(*m_layout, x, y)) {
        m_component = *caption;
    }
}

void ResultViews::Compare(Canvas &page4, const ResultTables &tables, WindowFrame &frame)
{
    flarecal::Compare(page4, tables, PlotArea::Screen(m_geometry), m_comparison);
    frame.SetToolEnabled(WindowFrame::Tool::Compare, m_comparison.available);
}

std::string ResultViews::SampleAnswer(int window, const PointResult &point)
{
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
        if (*value < 1) {
            dialogs.Error("Sample frequency cannot be less than 1 Hz.");
            continue;
        }
        if (*value > 20000) {
            dialogs.Error("Sample frequency cannot be greater than 20000 Hz.");
            continue;
        }
        const double f = RoundHalfAway(*value, 0);
        PointResult point;
        try {
            point = EvaluateAt(state, fields, f);
        } catch (const CalculationError &error) {
            dialogs.Error("Invalid result.  Change input data.",
                          AsSentence(error.HasFrequency() ? error.Details()
                                                               : CalculationError(error.what(), f).Details()));
            continue;
        }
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
