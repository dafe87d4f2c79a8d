/*
 * Runs a Monte Carlo analysis of a horn design. Analyse checks the request, sweeps the nominal
 * design, then draws, types in and sweeps each sample, and reduces the samples' curves to bands, a
 * yield and a sensitivity table. Samples and sensitivity steps both pass through Deviated, which
 * turns deviations into field values, and Calculate, which commits them as edits and sweeps. Work
 * is shared among threads by index, each task writing only to slots of its own, so the outcome
 * does not depend on the thread count. The functions at the end write a Result as CSV, JSON or
 * sentences.
 */
#include "tolerance/tolerance.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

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
    // The state comes from the seed and the sample's index alone, so a sample's draws are the same
    // whichever thread takes it and whenever. The first output is thrown away.
    Random(std::uint64_t seed, std::uint64_t sample) : m_state(seed * 0x9E3779B97F4A7C15ULL ^ (sample + 1)) { Next(); }

    std::uint64_t Next()
    {
        // Unsigned arithmetic wraps on overflow by definition, and the generator depends on that.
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
        // Unit gives at least half of 2 to the power -53, never 0, so the logarithm stays finite.
        const double u = Unit(), v = Unit();
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
    }

private:
    std::uint64_t m_state;
};

double Draw(Random &random, const Spread &spread)
{
    // Uniform stretches 0 to 1 over ±amount: a draw of 0.75 with an amount of 0.1 gives (1.5 - 1)
    // * 0.1 = 0.05. For normal the amount counts as two standard deviations, so ±10 % has a
    // deviation of 5 % and about one draw in twenty falls outside it.
    return spread.distribution == Distribution::Uniform ? (2 * random.Unit() - 1) * spread.amount
                                                        : random.Normal() * spread.amount / 2;
}

// A field without a number counts as 0.
double Shown(const FieldSet &fields, int index) { return ValueOr(fields.Text(index), 0); }

// The field values a set of deviations gives: each spread's deviation `delta` (a fraction when
// relative) applied to the nominal design, effects on one field multiplied.
std::map<int, double> Deviated(const FieldSet &nominal, const std::vector<Spread> &spreads,
                               const std::vector<double> &deltas)
{
    // Holds one entry for each field touched, sorted by index, which is also the order in which
    // Calculate types them in.
    std::map<int, double> values;
    auto scale = [&](int index, double factor) {
        // The nominal value goes in only on the first touch; a later spread on the same field
        // multiplies what is there already.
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
                // An absolute deviation is added in the field's unit. Combined with a relative one
                // on the same field, the result depends on the order of the spreads.
                it->second += d;
            }
            break;
        case Parameter::Fs:  // fs = 1 / (2 pi sqrt(Mms Cms)) with Cms kept
            // Mass goes with 1 / fs²: fs up 10 % takes 1 / 1.21 = 0.826 of it.
            scale(field::MMD, 1 / ((1 + d) * (1 + d)));
            break;
        case Parameter::Qes:  // Qes = 2 pi fs Mms RE / BL²
            // Qes goes with 1 / BL²: Qes up 21 % takes 1 / 1.1 = 0.909 of BL.
            scale(field::BL, 1 / std::sqrt(1 + d));
            break;
        case Parameter::Qms:  // Qms = 2 pi fs Mms / RMS
            // Qms up 25 % takes 1 / 1.25 = 0.8 of RMS.
            scale(field::RMS, 1 / (1 + d));
            break;
        case Parameter::Vas:  // Vas = rho c² SD² CMS
            scale(field::CMS, 1 + d);
            break;
        }
    }
    return values;
}

