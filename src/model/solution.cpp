// The driver side at one frequency: throat chamber, rear load, electro-mechanical coupling,
// radiated power, SPL and displacement. Impedances here are in acoustical ohms (dyne·s/cm⁵),
// carried as the (r, x) pair of Impedance.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/axisscale.h"
#include "model/calculation.h"
#include "model/checked.h"

namespace flarecal {
namespace {

constexpr double pi = std::numbers::pi;

// The throat chamber between diaphragm and horn throat `Zt` (acoustical ohms).
Impedance FrontLoad(const SolutionContext &run, const FrequencyState &fs, Impedance Zt)
{
    const ParameterSet &p = run.parameters;
    if (p.VTC == 0 || p.ATC == 0 || !run.horn) {
        return Zt;
    }
    const double rc = p.rho * p.c;
    if (run.masking) {
        // A lumped compliance in parallel with the throat, worked at the diaphragm.
        const double SD2 = p.SD * p.SD;
        const double Rm = SD2 * Zt.r;
        const double Xm = SD2 * Zt.x;
        const double Cm = checked::Div(p.VTC, p.rho * p.c * p.c * SD2);
        const double Zm2 = checked::Finite(Rm * Rm + Xm * Xm);
        const double G = checked::Div(Rm, Zm2);
        const double B = checked::Div(-Xm, Zm2) + fs.omega * Cm;
        const double Y2 = checked::Finite(G * G + B * B);
        return {checked::Div(checked::Div(G, Y2), SD2), checked::Div(checked::Div(-B, Y2), SD2)};
    }
    // A uniform duct of area ATC and length lt, terminated by the throat.
    const double theta = fs.k * run.derived.lt;
    const double cs = std::cos(theta);
    const double sn = std::sin(theta);
    const double Nr = rc * p.ATC * Zt.r * cs;
    const double Ni = rc * (p.ATC * Zt.x * cs + rc * sn);
    const double Dr = p.ATC * (-p.ATC * Zt.x * sn + rc * cs);
    const double Di = p.ATC * p.ATC * Zt.r * sn;
    return Quotient(Nr, Ni, Dr, Di);
}

// The load on the back of the diaphragm: a radiating part weighted by w and a chamber part.
Impedance RearLoad(const SolutionContext &run, const FrequencyState &fs)
{
    const ParameterSet &p = run.parameters;
    const DerivedValues &d = run.derived;
    const bool horn = run.horn;
    const double rc = p.rho * p.c;

    double w = 0;
    double Wr = 2;
    if (p.VRC == 0 || p.LRC == 0) {
        w = 1;
        Wr = p.ANG;
    } else if (p.FR != 0 && p.TAL != 0) {
        // Closed up to ft, where the lining is a twentieth of a wavelength thick, then blended
        // linearly into free radiation by 2 ft (horn) or 4 ft (direct radiator).
        const double ft = checked::Div(p.c, 20 * p.TAL);
        w = horn ? checked::Div(fs.f - ft, ft) : checked::Div(fs.f - ft, 3 * ft);
        w = std::clamp(w, 0.0, 1.0);
    }

    Impedance Zr;
    if (w > 0) {
        const double Ar = checked::Div(2 * p.SD, Wr);
        const Impedance z = PistonRadiation(Ar, fs.k);
        const double Z0 = checked::Div(rc, Ar);
        Zr.r += w * checked::Div(Z0 * z.r * 2, Wr);
        Zr.x += w * checked::Div(Z0 * z.x * 2, Wr);
    }
    if (w < 1) {
        if (run.masking) {
            Zr.x += -checked::Div(p.rho * p.c * p.c, fs.omega * p.VRC);
        } else {
            double t = checked::Tan(fs.k * p.LRC);
            if (t == 0) {
                t = 1e-36;
            }
            const double wCR = fs.omega * d.Cb * d.Rl;
            const double Rch = p.TAL == 0 ? 0 : checked::Div(d.Rl, checked::Finite(wCR * wCR + d.F));
            const double Xch = -checked::Div(rc, d.Sb * t);
            Zr.r += (1 - w) * Rch;
            Zr.x += (1 - w) * Xch;
        }
    }
    return {checked::Finite(Zr.r), checked::Finite(Zr.x)};
}

}  // namespace

SolutionContext::SolutionContext(const CalculationState &state, const FieldSet &fields)
    : parameters(state.parameters),
      derived(state.derived),
      masking(state.options.masking),
      horn(FieldValue(fields, field::S2) != 0),
      S1(FieldValue(fields, field::S1))
{
}

Solution LoudspeakerSolution(const CalculationState &state, const FieldSet &fields)
{
    return LoudspeakerSolution(SolutionContext(state, fields), state.frequency, state.throat, state.horn.Sm);
}

Solution LoudspeakerSolution(const SolutionContext &run, const FrequencyState &fs, Impedance throat, double Sm)
{
    const ParameterSet &p = run.parameters;
    const double omega = fs.omega;

    const double Z0 = checked::Div(p.rho * p.c, run.S1);
    const Impedance Zt{Z0 * throat.r, Z0 * throat.x};
    const Impedance Zf = FrontLoad(run, fs, Zt);
    const Impedance Zr = RearLoad(run, fs);

    const double SD2 = checked::Finite(p.SD * p.SD);
    const double Rm = checked::Finite(SD2 * (Zf.r + Zr.r) + p.RMS);
    const double Xm = checked::Finite(SD2 * (Zf.x + Zr.x) + omega * p.MMD - checked::Div(1, omega * p.CMS));

    const double Zm2 = checked::Finite(Rm * Rm + Xm * Xm);
    const double BL2 = checked::Finite(p.BL * p.BL);
    const double Rmot = checked::Div(BL2 * Rm, Zm2) * 1e-9;
    const double Xmot = checked::Div(-BL2 * Xm, Zm2) * 1e-9;
    const double Rel = p.RE + Rmot;
    const double Xel = omega * p.LE + Xmot;
    const double Zel2 = checked::Finite(Rel * Rel + Xel * Xel);

    Solution s;
    s.Ze = checked::Sqrt(Zel2);
    s.Rel = Rel;
    s.Xel = Xel;

    // Power into the throat: the motional share of the input, split among the series
    // mechanical resistances in proportion; only the front part SD² Rf radiates.
    const double P = checked::Div(checked::Finite(checked::Div(run.derived.VIN2, Zel2) * Rmot * SD2 * Zf.r), Rm);

    const double am = checked::Sqrt(Sm / pi);
    const double A1 = 100 * (pi * pi) * (am + 200 / pi) + Sm;  // spreading area at 1 m, cm²
    const double I = checked::Div(P, A1 * 1e-4);                           // W/m²
    const double ratio = checked::Finite(I * p.rho * p.c / 4e-11);         // p² / p0²
    s.SPL = ratio == 0 ? -999.9999 : 10 * Log10(ratio);

    const double u = Zf.r == 0 ? 0 : checked::Sqrt(checked::Div(P * 1e7, SD2 * Zf.r));  // rms velocity, cm/s
    s.Xd = checked::Finite(checked::Div(u, omega) * 10);
    return s;
}

}  // namespace flarecal
