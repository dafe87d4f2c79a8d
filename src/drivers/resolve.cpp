#include "drivers/resolve.h"

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/thielesmall.h"

namespace flarecal {
namespace {

namespace ts = thielesmall;
using Values = std::array<std::optional<double>, kParamCount>;

// A check of a relation that involves the air allows both tolerances, 0.06 in all, before the
// rounding of the values is added.
constexpr double kTolerance = 0.02;    // what a data sheet's own arithmetic may be off by
constexpr double kAirTolerance = 0.04; // the air a data sheet measured in is not stated

// Cms is kept in mm/N, the relations take m/newton.
constexpr double kMillimetre = 1e-3;

// One relation among some parameters: `solve` gives any member from the others (nothing for a
// member the relation cannot be solved for). `weight` tells how a relative error of each member
// carries into the member solved for: |weight of the member| / |weight of the solved one|.
struct Relation {
    // The first member is the one a check recomputes and names in its message, so `solve` must be
    // able to give it.
    std::vector<Param> members;
    // One weight for each member, in the same order. Only their ratios count.
    std::vector<double> weight;
    bool air;
    std::function<std::optional<double>(Param, const Values &, const Air &)> solve;
};

// `p` must have a value, as the optional is read unchecked.
double V(const Values &v, Param p) { return *v[IndexOf(p)]; }

std::vector<Relation> Relations()
{
    using P = Param;
    // The order matters, because the first relation found with a single unknown derives it. With
    // fs, Mms, Vas and Sd given, Cms follows from fs and Mms, and the Vas relation is left as a
    // check.
    std::vector<Relation> r;
    // For Qts the weights of 1 are an upper bound: Qes 0.4 and Qms 4 give Qts 0.364, and 1 % more
    // Qes raises that by only about 0.9 %.
    r.push_back({{P::Qts, P::Qes, P::Qms}, {1, 1, 1}, false, [](Param t, const Values &v, const Air &) -> std::optional<double> {
                     switch (t) {
                     case P::Qts:
                         return ts::TotalQ(V(v, P::Qes), V(v, P::Qms));
                     case P::Qes:
                         return ts::QFromTotal(V(v, P::Qts), V(v, P::Qms));
                     default:
                         return ts::QFromTotal(V(v, P::Qts), V(v, P::Qes));
                     }
                 }});
    // The resonance goes with the square root of mass and compliance: 1 % in fs moves Mms by 2 %,
    // and 1 % in Mms moves fs by 0.5 %.
    r.push_back({{P::fs, P::Mms, P::Cms}, {2, 1, 1}, false, [](Param t, const Values &v, const Air &) -> std::optional<double> {
                     switch (t) {
                     case P::fs:
                         return ts::ResonanceFrequency(V(v, P::Mms), V(v, P::Cms) * kMillimetre);
                     case P::Mms:
                         return ts::ResonantMass(V(v, P::fs), V(v, P::Cms) * kMillimetre);
                     default:
                         return ts::ResonantCompliance(V(v, P::fs), V(v, P::Mms)) / kMillimetre;
                     }
                 }});
    // Vas grows with Cms and the square of Sd, hence the weight of 2 for the area.
    r.push_back({{P::Vas, P::Cms, P::Sd}, {1, 1, 2}, true, [](Param t, const Values &v, const Air &a) -> std::optional<double> {
                     switch (t) {
                     case P::Vas:
                         return ts::VasFromCompliance(V(v, P::Cms) * kMillimetre, a.DEN, a.VEL, V(v, P::Sd));
                     case P::Cms:
                         return ts::ComplianceFromVas(V(v, P::Vas), a.DEN, a.VEL, V(v, P::Sd)) / kMillimetre;
                     default:
                         return ts::PistonAreaFromVas(V(v, P::Vas), V(v, P::Cms) * kMillimetre, a.DEN, a.VEL);
                     }
                 }});
    r.push_back({{P::Qms, P::Rms, P::fs, P::Mms}, {1, 1, 1, 1}, false,
                 [](Param t, const Values &v, const Air &) -> std::optional<double> {
                     switch (t) {
                     case P::Qms:
                         return ts::QualityFactor(V(v, P::fs), V(v, P::Mms), V(v, P::Rms));
                     case P::Rms:
                         return ts::DampingResistance(V(v, P::fs), V(v, P::Mms), V(v, P::Qms));
                     case P::fs:
                         return ts::FrequencyFromQ(V(v, P::Qms), V(v, P::Mms), V(v, P::Rms));
                     default:
                         return ts::MassFromQ(V(v, P::Qms), V(v, P::fs), V(v, P::Rms));
                     }
                 }});
    // Bl enters squared through the electrical damping, so an error of 1 % in Qes becomes 0.5 % in
    // Bl.
    r.push_back({{P::Qes, P::Bl, P::Re, P::fs, P::Mms}, {1, 2, 1, 1, 1}, false,
                 [](Param t, const Values &v, const Air &) -> std::optional<double> {
                     switch (t) {
                     case P::Qes:
                         return ts::QualityFactor(V(v, P::fs), V(v, P::Mms), ts::ElectricalDamping(V(v, P::Bl), V(v, P::Re)));
                     case P::Bl:
                         return ts::ForceFactorFromDamping(ts::DampingResistance(V(v, P::fs), V(v, P::Mms), V(v, P::Qes)),
                                                           V(v, P::Re));
                     case P::Re:
                         return ts::CoilResistanceFromDamping(
                             V(v, P::Bl), ts::DampingResistance(V(v, P::fs), V(v, P::Mms), V(v, P::Qes)));
                     case P::fs:
                         return ts::FrequencyFromQ(V(v, P::Qes), V(v, P::Mms), ts::ElectricalDamping(V(v, P::Bl), V(v, P::Re)));
                     default:
                         return ts::MassFromQ(V(v, P::Qes), V(v, P::fs), ts::ElectricalDamping(V(v, P::Bl), V(v, P::Re)));
                     }
                 }});
    // Mmd is Mms without the air load of both sides, which is a few per cent of it.
    r.push_back({{P::Mmd, P::Mms, P::fs, P::Sd}, {1, 1, 0.05, 0.05}, true,
                 [](Param t, const Values &v, const Air &a) -> std::optional<double> {
                     const double air = 2 * ts::OneSideAirMass(V(v, P::fs), a.VEL, a.DEN, V(v, P::Sd));
                     switch (t) {
                     case P::Mmd:
                         return checked::Finite(V(v, P::Mms) - air);
                     case P::Mms:
                         return checked::Finite(V(v, P::Mmd) + air);
                     default:
                         return std::nullopt;
                     }
                 }});
    return r;
}

// "fs 37.8 Hz": a given value as it was given, a derived one to four digits.
std::string Described(Param p, double value, const Driver *given = nullptr)
{
    const ParamInfo &info = InfoOf(p);
    // Without `given` the computed number is shown even for a parameter the driver states. A
    // failed check needs this to set the expected value beside the stated one.
    const bool asGiven = given != nullptr && !given->Value(p).empty();
    std::string text = std::string(info.name) + " " + (asGiven ? given->Value(p) : ShortNumber(value));
    if (!info.unit.empty()) {
        text += " " + std::string(info.unit);
    }
    return text;
}

std::string JoinedAnd(const std::vector<std::string> &parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            text += i + 1 == parts.size() ? " and " : ", ";
        }
        text += parts[i];
    }
    return text;
}

