/*
 * Tabulates the shape of a horn along its axis, as tab-separated text with one table per segment.
 * The design's fields become segment shapes, and each shape is sampled at round distances from its
 * throat to its exact length. The flare type selects the formula that gives radius, area and wall
 * angle at a distance. The tractrix has no direct formula for the area at a given distance, so it
 * is searched for. The text is complete before it goes to a stream.
 */
#include "results/horndata.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/hypcutoff.h"

namespace flarecal {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double kDegreesPerRadian = 180 / pi;
constexpr double kMaximumLength = 99999.99;
constexpr double kHypConical = 99999.99;  // FLA of the conical limit of the hyperbolic family

constexpr const char *kHeading = "Length (cm)\tRadius (cm)\tArea (sq cm)\tAngle (deg)";
constexpr const char *kLineEnd = "\r\n";

// A row distance mantissa x 10^exponent, kept apart so that every position i x step is the
// double nearest its decimal value (0.2 x 55 would otherwise come out as 11.000000000000002).
struct Step {
    // These defaults are the step of 1000 for lengths above 50000, where no case of StepFor
    // applies.
    long long mantissa = 1;
    int exponent = 3;

    double Value() const { return Position(1); }

    double Position(long long i) const
    {
        static constexpr double kPowers[] = {1, 10, 100, 1000, 10000};
        // The product is a whole number and the power of ten is exact, so the position is rounded
        // just once: 55 steps of 0.2 are 110 / 10 = 11.
        const double units = static_cast<double>(i * mantissa);
        return exponent >= 0 ? units * kPowers[exponent] : units / kPowers[-exponent];
    }
};

Step StepFor(double L)
{
    Step step;
    // Runs from long to short, and a later match overwrites an earlier one, so the smallest
    // fitting bound wins. For L = 11 the bounds 50 and 20 fit but 10 does not, which gives the
    // step 0.2. Up to the maximum length this makes no more than 100 steps.
    for (int n = 4; n >= 1; --n) {
        const double power = std::pow(10.0, n);
        if (L <= 5 * power) {
            step = {5, n - 2};
        }
        if (L <= 2 * power) {
            step = {2, n - 2};
        }
        if (L <= power) {
            step = {1, n - 2};
        }
    }
    return step;
}

double Degrees(double radians) { return radians * kDegreesPerRadian; }

HornRow ConicalRow(const HornSegmentShape &s, double x)
{
    const double r1 = checked::Sqrt(s.S1 / pi);
    const double r2 = checked::Sqrt(s.S2 / pi);
    // The radius grows linearly, so the wall angle is the same in every row. With radii 5 and 15
    // over a length of 20, the radius at 10 is 10 and the angle is atan(0.5), about 26.57 degrees.
    const double r = r1 + checked::Div(x * (r2 - r1), s.L);
    return {x, r, pi * r * r, Degrees(std::atan(checked::Div(r2 - r1, s.L)))};
}

HornRow ExponentialRow(const HornSegmentShape &s, double x)
{
    // Chosen so that the area reaches S2 at x = L: from 100 to 400 over a length of 50, the area
    // at 25 is 200.
    const double m = checked::Div(checked::Ln(checked::Div(s.S2, s.S1)), s.L);
    const double S = checked::Finite(s.S1 * checked::Exp(m * x));
    const double r = checked::Sqrt(S / pi);
    // The radius grows with half the exponent of the area, so its slope is m / 2 times the radius.
    return {x, r, S, Degrees(std::atan(m / 2 * r))};
}

HornRow HyperbolicRow(const HornSegmentShape &s, double x)
{
    const double T = s.T;
    const double k = HypFlareConstant(s.S1, s.S2, s.L, T);
    const double grow = checked::Exp(k * x);
    const double decay = checked::Exp(-k * x);
    // At x = 0 the sum is 2 for every T, so the area starts at S1. T = 1 leaves the pure
    // exponential 2 * grow, and T = 0 gives a radius that follows cosh(k * x).
    const double sum = (1 + T) * grow + (1 - T) * decay;
    const double S = checked::Finite(s.S1 / 4 * sum * sum);
    const double r = checked::Sqrt(S / pi);
    const double r1 = checked::Sqrt(s.S1 / pi);
    // The radius is r1 / 2 * sum, and this is the arctangent of its derivative. The minus sign
    // comes from differentiating the decaying term.
    return {x, r, S, Degrees(std::atan(checked::Finite(r1 / 2 * (k * (1 + T) * grow - k * (1 - T) * decay))))};
}

// Axial distance from radius r to the full mouth of the tractrix of mouth radius rm.
double TractrixDistance(double r, double rm)
{
    // Needs 0 < r <= rm. The distance falls to 0 as r reaches rm: for rm = 10 and r = 6, w is 8
    // and the distance is 10 * ln(3) - 8, about 2.99.
    const double w = checked::Sqrt(rm * rm - r * r);
    return rm * checked::Ln(checked::Div(rm + w, r)) - w;
}

class Tractrix {
public:
    Tractrix(const HornSegmentShape &s, double velocity) : m_S1(s.S1)
    {
        // The circumference of the full mouth is one wavelength at the frequency F12.
        const double fullRadius = checked::Div(velocity, 2 * pi * s.F12);
        // The full mouth area as the rules show it: cut, not rounded, to two decimals.
        m_Sm = std::floor(checked::Finite(100 * pi * fullRadius * fullRadius)) / 100;
        // Taken from the cut area and not from fullRadius, so that radius and area describe the
        // same mouth. An area of 123.4567 counts as 123.45. The throat distance below needs this
        // radius and must come after it.
        m_rm = checked::Sqrt(m_Sm / pi);
        m_throatDistance = TractrixDistance(checked::Sqrt(s.S1 / pi), m_rm);
    }

