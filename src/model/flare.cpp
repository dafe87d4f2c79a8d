#include "model/flare.h"

#include <cmath>
#include <numbers>

#include "model/checked.h"

namespace flarecal {
namespace {

constexpr double pi = std::numbers::pi;

// Both parts checked, so that an overflow anywhere in a formula stops the run here.
Impedance Finite(Impedance z) { return {checked::Finite(z.r), checked::Finite(z.x)}; }

// The series J1(u) and u·H1(u) share one recurrence; it stops on the first term below 1e-12,
// after adding at least one.
double Series(double t, double d, double u2)
{
    double s = t;
    do {
        t = -t * u2 / (d * (d + 2));
        s += t;
        d += 2;
    } while (std::fabs(t) >= 1e-12);
    return s;
}

// cos and sin of u + j v.
struct Complex {
    double re, im;
};
Complex Cos(double u, double v) { return {std::cos(u) * std::cosh(v), -std::sin(u) * std::sinh(v)}; }
Complex Sin(double u, double v) { return {std::sin(u) * std::cosh(v), std::cos(u) * std::sinh(v)}; }

// [zm cos(phi + theta) + j sin(phi)] / [j zm sin(phi) + cos(phi - theta)] from cp = cos(phi +
// theta), sp = sin(phi) and cm = cos(phi - theta).
Impedance WebsterOf(Impedance zm, Complex cp, Complex sp, Complex cm)
{
    // zm·cos(phi + theta) + j·sin(phi)
    const double Nr = zm.r * cp.re - zm.x * cp.im - sp.im;
    const double Ni = zm.r * cp.im + zm.x * cp.re + sp.re;
    // j·zm·sin(phi) + cos(phi - theta)
    const double Dr = -(zm.r * sp.im + zm.x * sp.re) + cm.re;
    const double Di = zm.r * sp.re - zm.x * sp.im + cm.im;
    return Quotient(Nr, Ni, Dr, Di);
}

// Webster for complex phi and theta, given as their real and imaginary parts.
Impedance Webster(Impedance zm, Complex phi, Complex theta)
{
    return WebsterOf(zm, Cos(phi.re + theta.re, phi.im + theta.im), Sin(phi.re, phi.im),
                     Cos(phi.re - theta.re, phi.im - theta.im));
}

// Webster for a real phase and angle, where cosh(0) = 1 and sinh(0) = +0 exactly: cos(u + j0) is
// cos u - j (sin u)·0 and sin(u + j0) is sin u + j (cos u)·0, zeros whose signs are kept.
Impedance WebsterReal(Impedance zm, double phi, double theta)
{
    const double u1 = phi + theta;
    const double u2 = phi - theta;
    const Complex cp{std::cos(u1), -std::sin(u1) * 0.0};
    const Complex sp{std::sin(phi), std::cos(phi) * 0.0};
    const Complex cm{std::cos(u2), -std::sin(u2) * 0.0};
    return WebsterOf(zm, cp, sp, cm);
}

}  // namespace

Impedance Quotient(double Nr, double Ni, double Dr, double Di)
{
    const double denominator = checked::Finite(Dr * Dr + Di * Di);
    return Finite({checked::Div(Nr * Dr + Ni * Di, denominator), checked::Div(Ni * Dr - Nr * Di, denominator)});
}

Impedance PistonRadiation(double area, double k)
{
    const double a = checked::Sqrt(checked::Div(area, pi));
    const double u = checked::Finite(2 * k * a);
    double J = 0;
    double H = 0;
    // The series is summed only for |u| < 16: beyond, its terms overflow and the loop never
    // ends. A negative u (a negative velocity of sound from a damaged record) then fails in
    // the asymptotic form's square root instead.
    if (std::fabs(u) < 16) {
        const double u2 = u * u;
        J = Series(u / 2, 2, u2);
        H = (2 / pi) * Series(u * u2 / 3, 3, u2);
    } else {
        J = checked::Sqrt(checked::Div(2, pi * u)) * std::sin(u - pi / 4);
        H = (2 / pi) * (u - checked::Sqrt(pi * u / 2) * std::cos(u - pi / 4));
    }
    const double ka = k * a;
    return Finite({1 - checked::Div(J, ka), checked::Div(H, 2 * ka * ka)});
}

Impedance ConicalTransform(Impedance load, double S1s, double S2s, double L, double k)
{
    const double r1 = checked::Sqrt(checked::Div(S1s, pi));
    const double r2 = checked::Sqrt(checked::Div(S2s, pi));
    const double a1 = checked::Div(k * r1 * L, r2 - r1);  // k times the apex distance of the throat
    const double a2 = checked::Div(k * r2 * L, r2 - r1);  // and of the mouth
    const double t = checked::Tan(k * L);
    const double rm = load.r;
    const double xm = load.x;
    const double Nr = rm * a1 * a2 - rm * a1 * t;
    const double Ni = xm * a1 * a2 - xm * a1 * t + a1 * a2 * t;
    const double Dr = -xm * a1 + xm * a2 - xm * t - xm * a1 * a2 * t + a1 * a2 + a2 * t;
    const double Di = rm * a1 - rm * a2 + rm * t + rm * a1 * a2 * t;
    return Quotient(Nr, Ni, Dr, Di);
}

Impedance ExponentialTransform(Impedance load, double S1s, double S2s, double L, double k)
{
    return ExponentialTransformOfFlare(load, checked::Div(checked::Ln(checked::Div(S2s, S1s)), L), L, k);
}

Impedance ExponentialTransformOfFlare(Impedance load, double m, double L, double k)
{
    const double D = checked::Finite(4 * k * k - m * m);
    if (D == 0) {
        // Exactly at cutoff the trigonometric form degenerates; this is its limit.
        const double h = m * L / 2;
        return Quotient(load.r * (1 - h), load.x * (1 - h) + h, 1 + h - load.x * h, load.r * h);
    }
    if (D > 0) {
        const double b = checked::Sqrt(D) / 2;
        const double theta = std::atan(checked::Div(m, 2 * b));
        return WebsterReal(load, b * L, theta);
    }
    // Below cutoff the phase is imaginary and the angle complex.
    const double beta = checked::Sqrt(-D) / 2;
    const double q = checked::Div(m, 2 * beta);
    const double thetaIm = (checked::Ln(q - 1) - checked::Ln(q + 1)) / 2;
    return Webster(load, {0, beta * L}, {pi / 2, thetaIm});
}

Impedance InfiniteConical(double St, double Smo, double L, double k)
{
    const double r1 = checked::Sqrt(checked::Div(St, pi));
    const double r2 = checked::Sqrt(checked::Div(Smo, pi));
    const double x1 = checked::Div(r1 * L, r2 - r1);
    const double w = k * x1;
    const double denominator = checked::Finite(1 + w * w);
    return Finite({checked::Div(w * w, denominator), checked::Div(w, denominator)});
}

Impedance InfiniteExponential(double St, double Smo, double L, double k)
{
    const double m = checked::Div(checked::Ln(checked::Div(Smo, St)), L);
    const double D = checked::Finite(4 * k * k - m * m);
    if (D < 0) {
        const double beta = checked::Sqrt(-D) / 2;
        return Finite({0, checked::Div(m / 2 - beta, k)});
    }
    const double b = checked::Sqrt(D) / 2;
    return Finite({checked::Div(b, k), checked::Div(m / 2, k)});
}

}  // namespace flarecal
