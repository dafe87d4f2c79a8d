/*
 * Derives one parameter of a horn segment from the others, for four flare families. ComputeWizard
 * checks the target number and passes the input to the family's function, which checks the
 * entries, solves for the target, rounds it to two decimals and tests the rounded value against
 * the field limits. A rejected entry or result leaves the computation as a thrown Failure, which
 * ComputeWizard turns into a result with a text and, where known, the field to correct. Arithmetic
 * errors arrive as CalculationError, and the family function rewords them as a Failure. Nothing is
 * kept between calls.
 */
#include "tools/wizardcalc.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/hypcutoff.h"

namespace flarecal {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double kLowest = 0.01;      // smallest area, length, angle or frequency a field takes
constexpr double kHighest = 99999.99; // largest value a field takes; FLA's conical limit
constexpr double kSearchTolerance = 0.00001;

// A failure on its way out of a computation; ComputeWizard turns it into the result.
struct Failure {
    std::string text;
    // The field to correct; when empty, WizardForm::Calculate falls back on the field last
    // entered.
    std::optional<int> field;
};

// Failure has no base class, so a Fail inside a family's try block passes the catch for
// CalculationError and keeps its own text.
[[noreturn]] void Fail(std::string text, std::optional<int> field = std::nullopt)
{
    throw Failure{std::move(text), field};
}

std::string Fixed2(double value) { return Format(value, Pattern::Fixed2); }

std::string CannotBeLess(const std::string &name, double limit)
{
    return name + " cannot be less than " + Fixed2(limit);
}

std::string CannotBeGreater(const std::string &name) { return name + " cannot be greater than " + Fixed2(kHighest); }

std::string Invalid(const std::string &text) { return "Invalid result.  " + text; }

// Finite comes first because a NaN would compare false with both range limits and slip through as
// a result.
double Round2(double value) { return RoundHalfAway(checked::Finite(value), 2); }

// Each field from 0 to `lastField` other than the target must hold at least 0.01.
void RequireLowest(const WizardInput &in, int lastField)
{
    for (int i = 0; i <= lastField; ++i) {
        // The target is skipped because the form clears its text before calculating. The lowest
        // failing field number is the one reported.
        if (i != in.target && in.values[i] < kLowest) {
            Fail(CannotBeLess(in.names[i], kLowest), i);
        }
    }
}

// Halves [lo, hi] until it is narrower than the tolerance; `becomesLow(mid)` tells which end the
// midpoint replaces. Returns the last midpoint. Also stops when the midpoint can no longer move,
// since far from zero two neighbouring doubles may lie further apart than the tolerance.
template <class Predicate>
double Halve(double lo, double hi, Predicate becomesLow)
{
    // becomesLow must hold below the solution and fail above it; without such a change inside the
    // interval the search runs to one end. From 0 to 500 it takes 26 halvings, since 500 / 2^26 is
    // about 0.0000075.
    double mid = 0;
    do {
        mid = (lo + hi) / 2;
        if (mid == lo || mid == hi) {
            break;
        }
        // Only points strictly between the ends are tried, so an end where the predicate cannot be
        // computed, such as an area or a frequency of 0, may serve as a bound.
        if (becomesLow(mid)) {
            lo = mid;
        } else {
            hi = mid;
        }
    } while (std::abs(hi - lo) >= kSearchTolerance);
    return mid;
}

WizardResult Success(double value, std::optional<double> resultOnly)
{
    WizardResult result;
    result.ok = true;
    result.value = value;
    result.resultOnly = resultOnly;
    return result;
}

// Mouth circumference in cutoff wavelengths of a segment with cutoff F (Hz) and mouth Sm (sq cm).
double MouthCircumference(double F, double Sm, double ANG, double VEL)
{
    // The form passes 0 when it cannot read an angle; the segment is then still calculated, with a
    // circumference of 0.
    if (ANG == 0) {
        return 0;
    }
    // At ANG = 4 this reduces to 2 pi r F / VEL, with r the radius of a round mouth of area Sm. At
    // ANG = 2 it is larger by the square root of 2.
    const double CIR = Round2(checked::Div(4 * F * checked::Sqrt(pi * Sm / ANG), VEL));
    if (CIR > kHighest) {
        Fail(Invalid(CannotBeGreater("CIR")));
    }
    return CIR;
}

WizardResult Conical(const WizardInput &in)
{
    const int target = in.target;
    const std::string &N = in.names[target];
    const double St = in.values[0];
    const double Sm = in.values[1];
    const double L = in.values[2];
    const double FTA = in.values[3];

    RequireLowest(in, 3);
    if ((target == 2 || target == 3) && Sm <= St) {
        Fail(in.names[1] + " must be greater than " + in.names[0], 1);
    }
    // A cone's half angle lies below 90 degrees; beyond it the tangent would quietly turn a
    // typing slip into a plausible segment.
    if (target != 3 && FTA >= 90) {
        Fail(in.names[3] + " must be less than " + Fixed2(90), 3);
    }

    double x = 0;
    try {
        const double theta = target == 3 ? 0 : FTA * pi / 180;
        switch (target) {
        case 0: {
            const double r = checked::Sqrt(Sm / pi) - L * checked::Tan(theta);
            // Squaring would hide a negative radius: Sm = 100, L = 10 and 45 degrees give r =
            // -4.36, which would come out as a plausible area of 59.67.
            if (r < 0) {
                Fail(Invalid(CannotBeLess(N, kLowest)));
            }
            x = pi * r * r;
            break;
        }
        case 1: {
            const double r = L * checked::Tan(theta) + checked::Sqrt(St / pi);
            x = pi * r * r;
            break;
        }
        case 2:
            x = checked::Div(checked::Sqrt(Sm / pi) - checked::Sqrt(St / pi), checked::Tan(theta));
            break;
        default:
            x = std::atan(checked::Div(checked::Sqrt(Sm / pi) - checked::Sqrt(St / pi), L)) * 180 / pi;
            break;
        }
        x = Round2(x);
    } catch (const CalculationError &) {
        Fail(Invalid(CannotBeGreater(N)));
    }
    // The limit applies to the rounded value, so 0.006 passes as 0.01 while 0.004 becomes 0.00 and
    // is rejected.
    if (x < kLowest) {
        Fail(Invalid(CannotBeLess(N, kLowest)));
    }
    if (x > kHighest) {
        Fail(Invalid(CannotBeGreater(N)));
    }
    return Success(x, std::nullopt);
}

// Solves Sm = St e^(4 pi F L / VEL) for the target and adds the mouth circumference. For areas 100
// and 400, L = 50 and VEL = 34400, F = 34400 ln 4 / (200 pi) = 75.90.
WizardResult Exponential(const WizardInput &in)
{
    const int target = in.target;
    const std::string &N = in.names[target];
    std::array<double, 5> v = in.values;

    if ((target == 2 || target == 3) && v[1] < v[0]) {
        Fail(in.names[1] + " cannot be less than " + in.names[0], 1);
    }
    // Stops at field 2 because a cutoff of 0 is a legal entry here: the areas are then equal.
    RequireLowest(in, 2);
    if (target == 2 && v[0] == v[1]) {
        Fail(Invalid(N + " indeterminate"));
    }

    // Text for an arithmetic failure, chosen by target. An overflowing exponent means a mouth too
    // large but a throat too small, and a length fails on division by a cutoff of 0, where it is
    // indeterminate.
    std::string preset = Invalid(CannotBeGreater(N));
    if (target == 0) {
        preset = Invalid(CannotBeLess(N, kLowest));
    } else if (target == 2) {
        preset = Invalid(N + " indeterminate");
    }

    try {
        const double St = v[0];
        const double Sm = v[1];
        const double L = v[2];
        const double F = v[3];
        double x = 0;
        switch (target) {
        case 0:
            x = checked::Div(Sm, checked::Exp(checked::Div(4 * pi * F * L, in.VEL)));
            break;
        case 1:
            x = St * checked::Exp(checked::Div(4 * pi * F * L, in.VEL));
            break;
        case 2:
            x = checked::Div(in.VEL * checked::Ln(checked::Div(Sm, St)), 4 * pi * F);
            break;
        default:
            x = checked::Div(in.VEL * checked::Ln(checked::Div(Sm, St)), 4 * pi * L);
            break;
        }
        x = Round2(x);
        // A cutoff of 0.00 is a cylindrical section.
        if (x < kLowest && target != 3) {
            Fail(Invalid(CannotBeLess(N, kLowest)));
        }
        if (x > kHighest) {
            Fail(Invalid(CannotBeGreater(N)));
        }
        // Put back into the copy so that the circumference uses the rounded target, whether that
        // is the mouth, the cutoff or neither.
        v[target] = x;
        return Success(x, MouthCircumference(v[3], v[1], in.ANG, in.VEL));
    } catch (const CalculationError &) {
        Fail(preset);
    }
}

// B of the area law S(L) = S1 B^2 / 4: B = (1 + T) E + (1 - T) / E with E = e^(m L).
double HypAreaFactor(double m, double L, double T)
{
    // At L = 0, E is 1 and B is 2, which gives S = S1 for any T. With T = 1, B is 2 E and the law
    // becomes the exponential S1 E^2.
    const double E = checked::Exp(m * L);
    return checked::Finite((1 + T) * E + checked::Div(1 - T, E));
}

// Works with S2 = S1 B^2 / 4, where B comes from HypAreaFactor and T is the FLA field. Areas
// follow directly, length and cutoff go through the helpers of hypcutoff.h, and T comes from
// solving B for it.
WizardResult Hyperbolic(const WizardInput &in)
{
    const int target = in.target;
    const std::string &N = in.names[target];
    std::array<double, 5> v = in.values;
    const double St = v[0];
    const double Sm = v[1];
    const double L = v[2];
    const double F = v[3];
    const double T = v[4];
    // The largest field value doubles as the mark of a conical flare. The exact comparison works
    // because the FLA target below yields this same constant, which can then be used as an entry.
    const bool conical = T == kHighest;

    if (target >= 2 && Sm < St) {
        Fail("S2 cannot be less than S1", 1);
    }
    RequireLowest(in, 2);
    if (target <= 2 && conical && F != 0) {
        Fail("F12 must equal zero for conical flare", 3);
    }

    try {
        const double m = checked::Div(2 * pi * F, in.VEL);
        double x = 0;
        switch (target) {
        case 0:
        case 1: {
            if (conical) {
                Fail(target == 0 ? "S1 indeterminate for conical flare" : "S2 indeterminate for conical flare");
            }
            // With F = 0 the factor B is 2 whatever T is, so the areas would be equal; only T = 1
            // is accepted for that cylinder.
            if (F == 0 && T != 1) {
                Fail("FLA must equal one if F12 equals zero", 4);
            }
            const double B = HypAreaFactor(m, L, T);
            x = target == 0 ? checked::Div(4 * Sm, B * B) : checked::Finite(St * B * B / 4);
            break;
        }
        case 2:
            // Equal areas cannot give a length. The checks point first at F12, then at FLA, and
            // call L12 indeterminate only once both describe a cylinder.
            if (St == Sm && F != 0) {
                Fail("F12 must equal zero if S2 equals S1", 3);
            }
            if (St == Sm && T != 1) {
                Fail("FLA must equal one if S2 equals S1", 4);
            }
            if (St == Sm) {
                Fail("L12 indeterminate if S2 equals S1");
            }
            if (conical) {
                Fail("L12 indeterminate for conical flare");
            }
            if (F == 0 && T == 1) {
                Fail("L12 indeterminate if F12 equals zero");
            }
            if (F == 0) {
                Fail("FLA must equal one if F12 equals zero", 4);
            }
            // Over a unit length the flare constant is ln(e^(m L)) itself.
            x = checked::Div(HypFlareConstant(St, Sm, 1, T), m);
            break;
        case 3:
            if (St == Sm && T != 1) {
                Fail("FLA must equal one if S2 equals S1", 4);
            }
            x = conical ? 0 : HypCutoff(St, Sm, L, T, in.VEL);
            break;
        default:
            if (St == Sm && F != 0) {
                Fail("F12 must equal zero if S2 equals S1", 3);
            }
            if (St == Sm) {
                x = 1;
            } else if (F == 0) {
                // Areas that differ without a cutoff make a cone, so the conical mark is the
                // answer.
                x = kHighest;
            } else {
                const double E = checked::Exp(m * L);
                const double E2 = checked::Finite(E * E);
                const double B = -checked::Sqrt(checked::Div(4 * Sm, St));
                // B E = (1 + T) E^2 + 1 - T solved for T, with the root taken as negative. For E =
                // 2 and Sm = 4 St, B is -4 and T = (4 - 8 + 1) / (1 - 4) = 1, the exponential
                // flare.
                x = checked::Div(E2 + B * E + 1, 1 - E2);
            }
            break;
        }
        x = Round2(x);
        // Reached when the cutoff is too high for the areas and length: E = 2 and Sm = 1.21 St
        // give T = -0.2. A T or F12 of exactly 0 is allowed, unlike an area or length.
        if (x < 0) {
            Fail(Invalid(CannotBeLess(N, 0)));
        }
        if (x < kLowest && target <= 2) {
            Fail(Invalid(CannotBeLess(N, kLowest)));
        }
        if (x > kHighest) {
            Fail(Invalid(CannotBeGreater(N)));
        }
        v[target] = x;
        return Success(x, MouthCircumference(v[3], v[1], in.ANG, in.VEL));
    } catch (const CalculationError &) {
        Fail(Invalid(CannotBeGreater(N)));
    }
}

// Geometry of a tractrix of full mouth radius a (cm).
struct Tractrix {
    double a = 0;

