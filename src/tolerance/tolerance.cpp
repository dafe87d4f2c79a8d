#include "tolerance/tolerance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "model/calculation.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/workerpool.h"
#include "tools/hornrules.h"
#include "tools/typedentry.h"

namespace flarecal::tolerance {
namespace {

// splitmix64: a small generator whose sequence is the same on every platform and library, so a
// seed gives the same samples everywhere (std's distributions are not specified bit for bit).
class Random {
public:
    Random(std::uint64_t seed, std::uint64_t sample) : m_state(seed * 0x9E3779B97F4A7C15ULL ^ (sample + 1)) { Next(); }

    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    /// Uniform in (0, 1).
    double Unit() { return (static_cast<double>(Next() >> 11) + 0.5) * 0x1.0p-53; }
    /// Standard normal, by Box and Muller.
    double Normal()
    {
        const double u = Unit(), v = Unit();
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
    }

private:
    std::uint64_t m_state;
};

double Draw(Random &random, const Spread &spread)
{
    return spread.distribution == Distribution::Uniform ? (2 * random.Unit() - 1) * spread.amount
                                                        : random.Normal() * spread.amount / 2;
}

double Shown(const FieldSet &fields, int index) { return ValueOr(fields.Text(index), 0); }

// The field values a set of deviations gives: each spread's deviation `delta` (a fraction when
// relative) applied to the nominal design, effects on one field multiplied.
std::map<int, double> Deviated(const FieldSet &nominal, const std::vector<Spread> &spreads,
                               const std::vector<double> &deltas)
{
    std::map<int, double> values;
    auto scale = [&](int index, double factor) {
        auto [it, fresh] = values.try_emplace(index, Shown(nominal, index));
        it->second *= factor;
    };
    for (std::size_t k = 0; k < spreads.size(); ++k) {
        const Spread &s = spreads[k];
        const double d = deltas[k];
        switch (s.parameter) {
        case Parameter::Field:
            if (s.relative) {
                scale(s.field, 1 + d);
            } else {
                auto [it, fresh] = values.try_emplace(s.field, Shown(nominal, s.field));
                it->second += d;
            }
            break;
        case Parameter::Fs:  // fs = 1 / (2 pi sqrt(Mms Cms)) with Cms kept
            scale(field::MMD, 1 / ((1 + d) * (1 + d)));
            break;
        case Parameter::Qes:  // Qes = 2 pi fs Mms RE / BL²
            scale(field::BL, 1 / std::sqrt(1 + d));
            break;
        case Parameter::Qms:  // Qms = 2 pi fs Mms / RMS
            scale(field::RMS, 1 / (1 + d));
            break;
        case Parameter::Vas:  // Vas = rho c² SD² CMS
            scale(field::CMS, 1 + d);
            break;
        }
    }
    return values;
}

struct Curves {
    std::vector<double> spl, ze, xd, phase;
};

enum class Outcome { Calculated, Refused, Failed };

// Types the values into a copy of the design, as edits, and sweeps it on this thread.
Outcome Calculate(const Request &request, const RuleState &nominalRules, const std::map<int, double> &values,
                  Curves &curves)
{
    FieldSet fields = request.design;
    RuleState rules = nominalRules;
    for (const auto &[index, value] : values) {
        if (!std::isfinite(value)) {
            return Outcome::Refused;
        }
        const TypedEntry entry = TypeIntoField(fields, rules, index, TypedText(value));
        if (entry.rejected || entry.rules == RuleOutcome::Fault) {
            return Outcome::Refused;
        }
    }
    if (!rules.calculateEnabled) {
        return Outcome::Refused;
    }
    try {
        CalculationState state = PrepareRun(fields, request.run, rules.hypCutoff);
        const FrequencyGrid grid;
        ResultTables tables(grid.count);
        ChartExtremes extremes;
        Sweep(state, fields, grid, tables, extremes, {}, 1);
        const auto n = static_cast<std::size_t>(grid.count);
        curves.spl.resize(n);
        curves.ze.resize(n);
        curves.xd.resize(n);
        curves.phase.resize(n);
        for (int i = 1; i <= grid.count; ++i) {
            const auto at = static_cast<std::size_t>(i - 1);
            curves.spl[at] = tables.Value(ResultTables::Spl, i);
            curves.ze[at] = tables.Value(ResultTables::Ze, i);
            curves.xd[at] = tables.Value(ResultTables::Xd, i);
            const auto &e = tables.ElectricalAt(i);
            curves.phase[at] = std::atan2(e.Xel, e.Rel) * 180 / std::numbers::pi;
        }
    } catch (const CalculationError &) {
        return Outcome::Failed;
    }
    return Outcome::Calculated;
}

// The p-th quantile (0 to 1) of sorted `values`, interpolated between ranks.
double Quantile(const std::vector<double> &sorted, double p)
{
    const double rank = p * static_cast<double>(sorted.size() - 1);
    const auto low = static_cast<std::size_t>(std::floor(rank));
    const std::size_t high = std::min(low + 1, sorted.size() - 1);
    const double t = rank - static_cast<double>(low);
    return t == 0 ? sorted[low] : sorted[low] + t * (sorted[high] - sorted[low]);
}

// Bands of one quantity from `columns` (one row of samples per frequency).
Band BandOf(std::vector<std::vector<double>> &rows)
{
    Band band;
    for (std::vector<double> &row : rows) {
        std::sort(row.begin(), row.end());
        band.median.push_back(Quantile(row, 0.5));
        band.p5.push_back(Quantile(row, 0.05));
        band.p95.push_back(Quantile(row, 0.95));
        band.minimum.push_back(row.front());
        band.maximum.push_back(row.back());
    }
    return band;
}

double TargetAt(const Goal &goal, double f)
{
    const auto &x = goal.frequency;
    if (x.empty() || f < x.front() || f > x.back()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const auto upper = std::upper_bound(x.begin(), x.end(), f);
    if (upper == x.end()) {
        return goal.spl.back();
    }
    const auto i = static_cast<std::size_t>(upper - x.begin());
    if (i == 0) {
        return goal.spl.front();
    }
    const double t = std::log(f / x[i - 1]) / std::log(x[i] / x[i - 1]);
    return goal.spl[i - 1] + t * (goal.spl[i] - goal.spl[i - 1]);
}

bool Meets(const Goal &goal, const std::vector<double> &frequency, const std::vector<double> &spl)
{
    double lowest = 1e300, highest = -1e300;
    for (std::size_t i = 0; i < frequency.size(); ++i) {
        const double f = frequency[i];
        if (f < goal.low || f > goal.high) {
            continue;
        }
        if (!goal.frequency.empty()) {
            const double target = TargetAt(goal, f);
            if (!(std::abs(spl[i] - target) <= goal.within)) {
                return false;
            }
        }
        lowest = std::min(lowest, spl[i]);
        highest = std::max(highest, spl[i]);
    }
    return !goal.frequency.empty() || highest - lowest <= 2 * goal.within;
}

std::vector<Sensitivity> SensitivityOf(const Request &request, const RuleState &rules, const Curves &nominal,
                                       const std::vector<double> &frequency)
{
    std::vector<Sensitivity> table;
    const double h = request.sensitivityStep;
    for (std::size_t k = 0; k < request.spreads.size(); ++k) {
        // One spread at a time, relative whatever its own kind, so that every row reads per %.
        Spread relative = request.spreads[k];
        relative.relative = true;
        Curves up, down;
        const bool ok = Calculate(request, rules, Deviated(request.design, {relative}, {h}), up) ==
                            Outcome::Calculated &&
                        Calculate(request, rules, Deviated(request.design, {relative}, {-h}), down) ==
                            Outcome::Calculated;
        Sensitivity row;
        row.name = request.spreads[k].Name(request.design);
        for (const auto &[low, high] : kSensitivityBands) {
            double sum = 0;
            int count = 0;
            for (std::size_t i = 0; ok && i < frequency.size(); ++i) {
                if (frequency[i] >= low && frequency[i] <= high) {
                    sum += std::abs(up.spl[i] - down.spl[i]) / (2 * h * 100);
                    ++count;
                }
            }
            row.dbPerPercent.push_back(ok && count > 0 ? sum / count : std::numeric_limits<double>::quiet_NaN());
        }
        for (const double v : row.dbPerPercent) {
            if (std::isfinite(v)) {
                row.largest = std::max(row.largest, v);
            }
        }
        table.push_back(row);
    }
    (void)nominal;
    std::stable_sort(table.begin(), table.end(),
                     [](const Sensitivity &a, const Sensitivity &b) { return a.largest > b.largest; });
    return table;
}

}  // namespace

Yield YieldOf(int met, int judged)
{
    Yield y;
    y.met = met;
    y.judged = judged;
    if (judged == 0) {
        return y;
    }
    const double n = judged, p = met / n, z = 1.959963984540054;
    y.share = p;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    y.low = std::max(0.0, centre - half);
    y.high = std::min(1.0, centre + half);
    if (met == judged) {
        y.high = 1;
    }
    if (met == 0) {
        y.low = 0;
    }
    return y;
}

Result Analyse(const Request &request)
{
    if (request.spreads.empty()) {
        throw std::invalid_argument("Give at least one spread.");
    }
    if (request.samples < 1 || request.samples > 1000000) {
        throw std::invalid_argument("The number of samples goes from 1 to 1000000.");
    }
    FieldSet design = request.design;
    RuleState rules;
    if (RunHornRules(design, rules) != RuleOutcome::Done || !rules.calculateEnabled) {
        throw std::invalid_argument("The design cannot be calculated: " + rules.heading + " " + rules.expression);
    }
    Result result;
    const FrequencyGrid grid;
    for (int i = 1; i <= grid.count; ++i) {
        result.frequency.push_back(grid.FrequencyAt((i - 1) * grid.p));
    }
    Curves nominal;
    Request checked = request;
    checked.design = design;
    if (Calculate(checked, rules, {}, nominal) != Outcome::Calculated) {
        // The design as it is: its own error, with the frequency, for the caller to show.
        CalculationState state = PrepareRun(design, request.run, rules.hypCutoff);
        ResultTables tables(grid.count);
        ChartExtremes extremes;
        Sweep(state, design, grid, tables, extremes, {}, 1);
    }
    result.nominalSpl = nominal.spl;
    result.nominalZe = nominal.ze;
    result.nominalXd = nominal.xd;

    const auto samples = static_cast<std::size_t>(request.samples);
    std::vector<Curves> curves(samples);
    std::vector<Outcome> outcomes(samples, Outcome::Refused);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t s = next++; s < samples; s = next++) {
            Random random(request.seed, s);
            std::vector<double> deltas;
            for (const Spread &spread : request.spreads) {
                deltas.push_back(Draw(random, spread));
            }
            outcomes[s] = Calculate(checked, rules, Deviated(design, request.spreads, deltas), curves[s]);
        }
    };
    const int threads = std::min<int>(SweepThreads(request.threads), request.samples);
    WorkerPool::Shared().Run(threads - 1, work, work);