    HornRow Row(double x) const
    {
        // Bisection on the area. It also stops when the interval no longer shrinks, which
        // happens for a full mouth so large that 0.00001 cm² is below a double's resolution.
        double lo = m_S1;
        double hi = m_Sm;
        double mid = lo;
        do {
            mid = (lo + hi) / 2;
            // Written as a negation so that a NaN, which fails both comparisons, ends the loop
            // too.
            if (!(mid > lo && mid < hi)) {
                break;
            }
            // The distance from the throat grows with the area, so a point that lies short of x
            // means the area sought is larger than mid.
            if (m_throatDistance - TractrixDistance(checked::Sqrt(mid / pi), m_rm) < x) {
                lo = mid;
            } else {
                hi = mid;
            }
        } while (std::abs(lo - hi) >= 0.00001);
        const double r = checked::Sqrt(mid / pi);
        // The sine of a tractrix's wall angle is its radius divided by the full mouth radius.
        double angle = Degrees(checked::Asin(checked::Div(r, m_rm)));
        // The search stops just short of the full mouth area, and the arcsine is very steep there,
        // so an angle this close counts as the 90 degrees of the full mouth.
        if (90 - angle < 0.01) {
            angle = 90;
        }
        return {x, r, mid, angle};
    }

private:
    double m_S1;
    double m_Sm = 0;
    double m_rm = 0;
    double m_throatDistance = 0;
};

void AppendRow(std::string &out, const HornRow &row)
{
    out += FormatFixed(row.x, 6);
    out += '\t';
    out += FormatFixed(row.r, 6);
    out += '\t';
    out += FormatFixed(row.S, 6);
    out += '\t';
    out += FormatFixed(row.angle, 6);
    out += kLineEnd;
}

}  // namespace

double HornDataStep(double L) { return StepFor(L).Value(); }

std::vector<HornRow> HornSegmentRows(const HornSegmentShape &segment, double velocity)
{
    // The negated form also refuses a NaN length, for which the end test in the loop below would
    // never become true.
    if (!(segment.L >= 0 && segment.L <= kMaximumLength)) {
        throw CalculationError("axial length out of range");
    }
    const std::string &flare = segment.flare;
    const bool conical = flare == "CON:" || (flare == "HYP:" && segment.T == kHypConical);
    if (!conical && flare != "EXP:" && flare != "HYP:" && flare != "TRA:") {
        throw std::invalid_argument("no flare type: " + flare);
    }
    // Built once per segment, because the full mouth and the throat distance are the same for all
    // its rows.
    std::optional<Tractrix> tractrix;
    if (flare == "TRA:") {
        tractrix.emplace(segment, velocity);
    }
    const Step step = StepFor(segment.L);
    std::vector<HornRow> rows;
    for (long long i = 0;; ++i) {
        double x = step.Position(i);
        // The last row is moved back to the exact length. L = 10.05 has the step 0.2, so 10 is
        // followed by 10.05 and not 10.2. When L is itself a position, it gets a single row.
        const bool last = x >= segment.L;
        if (last) {
            x = segment.L;
        }
        if (conical) {
            rows.push_back(ConicalRow(segment, x));
        } else if (flare == "EXP:") {
            rows.push_back(ExponentialRow(segment, x));
        } else if (tractrix) {
            rows.push_back(tractrix->Row(x));
        } else {
            rows.push_back(HyperbolicRow(segment, x));
        }
        if (last) {
            return rows;
        }
    }
}

std::vector<HornSegmentShape> HornSegments(const FieldSet &fields)
{
    const auto value = [&fields](int index) { return ValueOr(fields.Text(index), 0); };
    const std::string &first = fields.FlareLabel(field::L12);
    // A hyperbolic or tractrix flare is taken from the first segment alone; other horns may have
    // up to four segments.
    const int segments = (first == "HYP:" || first == "TRA:") ? 1 : 4;
    std::vector<HornSegmentShape> shapes;
    for (int k = 1; k <= segments; ++k) {
        const Segment segment(k);
        HornSegmentShape shape;
        shape.S1 = value(k == 1 ? segment.throat : Segment(k - 1).mouth);  // the previous segment's mouth
        shape.S2 = value(segment.mouth);
        shape.L = value(segment.length);
        shape.flare = fields.FlareLabel(segment.length);
        shape.T = value(field::FLA);
        shape.F12 = value(field::F12);
        const bool flared = shape.flare == "CON:" || shape.flare == "EXP:" || (k == 1 && segments == 1);
        // A segment without length gets no table, but its mouth field still serves as the throat
        // of the next one.
        if (shape.L != 0 && flared) {
            shapes.push_back(std::move(shape));
        }
    }
    return shapes;
}

std::string HornData(const FieldSet &fields, double velocity)
{
    std::string out;
    for (const HornSegmentShape &shape : HornSegments(fields)) {
        // A blank line separates two tables. Without a usable segment the result is an empty text
        // with no heading.
        if (!out.empty()) {
            out += kLineEnd;
        }
        out += kHeading;
        out += kLineEnd;
        for (const HornRow &row : HornSegmentRows(shape, velocity)) {
            AppendRow(out, row);
        }
    }
    return out;
}

// HornData returns before anything is written, so an exception from the calculation leaves the
// stream as it was.
void WriteHornData(std::ostream &out, const FieldSet &fields, double velocity) { out << HornData(fields, velocity); }

}  // namespace flarecal
