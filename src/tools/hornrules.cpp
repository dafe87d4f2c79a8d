#include "tools/hornrules.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "model/checked.h"
#include "model/segment.h"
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

// One run of the conical and exponential rules: what the steps below share.
struct ConExpRun {
    FieldSet &fields;
    RuleState &state;
    double ang = 0;
    double vel = 0;
    bool specified = true;      // no gap among the segment fields in use
    bool messageShown = false;  // a segment fault was posted
    bool invalidFound = false;  // a cutoff or CIR shows INVALID
    int lastThroat = 0;         // throat field of the last segment with a throat area
};

// The throat, mouth and length fields, in the order the scans read them.
int ScannedField(int n) { return Segment(n / 3 + 1).throat + n % 3; }
constexpr int kScannedFields = 3 * Segment::kCount;

// Extent: the length field of the last segment with a non-zero throat, mouth or length, or S1
// itself for a direct radiator (only S1 given).
int LastLengthField(const FieldSet &fields)
{
    int stop = field::S1;
    for (int n = kScannedFields - 1; n >= 0; --n) {
        stop = ScannedField(n);
        if (IsNonZero(fields, stop)) {
            break;
        }
    }
    if (stop == field::S1 && IsNonZero(fields, field::S1)) {
        return field::S1;
    }
    return Segment::Of(stop).length;
}

// Gaps: the first zero among the throat, mouth and length fields up to the extent.
void ReportFirstGap(ConExpRun &run)
{
    FieldSet &fields = run.fields;
    RuleState &state = run.state;
    for (int n = 0; n < kScannedFields; ++n) {
        const int i = ScannedField(n);
        if (i > state.lastLengthField) {
            return;
        }
        if (!IsZero(fields, i)) {
            continue;
        }
        std::string note;
        if (i == field::S1 && state.lastLengthField == field::L12 && IsZero(fields, field::S2) &&
            IsZero(fields, field::L12)) {
            note = " No horn segment parameters specified";
        } else {
            static constexpr const char *kPart[] = {" throat area ", " mouth area ", " axial length "};
            note = " Horn segment " + std::to_string(Segment::Of(i).number) + kPart[n % 3] + Name(fields, i) +
                   " not specified" + "  (Note - unused horn segments must have all parameter" +
                   " values set to zero)";
        }
        Post(state, "ERROR:", Name(fields, i) + " = " + Plain(0), note);
        state.calculateEnabled = false;
        run.specified = false;
        return;
    }
}

struct SegmentValues {
    double St = 0;
    double Sm = 0;
    double L = 0;
    bool Complete() const { return St != 0 && Sm != 0 && L != 0; }
};

SegmentValues ValuesOf(const FieldSet &fields, Segment segment)
{
    SegmentValues v;
    v.St = Value(fields, segment.throat);
    v.Sm = Value(fields, segment.mouth);
    v.L = Value(fields, segment.length);
    return v;
}

enum class CutoffFault { None, EqualCone, MouthTooSmall, AboveLimit };

struct SegmentCutoff {
    std::string text;  // what the cutoff field shows
    CutoffFault fault = CutoffFault::None;
};

// A segment's cutoff field: zero when unused (or a cone narrowing), INVALID with its fault, or
// the exponential flare cutoff.
SegmentCutoff CutoffOf(const SegmentValues &v, bool conical, double vel)
{
    if (!v.Complete() || (conical && v.Sm > v.St)) {
        return {kZeroShown, CutoffFault::None};
    }
    if (conical && v.Sm == v.St) {
        return {std::string(kInvalid), CutoffFault::EqualCone};
    }
    const double fc = ExpCutoff(vel, v.St, v.Sm, v.L);
    if (fc < 0) {
        return {std::string(kInvalid), CutoffFault::MouthTooSmall};
    }
    if (AboveLimit(fc)) {
        return {std::string(kInvalid), CutoffFault::AboveLimit};
    }
    return {Shown(fc), CutoffFault::None};
}

void PostCutoffFault(ConExpRun &run, Segment segment, bool conical, CutoffFault fault)
{
    const std::string th = Name(run.fields, segment.throat);
    const std::string m = Name(run.fields, segment.mouth);
    const std::string number = std::to_string(segment.number);
    switch (fault) {
    case CutoffFault::None:
        return;
    case CutoffFault::EqualCone:
        Post(run.state, "ERROR:", m + " = " + th + " for CON",
             " Horn segment " + number + " mouth area " + m + " must be greater than throat area " + th +
                 " for conical flare");
        return;
    case CutoffFault::MouthTooSmall:
        Post(run.state, "ERROR:", m + " < " + th,
             " Horn segment " + number + " mouth area " + m +
                 (conical ? " must be greater than throat area " : " cannot be less than throat area ") + th);
        return;
    case CutoffFault::AboveLimit:
        Post(run.state, "ERROR:", Name(run.fields, segment.cutoff) + " > " + kLimitText,
             " Horn segment " + number + " exponential flare" + " cutoff frequency cannot be greater than " +
                 kLimitText + " Hz");
        return;
    }
}

// Segments: the cutoff of every exponential segment, and the first fault of any segment.
void SegmentCutoffs(ConExpRun &run)
{
    for (int k = 1; k <= Segment::kCount; ++k) {
        const Segment segment(k);
        const SegmentValues v = ValuesOf(run.fields, segment);
        const bool conical = run.fields.FlareLabel(segment.length) == "CON:";
        if (v.St != 0) {
            run.lastThroat = segment.throat;
        }
        const SegmentCutoff cutoff = CutoffOf(v, conical, run.vel);
        run.fields.SetText(segment.cutoff, cutoff.text);
        if (cutoff.fault == CutoffFault::None) {
            continue;
        }
        run.invalidFound = true;
        if (run.specified && !run.messageShown) {
            PostCutoffFault(run, segment, conical, cutoff.fault);
            run.messageShown = true;
        }
    }
}