// Whether `relation` gives its first member within `tolerance` (relative) of `actual` for some
// values of the other members within their relative `rounding`: the relations are monotonic in
// each member, so the corners of the box bound what it gives.
bool Reachable(const Relation &relation, const Values &values, const std::array<double, kParamCount> &rounding,
               const Air &air, double actual, double tolerance)
{
    const std::size_t others = relation.members.size() - 1;
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    for (std::size_t corner = 0; corner < (std::size_t{1} << others); ++corner) {
        Values moved = values;
        for (std::size_t m = 1; m <= others; ++m) {
            const std::size_t i = IndexOf(relation.members[m]);
            const double sign = (corner >> (m - 1)) & 1 ? 1.0 : -1.0;
            moved[i] = *values[i] * (1 + sign * rounding[i]);
        }
        std::optional<double> value;
        try {
            value = relation.solve(relation.members.front(), moved, air);
        } catch (const CalculationError &) {
            value = std::nullopt;
        }
        if (!value || !std::isfinite(*value)) {
            return true;  // the box reaches where the relation breaks down: nothing to hold against the sheet
        }
        lowest = std::min(lowest, *value);
        highest = std::max(highest, *value);
    }
    const double margin = tolerance * std::fabs(actual);
    return actual + margin >= lowest && actual - margin <= highest;
}

