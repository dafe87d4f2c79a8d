/*
 * Carries a design through one complete sweep and then serves its results. The constructor does
 * everything that can be refused: it checks the request and the design, prepares the calculation
 * state and fills the tables, so a Run that exists is a finished one. Columns, phases and export
 * texts are read from those tables, while At() and Limits() return to the model with the kept
 * state and fields.
 */
#include "app/python/run.h"

#include <sstream>

#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/hypcutoff.h"
#include "results/chartdata.h"
#include "results/exchangefiles.h"

namespace flarecal::python {
namespace {

// Any wavefront given is checked for spelling, even for a horn that does not need one. It takes
// effect only for a finite HYP horn; elsewhere a valid choice is ignored and the option keeps its
// default.
RunOptions OptionsFor(const FieldSet &fields, const RunRequest &request)
{
    RunOptions options;
    options.masking = request.masking;
    if (request.wavefront && *request.wavefront != "plane" && *request.wavefront != "isophase") {
        throw std::invalid_argument("wavefront takes 'plane' or 'isophase', not '" + *request.wavefront + "'");
    }
    if (fields.Caption(field::L12) == "HYP:" && !InfiniteCase(fields)) {
        if (!request.wavefront) {
            throw std::invalid_argument("a finite hyperbolic-exponential horn needs wavefront='plane' or "
                                        "wavefront='isophase'");
        }
        options.wavefront = *request.wavefront == "plane" ? "Plane" : "Isophase";
    }
    return options;
}

std::string Failure(const CalculationError &error)
{
    return "Invalid result.  Change input data.  (" + error.Details() + ")";
}

}  // namespace

// Copies the fields and the source, so later edits to the Design do not reach this run. The tables
// are sized from the same default grid that the sweep uses below.
Run::Run(const Design &design, const RunRequest &request)
    : m_fields(design.Fields()), m_tables(FrequencyGrid{}.count), m_source(design.Source())
{
    if (request.threads < 0 || request.threads > 1024) {
        throw std::invalid_argument("threads takes 0 (every core) to 1024, not " + std::to_string(request.threads));
    }
    // Refused before any model work, with the rules' own message as the text.
    if (!design.Calculable()) {
        throw RunRefused(design.Message());
    }
    try {
        const RunOptions options = OptionsFor(m_fields, request);
        m_state = PrepareRun(m_fields, options, design.Rules().hypCutoff);
        const FrequencyGrid grid;
        ChartExtremes extremes;
        // Needs the state prepared just above. The extremes are required by the call but not kept.
        Sweep(m_state, m_fields, grid, m_tables, extremes, {}, request.threads);
    } catch (const CalculationError &e) {
        throw RunFailed(Failure(e));
    }
}

std::vector<double> Run::Column(ResultTables::Column column) const
{
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(Points()));
    // Table entries count from 1, so entry 1 lands at index 0 of the vector.
    for (int i = 1; i <= Points(); ++i) {
        values.push_back(m_tables.Value(column, i));
    }
    return values;
}

std::vector<double> Run::Rel() const
{
    std::vector<double> values;
    for (int i = 1; i <= Points(); ++i) {
        values.push_back(m_tables.ElectricalAt(i).Rel);
    }
    return values;
}

std::vector<double> Run::Xel() const
{
    std::vector<double> values;
    for (int i = 1; i <= Points(); ++i) {
        values.push_back(m_tables.ElectricalAt(i).Xel);
    }
    return values;
}

std::vector<double> Run::SplPhase() const { return SplCurve(m_tables).phase; }

std::vector<double> Run::ImpedancePhase() const { return ImpedanceCurve(m_tables).phase; }

PointResult Run::At(double f) const
{
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(f >= 1 && f <= 20000)) {
        throw std::invalid_argument("the sample takes a frequency from 1 to 20000 Hz, not " + FormatFixed(f, 6));
    }
    try {
        // Rounding comes after the range check and cannot leave it, as both limits are whole:
        // 440.5 is evaluated at 441.
        return EvaluateAt(m_state, m_fields, RoundHalfAway(f, 0));
    } catch (const CalculationError &e) {
        throw RunFailed(Failure(e));
    }
}

LimitTable Run::Limits(const LimitValues &values) const
{
    return DriverLimitTable(m_state, m_fields, FrequencyGrid{}, values);
}

std::string Run::Frd() const
{
    std::ostringstream out;
    WriteFrd(out, ExchangeRun{m_tables, m_state.options, m_fields, m_source});
    return out.str();
}

std::string Run::Zma() const
{
    std::ostringstream out;
    WriteZma(out, ExchangeRun{m_tables, m_state.options, m_fields, m_source});
    return out.str();
}

std::string Run::Csv() const
{
    std::ostringstream out;
    WriteCsv(out, ExchangeRun{m_tables, m_state.options, m_fields, m_source});
    return out.str();
}

std::string Run::ChartData() const
{
    std::ostringstream out;
    WriteChartData(out, m_tables);
    return out.str();
}

}  // namespace flarecal::python
