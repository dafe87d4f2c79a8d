/*
 * Computes acoustic impedances of hyperbolic-exponential and tractrix horns. A table builder
 * slices the horn from throat to mouth, tracking wall length and axial position to get the height
 * of each wavefront cap, and stores areas and path lengths scaled to the solid angle. The throat
 * functions start from a radiation load at the mouth and walk that table backwards at one wave
 * number, so one table serves a whole sweep. The infinite horn needs no table.
 */
#include "model/hyptractrix.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/hypcutoff.h"

namespace flarecal {
namespace {

constexpr double pi = std::numbers::pi;

SubSegmentTable EmptyTable(int N)
{
    SubSegmentTable table;
    table.N = N;
    table.A.assign(static_cast<std::size_t>(N) + 1, 0.0);
    table.D.assign(static_cast<std::size_t>(N) + 1, 0.0);
    return table;
}

// Axial distance from radius r to the full mouth of a tractrix of full-mouth radius a.
double TractrixDistance(double a, double r)
{
    // Needs r <= a, since a² - r² turns negative past the full mouth. At r = a, w is 0 and so is
    // the distance.
    const double w = checked::Sqrt(a * a - r * r);
    return a * checked::Ln(checked::Div(a + w, r)) - w;
}

SubSegmentTable BuildHyperbolicTable(double S1, double S2, double L, double T, double c, double ANG, bool plane)
{
    // L = 100 and c = 34400 give floor(122.09) + 1 = 123; L = 50 gives 62, raised to 100 below.
    // The count stays a double until the limit is tested, because casting a value too large for
    // int is undefined.
    const double count = std::floor(checked::Div(42000 * L, c)) + 1;
    if (count > kMaxSubSegments) {
        // Checked before the table is built: the reason names what the user can change.
        throw CalculationError("a hyperbolic-exponential horn " + FormatFixed(L, 2) + " cm long needs " +
                               FormatFixed(count, 0) + " sub-segments at this velocity of sound, more than " +
                               std::to_string(kMaxSubSegments));
    }
    const int N = count < 100 ? 100 : static_cast<int>(count);
    SubSegmentTable table = EmptyTable(N);
    const double dx = L / N;
    const double m = HypFlareConstant(S1, S2, L, T);
    table.A[0] = checked::Div(2 * S1, ANG);
    const double r0 = checked::Sqrt(table.A[0] / pi);
    // Zero removes both curvature terms and leaves plane slices. 1 / T equals 1 at T = 1, so the
    // factor does not jump there.
    const double q = plane ? 0 : (T < 1 ? 1 : checked::Div(1, T));  // cap height factor

    double x = 0, s = 0, h = 0, r = r0;
    for (int i = 1; i <= N; ++i) {
        const double xi = x + dx;
        const double ri = (r0 / 2) * ((1 + T) * checked::Exp(m * xi) + (1 - T) * checked::Exp(-m * xi));
        // Wall length summed from straight chords. Its lead over the axial distance is the cap
        // height h, and pi (r² + h²) is the area of a spherical cap.
        const double si = s + checked::Sqrt((ri - r) * (ri - r) + (xi - x) * (xi - x));
        const double hi = si - xi;
        table.D[static_cast<std::size_t>(i)] = checked::Finite((xi - x) + (hi - h) * q);
        table.A[static_cast<std::size_t>(i)] = checked::Finite(pi * (ri * ri + (q * hi) * (q * hi)));
        x = xi;
        s = si;
        h = hi;
        r = ri;
    }
    return table;
}

}  // namespace

SubSegmentTable HyperbolicTable(double S1, double S2, double L, double T, double c, double ANG, bool plane)
{
    // A long horn's table costs two exponentials and a root per sub-segment; the same design is
    // often run again (each Calculate, each sweep of a benchmark), so the thread keeps the last.
    struct Last {
        std::array<std::uint64_t, 6> key{};
        bool plane = false;
        bool set = false;
        SubSegmentTable table;
    };
    thread_local Last last;
    // Compared as bit patterns, so any change in an argument, however small, rebuilds the table.
    const std::array<std::uint64_t, 6> key{std::bit_cast<std::uint64_t>(S1), std::bit_cast<std::uint64_t>(S2),
                                           std::bit_cast<std::uint64_t>(L),  std::bit_cast<std::uint64_t>(T),
                                           std::bit_cast<std::uint64_t>(c),  std::bit_cast<std::uint64_t>(ANG)};
    if (last.set && last.key == key && last.plane == plane) {
        return last.table;
    }
    SubSegmentTable table = BuildHyperbolicTable(S1, S2, L, T, c, ANG, plane);
    last.set = false;  // an allocation that fails below leaves no half-kept table
    last.table = table;
    last.key = key;
    last.plane = plane;
    last.set = true;
    return table;
}

SubSegmentTable TractrixTable(double S1, double S2, double F12, double c, double ANG)
{
    constexpr int N = 100;
    SubSegmentTable table = EmptyTable(N);
    const double a = checked::Div(c, 2 * pi * F12);  // radius of the full (90 degree) mouth
    const double r1 = checked::Sqrt(S1 / pi);
    const double r2 = checked::Sqrt(S2 / pi);
    const double dr = (r2 - r1) / N;
    // Areas scale by 2 / ANG, so radii scale by its root. TractrixDistance still takes the real
    // radius, because a is not scaled.
    const double scale = checked::Sqrt(checked::Div(2, ANG));
    table.A[0] = checked::Div(2 * S1, ANG);

    const double X1 = TractrixDistance(a, r1);
    double r = r1, rs = r1 * scale, X = X1, s = 0, h = 0;
    for (int i = 1; i <= N; ++i) {
        const double ri = r + dr;
        const double rsi = ri * scale;
        const double Xi = TractrixDistance(a, ri);
        const double si = s + checked::Sqrt((rsi - rs) * (rsi - rs) + (X - Xi) * (X - Xi));
        const double hi = si - (X1 - Xi);
        // X falls towards the mouth, hence X - Xi. The axial parts cancel, so D[i] is the wall
        // step si - s.
        table.D[static_cast<std::size_t>(i)] = (X - Xi) + (hi - h);
        table.A[static_cast<std::size_t>(i)] = checked::Finite(pi * (rsi * rsi + hi * hi));
        r = ri;
        rs = rsi;
        X = Xi;
        s = si;
        h = hi;
    }
    return table;
}

Impedance HyperbolicThroat(const SubSegmentTable &table, bool zeroFlare, double k)
{
    const double *A = table.A.data();
    const double *D = table.D.data();
    Impedance z = PistonRadiation(A[table.N], k);
    // Each pass turns the impedance at A[i] into the one at A[i - 1], so the order must run from
    // mouth to throat.
    for (int i = table.N; i >= 1; --i) {
        z = zeroFlare ? ExponentialTransform(z, A[i - 1], A[i], D[i], k) : ConicalTransform(z, A[i - 1], A[i], D[i], k);
    }
    return z;
}

Impedance InfiniteHyperbolic(double T, double fc, double f)
{
    double mu = checked::Div(fc, f);
    // The denominator vanishes at f = fc sqrt(1 - T²), which is fc itself for T = 0.
    if (1 - (1 - T * T) * mu * mu == 0) {
        mu = checked::Div(fc, f + 0.1);  // steps off the singular frequency
    }
    const double denominator = checked::Finite(1 - (1 - T * T) * mu * mu);
    double r = 0;
    double x = 0;
    // Below cutoff the load is purely reactive. For T = 0 and mu = 2, x = -1.732 over a
    // denominator of -3 gives 0.577.
    if (mu > 1) {
        x = T * mu - checked::Sqrt(mu * mu - 1);
    } else {
        r = checked::Sqrt(1 - mu * mu);
        x = T * mu;
    }
    return {checked::Div(r, denominator), checked::Div(x, denominator)};
}

// Evaluates jw / (1 + jw) split into real and imaginary parts: w = 1 gives 0.5 + 0.5j, and a large
// w tends to 1.
Impedance PulsatingSphere(double mouthArea, double k)
{
    const double a = checked::Sqrt(mouthArea / pi);
    const double w = k * a;
    const double denominator = checked::Finite(1 + w * w);
    return {checked::Div(w * w, denominator), checked::Div(w, denominator)};
}

// The load uses `mouthArea` rather than A[N], because A[N] also contains the cap height.
Impedance TractrixThroat(const SubSegmentTable &table, double mouthArea, double k)
{
    Impedance z = PulsatingSphere(mouthArea, k);
    const double *A = table.A.data();
    const double *D = table.D.data();
    for (int i = table.N; i >= 1; --i) {
        z = ExponentialTransform(z, A[i - 1], A[i], D[i], k);
    }
    return z;
}

}  // namespace flarecal