// The value of a result entry as ResultTables::Value reads it back. The sweep writes plain
// six-decimal text ("-12.345678"), which from_chars reads as ParseNumber would (without its
// normalising copy, which costs as much as a tenth of a sample); anything else goes through it.
double ReadBack(const ResultTables &tables, ResultTables::Column column, int i)
{
    const std::string &text = tables.Text(column, i);
    const char *first = text.data(), *last = text.data() + text.size();
    const char *p = first + (first != last && *first == '-' ? 1 : 0);
    const char *digits = p;
    while (p != last && *p >= '0' && *p <= '9') {
        ++p;
    }
    // The order of the tests matters: p is compared with the end before it is read. At least one
    // digit has to stand before the point.
    bool plain = p != digits && p != last && *p == '.';
    if (plain) {
        const char *decimals = ++p;
        while (p != last && *p >= '0' && *p <= '9') {
            ++p;
        }
        // Plain text has at least one decimal and nothing after the decimals, so exponents, blanks
        // and words take the slower path.
        plain = p == last && p != decimals;
    }
    double value = 0;
    if (!plain || std::from_chars(first, last, value).ptr != last || !std::isfinite(value)) {
        return tables.Value(column, i);
    }
    return value == 0 ? 0 : value;  // no negative zero, as ParseNumber
}

struct Curves {
    std::vector<double> spl, ze, xd, phase;
};

// Refused means the values or the rules stopped the run before the model was started; Failed means
// the model gave up with a CalculationError. Curves are to be used only after Calculated.
enum class Outcome { Calculated, Refused, Failed };

// Types the values into a copy of the design, as edits, and sweeps it on this thread.
Outcome Calculate(const Request &request, const RuleState &nominalRules, const std::map<int, double> &values,
                  Curves &curves)
{
    // Each call works on its own copies, so calls on several threads can share one request and one
    // nominal rule state.
    FieldSet fields = request.design;
    RuleState rules = nominalRules;
    for (const auto &[index, value] : values) {
        // A normal draw can pass -100 %, where the root in Deviated has no real value.
        if (!std::isfinite(value)) {
            return Outcome::Refused;
        }
        // Fields and rules carry over from one entry to the next, so each value is checked against
        // the design as changed so far.
        const TypedEntry entry = TypeIntoField(fields, rules, index, TypedText(value));
        if (entry.rejected || entry.rules == RuleOutcome::Fault) {
            return Outcome::Refused;
        }
    }
    // Each entry may be accepted and the finished combination still not be one the rules let
    // through.
    if (!rules.calculateEnabled) {
        return Outcome::Refused;
    }
    try {
        CalculationState state = PrepareRun(fields, request.run, rules.hypCutoff);
        const FrequencyGrid grid;
        // One set of tables per thread, every entry read rewritten by each sweep: 3,700 texts
        // made and freed per sample otherwise.
        thread_local ResultTables tables(grid.count);
        ChartExtremes extremes;
        Sweep(state, fields, grid, tables, extremes, {}, 1);
        const auto n = static_cast<std::size_t>(grid.count);
        curves.spl.resize(n);
        curves.ze.resize(n);
        curves.xd.resize(n);
        curves.phase.resize(n);
        // The tables count their entries from 1, the curves from 0.
        for (int i = 1; i <= grid.count; ++i) {
            const auto at = static_cast<std::size_t>(i - 1);
            curves.spl[at] = ReadBack(tables, ResultTables::Spl, i);
            curves.ze[at] = ReadBack(tables, ResultTables::Ze, i);
            curves.xd[at] = ReadBack(tables, ResultTables::Xd, i);
            const auto &e = tables.ElectricalAt(i);
            // The angle of the electrical impedance in degrees: equal positive Xel and Rel give
            // 45. Using atan2 keeps the quadrant and copes with Rel at 0.
            curves.phase[at] = std::atan2(e.Xel, e.Rel) * 180 / std::numbers::pi;
        }
    } catch (const CalculationError &) {
        return Outcome::Failed;
    }
    return Outcome::Calculated;
}