    const std::size_t points = result.frequency.size();
    std::vector<std::vector<double>> spl(points), ze(points), xd(points), phase(points);
    int met = 0;
    for (std::size_t s = 0; s < samples; ++s) {
        if (outcomes[s] == Outcome::Refused) {
            ++result.refused;
            continue;
        }
        if (outcomes[s] == Outcome::Failed) {
            ++result.failed;
            continue;
        }
        ++result.calculated;
        for (std::size_t i = 0; i < points; ++i) {
            spl[i].push_back(curves[s].spl[i]);
            ze[i].push_back(curves[s].ze[i]);
            xd[i].push_back(curves[s].xd[i]);
            phase[i].push_back(curves[s].phase[i]);
        }
        if (request.goal && Meets(*request.goal, result.frequency, curves[s].spl)) {
            ++met;
        }
        curves[s] = {};
    }
    if (result.calculated == 0) {
        throw std::invalid_argument("No sample could be calculated: " + std::to_string(result.refused) +
                                    " refused by the range checks or the rules, " + std::to_string(result.failed) +
                                    " failed in the model.");
    }
    result.spl = BandOf(spl);
    result.ze = BandOf(ze);
    result.xd = BandOf(xd);
    result.phase = BandOf(phase);
    result.sensitivity = SensitivityOf(checked, rules, nominal, result.frequency);
    if (request.goal) {
        result.yield = YieldOf(met, result.calculated);
    }
    return result;
}

