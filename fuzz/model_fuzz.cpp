// Any design the rules let through is calculated as Calculate does it (parameter set, run
// options, prepared horn, sweep), sampled at single frequencies, drawn on the five result pages
// and exported. A run either completes or ends in a CalculationError; never a crash, and no
// inf or NaN in a table entry, an extreme, a sample, a drawing or an export file.
//
// Input: lines "<n>=<text>" (field n, 0 to 34) and "L<n>=<text>" (caption of label n) over the
// default record, "sample=<number>", a frequency for the single-frequency sample, and
// "pixel=<twips>", the screen's pixel width (8 to 300) that sets the frequency grid.
//
// Cost: every point of a sweep formats and reads back its values as text, and a
// hyperbolic-exponential or tractrix horn applies N >= 100 sub-segment transforms per point
// (up to 32767 for a long hyperbolic-exponential horn). To keep every input cheap the grid is
// a coarse one of 53 points (a 150-twip pixel) unless the input asks for another, and a horn
// whose sweep would apply more transforms than 400 sub-segments on that grid is evaluated only
// at a few frequencies spread over the range, about 20000 transforms per run in all.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzsupport.h"
#include "model/calculation.h"
#include "model/checked.h"
#include "model/parameterset.h"
#include "results/chartdata.h"
#include "results/horndata.h"
#include "window/recordingcanvas.h"
#include "results/resultpages.h"
#include "results/resultviews.h"
#include "tools/defaultrecord.h"
#include "tools/hornrules.h"