// The p-th quantile (0 to 1) of `values`, reordered, as interpolating between the ranks of the
// sorted values gives it: the ranks it needs are found by selection, not by sorting the whole
// row. The values before `*from` must be no greater than those after it (a lower quantile
// selected earlier); the call moves `*from` up to the rank it selected.
double SelectedQuantile(std::vector<double> &values, double p, std::size_t *from)
{
    // With five values and p = 0.95 the rank is 0.95 * 4 = 3.8, so the result lies 0.8 of the way
    // from the fourth smallest value to the fifth. The values must not be empty, as size() - 1
    // would wrap round.
    const double rank = p * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(std::floor(rank));
    const double t = rank - static_cast<double>(low);
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(low);
    // Afterwards the value at this rank is in its sorted place with nothing greater before it and
    // nothing smaller after it, so the next rank up is simply the minimum of the tail.
    std::nth_element(values.begin() + static_cast<std::ptrdiff_t>(*from), at, values.end());
    *from = low;
    const double lower = *at;
    if (t == 0) {
        return lower;
    }
    const double upper = low + 1 < values.size() ? *std::min_element(at + 1, values.end()) : lower;
    return lower + t * (upper - lower);
}

// Entry `i` of `band` from the samples' values at one frequency.
void SetBandAt(Band &band, std::size_t i, std::vector<double> &row)
{
    const auto [lowest, highest] = std::minmax_element(row.begin(), row.end());
    // The extremes are iterators, so they are read here, before the selections below move the
    // values about.
    band.minimum[i] = *lowest;
    band.maximum[i] = *highest;
    // The quantiles have to be taken in rising order, since each selection searches only from the
    // rank the last one reached.
    std::size_t from = 0;
    band.p5[i] = SelectedQuantile(row, 0.05, &from);
    band.median[i] = SelectedQuantile(row, 0.5, &from);
    band.p95[i] = SelectedQuantile(row, 0.95, &from);
}

Band SizedBand(std::size_t points)
{
    Band band;
    for (auto *column : {&band.median, &band.p5, &band.p95, &band.minimum, &band.maximum}) {
        // Sized in advance so that threads can fill separate entries at once without anything
        // being reallocated.
        column->resize(points);
    }
    return band;
}

double TargetAt(const Goal &goal, double f)
{
    const auto &x = goal.frequency;
    if (x.empty() || f < x.front() || f > x.back()) {
        // Outside the curve there is no target. The NaN makes every comparison in Meets false, so
        // the sample misses the goal there.
        return std::numeric_limits<double>::quiet_NaN();
    }
    // Finds the first point above f. There is none when f is the last point itself.
    const auto upper = std::upper_bound(x.begin(), x.end(), f);
    if (upper == x.end()) {
        return goal.spl.back();
    }
    const auto i = static_cast<std::size_t>(upper - x.begin());
    if (i == 0) {
        return goal.spl.front();
    }
    // Interpolates along the logarithm of frequency: between 80 dB at 100 Hz and 90 dB at 400 Hz,
    // 200 Hz is halfway and gives 85 dB.
    const double t = std::log(f / x[i - 1]) / std::log(x[i] / x[i - 1]);
    return goal.spl[i - 1] + t * (goal.spl[i] - goal.spl[i - 1]);
}

// Judges only the frequencies inside the goal's band, ends included; when none falls inside, the
// result is true. With a target curve every point must lie within the tolerance, without one only
// the spread from lowest to highest counts.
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
            // The negated form counts a NaN as a miss, which a plain > would let pass.
            if (!(std::abs(spl[i] - target) <= goal.within)) {
                return false;
            }
        }
        lowest = std::min(lowest, spl[i]);
        highest = std::max(highest, spl[i]);
    }
    // For a ripple `within` is half the allowed range: 1.5 allows 3 dB from lowest to highest.
    return !goal.frequency.empty() || highest - lowest <= 2 * goal.within;
}

// Runs `task(k)` for k from 0 to `count` on up to `threads` threads of the shared pool.
template <typename Task>
void OnThreads(std::size_t count, int threads, const Task &task)
{
    // The shared counter hands out each index once, and a thread that finishes early takes the
    // next one. Tasks run at the same time and in no set order, so a task may write only to what
    // belongs to its own k.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k = next++; k < count; k = next++) {
            task(k);
        }
    };
    // There is no use for more threads than tasks, and a thread count below 1 is taken as 1.
    const int used = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), count));
    WorkerPool::Shared().Run(used - 1, work, work);
}

