/*
 * Solves each driver relation as one closed expression over its arguments, with no state and no
 * required order of calls. Square roots and divisions by a parameter go through the checked
 * helpers, so a zero divisor ends in an error and not in an infinity, while the factors 1e6 and
 * 1e-3 reconcile the mixed units. MovingMass combines two of the other results, and a relation
 * symmetric in two members reuses its counterpart's function.
 */
#include "model/thielesmall.h"

#include <numbers>

#include "model/checked.h"
#include "model/flare.h"

namespace flarecal::thielesmall {
namespace {

constexpr double pi = std::numbers::pi;

}  // namespace

double ForceFactor(double RE, double fs, double CMS, double Qes)
{
    return checked::Sqrt(checked::Div(RE, 2 * pi * fs * CMS * Qes));
}

double ComplianceFromVas(double Vas, double DEN, double VEL, double SD)
{
    return checked::Div(1e6 * Vas, DEN * VEL * VEL * SD * SD);
}

double VasFromCompliance(double CMS, double DEN, double VEL, double SD)
{
    return checked::Finite(CMS * (DEN * VEL * VEL * SD * SD) / 1e6);
}

double ResonantMass(double fs, double CMS)
{
    const double omega = 2 * pi * fs;
    // The 1e-3 makes the result grams instead of kilograms: omega = 100 and CMS = 0.001 give 1 /
    // (10000 * 0.000001) = 100 g.
    return checked::Div(1, omega * omega * (CMS * 1e-3));
}

double OneSideAirMass(double fs, double VEL, double DEN, double SD)
{
    const double omega = 2 * pi * fs;
    // omega / VEL is the wave number in 1/cm, which matches SD in sq cm.
    const double X1 = PistonRadiation(SD, checked::Div(omega, VEL)).x;
    return checked::Div(X1 * DEN * VEL * SD, omega);
}

double MovingMass(double fs, double CMS, double VEL, double DEN, double SD)
{
    return checked::Finite(ResonantMass(fs, CMS) - OneSideAirMass(fs, VEL, DEN, SD));
}

double MechanicalResistance(double fs, double CMS, double Qms) { return checked::Div(1, 2 * pi * fs * CMS * Qms); }

double ResonanceFrequency(double Mms, double CMS) { return checked::Div(1, 2 * pi * checked::Sqrt(Mms * 1e-3 * CMS)); }

double QualityFactor(double fs, double Mms, double R) { return checked::Div(2 * pi * fs * Mms * 1e-3, R); }

double TotalQ(double Qa, double Qb) { return checked::Div(Qa * Qb, Qa + Qb); }

double ResonantCompliance(double fs, double Mms) { return ResonantMass(fs, Mms); }  // 1 / (omega² m): symmetric

double PistonAreaFromVas(double Vas, double CMS, double DEN, double VEL)
{
    return checked::Sqrt(checked::Div(1e6 * Vas, DEN * VEL * VEL * CMS));
}

double DampingResistance(double fs, double Mms, double Q) { return QualityFactor(fs, Mms, Q); }  // R Q = omega m: symmetric

double FrequencyFromQ(double Q, double Mms, double R) { return checked::Div(Q * R, 2 * pi * Mms * 1e-3); }

double MassFromQ(double Q, double fs, double R) { return checked::Div(Q * R, 2 * pi * fs * 1e-3); }

double ElectricalDamping(double BL, double RE) { return checked::Div(BL * BL, RE); }

double ForceFactorFromDamping(double R, double RE) { return checked::Sqrt(checked::Finite(R * RE)); }

double CoilResistanceFromDamping(double BL, double R) { return checked::Div(BL * BL, R); }

// Qts must be below Qother, because two dampings in parallel give less than either: 0.3 and 3 give
// 0.9 / 2.7 = 0.333.
double QFromTotal(double Qts, double Qother) { return checked::Div(Qts * Qother, Qother - Qts); }

}  // namespace flarecal::thielesmall
