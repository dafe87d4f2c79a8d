/*
 * Checks a horn's input fields against the design rules of its flare type, fills in the derived
 * fields and decides whether calculation is allowed. RunHornRules picks a rule set by the flare
 * label of L12 and runs it through Guarded, which clears the old message and turns a
 * CalculationError into RuleOutcome::Fault. The rule sets share no data except FieldSet and
 * RuleState: they read numbers from the field texts, write results back as text, and leave one
 * message plus calculateEnabled in the state. Since results return as text, later steps that read
 * a field see the value rounded to two decimals.
 */
#include "tools/hornrules.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/hypcutoff.h"

namespace flarecal {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double kLimit = 99999.99;  // largest value a two-decimal field may hold
// Must spell the same number as kLimit, because Tractrix writes this text into F12 and then parses
// it back.
constexpr const char *kLimitText = "99999.99";

// Shown pads the number to the field width, so 0 becomes the text in kZeroShown. Plain leaves the
// padding out, for use inside messages.
std::string Shown(double value) { return FormatField(value, Pattern::Fixed2); }
std::string Plain(double value) { return Format(value, Pattern::Fixed2); }
// A literal, so rules run from another file's static initialisation still find it.
constexpr const char *kZeroShown = "    0.00";

// Limits are compared on the two decimals a field shows, so 99999.994 still passes.
bool AboveLimit(double value) { return RoundHalfAway(value, 2) > kLimit; }

// The number a field's text denotes. A formula cannot use a text that is not a number, so such
// a text (letters or a stray marker read from a file) ends the run like any arithmetic fault.
double Value(const FieldSet &fields, int index)
{
    const auto value = ParseNumber(fields.Text(index));
    if (!value) {
        throw CalculationError("field " + std::to_string(index) + " is not a number");
    }
    return *value;
}

// The solid angle: the number formed by the first three characters of the ANG text.
double Angle(const FieldSet &fields)
{
    const auto value = AngleValue(fields.Text(field::ANG));
    if (!value) {
        throw CalculationError("ANG is not a number");
    }
    return *value;
}

// True when a field holds a number equal to zero; scans pass over texts that are not numbers.
bool IsZero(const FieldSet &fields, int index)
{
    const auto value = ParseNumber(fields.Text(index));
    return value && *value == 0;
}

// Not the opposite of IsZero: a text that is not a number makes both return false. The extent and
// gap scans therefore step over it, and the run ends later, when Value reads the same field and
// throws.
bool IsNonZero(const FieldSet &fields, int index)
{
    const auto value = ParseNumber(fields.Text(index));
    return value && *value != 0;
}

// The name of a field in messages: its label caption without the trailing colon.
std::string Name(const FieldSet &fields, int index)
{
    std::string name = fields.Caption(index);
    if (!name.empty() && name.back() == ':') {
        name.pop_back();
    }
    return name;
}

// Replaces all three parts of the message, so the last call in a run wins. The order of the checks
// in a rule set thus decides which message the user sees. It leaves calculateEnabled alone; the
// callers set that themselves.
void Post(RuleState &state, std::string heading, std::string expression, std::string note)
{
    state.heading = std::move(heading);
    state.expression = std::move(expression);
    state.note = std::move(note);
}

// Clears the message and the fault flag only. calculateEnabled, lastLengthField and hypCutoff keep
// their values from the previous run until a rule set writes them, so a new exit from a rule set
// has to set calculateEnabled itself.
void StartRun(RuleState &state)
{
    state.heading.clear();
    state.expression.clear();
    state.note.clear();
    state.ruleFault = false;
}

// Exponential flare cutoff VEL ln(Sm / St) / (4 pi L) in Hz.
double ExpCutoff(double velocity, double St, double Sm, double L)
{
    // Negative when Sm < St, since the logarithm is then below zero; ConExp uses that sign to
    // detect a narrowing segment. Callers sort out zero areas and lengths first. With VEL = 34400,
    // St = 100, Sm = 200 and L = 50 the result is 34400 * 0.6931 / 628.32, about 37.95 Hz.
    return checked::Div(checked::Finite(velocity * checked::Ln(checked::Div(Sm, St))), 4 * pi * L);
}

// Mouth circumference in cutoff wavelengths 4 F sqrt(pi Sm / angle) / VEL.
double Circumference(double cutoff, double Sm, double angle, double velocity)
{
    // The angle is in units of pi steradians and must not be 0, as it is a divisor. At 4 the
    // expression 4 sqrt(pi Sm / 4) becomes 2 sqrt(pi Sm), the circumference of a circle of area
    // Sm; at 1 the result is twice that.
    return checked::Div(checked::Finite(4 * cutoff * checked::Sqrt(checked::Div(pi * Sm, angle))), velocity);
}

// Rules for a horn of up to four conical or exponential segments, and for a direct radiator. It
// finds how far the horn extends, looks for gaps, computes the cutoffs, then derives CIR or FTA.
// Problems are gathered in specified and invalidFound instead of ending the run at once, so the
// derived fields are still refreshed when the input is faulty.
void ConExp(FieldSet &fields, RuleState &state)
{
    fields.SetCaption(field::F23, "F23:");
    const double ang = Angle(fields);
    const double vel = Value(fields, field::VEL);
    bool specified = true;
    bool messageShown = false;
    bool invalidFound = false;
    int lastThroat = 0;

    // Extent: the last non-zero throat, mouth or length field, from segment 4 down.
    static constexpr int kDownward[] = {18, 17, 16, 14, 13, 12, 10, 9, 8, 6, 5, 4};
    int stop = field::S1;
    for (const int i : kDownward) {
        stop = i;
        if (IsNonZero(fields, i)) {
            break;
        }
    }
    // The scan also stops at S1 when every field is zero, so S1 has to be tested again to tell a
    // direct radiator from an empty horn.
    if (stop == field::S1 && IsNonZero(fields, field::S1)) {
        state.lastLengthField = field::S1;  // a direct radiator
    } else {
        // Rounds up to the length field of the segment where the scan stopped: a stop at 13 gives
        // 4 * 3 + 2 = 14. An empty horn gives 6, so that the gap scan below covers segment 1 and
        // reports it.
        state.lastLengthField = 4 * (stop / 4) + 2;
    }

    // Gaps: the first zero among the throat, mouth and length fields up to the extent.
    static constexpr int kUpward[] = {4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18};
    for (const int i : kUpward) {
        if (i > state.lastLengthField) {
            break;
        }
        if (IsZero(fields, i)) {
            std::string note;
            // With nothing entered at all, a general message replaces the one that would name S1
            // alone as missing.
            if (i == field::S1 && state.lastLengthField == field::L12 && IsZero(fields, field::S2) &&
                IsZero(fields, field::L12)) {
                note = " No horn segment parameters specified";
            } else {
                static constexpr const char *kPart[] = {" throat area ", " mouth area ", " axial length "};
                // The index yields both parts of the text: for field 9, 9 / 4 = 2 is the segment
                // and 9 % 4 = 1 selects the mouth area. Remainder 3, the cutoff field, is not in
                // kUpward, so three entries are enough.
                note = " Horn segment " + std::to_string(i / 4) + kPart[i % 4] + Name(fields, i) + " not specified" +
                       "  (Note - unused horn segments must have all parameter" + " values set to zero)";
            }
            Post(state, "ERROR:", Name(fields, i) + " = " + Plain(0), note);
            state.calculateEnabled = false;
            specified = false;
            break;
        }
    }

    // Segments: the cutoff of every exponential segment, and the faults of any segment.
    for (int k = 1; k <= 4; ++k) {
        // Each segment takes four consecutive fields starting at 4k: throat, mouth, length and
        // cutoff. Value is called for unused segments too, so a text that is not a number in one
        // of them also ends the run.
        const int t = 4 * k;
        const double St = Value(fields, t);
        const double Sm = Value(fields, t + 1);
        const double L = Value(fields, t + 2);
        const bool conical = fields.FlareLabel(t + 2) == "CON:";
        const std::string th = Name(fields, t);
        const std::string m = Name(fields, t + 1);
        const std::string segment = std::to_string(k);
        if (St != 0) {
            lastThroat = t;
        }
        // A gap message takes precedence over segment faults, and among those the first is kept.
        // Later faults still mark their cutoff field INVALID.
        const bool reportable = specified && !messageShown;
        // A widening cone has no exponential cutoff, so it shows 0.00 like an incomplete segment.
        // A narrowing cone is not caught here: it reaches the last branch, where its negative
        // cutoff marks it invalid.
        if (St == 0 || Sm == 0 || L == 0 || (conical && Sm > St)) {
            fields.SetText(t + 3, kZeroShown);
        } else if (conical && Sm == St) {
            fields.SetText(t + 3, std::string(kInvalid));
            invalidFound = true;
            if (reportable) {
                Post(state, "ERROR:", m + " = " + th + " for CON",
                     " Horn segment " + segment + " mouth area " + m + " must be greater than throat area " + th +
                         " for conical flare");
                messageShown = true;
            }
        } else {
            // For an exponential segment with equal throat and mouth, ln 1 = 0 gives a cutoff of
            // 0.00, which is accepted; the same areas in a conical segment are an error.
            const double fc = ExpCutoff(vel, St, Sm, L);
            if (fc < 0) {
                fields.SetText(t + 3, std::string(kInvalid));
                invalidFound = true;
                if (reportable) {
                    Post(state, "ERROR:", m + " < " + th,
                         " Horn segment " + segment + " mouth area " + m +
                             (conical ? " must be greater than throat area " : " cannot be less than throat area ") +
                             th);
                    messageShown = true;
                }
            } else if (AboveLimit(fc)) {
                fields.SetText(t + 3, std::string(kInvalid));
                invalidFound = true;
                if (reportable) {
                    Post(state, "ERROR:", Name(fields, t + 3) + " > " + kLimitText,
                         " Horn segment " + segment + " exponential flare" + " cutoff frequency cannot be greater than " +
                             kLimitText + " Hz");
                    messageShown = true;
                }
            } else {
                fields.SetText(t + 3, Shown(fc));
            }
        }
    }

    // Caution: the mouth of a segment before the last is more than one cutoff wavelength round.
    if (!invalidFound) {
        // An infinite horn has angle 0, which cannot be a divisor, so the caution is worked out
        // for 4 instead.
        const double W = ang == 0 ? 4 : ang;
        // lastThroat is the highest throat field that is not zero. With it at 12 the loop covers
        // segments 1 and 2 and leaves out segment 3, whose mouth is the end of the horn.
        for (int k = 1; k < lastThroat / 4; ++k) {
            const int t = 4 * k;
            const double St = Value(fields, t);
            const double Sm = Value(fields, t + 1);
            const double L = Value(fields, t + 2);
            // Computed afresh instead of read from the cutoff field, so a conical segment, which
            // shows 0.00 there, gets a value as well. A zero dimension is filtered out first
            // because ExpCutoff divides by St and L.
            const double fk = (St == 0 || Sm == 0 || L == 0) ? 0 : RoundHalfAway(ExpCutoff(vel, St, Sm, L), 2);
            const double cir = RoundHalfAway(Circumference(fk, Sm, W, vel), 2);
            if (cir > 1 && specified) {
                // A caution does not block calculation. The first segment concerned is reported,
                // and a later message in this run can still replace it.
                Post(state, "CAUTION:", "CIR > 1 for " + Name(fields, t + 1),
                     " Horn segment " + std::to_string(k) + " mouth circumference in" +
                         " exponential flare cutoff frequency wavelengths = " + Plain(cir));
                break;
            }
        }
    }

    // Mouth value of the last conical or exponential segment: FTA for a cone, CIR otherwise.
    int mouthSegment = 1;
    // Searches from the end for a segment that carries a flare type; if none does, segment 1 is
    // used and the field stays a CIR.
    for (int k = 4; k >= 1; --k) {
        const std::string &label = fields.FlareLabel(4 * k + 2);
        if (label == "CON:" || label == "EXP:") {
            mouthSegment = k;
            break;
        }
    }
    {
        const int t = 4 * mouthSegment;
        const double St = Value(fields, t);
        const double Sm = Value(fields, t + 1);
        const double L = Value(fields, t + 2);
        if (fields.FlareLabel(t + 2) == "CON:") {
            fields.SetCaption(field::CIR, "FTA:");
            double fta = 0;
            if (L != 0 && specified && !invalidFound) {
                // The slope of the cone wall: growth in radius over axial length. Radii of 10 and
                // 20 with L = 10 give atan(10 / 10) = 45 degrees.
                const double rise = checked::Sqrt(Sm / pi) - checked::Sqrt(St / pi);
                fta = std::atan(checked::Div(rise, L)) * 180 / pi;
            }
            fields.SetText(field::CIR, Shown(fta));
        } else {
            fields.SetCaption(field::CIR, "CIR:");
            // The INVALID marker has to be caught before Value, which would throw on it. The 0 is
            // not used further, since invalidFound is then set and CIR shows 0.00.
            const double F = fields.Text(t + 3) == kInvalid ? 0 : Value(fields, t + 3);
            if (ang == 0 || !specified || invalidFound) {
                fields.SetText(field::CIR, kZeroShown);
            } else {
                const double cir = RoundHalfAway(Circumference(F, Sm, ang, vel), 2);
                if (cir > kLimit) {
                    fields.SetText(field::CIR, std::string(kInvalid));
                    invalidFound = true;
                    Post(state, "ERROR:", std::string("CIR > ") + kLimitText,
                         std::string(" CIR mouth circumference in exponential flare cutoff frequency wavelengths") +
                             " cannot be greater than " + kLimitText);
                } else {
                    fields.SetText(field::CIR, Shown(cir));
                }
            }
        }
    }

    // Checked after CIR because the circumference limit above can set invalidFound as well.
    if (invalidFound) {
        state.calculateEnabled = false;
        return;
    }
    if (!specified) {
        return;  // the gap already disabled the commands
    }

    if (ang == 0) {
        // Replaces any caution from above. For a direct radiator the block below replaces this
        // note in turn with an error.
        Post(state, "NOTE:", "Infinite horn",
             " Horn segment " + std::to_string(state.lastLengthField / 4) + " has infinite axial length");
    }

    if (state.lastLengthField == field::S1) {
        if (ang == 0) {
            Post(state, "ERROR:", "ANG = " + FormatFixed(0, 1),
                 " Infinite case not applicable to direct radiator");
            state.calculateEnabled = false;
            return;
        }
        if (ang == 0.5 || ang == 1 || ang == 2 || ang == 4) {
            const double S1 = Value(fields, field::S1);
            const double SD = Value(fields, field::SD);
            // An exact comparison works here because both numbers are parsed from field texts, not
            // computed.
            if (S1 != SD) {
                Post(state, "ERROR:", S1 < SD ? "S1 < SD" : "S1 > SD", " S1 should equal SD for direct radiator");
                state.calculateEnabled = false;
                return;
            }
            // At 2 pi steradians VRC and LRC may be zero; at the other angles both must be filled
            // in, and VRC is reported first.
            if (ang != 2) {
                const std::string angle = Format(ang, Pattern::AnglePi);
                for (const int i : {field::VRC, field::LRC}) {
                    if (Value(fields, i) == 0) {
                        const std::string name = i == field::VRC ? "VRC" : "LRC";
                        Post(state, "ERROR:", name + " = " + Plain(0),
                             " " + name + " cannot equal zero for direct radiator having solid radiation" +
                                 " angle of " + angle + " steradians");
                        state.calculateEnabled = false;
                        return;
                    }
                }
            }
        }
    }

    // Reached only when no check above has returned, so a caution or an infinite horn note still
    // permits calculation.
    state.calculateEnabled = true;
}

// Rules for a single hyperbolic-exponential horn given by S1, S2, L12 and the flare parameter FLA;
// F12 and CIR are results. Unlike ConExp, it returns at the first error, after putting 0.00 or
// INVALID into the result fields that the error affects.
void Hyperbolic(FieldSet &fields, RuleState &state)
{
    fields.SetCaption(field::CIR, "CIR:");
    fields.SetCaption(field::FLA, "FLA:");
    const double ang = Angle(fields);
    const double vel = Value(fields, field::VEL);
    const double S1 = Value(fields, field::S1);
    const double S2 = Value(fields, field::S2);
    const double L = Value(fields, field::L12);
    const double T = Value(fields, field::FLA);

    if (S1 == 0 || S2 == 0 || L == 0) {
        // When several values are missing the first in the order S1, S2, L12 is named. The next
        // line has to keep the same order, or the message would name one field and describe
        // another.
        const int i = S1 == 0 ? field::S1 : S2 == 0 ? field::S2 : field::L12;
        const char *what = S1 == 0 ? "throat area S1" : S2 == 0 ? "mouth area S2" : "axial length L12";
        fields.SetText(field::CIR, kZeroShown);
        fields.SetText(field::F12, kZeroShown);
        Post(state, "ERROR:", Name(fields, i) + " = " + Plain(0),
             std::string(" Hyperbolic-exponential horn ") + what + " not specified");
        state.calculateEnabled = false;
        return;
    }
    if (S2 < S1) {
        fields.SetText(field::CIR, kZeroShown);
        fields.SetText(field::F12, std::string(kInvalid));
        Post(state, "ERROR:", "S2 < S1", " Hyperbolic-exponential horn mouth area S2 cannot be less than throat area S1");
        state.calculateEnabled = false;
        return;
    }
    if (S2 == S1) {
        fields.SetText(field::CIR, kZeroShown);
        fields.SetText(field::FLA, Shown(1));  // a straight tube
    }

    // Kept in the state at full precision, while F12 shows two decimals. It is stored before the
    // limit checks, so it is also set when the run then ends in an error.
    state.hypCutoff = HypCutoff(S1, S2, L, T, vel);
    const double cutoff = state.hypCutoff;
    if (AboveLimit(cutoff)) {
        fields.SetText(field::CIR, kZeroShown);
        fields.SetText(field::F12, std::string(kInvalid));
        Post(state, "ERROR:", std::string("F12 > ") + kLimitText,
             std::string(" Hyperbolic-exponential horn flare cutoff frequency cannot be greater than ") + kLimitText +
                 " Hz");
        state.calculateEnabled = false;
        return;
    }
    double cir = 0;
    if (ang == 0) {
        fields.SetText(field::CIR, kZeroShown);
    } else {
        cir = Circumference(cutoff, S2, ang, vel);
        if (AboveLimit(cir)) {
            fields.SetText(field::CIR, std::string(kInvalid));
            Post(state, "ERROR:", std::string("CIR > ") + kLimitText,
                 std::string(" CIR mouth circumference in hyperbolic-exponential flare cutoff frequency") +
                     " wavelengths cannot be greater than " + kLimitText);
            state.calculateEnabled = false;
            return;
        }
    }

    // Read again instead of reusing T, because equal throat and mouth areas have set the field to
    // 1 above.
    const double fla = Value(fields, field::FLA);
    const std::string v(Trim(fields.Text(field::FLA)));
    if (fla == 0) {
        // The order of these tests matters: 0, 1 and the upper limit have names of their own and
        // must be tested before the general cases below and above 1. The note is posted last,
        // after all errors have returned.
        Post(state, "NOTE:", "Catenoidal horn", " Catenoidal flare hyperbolic-exponential horn  FLA = " + v);
    } else if (fla == 1 && S2 == S1) {
        Post(state, "NOTE:", "Cylindrical horn", " Cylindrical zero flare hyperbolic-exponential horn  F12 = " + Plain(0));
    } else if (fla == 1) {
        Post(state, "NOTE:", "Exponential horn", " Exponential flare hyperbolic-exponential horn  FLA = " + v);
    } else if (fla == kLimit) {
        Post(state, "NOTE:", "Conical horn", " Conical flare hyperbolic-exponential horn  FLA = " + v + "  (Infinity)");
    } else if (fla < 1) {
        Post(state, "NOTE:", "Cosh horn  FLA < 1", " Hyperbolic cosine horn  FLA = " + v);
    } else {
        Post(state, "NOTE:", "Sinh horn  FLA > 1", " Hyperbolic sine horn  FLA = " + v);
    }

    // The conical limit FLA = 99999.99 has no cutoff and no mouth circumference.
    const bool conicalLimit = fla == kLimit;
    // Affects the display only: hypCutoff in the state keeps the computed value.
    fields.SetText(field::F12, conicalLimit ? kZeroShown : Shown(cutoff));
    if (ang != 0) {
        fields.SetText(field::CIR, Shown(cir));
    }
    if (conicalLimit) {
        fields.SetText(field::CIR, kZeroShown);
    }
    state.calculateEnabled = true;
}

// Rules for a tractrix horn. Here F12 is an input and the length L12 a result, the reverse of the
// other flare types, and the CIR field holds the flare tangent angle at the mouth under the
// caption FTA.
void Tractrix(FieldSet &fields, RuleState &state)
{
    fields.SetCaption(field::CIR, "FTA:");
    fields.SetCaption(field::F23, "F23:");
    // The other rule sets can leave the INVALID marker in F12. As F12 is an input here, the marker
    // becomes the largest permitted frequency.
    if (fields.Text(field::F12) == kInvalid) {
        fields.SetText(field::F12, kLimitText);
    }
    // Unlike Value, this does not throw: a text that is not a number counts as 0 and is reported
    // below as a missing cutoff frequency.
    const double F = ValueOr(fields.Text(field::F12), 0);
    const double ang = Angle(fields);
    const double vel = Value(fields, field::VEL);
    const double S1 = Value(fields, field::S1);
    const double S2 = Value(fields, field::S2);

    // Marks both results, so that no length or angle from an earlier entry stays next to the
    // error.
    const auto invalidate = [&fields] {
        fields.SetText(field::CIR, std::string(kInvalid));
        fields.SetText(field::L12, std::string(kInvalid));
    };
    if (S1 == 0 || S2 == 0 || F == 0) {
        const int i = S1 == 0 ? field::S1 : S2 == 0 ? field::S2 : field::F12;
        const char *what = S1 == 0 ? "throat area S1" : S2 == 0 ? "mouth area S2" : "flare cutoff frequency F12";
        fields.SetText(field::CIR, kZeroShown);
        fields.SetText(field::L12, kZeroShown);
        Post(state, "ERROR:", Name(fields, i) + " = " + Plain(0), std::string(" Tractrix horn ") + what + " not specified");
        state.calculateEnabled = false;
        return;
    }
    // Equal areas are refused too, since they would give a horn of zero length.
    if (!(S2 > S1)) {
        invalidate();
        Post(state, "ERROR:", S2 < S1 ? "S2 < S1" : "S2 = S1",
             " Tractrix horn mouth area S2 must be greater than throat area S1");
        state.calculateEnabled = false;
        return;
    }

    // The full mouth, where the flare tangent reaches 90 degrees, cut (not rounded) to two decimals.
    double a = checked::Div(vel, 2 * pi * F);
    // With VEL = 34400 and F12 = 100, a is about 54.75 and the area 9416.8797, cut to 9416.87.
    // Rounding would give 9416.88, more than the true full mouth.
    const double fullMouth = CutDecimals(checked::Finite(pi * (a * a)), 2);
    if (S2 > fullMouth) {
        invalidate();
        Post(state, "ERROR:", "S2 > " + Plain(fullMouth),
             std::string(" S2 mouth area cannot exceed tractrix full mouth") + " of " + Plain(fullMouth) + " sq cm");
        state.calculateEnabled = false;
        return;
    }

    // Taken again from the cut area, so that a mouth S2 equal to fullMouth has exactly the radius
    // a. With the earlier, slightly larger a, such a mouth would not quite reach 90 degrees.
    a = checked::Sqrt(fullMouth / pi);
    // Axial distance from radius r to the full mouth.
    const auto X = [a](double r) {
        // Needs r no larger than a, or the root would be of a negative number; the checks S1 < S2
        // <= fullMouth ensure this for both radii.
        const double root = checked::Sqrt(a * a - r * r);
        return checked::Finite(a * checked::Ln(checked::Div(a + root, r)) - root);
    };
    const double r1 = checked::Sqrt(S1 / pi);
    const double r2 = checked::Sqrt(S2 / pi);
    // X shrinks as r grows, so the narrower throat comes first and L is positive. With a = 10, r1
    // = 6 and r2 = 8: X(6) = 10 ln 3 - 8 = 2.986, X(8) = 10 ln 2 - 6 = 0.931, so L = 2.055.
    const double L = checked::Finite(X(r1) - X(r2));
    if (AboveLimit(L)) {
        invalidate();
        Post(state, "ERROR:", std::string("TRA > ") + kLimitText,
             std::string(" Tractrix horn axial length cannot be greater than ") + kLimitText + " cm");
        state.calculateEnabled = false;
        return;
    }
    fields.SetText(field::L12, Shown(L));

    if (S2 < fullMouth) {
        // The sine of the tangent angle is r2 / a: 8 / 10 gives 53.13 degrees.
        fields.SetText(field::CIR, Shown(checked::Asin(checked::Div(r2, a)) * 180 / pi));
    } else {
        fields.SetText(field::CIR, Shown(90));
        Post(state, "NOTE:", "Full tractrix mouth", " Tractrix horn has full mouth  (flare tangent angle = 90 degrees)");
    }

    // With VEL = 34400 and F12 = 100 this is 0.125 * 344 = 43 cm. Despite being called a warning,
    // a shorter horn blocks calculation, and its message replaces the full mouth note.
    const double eighthWavelength = checked::Div(0.125 * vel, F);
    if (L < eighthWavelength) {
        Post(state, "WARNING:", "Horn too short",
             std::string(" TRA horn length should not be less than one-eighth") + " tractrix flare cutoff wavelength" +
                 "  (" + Plain(eighthWavelength) + " cm)");
        state.calculateEnabled = false;
        return;
    }
    // Tested last, so L12 and the angle are already filled in when this error appears; a horn that
    // is too short returns before it.
    if (ang == 0) {
        Post(state, "ERROR:", "ANG = " + FormatFixed(0, 1),
             " Tractrix horn cannot have infinite axial length");
        state.calculateEnabled = false;
        return;
    }
    state.calculateEnabled = true;
}

// Runs one rule set; an arithmetic fault ends it where it arose.
RuleOutcome Guarded(void (*rules)(FieldSet &, RuleState &), FieldSet &fields, RuleState &state, bool flagsFault)
{
    // Must come before the rules run, so that a fault leaves no message or fault flag from the
    // previous run behind.
    StartRun(state);
    try {
        rules(fields, state);
        return RuleOutcome::Done;
    } catch (const CalculationError &) {
        // Fields and messages written before the throw stay as they are. Other exception types are
        // not caught here and pass to the caller.
        state.ruleFault = flagsFault;
        return RuleOutcome::Fault;
    }
}

}  // namespace

RuleOutcome CheckConExp(FieldSet &fields, RuleState &state) { return Guarded(ConExp, fields, state, true); }

RuleOutcome CheckHyperbolic(FieldSet &fields, RuleState &state) { return Guarded(Hyperbolic, fields, state, true); }

// Passes false, so a fault here is reported through the return value alone and ruleFault stays
// false.
RuleOutcome CheckTractrix(FieldSet &fields, RuleState &state) { return Guarded(Tractrix, fields, state, false); }

// Any label of L12 other than HYP: or TRA:, including the default caption of a length without a
// flare type, goes to the conical and exponential rules. CommitField calls this after every
// commit, rejected entries included, and shows a Fault to the user.
RuleOutcome RunHornRules(FieldSet &fields, RuleState &state)
{
    const std::string &label = fields.FlareLabel(field::L12);
    if (label == "HYP:") {
        return CheckHyperbolic(fields, state);
    }
    if (label == "TRA:") {
        return CheckTractrix(fields, state);
    }
    return CheckConExp(fields, state);
}

}  // namespace flarecal