    // Axial distance from radius r to the full mouth.
    double X(double r) const
    {
        // Needs r no greater than a. At r = a the root is 0 and so is the distance.
        const double w = checked::Sqrt(a * a - r * r);
        // For a = 10 and r = 6, w is 8 and the distance is 10 ln 3 - 8 = 2.99.
        return a * checked::Ln(checked::Div(a + w, r)) - w;
    }
    // Length of the segment from area S1 to area S2 (sq cm).
    double Length(double S1, double S2) const { return X(Radius(S1)) - X(Radius(S2)); }

    static double Radius(double S) { return checked::Sqrt(S / pi); }
};

// Full mouth radius of a tractrix with cutoff F (Hz).
double FullMouthRadius(double F, double VEL) { return checked::Div(VEL, 2 * pi * F); }

// Full mouth area cut to two decimals, the area the rules compare mouths with.
double FullMouthArea(double a) { return CutDecimals(checked::Finite(pi * a * a), 2); }

std::string FullMouthLimit(const char *area, double A)
{
    return std::string(area) + " cannot be greater than tractrix full mouth of " + Fixed2(A) + " sq cm for given F12";
}

// The cutoff fixes the full mouth, and the segment is the stretch of that tractrix between two
// areas. Length is computed directly; areas and cutoff are found by halving, since the length
// changes steadily with each of them.
WizardResult TractrixSegment(const WizardInput &in)
{
    const int target = in.target;
    const std::string &N = in.names[target];
    const double VEL = in.VEL;
    const double St = in.values[0];
    double Sm = in.values[1];
    const double L = in.values[2];
    const double F = in.values[3];

    RequireLowest(in, 3);
    if ((target == 2 || target == 3) && Sm <= St) {
        Fail("S2 must be greater than S1", 1);
    }

    try {
        double x = 0;
        double A = 0;
        Tractrix horn;
        switch (target) {
        case 0:
            A = FullMouthArea(FullMouthRadius(F, VEL));
            if (Sm > A) {
                Fail(FullMouthLimit("S2", A), 1);
            }
            // The radius is taken from the cut area, not straight from F, so that an entered area
            // equal to the displayed limit lies exactly on the full mouth and not beyond it.
            horn.a = Tractrix::Radius(A);
            // A smaller throat lies further from the mouth, so a length above L means that S1 must
            // rise. The length grows without bound towards S1 = 0, so a solution exists for any L.
            x = Halve(0, Sm, [&](double S1) { return horn.Length(S1, Sm) > L; });
            if (Round2(x) >= Sm) {
                Fail("S1 must be less than S2", 1);
            }
            break;
        case 1: {
            A = FullMouthArea(FullMouthRadius(F, VEL));
            if (St > A) {
                Fail(FullMouthLimit("S1", A), 0);
            }
            horn.a = Tractrix::Radius(A);
            // The full mouth ends the curve, so no segment from this throat can be longer. The
            // limit is cut downwards in the message, 12.347 to 12.34, so that the value shown is
            // itself accepted.
            const double longest = horn.X(Tractrix::Radius(St));
            if (longest < L) {
                Fail("L12 cannot be greater than " + Fixed2(CutDecimals(longest, 2)) + " cm for given F12", 2);
            }
            x = Halve(St, A, [&](double S2) { return horn.Length(St, S2) < L; });
            if (Round2(x) <= St) {
                Fail("S2 must be greater than S1", 0);
            }
            break;
        }
        case 2:
            A = FullMouthArea(FullMouthRadius(F, VEL));
            if (St > A) {
                Fail(FullMouthLimit("S1", A), 0);
            }
            if (Sm > A) {
                Fail(FullMouthLimit("S2", A), 1);
            }
            horn.a = Tractrix::Radius(A);
            x = horn.Length(St, Sm);
            break;
        default: {
            // The shortest tractrix between the two areas is the one whose mouth is its full mouth.
            A = CutDecimals(Sm, 2);
            horn.a = Tractrix::Radius(A);
            const double r1 = Tractrix::Radius(St);
            const double r2 = horn.a;
            const double shortest = horn.X(r1) - horn.X(r2);
            if (shortest > L) {
                const double cut = CutDecimals(shortest, 2);
                // Rounded up, opposite to the upper limit for S2 as target: 12.341 is shown as
                // 12.35, because 12.34 would be rejected again.
                const double up = cut != shortest ? cut + 0.01 : cut;
                Fail("L12 cannot be less than " + Fixed2(up) + " cm for given S1 and S2", 2);
            }
            // a = VEL / (2 pi F) read the other way gives the cutoff of this full mouth.
            x = Halve(0, FullMouthRadius(horn.a, VEL), [&](double f) {
                const Tractrix midpoint{FullMouthRadius(f, VEL)};
                // Raising the cutoff shrinks the full mouth and shortens the stretch between fixed
                // radii, so a length above L moves the lower end up. The upper bound is the cutoff
                // whose full mouth is r2; below it the root in X stays real.
                return midpoint.X(r1) - midpoint.X(r2) > L;
            });
            break;
        }
        }
        x = Round2(x);
        if (x < kLowest) {
            Fail(Invalid(CannotBeLess(N, kLowest)));
        }
        if (x > kHighest) {
            Fail(Invalid(CannotBeGreater(N)));
        }
        if (target == 1) {
            Sm = x;
        } else if (target == 3) {
            // The angle must match the cutoff as shown, so the horn is rebuilt from the rounded
            // value. Rounding can bring its full mouth to or below Sm, which the next step takes
            // as 90 degrees.
            horn.a = FullMouthRadius(x, VEL);
            A = FullMouthArea(horn.a);
        }
        // The wall of a tractrix makes an angle with the axis whose sine is r / a: 30 degrees at
        // half the full mouth radius, 90 at the full mouth.
        const double FTA = Sm < A ? checked::Asin(Tractrix::Radius(Sm) / horn.a) * 180 / pi : 90;
        return Success(x, Round2(FTA));
    } catch (const CalculationError &) {
        Fail(Invalid(CannotBeGreater(N)));
    }
}

// Must agree with WizardForm::LastOption, or the window would offer a target that ComputeWizard
// refuses.
int LastTarget(Family family) { return family == Family::Hyperbolic ? 4 : 3; }

}  // namespace

