/*
 * Exports the result tables of a run as response, impedance, CSV and chart text. SplCurve and
 * ImpedanceCurve take numbers from the tables and add a phase; the writers format those phases but
 * copy the other columns as the tables' own text, so no second rounding can make file and table
 * differ. Table points run from 1 to Points(), whereas the vectors built here start at 0. An
 * unknown phase travels as NaN and ends as an empty cell or a dropped column.
 */
#include "results/exchangefiles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "io/utf8text.h"
#include "model/fieldtext.h"
#include "model/minimumphase.h"
#include "results/charts.h"

namespace flarecal {
namespace {

constexpr int kMinimumPhaseDecimals = 2;  // the minimum phase is good to about 0.01 degree
constexpr int kPhaseDecimals = 6;

double Degrees(double radians) { return radians * 180 / std::numbers::pi; }

std::vector<double> Column(const ResultTables &tables, ResultTables::Column column)
{
    std::vector<double> values;
    for (int i = 1; i <= tables.Points(); ++i) {
        values.push_back(tables.Value(column, i));
    }
    return values;
}

std::vector<std::string> Texts(const ResultTables &tables, ResultTables::Column column)
{
    std::vector<std::string> texts;
    for (int i = 1; i <= tables.Points(); ++i) {
        texts.push_back(tables.Text(column, i));
    }
    return texts;
}

// The phases as text; an unknown one (NaN) as an empty cell.
std::vector<std::string> PhaseTexts(const std::vector<double> &phase, int decimals)
{
    std::vector<std::string> texts;
    for (const double degrees : phase) {
        texts.push_back(std::isnan(degrees) ? std::string() : FormatFixed(WrapDegrees(degrees), decimals));
    }
    return texts;
}

constexpr double kNoSound = -999.9999;  // the SPL of a point where no sound comes out

// The lines come without a marker, which WriteCurveFile puts in front; the column names are
// therefore a comment in the file too, not a heading line.
std::vector<std::string> Heading(const ExchangeRun &run, std::string_view what, std::string_view phase,
                                 std::string_view columns)
{
    std::vector<std::string> lines{"Flarecal " FLARECAL_VERSION ": " + std::string(what)};
    const std::string comment(Trim(run.fields.Text(field::Comment)));
    lines.push_back("Design: " + (comment.empty() ? std::string("(no comment)") : Utf8Line(comment)));
    if (!run.source.empty()) {
        lines.push_back("From: " + run.source);
    }
    lines.push_back("Run: " + RunDescription(run.run, run.fields) + ", VIN " +
                    Utf8Line(Trim(run.fields.Text(field::VIN))) + " V, 10 Hz to 20 kHz");
    lines.push_back("Phase: " + std::string(phase));
    lines.push_back(std::string(columns));
    return lines;
}

}  // namespace

Curve SplCurve(const ResultTables &tables)
{
    Curve curve;
    curve.f = Column(tables, ResultTables::Frequency);
    curve.magnitude = Column(tables, ResultTables::Spl);
    // One silent point is enough to give up the phase of the whole curve, because the minimum
    // phase at one frequency depends on the magnitude at the others. The 1e-6 absorbs rounding in
    // the stored level.
    const bool silent = std::any_of(curve.magnitude.begin(), curve.magnitude.end(),
                                    [](double level) { return level <= kNoSound + 1e-6; });
    if (silent) {
        // Filled to full length although hasPhase stays false: WriteCsv indexes the phases by
        // point and needs an entry for each. Callers therefore have to ask hasPhase, not whether
        // `phase` is empty.
        curve.phase.assign(curve.f.size(), std::numeric_limits<double>::quiet_NaN());
        return curve;
    }
    curve.phase = MinimumPhase(curve.f, curve.magnitude);
    curve.hasPhase = true;
    return curve;
}

Curve ImpedanceCurve(const ResultTables &tables)
{
    Curve curve;
    curve.f = Column(tables, ResultTables::Frequency);
    curve.magnitude = Column(tables, ResultTables::Ze);
    for (int i = 1; i <= tables.Points(); ++i) {
        const ResultTables::Electrical &z = tables.ElectricalAt(i);
        // atan2 keeps the quadrant and copes with Rel at 0: Rel 6 and Xel 6 give 45 degrees, Rel 0
        // and Xel 6 give 90.
        curve.phase.push_back(Degrees(std::atan2(z.Xel, z.Rel)));
    }
    curve.hasPhase = true;
    return curve;
}

std::string RunDescription(const RunOptions &run, const FieldSet &fields)
{
    return std::string(IsophaseWavefront(run, fields) ? "Isophase" : "Plane") + " Wavefront, " +
           (run.masking ? "Resonances Masked" : "Resonances Not Masked");
}

void WriteFrd(std::ostream &out, const ExchangeRun &run)
{
    const Curve spl = SplCurve(run.tables);
    // The empty phase list makes WriteCurveFile leave the column out, and the heading carries
    // kNoMinimumPhase in place of the method.
    if (!spl.hasPhase) {
        WriteCurveFile(out, Heading(run, "SPL response at 1 m", kNoMinimumPhase, "Freq (Hz)\tSPL (dB)"),
                       {Texts(run.tables, ResultTables::Frequency), Texts(run.tables, ResultTables::Spl), {}});
        return;
    }
    WriteCurveFile(out,
                   Heading(run, "SPL response at 1 m",
                           "minimum phase computed from the magnitude (Hilbert transform), not a measured phase",
                           "Freq (Hz)\tSPL (dB)\tPhase (deg)"),
                   {Texts(run.tables, ResultTables::Frequency), Texts(run.tables, ResultTables::Spl),
                    PhaseTexts(spl.phase, kMinimumPhaseDecimals)});
}

void WriteZma(std::ostream &out, const ExchangeRun &run)
{
    const Curve impedance = ImpedanceCurve(run.tables);
    WriteCurveFile(out,
                   Heading(run, "electrical input impedance",
                           "atan2(Xel, Rel) of the electrical input impedance Rel + j Xel",
                           "Freq (Hz)\tZe (ohms)\tPhase (deg)"),
                   {Texts(run.tables, ResultTables::Frequency), Texts(run.tables, ResultTables::Ze),
                    PhaseTexts(impedance.phase, kPhaseDecimals)});
}

void WriteCsv(std::ostream &out, const ExchangeRun &run)
{
    const std::vector<std::string> splPhase = PhaseTexts(SplCurve(run.tables).phase, kMinimumPhaseDecimals);
    const std::vector<std::string> zePhase = PhaseTexts(ImpedanceCurve(run.tables).phase, kPhaseDecimals);
    out << kCsvHeading << "\r\n";
    for (int i = 1; i <= run.tables.Points(); ++i) {
        // Steps through the enumerators from Frequency to Xd, so their order has to match the
        // names in kCsvHeading. Each text is followed by a comma, since the two phases complete
        // the row; an unknown SPL phase leaves its cell empty without shifting the next.
        for (int column = ResultTables::Frequency; column <= ResultTables::Xd; ++column) {
            out << run.tables.Text(static_cast<ResultTables::Column>(column), i) << ',';
        }
        const auto n = static_cast<std::size_t>(i - 1);
        out << splPhase[n] << ',' << zePhase[n] << "\r\n";
    }
}

std::string ChartDataText(int window, const ResultTables &tables)
{
    using Column = ResultTables::Column;
    struct Chart {
        std::string_view heading;
        std::vector<Column> columns;
    };
    static const Chart kCharts[] = {
        {"Freq (hertz)\tRa (ohms)\tXa (ohms)", {ResultTables::Ra, ResultTables::Xa}},
        {"Freq (hertz)\tSPL (dB)", {ResultTables::Spl}},
        {"Freq (hertz)\tZe (ohms)", {ResultTables::Ze}},
        {"Freq (hertz)\tXd (mm)", {ResultTables::Xd}},
    };
    // Has to precede the lookup, which indexes by window - 3: window 4 gives entry 1, the SPL
    // chart. The order of kCharts thus follows the window numbers.
    if (window < 3 || window > 6) {
        throw std::invalid_argument("Copy Data is for the chart windows 3 to 6");
    }
    const Chart &chart = kCharts[window - 3];
    // Lines end with LF alone here, unlike those of the files.
    std::string text = std::string(chart.heading) + "\n";
    for (int i = 1; i <= tables.Points(); ++i) {
        text += tables.Text(ResultTables::Frequency, i);
        for (const Column column : chart.columns) {
            text += '\t' + tables.Text(column, i);
        }
        text += '\n';
    }
    return text;
}

}  // namespace flarecal
