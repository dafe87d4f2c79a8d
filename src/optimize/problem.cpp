/*
 * Checks a search problem before it is used and puts its parts into words. CheckProblem runs the
 * horn rules on a copy of the start design, then goes through the free fields, band, objective,
 * limits and search settings, and returns the first complaint, or an empty text if there is none.
 * The field helpers settle which fields may vary and within what bounds. The text helpers feed
 * DesignComment, which joins objective and result into one comment of limited length.
 */
#include "optimize/problem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "model/fieldtext.h"
#include "tools/editmode.h"
#include "tools/hornrules.h"

namespace flarecal {
namespace {

bool IsHornOrChamberField(int index)
{
    // Relies on the order of the field indices: a field added inside either range becomes one that
    // a search may free.
    return (index >= field::S1 && index <= field::F45) || (index >= field::VRC && index <= field::ATC);
}

std::string Fixed2(double value) { return FormatFixed(value, 2); }

std::string BandText(const Band &band) { return FormatFixed(band.low, 0) + "-" + FormatFixed(band.high, 0) + " Hz"; }

std::string SlopeText(double slope) { return (slope >= 0 ? "+" : "") + Fixed2(slope) + " dB/oct"; }

}  // namespace

// The throat field of a boundary lies three places after the mouth field it follows. Other indices
// come back unchanged, so callers spot such a throat field by a result that differs from the
// index.
int BoundaryMouthField(int index)
{
    return index == field::S2b || index == field::S3b || index == field::S4b ? index - 3 : index;
}

// The index must be that of an existing field, because its name is looked up before any test.
std::optional<std::string> NotFreeReason(const FieldSet &fields, int index)
{
    const std::string name = FieldName(fields, index);
    if (!IsHornOrChamberField(index)) {
        return name + " is not a horn or chamber field";
    }
    if (AlwaysDisabled(fields, index)) {
        return name + " is derived by the horn segment rules for this horn";
    }
    return std::nullopt;
}

std::optional<FreeField> DefaultBounds(const FieldSet &fields, int index)
{
    const double value = ValueOr(fields.Text(index), 0);
    // Written as a negation so that a value that is not a number is turned away too.
    if (!(value > 0)) {
        return std::nullopt;
    }
    // From half the value to twice the value: 50 gives 25 to 100. The lower bound never falls
    // under 0.01, and the upper one is cut off at kFieldLimit.
    const double lowest = std::max(0.01, RoundHalfAway(value / 2, 2));
    const double highest = std::min(kFieldLimit, RoundHalfAway(value * 2, 2));
    return FreeField{index, lowest, highest};
}

std::string CheckProblem(const OptimizeProblem &problem, const SearchSettings &settings)
{
    // The rules may change the fields they run on, so they get a copy; the names and field checks
    // below use that settled copy.
    FieldSet start = problem.start;
    RuleState rules;
    if (RunHornRules(start, rules) == RuleOutcome::Fault) {
        return "The start design cannot be checked by the horn segment rules: " + std::string(kRuleFaultText);
    }
    if (!rules.calculateEnabled) {
        return "The start design cannot be calculated: " + rules.heading + " " + rules.expression;
    }
    if (problem.free.empty()) {
        return "No field is free: choose at least one field to change";
    }
    std::set<int> seen;
    for (const FreeField &f : problem.free) {
        // Must come before the name lookup and the field tests, which take the index as given.
        if (f.index < 0 || f.index >= kCommentField) {
            return "Field " + std::to_string(f.index) + " does not exist";
        }
        const std::string name = FieldName(start, f.index);
        // Comes before the general test so that the message can name the field to free instead.
        if (BoundaryMouthField(f.index) != f.index) {
            return name + " (field " + std::to_string(f.index) + ") follows field " +
                   std::to_string(BoundaryMouthField(f.index)) + ": free that one";
        }
        if (const auto reason = NotFreeReason(start, f.index)) {
            return *reason;
        }
        if (!seen.insert(f.index).second) {
            return name + " is given twice";
        }
        if (!std::isfinite(f.lowest) || !std::isfinite(f.highest) || f.lowest < 0 || f.highest > kFieldLimit) {
            return "The bounds of " + name + " must lie between 0.00 and 99999.99";
        }
        if (!(f.lowest < f.highest)) {
            return "The lowest value of " + name + " must be below its highest";
        }
    }
    const Objective &o = problem.objective;
    // Negated as a whole, so a bound that is not a number fails as well.
    if (!(o.band.low >= 10 && o.band.high <= 20000 && o.band.low < o.band.high)) {
        return "The band must run from a lower to a higher frequency between 10 and 20000 Hz";
    }
    int points = 0;
    for (int i = 1; i <= problem.grid.count; ++i) {
        const double f = problem.grid.FrequencyAt((i - 1) * problem.grid.p);
        // The same test picks the band points in PreparedProblem. At least two points here means
        // that its means and extremes are never taken over an empty band.
        points += f >= o.band.low && f <= o.band.high ? 1 : 0;
    }
    if (points < 2) {
        return "The band " + BandText(o.band) + " holds fewer than two points of the frequency grid";
    }
    if (o.kind == ObjectiveKind::Curve) {
        // Size and order are settled first, so that the curve is read only once its two lists
        // match.
        if (o.curve.frequency.size() < 2 || o.curve.frequency.size() != o.curve.spl.size() ||
            !std::is_sorted(o.curve.frequency.begin(), o.curve.frequency.end())) {
            return "The target curve needs at least two points in ascending frequency";
        }
        if (!o.curve.At(o.band.low) || !o.curve.At(o.band.high)) {
            return "The target curve does not cover the band " + BandText(o.band);
        }
    }
    if (o.kind == ObjectiveKind::MostSpl && !(o.ripple > 0)) {
        return "The ripple must be more than 0 dB";
    }
    if (!std::isfinite(o.level) || !std::isfinite(o.slope)) {
        return "The target level and slope must be numbers";
    }
    const Constraints &c = problem.constraints;
    for (const auto &[limit, what] : {std::pair{c.maxLength, "The longest horn"}, {c.maxMouth, "The largest mouth"},
                                      {c.minThroat, "The smallest throat"}, {c.xmax, "Xmax"}}) {
        // A limit that is not set passes. Zero must not, since Evaluator::Calculate divides by
        // each limit.
        if (limit && !(*limit > 0 && std::isfinite(*limit))) {
            return std::string(what) + " must be more than 0";
        }
    }
    // With 4 starts, at least 5 evaluations are needed.
    if (settings.evaluations < settings.starts + 1) {
        return "The evaluations must be at least one more than the starts (" + std::to_string(settings.starts + 1) +
               ")";
    }
    if (settings.starts < 1) {
        return "The search needs at least one start";
    }
    if (settings.threads < 0) {
        return "The number of threads cannot be negative";
    }
    return {};
}

std::string DescribeObjective(const Objective &objective)
{
    const std::string band = BandText(objective.band);
    switch (objective.kind) {
    case ObjectiveKind::Curve:
        return "target curve " + band;
    case ObjectiveKind::Level:
        return Fixed2(objective.level) + " dB " + SlopeText(objective.slope) + " " + band;
    case ObjectiveKind::Flattest:
        // A slope of zero is left out of the text.
        return objective.slope == 0 ? "flattest " + band : "flattest at " + SlopeText(objective.slope) + " " + band;
    case ObjectiveKind::MostSpl:
        return "most SPL at " + Fixed2(objective.ripple) + " dB ripple " + band;
    }
    return {};
}

std::string ObjectiveMeasure(ObjectiveKind kind)
{
    return kind == ObjectiveKind::MostSpl ? "mean SPL (dB)" : "RMS deviation (dB)";
}

// Takes the value as ReportedObjective gives it: the mean SPL itself, not the negative one the
// search works with.
std::string DesignComment(const Objective &objective, double reportedValue)
{
    const std::string value = objective.kind == ObjectiveKind::MostSpl ? ", mean " + Fixed2(reportedValue) + " dB"
                                                                      : ", RMS " + Fixed2(reportedValue) + " dB";
    std::string comment = "Optimized: " + DescribeObjective(objective) + value;
    if (comment.size() > kCommentLength) {
        // The cut falls at the end, so in a long text the result is lost before the objective.
        comment.resize(kCommentLength);
    }
    return comment;
}

}  // namespace flarecal