WizardResult ComputeWizard(Family family, const WizardInput &input)
{
    // Checked before the family functions use the target as an array index. This exception marks a
    // caller's error and, unlike a Failure, leaves ComputeWizard.
    if (input.target < 0 || input.target > LastTarget(family)) {
        throw std::out_of_range("wizard target outside the family's fields");
    }
    try {
        switch (family) {
        case Family::Conical:
            return Conical(input);
        case Family::Exponential:
            return Exponential(input);
        case Family::Hyperbolic:
            return Hyperbolic(input);
        case Family::Tractrix:
            return TractrixSegment(input);
        }
    } catch (const Failure &failure) {
        WizardResult result;
        result.failure = failure.text;
        result.failureField = failure.field;
        return result;
    }
    throw std::out_of_range("unknown flare family");
}

// The form clears this field and keeps it closed to entry, then fills it from resultOnly, so the
// number must match its labels: CIR for exponential and hyperbolic horns, FTA for a tractrix.
// Hyperbolic uses 5 because 4 holds FLA, an input.
std::optional<int> ResultOnlyField(Family family)
{
    switch (family) {
    case Family::Exponential:
    case Family::Tractrix:
        return 4;
    case Family::Hyperbolic:
        return 5;
    case Family::Conical:
        break;
    }
    return std::nullopt;
}

}  // namespace flarecal