namespace flarecal::fuzz {
namespace {

constexpr long kSweepBudget = 400 * 53;    // sub-segment transforms of a full sweep at most
constexpr int kTransformBudget = 20000;    // sub-segment transforms per run beyond that
constexpr double kCoordinateLimit = 2e9;   // a surface in whole pixels holds its twips in an int
constexpr int kCoarsePixel = 150;          // 53 points from 10 Hz to 20 kHz

struct Input {
    FieldSet fields;
    std::optional<double> sample;
    int pixel = kCoarsePixel;
    bool nonFiniteWord = false;  // the input itself spells "inf" or "nan" somewhere
};

Input ReadInput(std::string_view text)
{
    Input input;
    input.fields = DefaultRecord();
    input.nonFiniteWord = HasNonFiniteWord(text);
    ForEachLine(text, [&input](std::string_view line) {
        constexpr std::string_view kSample = "sample=";
        constexpr std::string_view kPixel = "pixel=";
        if (line.starts_with(kSample)) {
            input.sample = ParseNumber(line.substr(kSample.size()));
        } else if (line.starts_with(kPixel)) {
            const auto twips = ParseNumber(line.substr(kPixel.size()));
            if (twips && *twips >= 8 && *twips <= 300) {
                input.pixel = static_cast<int>(*twips);
            }
        } else {
            ApplyDesignLine(line, input.fields);
        }
    });
    return input;
}

void CheckFinite(double value, const std::string &what)
{
    FUZZ_CHECK(std::isfinite(value), what + " is not finite");
}

void CheckPoint(const PointResult &point, bool nonFiniteWord)
{
    CheckFinite(point.throat.r, "r");
    CheckFinite(point.throat.x, "x");
    CheckFinite(point.solution.SPL, "SPL");
    CheckFinite(point.solution.Ze, "Ze");
    CheckFinite(point.solution.Xd, "Xd");
    for (int window = 3; window <= 6; ++window) {
        const std::string answer = ResultViews::SampleAnswer(window, point);
        FUZZ_CHECK(nonFiniteWord || !HasNonFiniteWord(answer), "sample answer " + Shown(answer));
    }
}

// Every entry a run stored is a six-decimal text of a finite number; the untouched ones still
// hold the "0.000000" they were made with.
void CheckTables(const ResultTables &tables, int points)
{
    for (int column = ResultTables::Frequency; column <= ResultTables::Xd; ++column) {
        for (int i = 1; i <= points; ++i) {
            const std::string &text = tables.Text(static_cast<ResultTables::Column>(column), i);
            const auto value = ParseNumber(text);
            FUZZ_CHECK(value && text == FormatFixed(*value, 6), "table " + std::to_string(column) + " entry " +
                                                                    std::to_string(i) + " holds " + Shown(text));
        }
    }
}

void CheckExtremes(const ResultTables &tables, const ChartExtremes &extremes, int points)
{
    ChartExtremes expected;
    for (int i = 1; i <= points; ++i) {
        expected.Update(ChartExtremes::Impedance, tables.Value(ResultTables::Ra, i));
        expected.Update(ChartExtremes::Impedance, tables.Value(ResultTables::Xa, i));
        expected.Update(ChartExtremes::Spl, tables.Value(ResultTables::Spl, i));
        expected.Update(ChartExtremes::Ze, tables.Value(ResultTables::Ze, i));
        expected.Update(ChartExtremes::Xd, tables.Value(ResultTables::Xd, i));
    }
    for (std::size_t chart = 0; chart < 4; ++chart) {
        FUZZ_CHECK(extremes.maximum[chart] == expected.maximum[chart] &&
                       extremes.minimum[chart] == expected.minimum[chart],
                   "extremes of chart " + std::to_string(chart + 3) + " differ from the tables");
    }
    for (int n = 3; n <= 6; ++n) {
        const ChartAxis axis = ChartScale(n, extremes);
        CheckFinite(axis.top, "axis top");
        CheckFinite(axis.bottom, "axis bottom");
        CheckFinite(axis.factor, "axis factor");
        FUZZ_CHECK(axis.step > 0 && axis.range > 0, "empty axis of chart " + std::to_string(n));
        FUZZ_CHECK(axis.divisions >= 1 && axis.divisions <= 100,
                   "chart " + std::to_string(n) + " has " + std::to_string(axis.divisions) + " grid divisions");
    }
}

void CheckDrawing(const RecordingCanvas &page, bool nonFiniteWord, int window)
{
    for (const DrawCall &call : page.Calls()) {
        for (const double v : {call.x1, call.y1, call.x2, call.y2}) {
            FUZZ_CHECK(std::isfinite(v) && std::abs(v) <= kCoordinateLimit,
                       "page " + std::to_string(window) + " draws at " + std::to_string(v));
        }
        FUZZ_CHECK(nonFiniteWord || !HasNonFiniteWord(call.text), "page " + std::to_string(window) + " shows " +
                                                                      Shown(call.text));
    }
}

// The five result pages as a calculation draws them, the component test over the schematic,
// and Compare on the SPL page.
void DrawPages(ResultTables &tables, const ChartExtremes &extremes, const CalculationState &state,
               const FieldSet &fields, ChartGeometry geometry, SplComparison &comparison, bool nonFiniteWord)
{
    RecordingCanvas page(kPageWidth, kPageHeight);
    const ChartSource source{tables, extremes, state.options, fields};
    for (int window = 2; window <= 6; ++window) {
        page.Reset();
        try {
            const PageDrawing drawing = DrawResultPage(page, window, source, geometry, comparison);
            if (drawing.schematic) {
                for (int x = 0; x <= kPageWidth; x += kPageWidth / 16) {
                    for (int y = 0; y <= kPageHeight; y += kPageHeight / 16) {
                        const auto caption = IdentifyComponent(*drawing.schematic, x, y);
                        FUZZ_CHECK(!caption || nonFiniteWord || !HasNonFiniteWord(*caption), "component " + *caption);
                    }
                }
            }
        } catch (const CalculationError &) {
            // A chart title that cannot be formed (S1 = 0) ends the drawing of that page.
        }
        CheckDrawing(page, nonFiniteWord, window);
    }
    page.Reset();
    Compare(page, tables, PlotArea::Screen(geometry), comparison);
    CheckDrawing(page, nonFiniteWord, 4);
}

void CheckExports(const ResultTables &tables, const FieldSet &fields, double velocity, bool nonFiniteWord)
{
    std::ostringstream chart;
    WriteChartData(chart, tables);
    FUZZ_CHECK(!HasNonFiniteWord(chart.str()), "chart data file with a non-finite number");
    std::ostringstream horn;
    try {
        WriteHornData(horn, fields, velocity);
    } catch (const CalculationError &) {
        FUZZ_CHECK(horn.str().empty(), "horn data written before the fault");
    }
    FUZZ_CHECK(nonFiniteWord || !HasNonFiniteWord(horn.str()), "horn data file with a non-finite number");
}

// The state a run leaves serves the sample: at a frequency of the grid it gives what the sweep
// stored there.
void CheckSampleMatchesSweep(CalculationState &state, const FieldSet &fields, const FrequencyGrid &grid,
                             const ResultTables &tables)
{
    for (const int i : {grid.count, 1, (grid.count + 1) / 2}) {
        const PointResult point = EvaluateAt(state, fields, grid.FrequencyAt((i - 1) * grid.p));
        const double values[] = {point.f, point.throat.r, point.throat.x, point.solution.SPL, point.solution.Ze,
                                 point.solution.Xd};
        for (int column = ResultTables::Frequency; column <= ResultTables::Xd; ++column) {
            const std::string &stored = tables.Text(static_cast<ResultTables::Column>(column), i);
            FUZZ_CHECK(FormatFixed(values[column], 6) == stored, "the sample at point " + std::to_string(i) +
                                                                     " gives " + FormatFixed(values[column], 6) +
                                                                     " where the sweep stored " + stored);
        }
    }
}

// The sweep engine against the scalar path, point after point from the same start: the same
// texts and electrical parts, and a run that fails fails at the same point for the same reason.
void CheckEngineMatchesScalar(const CalculationState &prepared, const FieldSet &fields, const FrequencyGrid &grid,
                              ResultTables scalar, const ResultTables &engine,
                              const std::optional<std::string> &engineError)
{
    CalculationState state = prepared;
    ChartExtremes extremes;
    std::optional<std::string> scalarError;
    try {
        for (int i = 1; i <= grid.count; ++i) {
            SweepPoint(state, fields, grid.FrequencyAt((i - 1) * grid.p), i, scalar, extremes);
        }
    } catch (const CalculationError &error) {
        scalarError = error.Details();
    }
    FUZZ_CHECK(scalarError == engineError, "the engine's run ends with " + engineError.value_or("success") +
                                               ", the scalar path's with " + scalarError.value_or("success"));
    for (int i = 1; i <= grid.count; ++i) {
        for (int column = ResultTables::Frequency; column <= ResultTables::Xd; ++column) {
            const auto c = static_cast<ResultTables::Column>(column);
            FUZZ_CHECK(scalar.Text(c, i) == engine.Text(c, i), "the engine stored " + engine.Text(c, i) +
                                                                   " where the scalar path stores " + scalar.Text(c, i));
        }
        FUZZ_CHECK(std::memcmp(&scalar.ElectricalAt(i), &engine.ElectricalAt(i), sizeof(ResultTables::Electrical)) == 0,
                   "the engine's electrical parts differ at point " + std::to_string(i));
    }
}

// The frequencies a long horn is evaluated at: about `count` of the grid, first and last included.
std::vector<int> SampledPoints(const FrequencyGrid &grid, int count)
{
    count = std::clamp(count, 2, grid.count);
    std::vector<int> points;
    for (int k = 0; k < count; ++k) {
        points.push_back(1 + static_cast<int>(static_cast<long>(k) * (grid.count - 1) / (count - 1)));
    }
    return points;
}

void Calculate(const Input &input, const RuleState &rules)
{
    const FieldSet &fields = input.fields;
    const bool finiteHyperbolic = fields.FlareLabel(field::L12) == "HYP:" && !InfiniteCase(fields);
    const std::string wavefronts[2] = {finiteHyperbolic ? "Plane" : "", finiteHyperbolic ? "Isophase" : ""};

    std::optional<ResultTables> tables;  // made for the grid of the first run, kept for Compare
    SplComparison comparison;
    DerivedValues derived;
    for (int run = 0; run < 2; ++run) {
        RunOptions options;
        options.wavefront = wavefronts[run];
        options.masking = run == 1;
        CalculationState state;
        try {
            state = PrepareRun(fields, options, rules.hypCutoff, derived);
        } catch (const CalculationError &) {
            continue;
        }
        derived = state.derived;
        const int N = state.horn.table.N;
        RecordingCanvas measure(kPageWidth, kPageHeight);
        const ChartGeometry geometry = ComputeChartGeometry(input.pixel, 15, measure);
        const FrequencyGrid &grid = geometry.grid;

        if (static_cast<long>(N) * grid.count <= kSweepBudget) {
            if (!tables) {
                tables.emplace(grid.count);
            }
            tables->KeepPreviousSpl();
            ChartExtremes extremes;
            const CalculationState prepared = state;
            const ResultTables before = *tables;
            std::optional<std::string> error;
            try {
                // One thread: helpers contend under the sanitizers, and the sweep engine's tests
                // show that every thread count gives the same doubles.
                Sweep(state, fields, grid, *tables, extremes, {}, 1);
            } catch (const CalculationError &e) {
                error = e.Details();
            }
            const bool complete = !error;
            CheckEngineMatchesScalar(prepared, fields, grid, before, *tables, error);
            CheckTables(*tables, grid.count);
            if (complete) {
                CheckExtremes(*tables, extremes, grid.count);
                CheckSampleMatchesSweep(state, fields, grid, *tables);
                DrawPages(*tables, extremes, state, fields, geometry, comparison, input.nonFiniteWord);
                CheckExports(*tables, fields, state.parameters.c, input.nonFiniteWord);
            }
        } else {
            for (const int i : SampledPoints(grid, kTransformBudget / N)) {
                try {
                    CheckPoint(EvaluateAt(state, fields, grid.FrequencyAt((i - 1) * grid.p)), input.nonFiniteWord);
                } catch (const CalculationError &) {
                }
            }
        }

        // The single-frequency sample: its limits and the user's frequency, to whole hertz.
        std::vector<double> frequencies = {1, 20000};
        if (input.sample && *input.sample >= 1 && *input.sample <= 20000) {
            frequencies.push_back(RoundHalfAway(*input.sample, 0));
        }
        for (const double f : frequencies) {
            try {
                CheckPoint(EvaluateAt(state, fields, f), input.nonFiniteWord);
            } catch (const CalculationError &) {
            }
        }
    }
}

}  // namespace
}  // namespace flarecal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace flarecal;
    using namespace flarecal::fuzz;
    Input input = ReadInput(AsText(data, size));
    RuleState rules;
    if (RunHornRules(input.fields, rules) != RuleOutcome::Done || !rules.calculateEnabled) {
        return 0;  // Calculate is disabled
    }
    Calculate(input, rules);
    return 0;
}
