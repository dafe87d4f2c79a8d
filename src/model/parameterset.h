#pragma once
// The design's driver, chamber and medium values in the model's centimetre-gram-second units,
// loaded once per calculation run from the fields the user sees, and the run values derived
// from them.

#include "model/fieldset.h"

namespace flarecal {

/// The converted values of one run. Units: c cm/s, rho g/cm³, SD cm², CMS cm/dyne, MMD g,
/// RE ohm, BL gauss·cm, RMS dyne·s/cm, LE H, VIN V, VRC cm³, FR g/(cm³·s), VTC cm³, LRC cm,
/// TAL cm, ATC cm².
struct ParameterSet {
    double ANG = 4;  ///< solid-angle multiplier (4, 2, 1, 0.5); 4 for the infinite horn
    double c = 0, rho = 0;
    double SD = 0, CMS = 0, MMD = 0, RE = 0, BL = 0, RMS = 0, LE = 0, VIN = 0;
    double VRC = 0, FR = 0, VTC = 0, LRC = 0, TAL = 0, ATC = 0;
};

/// Values derived once per run. A value whose condition does not hold in a run keeps what the
/// run before left; the model never reads it then.
struct DerivedValues {
    double VIN2 = 0;  ///< VIN², V²
    double lt = 0;    ///< throat chamber length VTC / ATC (cm), when ATC is not 0
    double Sb = 0;    ///< rear chamber mean area VRC / LRC (cm²), when LRC is not 0
    double Rl = 0;    ///< lining resistance (acoustical ohms), when LRC and TAL are not 0
    double F = 0;     ///< lining factor 1 + g + g², g = VRC / (1.4 Vl)
    double Cb = 0;    ///< acoustical compliance of the chamber volume VRC / (rho c²)
};

/// The number field `index` shows. CalculationError when its text is not a number, so that a
/// damaged record never enters a calculation as a silent zero.
double FieldValue(const FieldSet &fields, int index);

/// True when the ANG field selects the infinite horn: its first three characters read 0.
/// CalculationError when they do not form a number.
bool InfiniteCase(const FieldSet &fields);

/// Fields 0 to 2 and 20 to 33 with the unit conversions (CMS x 10^-3, BL x 10^6, RMS x 10^3,
/// LE x 10^-3, VRC x 10^3). ANG is the number formed by the first three characters of field 0,
/// 4 when that is 0 (the infinite horn).
ParameterSet LoadParameterSet(const FieldSet &fields);

/// VIN², and lt, Sb and the lining terms where their conditions hold; `derived` keeps its other
/// values.
void DeriveRunValues(const ParameterSet &parameters, DerivedValues &derived);

}  // namespace flarecal