// Mmd, Cms and Sd without fs and Mms: fs needs Mms, and Mms needs the air load at fs, so no
// relation alone gives either. The air load changes slowly with fs, so Mms = Mmd + load(fs(Mms))
// is solved by iterating from Mms = Mmd; it settles to the last digit in a few steps.
bool SolveMassAndResonance(ResolvedDriver &out, std::array<double, kParamCount> &rounding, const Air &air)
{
    const auto known = [&out](Param p) { return out.value[IndexOf(p)].has_value(); };
    if (known(Param::fs) || known(Param::Mms) || !known(Param::Mmd) || !known(Param::Cms) || !known(Param::Sd)) {
        return false;
    }
    const double mmd = *out.value[IndexOf(Param::Mmd)];
    const double cms = *out.value[IndexOf(Param::Cms)] * kMillimetre;
    const double sd = *out.value[IndexOf(Param::Sd)];
    double mms = mmd;
    double fs = 0;
    try {
        for (int step = 0; step < 100; ++step) {
            fs = ts::ResonanceFrequency(mms, cms);
            const double next = checked::Finite(mmd + 2 * ts::OneSideAirMass(fs, air.VEL, air.DEN, sd));
            const bool settled = std::fabs(next - mms) <= 1e-13 * next;
            mms = next;
            if (settled) {
                break;
            }
        }
        fs = ts::ResonanceFrequency(mms, cms);
    } catch (const CalculationError &) {
        return false;
    }
    if (!(mms > 0) || !(fs > 0) || !std::isfinite(fs)) {
        return false;
    }
    const double carried = rounding[IndexOf(Param::Mmd)] + rounding[IndexOf(Param::Cms)] + kAirTolerance;
    for (const auto &[p, v] : {std::pair{Param::Mms, mms}, {Param::fs, fs}}) {
        out.value[IndexOf(p)] = v;
        out.derived[IndexOf(p)] = true;
        rounding[IndexOf(p)] = carried;
    }
    return true;
}

}  // namespace