std::vector<Sensitivity> SensitivityOf(const Request &request, const RuleState &rules,
                                       const std::vector<double> &frequency, int threads)
{
    const double h = request.sensitivityStep;
    const std::size_t count = request.spreads.size();
    // Every spread up and down, one at a time, relative whatever its own kind, so that every row
    // reads per %; the 2 x count sweeps share the cores.
    std::vector<Curves> swept(2 * count);
    // Uses char because vector<bool> packs its entries into shared bytes, which threads must not
    // write at the same time.
    std::vector<char> ok(2 * count, 0);
    OnThreads(2 * count, threads, [&](std::size_t j) {
        Spread relative = request.spreads[j / 2];
        relative.relative = true;
        // Even j steps up and odd j down: j = 5 is spread 2 stepped down.
        const double step = j % 2 == 0 ? h : -h;
        ok[j] = Calculate(request, rules, Deviated(request.design, {relative}, {step}), swept[j]) ==
                Outcome::Calculated;
    });
    std::vector<Sensitivity> table;
    for (std::size_t k = 0; k < count; ++k) {
        const Curves &up = swept[2 * k], &down = swept[2 * k + 1];
        // A difference needs both sweeps; if either is missing, every band of the row becomes NaN.
        const bool both = ok[2 * k] && ok[2 * k + 1];
        Sensitivity row;
        row.name = request.spreads[k].Name(request.design);
        for (const auto &[low, high] : kSensitivityBands) {
            double sum = 0;
            int n = 0;
            for (std::size_t i = 0; both && i < frequency.size(); ++i) {
                if (frequency[i] >= low && frequency[i] <= high) {
                    // The two sweeps lie 2h apart, or 2h * 100 per cent: with h = 0.01, a gap of
                    // 0.5 dB is 0.25 dB per %. Absolute values keep rises and falls within a band
                    // from cancelling in the average.
                    sum += std::abs(up.spl[i] - down.spl[i]) / (2 * h * 100);
                    ++n;
                }
            }
            row.dbPerPercent.push_back(both && n > 0 ? sum / n : std::numeric_limits<double>::quiet_NaN());
        }
        for (const double v : row.dbPerPercent) {
            // NaN bands are passed over, so a row without any finite value keeps the starting
            // `largest` for the sort below.
            if (std::isfinite(v)) {
                row.largest = std::max(row.largest, v);
            }
        }
        table.push_back(row);
    }
    // A stable sort leaves rows of equal sensitivity in the order of the request's spreads.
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
    // With nothing judged there is no share to divide out, and the other members keep their
    // defaults.
    if (judged == 0) {
        return y;
    }
    const double n = judged, p = met / n, z = 1.959963984540054;
    y.share = p;
    // This is the Wilson score interval at 95 %, which stays sensible for small counts and for
    // shares near 0 or 1. For 8 met of 10 the centre is 0.717 and the half-width 0.227, giving
    // 0.49 to 0.94.
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    y.low = std::max(0.0, centre - half);
    y.high = std::min(1.0, centre + half);
    // In exact arithmetic the bound is 1 here, and 0 when none is met; setting both removes the
    // rounding error.
    if (met == judged) {
        y.high = 1;
    }
    if (met == 0) {
        y.low = 0;
    }
    return y;
}

namespace {

// The request's design with its rules run, checked as a run needs it: at least one spread, a
// number of samples within reach, and a design the rules let the user calculate.
FieldSet CheckedDesign(const Request &request, RuleState &rules)
{
    if (request.spreads.empty()) {
        throw std::invalid_argument("Give at least one spread.");
    }
    if (request.samples < 1 || request.samples > 1000000) {
        throw std::invalid_argument("The number of samples goes from 1 to 1000000.");
    }
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for a figure it cannot tell; the memory check is then left out.
    if (pages > 0 && pageSize > 0) {
        const std::string problem = SamplesMemoryProblem(
            request.samples, static_cast<std::size_t>(FrequencyGrid{}.count),
            static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize));
        if (!problem.empty()) {
            throw std::invalid_argument(problem);
        }
    }
    // The rules run on a copy, which is returned as the design to use. The state they leave in
    // `rules` is the one each later Calculate starts from.
    FieldSet design = request.design;
    if (RunHornRules(design, rules) != RuleOutcome::Done || !rules.calculateEnabled) {
        throw std::invalid_argument("The design cannot be calculated: " + rules.heading + " " + rules.expression);
    }
    return design;
}

