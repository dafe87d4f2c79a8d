#pragma once
// The Thiele-Small relations between a driver's small-signal parameters and the model's
// electro-mechanical ones. The parameter converters and the driver library both use these, so
// there is one copy of each formula.
//
// Units are those of the input fields and of data sheets: fs in Hz, Vas in litres, SD in cm²,
// VEL in cm/s, DEN in g/cc, RE in ohm, CMS in m/newton, BL in tesla.m, masses in g, RMS in
// newton.sec/m. Every function throws CalculationError where its formula is undefined.

namespace flarecal::thielesmall {

/// BL = sqrt(RE / (2 pi fs CMS Qes)): the force factor that gives the electrical Q `Qes`.
double ForceFactor(double RE, double fs, double CMS, double Qes);

/// CMS = 10^6 Vas / (DEN VEL² SD²): 1000 Vas cc over rho c² SD² is cm/dyne, and 1 cm/dyne is
/// 1000 m/newton.
double ComplianceFromVas(double Vas, double DEN, double VEL, double SD);

/// Vas (litres) of compliance `CMS`: the inverse of ComplianceFromVas.
double VasFromCompliance(double CMS, double DEN, double VEL, double SD);

/// The total moving mass (g) that resonates with `CMS` at `fs`: 1 / ((2 pi fs)² CMS 10^-3).
double ResonantMass(double fs, double CMS);

/// The air load (g) of one side of a rigid piston of area `SD` in an infinite baffle at `fs`:
/// X1 DEN VEL SD / (2 pi fs), with X1 = H1(2ka)/ka the piston's normalised reactance.
double OneSideAirMass(double fs, double VEL, double DEN, double SD);

/// MMD (g) the model takes: the resonant mass less the air load of one side of the piston
/// (the model adds the loads of both sides itself).
double MovingMass(double fs, double CMS, double VEL, double DEN, double SD);

/// RMS = 1 / (2 pi fs CMS Qms): the mechanical resistance that gives the mechanical Q `Qms`.
double MechanicalResistance(double fs, double CMS, double Qms);

/// fs = 1 / (2 pi sqrt(Mms 10^-3 CMS)), from the total moving mass Mms (g).
double ResonanceFrequency(double Mms, double CMS);

/// Q of a resonance at `fs` with moving mass `Mms` (g) damped by the resistance `R`
/// (newton.sec/m): 2 pi fs Mms 10^-3 / R. Qms with RMS; Qes with BL² / RE.
double QualityFactor(double fs, double Mms, double R);

/// The total Q of two dampings in parallel: Qa Qb / (Qa + Qb).
double TotalQ(double Qa, double Qb);

// The same relations solved for their other members.

/// The compliance (m/newton) that resonates with the total moving mass `Mms` (g) at `fs`.
double ResonantCompliance(double fs, double Mms);
/// SD (cm²) of a piston whose suspension `CMS` is as stiff as the air volume `Vas`.
double PistonAreaFromVas(double Vas, double CMS, double DEN, double VEL);
/// The damping resistance (newton.sec/m) that gives `Q` at `fs` with moving mass `Mms` (g).
double DampingResistance(double fs, double Mms, double Q);
/// fs at which moving mass `Mms` (g) damped by `R` has the Q `Q`.
double FrequencyFromQ(double Q, double Mms, double R);
/// The moving mass (g) that has the Q `Q` at `fs` when damped by `R`.
double MassFromQ(double Q, double fs, double R);
/// The electrical damping BL² / RE (newton.sec/m) of a voice coil on a shorting source.
double ElectricalDamping(double BL, double RE);
/// BL of the electrical damping `R` with coil resistance `RE`: sqrt(R RE).
double ForceFactorFromDamping(double R, double RE);
/// RE of the electrical damping `R` with force factor `BL`: BL² / R.
double CoilResistanceFromDamping(double BL, double R);
/// One Q of two in parallel from the total `Qts` and the other `Qother`: Qts Qother / (Qother - Qts).
double QFromTotal(double Qts, double Qother);

}  // namespace flarecal::thielesmall