namespace {

using Rounding = std::array<double, kParamCount>;

enum class Derivation {
    None,          ///< the relation gives nothing now
    Derived,       ///< it gave its one unknown member
    Contradicted,  ///< the others leave no positive value for it
};

// Derives the one member of `relation` that `out` does not know, when it is the only one.
Derivation DeriveMember(const Relation &relation, const Driver &driver, const Air &air, ResolvedDriver &out, Rounding &rounding)
{
    int unknown = -1;
    int count = 0;
    for (std::size_t m = 0; m < relation.members.size(); ++m) {
        if (!out.value[IndexOf(relation.members[m])]) {
            unknown = static_cast<int>(m);
            ++count;
        }
    }
    if (count != 1) {
        return Derivation::None;
    }
    const Param target = relation.members[static_cast<std::size_t>(unknown)];
    std::optional<double> value;
    try {
        value = relation.solve(target, out.value, air);
    } catch (const CalculationError &) {
        value = std::nullopt;
    }
    if (!value) {
        return Derivation::None;
    }
    if (!(*value > 0) || !std::isfinite(*value)) {
        std::vector<std::string> others;
        for (const Param m : relation.members) {
            if (m != target) {
                others.push_back(Described(m, V(out.value, m), &driver));
            }
        }
        out.contradictions.push_back(JoinedAnd(others) + " leave no positive " + std::string(InfoOf(target).name));
        return Derivation::Contradicted;
    }
    const std::size_t t = IndexOf(target);
    const double own = relation.weight[static_cast<std::size_t>(unknown)];
    double carried = relation.air ? kAirTolerance / own : 0;
    for (std::size_t m = 0; m < relation.members.size(); ++m) {
        if (static_cast<int>(m) != unknown) {
            carried += relation.weight[m] / own * rounding[IndexOf(relation.members[m])];
        }
    }
    out.value[t] = value;
    out.derived[t] = true;
    rounding[t] = carried;
    return Derivation::Derived;
}

// Holds a relation whose members are all known against its first member: the sentence of the
// contradiction, or nothing when it holds (or a member is not known).
std::optional<std::string> CheckRelation(const Relation &relation, const Driver &driver, const Air &air,
                                         const ResolvedDriver &out, const Rounding &rounding)
{
    for (const Param m : relation.members) {
        if (!out.value[IndexOf(m)]) {
            return std::nullopt;
        }
    }
    const Param first = relation.members.front();
    std::optional<double> expected;
    try {
        expected = relation.solve(first, out.value, air);
    } catch (const CalculationError &) {
        expected = std::nullopt;
    }
    const double actual = V(out.value, first);
    // The other members anywhere within their rounding: the relation holds when some value
    // they give lies within the first member's own rounding (and what a sheet's arithmetic
    // and its air may be off by). Summed rounding would let "Qts 0.5, Qes 0.4, Qms 3" pass,
    // though no Qes and Qms that round so give more than 0.40.
    const double tolerance = kTolerance + (relation.air ? kAirTolerance : 0) + rounding[IndexOf(first)];
    if (expected && Reachable(relation, out.value, rounding, air, actual, tolerance)) {
        return std::nullopt;
    }
    std::vector<std::string> others;
    for (const Param m : relation.members) {
        if (m != first) {
            others.push_back(Described(m, V(out.value, m), &driver) + (out.derived[IndexOf(m)] ? " (derived)" : ""));
        }
    }
    std::string sentence = Described(first, actual, &driver) + (out.derived[IndexOf(first)] ? " (derived)" : "") +
                           " disagrees with " + JoinedAnd(others);
    sentence += expected ? ", which give " + Described(first, *expected)
                         : ", which give no " + std::string(InfoOf(first).name);
    return sentence;
}

}  // namespace

ResolvedDriver Resolve(const Driver &driver, const Air &air)
{
    ResolvedDriver out;
    Rounding rounding{};
    for (const ParamInfo &info : Params()) {
        const std::size_t i = IndexOf(info.param);
        out.value[i] = driver.Number(info.param);
        if (out.value[i]) {
            rounding[i] = RelativeRounding(driver.Value(info.param));
        }
    }
    const std::vector<Relation> relations = Relations();
    std::vector<bool> used(relations.size(), false);
    // Derive until nothing more follows: a relation with one member unknown gives that member.
    for (bool progress = true; progress;) {
        progress = SolveMassAndResonance(out, rounding, air);
        for (std::size_t r = 0; r < relations.size(); ++r) {
            if (used[r]) {
                continue;
            }
            const Derivation derivation = DeriveMember(relations[r], driver, air, out, rounding);
            used[r] = derivation != Derivation::None;
            progress = progress || derivation == Derivation::Derived;
        }
    }
    // A relation whose members are all known and that derived none of them is a check.
    for (std::size_t r = 0; r < relations.size(); ++r) {
        if (!used[r]) {
            if (auto contradiction = CheckRelation(relations[r], driver, air, out, rounding)) {
                out.contradictions.push_back(std::move(*contradiction));
            }
        }
    }
    out.rounding = rounding;
    return out;
}