// The design's own curves, or its own CalculationError, with the frequency, for the caller to show.
Curves NominalCurves(const Request &checked, const RuleState &rules)
{
    Curves nominal;
    // The empty map types nothing in. Calculate reduces a CalculationError to an outcome, so after
    // a failure the same sweep is run here without a catch, to let the exception with its details
    // reach the caller.
    if (Calculate(checked, rules, {}, nominal) != Outcome::Calculated) {
        const FrequencyGrid grid;
        CalculationState state = PrepareRun(checked.design, checked.run, rules.hypCutoff);
        ResultTables tables(grid.count);
        ChartExtremes extremes;
        Sweep(state, checked.design, grid, tables, extremes, {}, 1);
    }
    return nominal;
}

// Every sample drawn from its own seed, typed in and swept, on `threads` threads.
struct Samples {
    std::vector<Curves> curves;
    std::vector<Outcome> outcomes;
    std::vector<char> meets;  ///< calculated and within the goal
};

Samples SweepSamples(const Request &checked, const RuleState &rules, const std::vector<double> &frequency,
                     int threads)
{
    const auto count = static_cast<std::size_t>(checked.samples);
    // One slot for each sample, made beforehand, so threads write side by side without locks.
    Samples samples{std::vector<Curves>(count), std::vector<Outcome>(count, Outcome::Refused),
                    std::vector<char>(count, 0)};
    // The flag is optional. Relaxed order is enough because it announces no other data.
    const auto cancelled = [&checked] { return checked.cancel && checked.cancel->load(std::memory_order_relaxed); };
    OnThreads(count, threads, [&](std::size_t s) {
        // A sweep under way is finished, but those not yet started are skipped, so cancelling
        // takes about as long as one sweep.
        if (cancelled()) {
            return;
        }
        Random random(checked.seed, s);
        std::vector<double> deltas;
        // Deviations are drawn in the order of the spreads from one generator, so reordering the
        // spreads changes the samples a seed gives.
        for (const Spread &spread : checked.spreads) {
            deltas.push_back(Draw(random, spread));
        }
        samples.outcomes[s] =
            Calculate(checked, rules, Deviated(checked.design, checked.spreads, deltas), samples.curves[s]);
        samples.meets[s] = samples.outcomes[s] == Outcome::Calculated && checked.goal &&
                           Meets(*checked.goal, frequency, samples.curves[s].spl);
        if (checked.done) {
            // Counts refused and failed samples as well, so the progress reaches the full number.
            checked.done->fetch_add(1, std::memory_order_relaxed);
        }
    });
    // Skipped samples still carry the initial Refused, so the run must end here before they are
    // counted.
    if (cancelled()) {
        throw Cancelled();
    }
    return samples;
}

// The samples swept, in order, with the refused and failed ones counted in `result`; throws
// when none was swept.
std::vector<std::size_t> CountOutcomes(const Samples &samples, Result &result, int &met)
{
    std::vector<std::size_t> kept;
    met = 0;
    for (std::size_t s = 0; s < samples.outcomes.size(); ++s) {
        if (samples.outcomes[s] == Outcome::Refused) {
            ++result.refused;
        } else if (samples.outcomes[s] == Outcome::Failed) {
            ++result.failed;
        } else {
            kept.push_back(s);
            // The entry is 0 or 1, so adding it counts the samples that met the goal.
            met += samples.meets[s];
        }
    }
    result.calculated = static_cast<int>(kept.size());
    // Also guarantees at least one kept sample, without which the quantiles would have no values
    // to choose from.
    if (result.calculated == 0) {
        throw std::invalid_argument("No sample could be calculated: " + std::to_string(result.refused) +
                                    " refused by the range checks or the rules, " + std::to_string(result.failed) +
                                    " failed in the model.");
    }
    return kept;
}

