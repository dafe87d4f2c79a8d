// Preparing and evaluating the horn of a run.

#include <numbers>

#include "model/calculation.h"
#include "model/checked.h"

namespace flarecal {
namespace {

// Turns the design's field texts into the normalised impedance at the horn's throat for one
// frequency. PrepareHorn comes first: it stores S1, S2 and any hyperbolic or tractrix table in the
// shared state, and ThroatImpedance then reads them. The caption of L12 picks the path: HYP: and
// TRA: treat the horn as one segment, while anything else goes through FindMouth and a walk over
// the segments from mouth to throat. The parameters c and ANG must already be in the state.
constexpr double pi = std::numbers::pi;

bool IsHyperbolic(const FieldSet &fields) { return fields.Caption(field::L12) == "HYP:"; }
bool IsTractrix(const FieldSet &fields) { return fields.Caption(field::L12) == "TRA:"; }

// Conical and exponential segments from the last one down to segment 1, starting from the
// piston load of the mouth; a segment with a plain length caption is passed over.
Impedance SegmentedThroat(CalculationState &state, const FieldSet &fields)
{
    HornState &horn = state.horn;
    FindMouth(fields, horn.lastSegment, horn.Sm);

    const double k = state.frequency.k;
    const bool infinite = InfiniteCase(fields);
    // ANG counts in units of pi, so 2 is the half space of an infinite baffle and leaves the area
    // as it is; ANG 0.5 loads the mouth like a piston of 4 Sm.
    Impedance z = PistonRadiation(checked::Div(2 * horn.Sm, state.parameters.ANG), k);
    const Segment last = Segment::Of(horn.lastSegment);
    for (int n = last.number; n >= 1; --n) {
        const Segment segment(n);
        const std::string &flare = fields.FlareLabel(segment.length);
        const bool conical = flare == "CON:";
        if (!conical && flare != "EXP:") {
            continue;
        }
        const double St = FieldValue(fields, segment.throat);
        const double Smo = FieldValue(fields, segment.mouth);
        const double L = FieldValue(fields, segment.length);
        // The infinite form replaces z, so the piston load drops out; segments nearer the throat
        // still transform what it returns.
        if (infinite && n == last.number) {
            z = conical ? InfiniteConical(St, Smo, L, k) : InfiniteExponential(St, Smo, L, k);
        } else {
            // The order matters: z enters as the load at this segment's mouth and leaves as its
            // throat value, which is the mouth load of segment n - 1.
            z = conical ? ConicalTransform(z, St, Smo, L, k) : ExponentialTransform(z, St, Smo, L, k);
        }
    }
    return z;
}

}  // namespace

// lastSegment receives the field index of a throat area, not a segment number. The search runs
// from the highest segment down and falls back to segment 1 when every throat is zero.
void FindMouth(const FieldSet &fields, int &lastSegment, double &Sm)
{
    lastSegment = Segment(1).throat;
    for (int k = Segment::kCount; k >= 1; --k) {
        if (FieldValue(fields, Segment(k).throat) != 0) {
            lastSegment = Segment(k).throat;
            break;
        }
    }
    Sm = FieldValue(fields, Segment::Of(lastSegment).mouth);
    if (Sm == 0) {
        Sm = FieldValue(fields, lastSegment);  // a direct radiator: only S1 is given
    }
}

void PrepareHorn(CalculationState &state, const FieldSet &fields)
{
    HornState &horn = state.horn;
    const ParameterSet &p = state.parameters;
    horn.S1 = FieldValue(fields, field::S1);
    horn.S2 = FieldValue(fields, field::S2);
    if (IsHyperbolic(fields) && !InfiniteCase(fields)) {
        // The infinite form never reads the table, so its length must not limit the horn.
        horn.table = HyperbolicTable(horn.S1, horn.S2, FieldValue(fields, field::L12), FieldValue(fields, field::FLA),
                                     p.c, p.ANG, state.options.wavefront == "Plane");
    } else if (IsTractrix(fields)) {
        // Tractrix takes its cutoff field from F12, whereas the hyperbolic table reads FLA, which
        // shares index 11 with F23.
        horn.table = TractrixTable(horn.S1, horn.S2, FieldValue(fields, field::F12), p.c, p.ANG);
    }
}

Impedance ThroatImpedance(CalculationState &state, const FieldSet &fields, double f)
{
    FrequencyState &fs = state.frequency;
    fs.f = f;
    fs.omega = 2 * pi * f;
    fs.k = checked::Div(fs.omega, state.parameters.c);

    HornState &horn = state.horn;
    if (IsHyperbolic(fields) || IsTractrix(fields)) {
        horn.lastSegment = Segment(1).throat;
        horn.Sm = horn.S2;
        if (IsTractrix(fields)) {
            state.throat = TractrixThroat(horn.table, checked::Div(2 * horn.S2, state.parameters.ANG), fs.k);
        } else if (InfiniteCase(fields)) {
            state.throat = InfiniteHyperbolic(FieldValue(fields, field::FLA), state.hypCutoff, f);
        } else {
            // Equal end areas are flagged by exact comparison of the values PrepareHorn stored.
            state.throat = HyperbolicThroat(horn.table, horn.S1 == horn.S2, fs.k);
        }
    } else {
        state.throat = SegmentedThroat(state, fields);
    }
    // Clamped once, on the final result; values passed between segments keep their sign.
    state.throat = PassiveThroat(state.throat);
    return state.throat;
}

}  // namespace flarecal