namespace {

double Log10(double value)
{
    if (!(value > 0)) {
        throw CalculationError("logarithm of a non-positive number");
    }
    return checked::Finite(std::log10(value));
}

}  // namespace

double ReferenceEfficiency(double fs, double vas, double qes, const Air &air)
{
    const double c = air.VEL / 100;  // m/s
    return checked::Finite(4 * std::numbers::pi * std::numbers::pi / (c * c * c) * fs * fs * fs * (vas / 1000) / qes);
}

double SensitivityOf(double eta, const Air &air)
{
    const double c = air.VEL / 100;     // m/s
    const double rho = air.DEN * 1000;  // kg/m3
    constexpr double kReference = 2e-5;  // Pa
    return 10 * Log10(eta * rho * c / (2 * std::numbers::pi * kReference * kReference));
}

std::string EfficiencyContradiction(const Driver &driver, const StatedEfficiency &stated, const Air &air)
{
    using Kind = StatedEfficiency::Kind;
    const auto given = DecimalValue(stated.text);
    const ResolvedDriver resolved = Resolve(driver, air);
    std::vector<Param> members{Param::fs, Param::Vas, Param::Qes};
    if (stated.kind == Kind::SensitivityPer2V83) {
        members.push_back(Param::Re);
    }
    for (const Param p : members) {
        if (!resolved.Value(p) || !(*resolved.Value(p) > 0)) {
            return {};  // nothing to hold the line against
        }
    }
    if (!given || !(*given > 0)) {
        return {};
    }
    const double weight[] = {3, 1, 1, 1};  // fs enters cubed
    double carried = kTolerance + kAirTolerance;
    for (std::size_t m = 0; m < members.size(); ++m) {
        carried += weight[m] * resolved.rounding[IndexOf(members[m])];
    }
    double eta = 0;
    double expected = 0;
    double own = 0;    // the stated value's rounding, as a relative error of the efficiency
    double actual = 0; // the stated value as an efficiency
    std::string name = "eta0";
    std::string unit = "%";
    try {
        eta = ReferenceEfficiency(*resolved.Value(Param::fs), *resolved.Value(Param::Vas), *resolved.Value(Param::Qes), air);
        if (stated.kind == Kind::Efficiency) {
            expected = eta * 100;
            actual = *given / 100;
            own = RelativeRounding(stated.text);
        } else {
            // 2.83 V drive 8.0089 / Re watts into the coil.
            const double watts =
                stated.kind == Kind::SensitivityPer2V83 ? 2.83 * 2.83 / *resolved.Value(Param::Re) : 1.0;
            const double shift = 10 * Log10(watts);
            expected = SensitivityOf(eta, air) + shift;
            actual = std::pow(10.0, (*given - expected) / 10) * eta;
            own = std::pow(10.0, RelativeRounding(stated.text) * *given / 10) - 1;
            name = "Sensitivity";
            unit = stated.kind == Kind::SensitivityPer2V83 ? "dB (2.83 V, 1 m)" : "dB (1 W, 1 m)";
        }
    } catch (const CalculationError &) {
        return {};
    }
    if (std::fabs(actual / eta - 1) <= carried + own) {
        return {};
    }
    std::vector<std::string> others;
    for (const Param m : members) {
        others.push_back(Described(m, *resolved.Value(m), &driver) + (resolved.Derived(m) ? " (derived)" : ""));
    }
    const std::string shown = stated.kind == Kind::Efficiency ? ShortNumber(expected) : FormatFixed(expected, 1);
    return name + " " + stated.text + " " + unit + " disagrees with " + JoinedAnd(others) + ", which give " + name +
           " " + shown + " " + unit;
}