namespace {

void Row(std::ostream &out, const std::vector<double> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i ? "," : "") << (std::isfinite(values[i]) ? FormatFixed(values[i], 6) : std::string());
    }
    out << "\r\n";
}

}  // namespace

std::string ResultCsv(const Result &result)
{
    std::ostringstream out;
    out << "f (Hz)";
    for (const char *quantity : {"SPL (dB)", "Ze (ohm)", "Xd (mm)", "phase (deg)"}) {
        for (const char *what : {"median", "p5", "p95", "min", "max"}) {
            out << "," << quantity << " " << what;
        }
    }
    out << ",SPL nominal (dB),Ze nominal (ohm),Xd nominal (mm)\r\n";
    for (std::size_t i = 0; i < result.frequency.size(); ++i) {
        std::vector<double> row{result.frequency[i]};
        for (const Band *band : {&result.spl, &result.ze, &result.xd, &result.phase}) {
            for (const auto *column : {&band->median, &band->p5, &band->p95, &band->minimum, &band->maximum}) {
                row.push_back((*column)[i]);
            }
        }
        row.insert(row.end(), {result.nominalSpl[i], result.nominalZe[i], result.nominalXd[i]});
        Row(out, row);
    }
    return out.str();
}

std::string SensitivityCsv(const Result &result)
{
    std::ostringstream out;
    out << "parameter";
    for (const auto &[low, high] : kSensitivityBands) {
        out << "," << FormatFixed(low, 0) << "-" << FormatFixed(high, 0) << " Hz (dB/%)";
    }
    out << "\r\n";
    for (const Sensitivity &row : result.sensitivity) {
        out << row.name << ",";
        Row(out, row.dbPerPercent);
    }
    return out.str();
}

}  // namespace flarecal::tolerance