// The bands of `result` from the kept samples, a block of frequencies at a time on every
// thread: a block of 8 reads one cache line of each sample's curve.
void FillBands(Result &result, const std::vector<Curves> &curves, const std::vector<std::size_t> &kept, int threads)
{
    const std::size_t points = result.frequency.size();
    for (Band *band : {&result.spl, &result.ze, &result.xd, &result.phase}) {
        *band = SizedBand(points);
    }
    constexpr std::size_t kBlock = 8;
    // The block count is rounded up: 20 points make (20 + 7) / 8 = 3 blocks, the last holding
    // points 16 to 19.
    OnThreads((points + kBlock - 1) / kBlock, threads, [&](std::size_t block) {
        // One buffer serves the whole block. SetBandAt reorders it, which is harmless as it is
        // refilled for each quantity and frequency.
        std::vector<double> row(kept.size());
        for (std::size_t i = block * kBlock; i < std::min(points, (block + 1) * kBlock); ++i) {
            const std::pair<Band *, std::vector<double> Curves::*> quantities[] = {
                {&result.spl, &Curves::spl}, {&result.ze, &Curves::ze}, {&result.xd, &Curves::xd},
                {&result.phase, &Curves::phase}};
            for (const auto &[band, member] : quantities) {
                for (std::size_t k = 0; k < kept.size(); ++k) {
                    row[k] = (curves[kept[k]].*member)[i];
                }
                SetBandAt(*band, i, row);
            }
        }
    });
}

}  // namespace

Result Analyse(const Request &request)
{
    RuleState rules;
    Request checked = request;
    checked.design = CheckedDesign(request, rules);
    Result result;
    const FrequencyGrid grid;
    for (int i = 1; i <= grid.count; ++i) {
        // Entry i - 1 belongs to table row i, the same shift Calculate makes for the curves.
        result.frequency.push_back(grid.FrequencyAt((i - 1) * grid.p));
    }
    // Swept before any sample, so a design the model cannot handle stops the run at once.
    const Curves nominal = NominalCurves(checked, rules);
    result.nominalSpl = nominal.spl;
    result.nominalZe = nominal.ze;
    result.nominalXd = nominal.xd;

    const int threads = SweepThreads(request.threads);
    Samples samples = SweepSamples(checked, rules, result.frequency, threads);
    int met = 0;
    const std::vector<std::size_t> kept = CountOutcomes(samples, result, met);
    FillBands(result, samples.curves, kept, threads);
    // Gives the samples' curves back before the sensitivity sweeps allocate theirs; the bands
    // already hold what is needed from them.
    samples = {};
    result.sensitivity = SensitivityOf(checked, rules, result.frequency, threads);
    if (request.goal) {
        // The share is taken of the calculated samples only; refused and failed ones do not lower
        // it.
        result.yield = YieldOf(met, result.calculated);
    }
    return result;
}

// An empty string means the samples fit. Counts below 1 pass as well, since CheckedDesign refuses
// those itself.
std::string SamplesMemoryProblem(std::int64_t samples, std::size_t points, std::uint64_t memory)
{
    // Four curves of doubles, their four vectors and the sample's outcome.
    const std::uint64_t perSample = 4 * points * sizeof(double) + 4 * sizeof(std::vector<double>) + 2;
    const std::uint64_t budget = memory / 2;
    if (samples < 1 || static_cast<std::uint64_t>(samples) * perSample <= budget) {
        return {};
    }
    const auto gb = [](std::uint64_t bytes) { return FormatFixed(static_cast<double>(bytes) / 1e9, 1) + " GB"; };
    return std::to_string(samples) + " samples need " + gb(static_cast<std::uint64_t>(samples) * perSample) +
           " of memory for their curves, more than half of this machine's " + gb(memory) + ": run at most " +
           std::to_string(budget / perSample) + " samples.";
}

namespace {

void Row(std::ostream &out, const std::vector<double> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A value that is not finite leaves its cell empty but keeps its comma, so the columns
        // stay aligned.
        out << (i ? "," : "") << (std::isfinite(values[i]) ? FormatFixed(values[i], 6) : std::string());
    }
    out << "\r\n";
}

}  // namespace