namespace {

// The contradictions come without a full stop, so it is added here; line breaks go between the
// sentences only.
std::string JoinedLines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines) {
        text += (text.empty() ? "" : "\n") + line + ".";
    }
    return text;
}

}  // namespace

std::string CompleteFields(const Driver &driver, DriverFields &fields, std::string &note)
{
    note.clear();
    if (fields.missing == std::vector<std::string>{"LE"}) {
        // The least LE the field takes: the voice coil's inductance all but left out.
        fields.texts[6] = FormatField(0.01, Pattern::Fixed2);
        fields.missing.clear();
        note = "The parameters of " + driver.Name() +
               " do not give Le: LE is taken as 0.01, the least it can be, so the voice coil's inductance is left "
               "out of the response";
        return {};
    }
    if (fields.missing.empty()) {
        return {};
    }
    return "The parameters of " + driver.Name() + " do not give " + JoinedAnd(fields.missing);
}

std::optional<DriverFields> FieldsFor(const Driver &driver, const Air &air, std::string &error)
{
    const ResolvedDriver resolved = Resolve(driver, air);
    if (!resolved.contradictions.empty()) {
        error = "The parameters of " + driver.Name() + " contradict each other:\n" + JoinedLines(resolved.contradictions);
        return std::nullopt;
    }
    // What the driver itself states, as against `resolved`, which holds derived values too. The
    // fields below need the difference to choose between copying and converting.
    const auto given = [&driver](Param p) { return driver.Number(p); };
    DriverFields fields;
    // A missing parameter leaves its field empty; what follows from it is then missing as well.
    struct Missing {};
    const auto value = [&resolved](Param p) {
        if (!resolved.Value(p)) {
            throw Missing{};
        }
        return *resolved.Value(p);
    };
    // Reads a field's text back, so that later fields are computed from the rounded number the
    // record shows and not from the exact one.
    const auto shown = [](const std::string &text) { return ValueOr(text, 0); };
    // Missing ends here and costs one field, while CalculationError passes through and ends the
    // whole conversion. A field that fails leaves its number unset, so `need` makes the fields
    // built on it missing too: without Sd, a CMS from Vas is empty as well.
    const auto field = [&fields](std::size_t i, const char *name, auto make) {
        try {
            fields.texts[i] = make();
        } catch (const Missing &) {
            fields.texts[i].clear();
            fields.missing.push_back(name);
        }
    };
    try {
        // Each field from the ones before it as they will be shown, as the converters read them.
        std::optional<double> SD;
        std::optional<double> CMS;
        std::optional<double> RE;
        const auto need = [](const std::optional<double> &v) {
            if (!v) {
                throw Missing{};
            }
            return *v;
        };
        field(0, "SD", [&] {
            std::string text = FormatField(value(Param::Sd), Pattern::Fixed2);
            SD = shown(text);
            return text;
        });
        field(1, "CMS", [&] {
            // A stated Cms comes first, then Vas with the rounded SD, then a derived Cms. Vas is
            // preferred even where Resolve has derived Cms from fs and Mms. The field is in
            // m/newton, so 0.5 mm/N becomes 0.0005.
            const double cms = !given(Param::Cms) && given(Param::Vas)
                                   ? ts::ComplianceFromVas(*given(Param::Vas), air.DEN, air.VEL, need(SD))
                                   : value(Param::Cms) * kMillimetre;
            std::string text = Format(cms, Pattern::ExpSigned);
            CMS = shown(text);
            return text;
        });
        field(3, "RE", [&] {
            std::string text = FormatField(value(Param::Re), Pattern::Fixed2);
            RE = shown(text);
            return text;
        });
        const auto fs = resolved.Value(Param::fs);
        field(2, "MMD", [&] {
            // The field holds the mass with the air load of one side, while Mms includes both
            // sides and Mmd neither. With 1.2 g a side, Mms 30 g gives 30 - 1.2 = 28.8, and the
            // matching Mmd 27.6 g gives 27.6 + 1.2 = 28.8. If neither is stated, the mass follows
            // from the resonance and the rounded CMS.
            double MMD = 0;
            if (given(Param::Mms) && fs) {
                MMD = checked::Finite(*given(Param::Mms) - ts::OneSideAirMass(*fs, air.VEL, air.DEN, need(SD)));
            } else if (given(Param::Mmd) && fs) {
                MMD = checked::Finite(*given(Param::Mmd) + ts::OneSideAirMass(*fs, air.VEL, air.DEN, need(SD)));
            } else if (fs) {
                MMD = ts::MovingMass(*fs, need(CMS), air.VEL, air.DEN, need(SD));
            } else {
                MMD = value(Param::Mms);  // no resonance known, so no air load to take off
            }
            return FormatField(MMD, Pattern::Fixed2);
        });
        const auto Qes = resolved.Value(Param::Qes);
        field(4, "BL", [&] {
            // A stated Bl is copied. Otherwise it is worked out again from Qes and the rounded RE
            // and CMS, in place of the Bl that Resolve may have derived from unrounded values.
            const bool convert = !given(Param::Bl) && fs && Qes;
            return FormatField(convert ? ts::ForceFactor(need(RE), *fs, need(CMS), *Qes) : value(Param::Bl),
                               Pattern::Fixed2);
        });
        const auto Qms = resolved.Value(Param::Qms);
        field(5, "RMS", [&] {
            const bool convert = !given(Param::Rms) && fs && Qms;
            return FormatField(convert ? ts::MechanicalResistance(*fs, need(CMS), *Qms) : value(Param::Rms),
                               Pattern::Fixed2);
        });
        // No relation contains Le, so this field is filled only when the driver states it.
        field(6, "LE", [&] { return FormatField(value(Param::Le), Pattern::Fixed2); });
    } catch (const CalculationError &) {
        error = "The parameters of " + driver.Name() + " give no driver fields: the formulas meet an undefined value.";
        return std::nullopt;
    }
    return fields;
}

