/*
 * Turns values for the free fields into a judged design. PreparedProblem first narrows the bounds
 * and works out the band points and targets; an Evaluator then copies the start design, types the
 * values in through ApplyCandidate, and passes the fields to Calculate, which sweeps the band and
 * derives measures, relative limits and a verdict. Refused values, blocked rules and calculation
 * errors come back as verdicts with a reason. XmaxOutsideBand sweeps the whole grid again to
 * report excursion beyond the limit at points the search does not judge.
 */
#include "optimize/evaluation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "model/calculation.h"
#include "model/checked.h"
#include "model/excursion.h"
#include "model/fieldtext.h"
#include "tools/fieldcommit.h"
#include "tools/typedentry.h"

namespace flarecal {
namespace {

double Shown(const FieldSet &fields, int index) { return ValueOr(fields.Text(index), 0); }

// The field of the last segment's mouth, as the model finds it: the mouth field after the last
// throat field that is not zero (a single segment for hyperbolic-exponential and tractrix horns).
int MouthField(const FieldSet &fields)
{
    // Steps of 4 go from one segment's throat field to that of the segment before. With S4b zero
    // and S3b not, the answer is the field right after S3b.
    for (int t = field::S4b; t > field::S1; t -= 4) {
        if (Shown(fields, t) != 0) {
            return t + 1;
        }
    }
    return field::S2;
}

// A direct radiator has no mouth field: its piston S1 is the mouth.
double MouthArea(const FieldSet &fields)
{
    const int mouth = MouthField(fields);
    return Shown(fields, mouth) != 0 ? Shown(fields, mouth) : Shown(fields, mouth - 1);
}

// One octave per doubling: 200 Hz over an f1 of 50 Hz gives 2, and a frequency below f1 gives a
// negative number.
double Octaves(double f, double f1) { return std::log2(f / f1); }

// Needs at least one value, as the sum is divided by the count. Deviations of 3 and -4 dB give
// sqrt(25 / 2), about 3.54 dB.
double Rms(const std::vector<double> &deviation)
{
    double sum = 0;
    for (const double d : deviation) {
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(deviation.size()));
}

// The SPL with the slope taken out, so that the flattest response at a slope is the one whose
// residue varies least.
std::vector<double> Levelled(const std::vector<double> &spl, const std::vector<double> &frequencies, double slope,
                             double f1)
{
    std::vector<double> residue(spl.size());
    for (std::size_t i = 0; i < spl.size(); ++i) {
        // With a slope of 3 dB per octave, 96 dB two octaves above f1 leaves a residue of 90 dB.
        residue[i] = spl[i] - slope * Octaves(frequencies[i], f1);
    }
    return residue;
}

double Mean(const std::vector<double> &values)
{
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

}  // namespace

DesignSizes SizesOf(const FieldSet &fields)
{
    // Summed as shown, so that 150.00 + 20.00 is 170.00 and not a hair above it.
    const double length = Shown(fields, field::L12) + Shown(fields, field::L23) + Shown(fields, field::L34) +
                          Shown(fields, field::L45);
    return {RoundHalfAway(length, 2), MouthArea(fields), Shown(fields, field::S1)};
}

std::vector<int> FreeFieldChoices(const FieldSet &fields)
{
    std::vector<int> choices;
    for (int i = 0; i < kCommentField; ++i) {
        // Leaves out the throat field of a boundary, fields that are no horn or chamber field or
        // are derived by the rules, and fields at zero, for which DefaultBounds has no range to
        // offer.
        if (BoundaryMouthField(i) == i && !NotFreeReason(fields, i) && Shown(fields, i) > 0) {
            choices.push_back(i);
        }
    }
    return choices;
}

double ReportedObjective(ObjectiveKind kind, const Measures &measures)
{
    return kind == ObjectiveKind::MostSpl ? measures.meanSpl : measures.objective;
}

PreparedProblem::PreparedProblem(OptimizeProblem problem) : m_problem(std::move(problem))
{
    // A limit on a free field's own value is a bound: the searches then never leave it.
    const Constraints &limits = m_problem.constraints;
    // Found once, on the start design; the bounds set below hold for the whole search.
    const int mouthField = MouthField(m_problem.start);
    for (FreeField &f : m_problem.free) {
        // The bound moves only if a range is left. Bounds of 100 to 900 with a largest mouth of
        // 500 become 100 to 500; with a largest mouth of 80 they stay, and the limit acts through
        // the constraint value in Calculate alone.
        if (limits.maxMouth && f.index == mouthField && *limits.maxMouth > f.lowest) {
            f.highest = std::min(f.highest, *limits.maxMouth);
        }
        // The mirror case: the throat limit raises the lower bound, unless it would reach or pass
        // the upper one.
        if (limits.minThroat && f.index == field::S1 && *limits.minThroat < f.highest) {
            f.lowest = std::max(f.lowest, *limits.minThroat);
        }
    }
    const FrequencyGrid &grid = m_problem.grid;
    const Objective &objective = m_problem.objective;
    for (int i = 1; i <= grid.count; ++i) {
        // Points are numbered from 1 and lie p grid steps apart, so with p = 2 point 3 asks for
        // step 4. CheckProblem counts band points by the same test, and the two must stay alike.
        const double f = grid.FrequencyAt((i - 1) * grid.p);
        if (f >= objective.band.low && f <= objective.band.high) {
            m_points.push_back(i);
            m_frequencies.push_back(f);
        }
    }
    // Nothing above the band is needed: the sweep stops at its last point.
    m_sweepGrid = grid;
    // Point numbers start at 1, so the last band point's number is also the count of points up to
    // it. A band without points keeps the full grid.
    m_sweepGrid.count = m_points.empty() ? grid.count : m_points.back();
    for (const double f : m_frequencies) {
        if (objective.kind == ObjectiveKind::Curve) {
            // CheckProblem has asked the curve for a value at both ends of the band, so the 0 is
            // only a fallback.
            m_target.push_back(objective.curve.At(f).value_or(0));
        } else if (objective.kind == ObjectiveKind::Level) {
            // The level applies at the low end of the band: 90 dB with -3 dB per octave from 50 Hz
            // gives 84 dB at 200 Hz.
            m_target.push_back(objective.level + objective.slope * Octaves(f, objective.band.low));
        }
    }
    const Constraints &c = m_problem.constraints;
    // Must match what Calculate pushes into the constraints: one value for each limit that is set,
    // and one for the ripple of the most-SPL objective.
    m_constraintCount = (c.maxLength ? 1 : 0) + (c.maxMouth ? 1 : 0) + (c.minThroat ? 1 : 0) + (c.xmax ? 1 : 0) +
                        (objective.kind == ObjectiveKind::MostSpl ? 1 : 0);
}

// For objectives without a target, the level is the mean of the response with its slope removed,
// and the slope is then put back. The most-SPL objective uses slope 0, which gives a flat line at
// the mean. The response must hold one value per band point, in the same order.
std::vector<double> PreparedProblem::Reference(const std::vector<double> &spl) const
{
    const Objective &objective = m_problem.objective;
    if (!m_target.empty() || spl.empty()) {
        return m_target;
    }
    const double slope = objective.kind == ObjectiveKind::Flattest ? objective.slope : 0;
    const double level = Mean(Levelled(spl, m_frequencies, slope, objective.band.low));
    std::vector<double> reference(spl.size());
    for (std::size_t i = 0; i < spl.size(); ++i) {
        reference[i] = level + slope * Octaves(m_frequencies[i], objective.band.low);
    }
    return reference;
}

// Types the values in order and stops at the first refusal or fault, so `fields` then keeps the
// changes made so far. `values` needs an entry for each free field. Because they pass through
// their display text, two values that format alike give the same design.
Verdict ApplyCandidate(FieldSet &fields, RuleState &rules, const std::vector<FreeField> &free,
                       std::span<const double> values, std::string &reason)
{
    for (std::size_t i = 0; i < free.size(); ++i) {
        // A search types into no window: the message the commit would show is the reason.
        const TypedEntry result = TypeIntoField(fields, rules, free[i].index, FormatField(values[i], Pattern::Fixed2));
        if (result.rejected) {
            reason = result.message;
            return Verdict::Rejected;
        }
        if (result.rules == RuleOutcome::Fault) {
            reason = std::string(kRuleFaultText);
            return Verdict::Blocked;
        }
    }
    // Tested only after the last value: a block that one value causes may be lifted by the next.
    if (!rules.calculateEnabled) {
        reason = rules.heading + " " + rules.expression;
        return Verdict::Blocked;
    }
    return Verdict::Feasible;
}

// Keeps a reference, so the prepared problem must outlive the evaluator.
Evaluator::Evaluator(const PreparedProblem &problem) : m_problem(problem) {}

Evaluation Evaluator::Evaluate(std::span<const double> values)
{
    // Each candidate starts from a fresh copy of the start design, so nothing carries over from
    // the one before.
    FieldSet fields = m_problem.Problem().start;
    RuleState rules;
    std::string reason;
    const Verdict verdict = ApplyCandidate(fields, rules, m_problem.Problem().free, values, reason);
    if (verdict != Verdict::Feasible) {
        Evaluation evaluation;
        evaluation.verdict = verdict;
        evaluation.reason = std::move(reason);
        evaluation.fields = fields;
        return evaluation;
    }
    return Calculate(fields, rules);
}

Evaluation Evaluator::EvaluateStart()
{
    FieldSet fields = m_problem.Problem().start;
    RuleState rules;
    // No value is typed here, so no commit runs the rules; they must run now to settle the derived
    // fields and give Calculate its hypCutoff.
    const RuleOutcome outcome = RunHornRules(fields, rules);
    if (outcome == RuleOutcome::Fault || !rules.calculateEnabled) {
        // The verdict stays at its default, Blocked, which fits both a fault and a design the
        // rules refuse.
        Evaluation evaluation;
        evaluation.reason = outcome == RuleOutcome::Fault ? std::string(kRuleFaultText)
                                                          : rules.heading + " " + rules.expression;
        evaluation.fields = fields;
        return evaluation;
    }
    return Calculate(fields, rules);
}

// Expects fields that the rules have already settled, along with the state of that same run.
Evaluation Evaluator::Calculate(FieldSet fields, const RuleState &rules)
{
    const OptimizeProblem &problem = m_problem.Problem();
    Evaluation evaluation;
    evaluation.fields = fields;
    // Only the band's points, and only the numbers their SPL and Xd texts would read back as.
    std::vector<std::array<double, 6>> held;
    try {
        const CalculationState state = PrepareRun(fields, problem.run, rules.hypCutoff);
        // Parallel work is over the starts: each candidate sweeps on its own thread alone.
        held = SweepHeld(state, fields, m_problem.BandFrequencies(),
                         ColumnBit(ResultTables::Spl) | ColumnBit(ResultTables::Xd), 1);
    } catch (const CalculationError &error) {
        // The measures, SPL and constraints stay at their defaults here, so callers should test
        // Calculated before they read them. Other exception types pass through to the caller.
        evaluation.verdict = Verdict::Failed;
        evaluation.reason = error.Details();
        return evaluation;
    }

    std::vector<double> &spl = evaluation.spl;
    spl.reserve(held.size());
    Measures &m = evaluation.measures;
    for (const std::array<double, 6> &point : held) {
        spl.push_back(point[ResultTables::Spl]);
        m.peakXd = std::max(m.peakXd, point[ResultTables::Xd]);
    }
    // The band must hold a point: both iterators are dereferenced, and Mean divides by the count.
    // CheckProblem asks for at least two.
    const auto [low, high] = std::minmax_element(spl.begin(), spl.end());
    m.ripple = *high - *low;
    m.meanSpl = Mean(spl);
    const DesignSizes sizes = SizesOf(fields);
    m.length = sizes.length;
    m.mouth = sizes.mouth;
    m.throat = sizes.throat;

    const Objective &objective = problem.objective;
    switch (objective.kind) {
    case ObjectiveKind::Curve:
    case ObjectiveKind::Level: {
        std::vector<double> deviation(spl.size());
        for (std::size_t i = 0; i < spl.size(); ++i) {
            // The level counts here: a response of the right shape but 2 dB too low everywhere
            // scores 2.
            deviation[i] = spl[i] - m_problem.Target()[i];
        }
        m.objective = Rms(deviation);
        break;
    }
    case ObjectiveKind::Flattest: {
        std::vector<double> residue = Levelled(spl, m_problem.BandFrequencies(), objective.slope, objective.band.low);
        const double level = Mean(residue);
        for (double &r : residue) {
            // With the mean removed only the shape counts. At slope 0, levels of 88, 90 and 92 dB
            // leave -2, 0 and 2, an RMS of about 1.63 dB.
            r -= level;
        }
        m.objective = Rms(residue);
        break;
    }
    case ObjectiveKind::MostSpl:
        m.objective = -m.meanSpl;
        break;
    }

    // Relative excess over each limit, so that one tolerance suits them all.
    const Constraints &c = problem.constraints;
    // Positive means beyond the limit: 210 cm against a longest horn of 200 cm gives 0.05, and 190
    // cm gives -0.05. Each division relies on CheckProblem having refused limits of zero.
    std::vector<double> &g = evaluation.constraints;
    if (c.maxLength) {
        g.push_back(m.length / *c.maxLength - 1);
    }
    if (c.maxMouth) {
        g.push_back(m.mouth / *c.maxMouth - 1);
    }
    if (c.minThroat) {
        // A smallest value turns the sign round: a throat of 90 against a limit of 100 gives 0.1.
        g.push_back(1 - m.throat / *c.minThroat);
    }
    if (c.xmax) {
        g.push_back(PeakExcursion(m.peakXd) / *c.xmax - 1);
    }
    if (objective.kind == ObjectiveKind::MostSpl) {
        g.push_back(m.ripple / objective.ripple - 1);
    }
    // The limits hold as the values are shown: the ratios above may round a hair beyond zero.
    std::string &beyond = evaluation.reason;
    // Keeps only the first limit that is broken, in the order of the calls below. The text is
    // built even for a limit that is not set, hence the value_or(0) in the calls.
    const auto limit = [&beyond](bool kept, const std::string &text) {
        if (!kept && beyond.empty()) {
            beyond = text;
        }
    };
    limit(!c.maxLength || m.length <= *c.maxLength, "horn length above " + FormatFixed(c.maxLength.value_or(0), 2) + " cm");
    limit(!c.maxMouth || m.mouth <= *c.maxMouth, "mouth area above " + FormatFixed(c.maxMouth.value_or(0), 2) + " sq cm");
    limit(!c.minThroat || m.throat >= *c.minThroat,
          "throat area below " + FormatFixed(c.minThroat.value_or(0), 2) + " sq cm");
    limit(!c.xmax || PeakExcursion(m.peakXd) <= *c.xmax, "peak excursion above " + FormatFixed(c.xmax.value_or(0), 2) + " mm");
    limit(objective.kind != ObjectiveKind::MostSpl || m.ripple <= objective.ripple,
          "ripple above " + FormatFixed(objective.ripple, 2) + " dB");
    // The reason doubles as the flag: it is still empty only if every limit was kept.
    evaluation.verdict = beyond.empty() ? Verdict::Feasible : Verdict::Violates;
    return evaluation;
}

std::string XmaxOutsideBand(const OptimizeProblem &problem, const FieldSet &design)
{
    if (!problem.constraints.xmax) {
        return {};
    }
    const double xmax = *problem.constraints.xmax;
    FieldSet fields = design;
    RuleState rules;
    if (RunHornRules(fields, rules) == RuleOutcome::Fault || !rules.calculateEnabled) {
        return {};
    }
    const std::vector<double> frequencies = problem.grid.Frequencies();
    std::vector<std::array<double, 6>> held;
    try {
        const CalculationState state = PrepareRun(fields, problem.run, rules.hypCutoff);
        held = SweepHeld(state, fields, frequencies, ColumnBit(ResultTables::Xd), 1);
    } catch (const CalculationError &) {
        return {};
    }
    // The points the limit is held at are the band's, as the search takes them.
    const PreparedProblem prepared(problem);
    std::vector<bool> inBand(frequencies.size(), false);
    for (const int point : prepared.BandPoints()) {
        // Point numbers count from 1, positions in the sweep from 0.
        inBand[static_cast<std::size_t>(point - 1)] = true;
    }
    std::vector<std::string> stretches;
    double worst = 0;
    double worstAt = 0;
    const auto hz = [](double f) { return FormatFixed(f, 1); };
    for (std::size_t i = 0; i < held.size();) {
        // A band point never counts as beyond, so an excess that runs through the band is reported
        // as two stretches, one on each side.
        const auto beyond = [&](std::size_t k) { return !inBand[k] && PeakExcursion(held[k][ResultTables::Xd]) > xmax; };
        if (!beyond(i)) {
            ++i;
            continue;
        }
        const std::size_t first = i;
        // Gathers neighbouring points into one stretch and leaves `i` on the first point after it.
        // Excesses at positions 2, 3, 4 and 7 give one "from ... to" stretch and one "at".
        for (; i < held.size() && beyond(i); ++i) {
            const double peak = PeakExcursion(held[i][ResultTables::Xd]);
            if (peak > worst) {
                worst = peak;
                worstAt = frequencies[i];
            }
        }
        stretches.push_back(i - first == 1 ? "at " + hz(frequencies[first]) + " Hz"
                                           : "from " + hz(frequencies[first]) + " to " + hz(frequencies[i - 1]) + " Hz");
    }
    if (stretches.empty()) {
        return {};
    }
    std::string where;
    // Two stretches are joined as "a and b", three as "a, b and c".
    for (std::size_t k = 0; k < stretches.size(); ++k) {
        where += (k == 0 ? "" : k + 1 == stretches.size() ? " and " : ", ") + stretches[k];
    }
    return "Outside the band the peak excursion exceeds Xmax " + FormatFixed(xmax, 2) + " mm " + where + ", up to " +
           FormatFixed(worst / xmax, 2) + " times Xmax at " + hz(worstAt) + " Hz";
}

}  // namespace flarecal