std::string ResultCsv(const Result &result)
{
    std::ostringstream out;
    out << "f (Hz)";
    // The quantities and statistics here must stand in the same order as in the loops that fill
    // the rows: frequency, 4 times 5 band columns, then 3 nominal ones, 24 in all.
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
        // Row adds the values and the line end.
        out << row.name << ",";
        Row(out, row.dbPerPercent);
    }
    return out.str();
}

namespace {

nlohmann::ordered_json Numbers(const std::vector<double> &values)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const double v : values) {
        // JSON has no NaN or infinity, so such a value is written as null and the list keeps its
        // length.
        list.push_back(std::isfinite(v) ? nlohmann::ordered_json(v) : nlohmann::ordered_json());
    }
    return list;
}

nlohmann::ordered_json BandJson(const Band &band, const std::vector<double> *nominal)
{
    nlohmann::ordered_json out = {{"median", Numbers(band.median)}, {"p5", Numbers(band.p5)},
                          {"p95", Numbers(band.p95)},       {"min", Numbers(band.minimum)},
                          {"max", Numbers(band.maximum)}};
    // A null pointer leaves the key out, as for the phase, which has no nominal curve in the
    // result.
    if (nominal) {
        out["nominal"] = Numbers(*nominal);
    }
    return out;
}

std::string Percent(double share) { return FormatFixed(100 * share, 1) + " %"; }

}  // namespace

std::string ResultJson(const Result &result)
{
    nlohmann::ordered_json out;
    out["samples"] = {{"calculated", result.calculated}, {"refused", result.refused}, {"failed", result.failed}};
    if (result.yield) {
        out["yield"] = {{"met", result.yield->met},   {"judged", result.yield->judged},
                        {"share", result.yield->share}, {"low", result.yield->low},
                        {"high", result.yield->high}};
    } else {
        // Without a goal the key is still written, as null, so a reader finds the same keys every
        // time.
        out["yield"] = nullptr;
    }
    // Entry n of this list names the band of entry n in each row's dbPerPercent.
    nlohmann::ordered_json bands = nlohmann::ordered_json::array();
    for (const auto &[low, high] : kSensitivityBands) {
        bands.push_back({low, high});
    }
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const Sensitivity &row : result.sensitivity) {
        rows.push_back({{"parameter", row.name}, {"dbPerPercent", Numbers(row.dbPerPercent)}});
    }
    out["sensitivity"] = {{"bands", bands}, {"rows", rows}};
    out["frequency"] = Numbers(result.frequency);
    out["spl"] = BandJson(result.spl, &result.nominalSpl);
    out["ze"] = BandJson(result.ze, &result.nominalZe);
    out["xd"] = BandJson(result.xd, &result.nominalXd);
    out["phase"] = BandJson(result.phase, nullptr);
    return out.dump() + "\n";
}

// The order of the lines matters to callers: FinishedText shows the first one, which is present
// for any result, and ResultText the rest.
std::vector<std::string> Summary(const Result &result)
{
    const int all = result.calculated + result.refused + result.failed;
    std::vector<std::string> lines;
    lines.push_back(std::to_string(all) + " samples: " + std::to_string(result.calculated) + " calculated, " +
                    std::to_string(result.refused) + " refused by the range checks or the rules, " +
                    std::to_string(result.failed) + " failed in the model.");
    if (result.yield) {
        const Yield &y = *result.yield;
        lines.push_back("Yield: " + Percent(y.share) + " (" + std::to_string(y.met) + " of " +
                        std::to_string(y.judged) + " met the goal; 95 % interval " + Percent(y.low) + " to " +
                        Percent(y.high) + ").");
    }
    std::string most = "Most sensitive:";
    // The table is already sorted with the largest first, so its first three rows are the ones to
    // name.
    for (std::size_t k = 0; k < result.sensitivity.size() && k < 3; ++k) {
        const Sensitivity &row = result.sensitivity[k];
        most += (k ? ", " : " ") + row.name + " " + FormatFixed(row.largest, 3) + " dB/%";
    }
    if (!result.sensitivity.empty()) {
        lines.push_back(most + " (the largest band average).");
    }
    return lines;
}

}  // namespace flarecal::tolerance