Driver DriverFromFields(const DriverFields &fields, const Air &air)
{
    const auto shown = [&fields](int i) { return ValueOr(fields.texts[static_cast<std::size_t>(i)], 0); };
    // A text that cannot be read counts as 0 in these three numbers.
    const double SD = shown(0);
    const double CMS = shown(1);
    const double MMD = shown(2);
    // The resonance depends on the air load, which depends on the resonance: a few rounds settle it.
    double Mms = MMD;
    try {
        // MMD lacks the air load of one side, which is added back here: 28.8 + 1.2 = 30 in the
        // example of FieldsFor. Each round starts again from MMD, so the load is not added twice.
        for (int round = 0; round < 8; ++round) {
            const double fs = ts::ResonanceFrequency(Mms, CMS);
            Mms = MMD + ts::OneSideAirMass(fs, air.VEL, air.DEN, SD);
        }
    } catch (const CalculationError &) {
        // Discards a mass from an earlier round: without a resonance no air load is added, just as
        // FieldsFor takes none off.
        Mms = MMD;
    }
    Driver driver;
    // A text that is not a number becomes an empty value, which stands for a parameter not given.
    const auto set = [&driver](Param p, const std::string &text) { driver.SetValue(p, NormalDecimal(Trim(text)).value_or("")); };
    set(Param::Sd, fields.texts[0]);
    driver.SetValue(Param::Cms, DecimalText(CMS / kMillimetre, 3));
    // Resolve reads the rounding of a value from its text, so the digits kept here and for Cms
    // affect its tolerances later.
    driver.SetValue(Param::Mms, DecimalText(Mms, 6));
    set(Param::Re, fields.texts[3]);
    set(Param::Bl, fields.texts[4]);
    set(Param::Rms, fields.texts[5]);
    set(Param::Le, fields.texts[6]);
    return driver;
}

}  // namespace flarecal
