/*
 * Turns the text of the input fields into the numbers a run computes with, then derives the
 * quantities that depend on those numbers alone. Text that does not parse ends the load with a
 * CalculationError, and each value that is rescaled passes through checked::Finite.
 * LoadParameterSet has to come before DeriveRunValues, which expects VRC already multiplied by
 * 1e3.
 */
#include "model/parameterset.h"

#include <numbers>
#include <string>

#include "model/checked.h"
#include "model/fieldtext.h"

namespace flarecal {

double FieldValue(const FieldSet &fields, int index)
{
    const auto value = ParseNumber(fields.Text(index));
    if (!value) {
        throw CalculationError("field " + std::to_string(index) + " is not a number");
    }
    return *value;
}

namespace {

double AngleOf(const FieldSet &fields)
{
    const auto value = AngleValue(fields.Text(field::ANG));
    if (!value) {
        throw CalculationError("ANG is not a number");
    }
    return *value;
}

}  // namespace

// The stored ANG cannot answer this: LoadParameterSet replaces 0 by 4, which a field reading 4
// gives as well.
bool InfiniteCase(const FieldSet &fields) { return AngleOf(fields) == 0; }

ParameterSet LoadParameterSet(const FieldSet &fields)
{
    ParameterSet p;
    const double angle = AngleOf(fields);
    p.ANG = angle == 0 ? 4 : angle;
    p.c = FieldValue(fields, field::VEL);
    p.rho = FieldValue(fields, field::DEN);
    p.SD = FieldValue(fields, field::SD);
    p.CMS = checked::Finite(FieldValue(fields, field::CMS) * 1e-3);
    p.MMD = FieldValue(fields, field::MMD);
    p.RE = FieldValue(fields, field::RE);
    p.BL = checked::Finite(FieldValue(fields, field::BL) * 1e6);
    p.RMS = checked::Finite(FieldValue(fields, field::RMS) * 1e3);
    p.LE = checked::Finite(FieldValue(fields, field::LE) * 1e-3);
    p.VIN = FieldValue(fields, field::VIN);
    p.VRC = checked::Finite(FieldValue(fields, field::VRC) * 1e3);
    p.FR = FieldValue(fields, field::FR);
    p.VTC = FieldValue(fields, field::VTC);
    p.LRC = FieldValue(fields, field::LRC);
    p.TAL = FieldValue(fields, field::TAL);
    p.ATC = FieldValue(fields, field::ATC);
    return p;
}

void DeriveRunValues(const ParameterSet &p, DerivedValues &d)
{
    constexpr double pi = std::numbers::pi;
    d.VIN2 = checked::Finite(p.VIN * p.VIN);
    if (p.ATC != 0) {
        d.lt = checked::Div(p.VTC, p.ATC);
    }
    if (p.LRC != 0) {
        d.Sb = checked::Div(p.VRC, p.LRC);
    }
    // Depends on the LRC branch above, since ri starts from d.Sb. With VRC 10000, LRC 25 and TAL
    // 2, Sb is 400, ri is 11.28 - 2 = 9.28 and li is 21.
    if (p.LRC != 0 && p.TAL != 0) {
        const double ri = checked::Sqrt(d.Sb / pi) - p.TAL;  // radius of the free space inside the lining
        const double li = p.LRC - 2 * p.TAL;                 // and its length
        // Side wall plus both ends of the inner cylinder, less the area SD.
        const double Ai = checked::Finite(2 * pi * ri * (li + ri) - p.SD);
        const double Vl = checked::Finite(p.VRC - pi * ri * ri * li - p.SD * p.TAL);
        const double g = checked::Div(p.VRC, 1.4 * Vl);
        d.F = checked::Finite(1 + g + g * g);
        d.Rl = checked::Div(p.FR * p.TAL, 3 * Ai);
        d.Cb = checked::Div(p.VRC, p.rho * p.c * p.c);
    }
}

}  // namespace flarecal