// Caution: the mouth of a segment before the last is more than one cutoff wavelength round.
void CautionWideMouths(ConExpRun &run)
{
    const double W = run.ang == 0 ? 4 : run.ang;
    for (int k = 1; k < Segment::Of(run.lastThroat).number; ++k) {
        const Segment segment(k);
        const SegmentValues v = ValuesOf(run.fields, segment);
        const double fk = v.Complete() ? RoundHalfAway(ExpCutoff(run.vel, v.St, v.Sm, v.L), 2) : 0;
        const double cir = RoundHalfAway(Circumference(fk, v.Sm, W, run.vel), 2);
        if (cir > 1 && run.specified) {
            Post(run.state, "CAUTION:", "CIR > 1 for " + Name(run.fields, segment.mouth),
                 " Horn segment " + std::to_string(k) + " mouth circumference in" +
                     " exponential flare cutoff frequency wavelengths = " + Plain(cir));
            return;
        }
    }
}

// The last conical or exponential segment, or segment 1 when there is none.
Segment MouthSegment(const FieldSet &fields)
{
    for (int k = Segment::kCount; k >= 1; --k) {
        const std::string &label = fields.FlareLabel(Segment(k).length);
        if (label == "CON:" || label == "EXP:") {
            return Segment(k);
        }
    }
    return Segment(1);
}

// Mouth value of the last conical or exponential segment: FTA for a cone, CIR otherwise.
void MouthValue(ConExpRun &run)
{
    FieldSet &fields = run.fields;
    const Segment segment = MouthSegment(fields);
    const SegmentValues v = ValuesOf(fields, segment);
    const bool usable = run.specified && !run.invalidFound;
    if (fields.FlareLabel(segment.length) == "CON:") {
        fields.SetCaption(field::CIR, "FTA:");
        double fta = 0;
        if (v.L != 0 && usable) {
            const double rise = checked::Sqrt(v.Sm / pi) - checked::Sqrt(v.St / pi);
            fta = std::atan(checked::Div(rise, v.L)) * 180 / pi;
        }
        fields.SetText(field::CIR, Shown(fta));
        return;
    }
    fields.SetCaption(field::CIR, "CIR:");
    const double F = fields.Text(segment.cutoff) == kInvalid ? 0 : Value(fields, segment.cutoff);
    if (run.ang == 0 || !usable) {
        fields.SetText(field::CIR, kZeroShown);
        return;
    }
    const double cir = RoundHalfAway(Circumference(F, v.Sm, run.ang, run.vel), 2);
    if (cir > kLimit) {
        fields.SetText(field::CIR, std::string(kInvalid));
        run.invalidFound = true;
        Post(run.state, "ERROR:", std::string("CIR > ") + kLimitText,
             std::string(" CIR mouth circumference in exponential flare cutoff frequency wavelengths") +
                 " cannot be greater than " + kLimitText);
        return;
    }
    fields.SetText(field::CIR, Shown(cir));
}

// A direct radiator (S1 alone): a finite angle, S1 equal to SD, and at a quarter, half or full
// space angle the rear chamber that the other angles may do without. False when it failed.
bool CheckDirectRadiator(ConExpRun &run)
{
    FieldSet &fields = run.fields;
    RuleState &state = run.state;
    const double ang = run.ang;
    if (ang == 0) {
        Post(state, "ERROR:", "ANG = " + FormatFixed(0, 1), " Infinite case not applicable to direct radiator");
        return false;
    }
    if (ang != 0.5 && ang != 1 && ang != 2 && ang != 4) {
        return true;
    }
    const double S1 = Value(fields, field::S1);
    const double SD = Value(fields, field::SD);
    if (S1 != SD) {
        Post(state, "ERROR:", S1 < SD ? "S1 < SD" : "S1 > SD", " S1 should equal SD for direct radiator");
        return false;
    }
    if (ang == 2) {
        return true;
    }
    const std::string angle = Format(ang, Pattern::AnglePi);
    for (const int i : {field::VRC, field::LRC}) {
        if (Value(fields, i) == 0) {
            const std::string name = i == field::VRC ? "VRC" : "LRC";
            Post(state, "ERROR:", name + " = " + Plain(0),
                 " " + name + " cannot equal zero for direct radiator having solid radiation" + " angle of " + angle +
                     " steradians");
            return false;
        }
    }
    return true;
}

void ConExp(FieldSet &fields, RuleState &state)
{
    fields.SetCaption(field::F23, "F23:");
    ConExpRun run{fields, state};
    run.ang = Angle(fields);
    run.vel = Value(fields, field::VEL);

    state.lastLengthField = LastLengthField(fields);
    ReportFirstGap(run);
    SegmentCutoffs(run);
    if (!run.invalidFound) {
        CautionWideMouths(run);
    }
    MouthValue(run);

    if (run.invalidFound) {
        state.calculateEnabled = false;
        return;
    }
    if (!run.specified) {
        return;  // the gap already disabled the commands
    }
    if (run.ang == 0) {
        Post(state, "NOTE:", "Infinite horn",
             " Horn segment " + std::to_string(Segment::Of(state.lastLengthField).number) +
                 " has infinite axial length");
    }
    state.calculateEnabled = state.lastLengthField != field::S1 || CheckDirectRadiator(run);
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
