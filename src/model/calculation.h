#pragma once
// One calculation run: the parameter set, its derived values, the run options, the prepared
// horn and the frequency state, kept together in the CalculationState that a run leaves
// behind. The sweep fills the result tables from it; the single-frequency sample and printing
// evaluate it again at their own frequencies.

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "model/fieldset.h"
#include "model/flare.h"
#include "model/hyptractrix.h"
#include "model/parameterset.h"
#include "model/resulttables.h"

namespace flarecal {

/// Frequency of the current evaluation: f (Hz), omega = 2 pi f (rad/s), k = omega / c (1/cm).
struct FrequencyState {
    double f = 0;
    double omega = 0;
    double k = 0;
};

/// The horn as prepared for a run and as the last evaluation left it.
struct HornState {
    double S1 = 0;         ///< field 4, cm²
    double S2 = 0;         ///< field 5, cm²
    int lastSegment = Segment(1).throat;  ///< throat-area field (4, 8, 12, 16) of the last segment
    double Sm = 0;         ///< mouth area of the last segment, cm²
    SubSegmentTable table; ///< hyperbolic-exponential and tractrix horns only
};

/// SPL at 1 m (dB re 20 µPa), electrical impedance magnitude Ze (ohm), rms diaphragm
/// displacement Xd (mm).
struct Solution {
    double SPL = 0;
    double Ze = 0;
    double Xd = 0;
    double Rel = 0;  ///< resistive part of the electrical input impedance (ohm)
    double Xel = 0;  ///< reactive part of the electrical input impedance (ohm)
};

/// Every result of one frequency.
struct PointResult {
    double f = 0;
    Impedance throat;
    Solution solution;
};

struct CalculationState {
    ParameterSet parameters;
    DerivedValues derived;
    RunOptions options;       ///< wavefront ("Plane", "Isophase" or empty) and masking flag
    double hypCutoff = 0;     ///< unrounded cutoff (Hz) of a hyperbolic-exponential horn
    HornState horn;
    FrequencyState frequency;
    Impedance throat;         ///< the last throat impedance, normalised to S1
};

/// Stores S1 and S2 (fields 4 and 5) and builds the sub-segment table of a tractrix horn
/// ("TRA:") or of a finite hyperbolic-exponential one ("HYP:", plane areas when the wavefront
/// is "Plane").
void PrepareHorn(CalculationState &state, const FieldSet &fields);

/// The last segment of a conical or exponential horn (the throat-area field 16, 12, 8 or 4 with
/// the highest index that is not 0) and its mouth area Sm (the field after it, or the throat
/// area itself when that is 0, as for a direct radiator).
void FindMouth(const FieldSet &fields, int &lastSegment, double &Sm);

/// Sets the frequency state for `f` (Hz), evaluates the horn that `fields` show (values exactly
/// as displayed) and leaves the normalised throat impedance, the last segment and Sm in `state`.
Impedance ThroatImpedance(CalculationState &state, const FieldSet &fields, double f);

/// SPL, Ze and Xd at the frequency of the last ThroatImpedance, from its throat impedance.
Solution LoudspeakerSolution(const CalculationState &state, const FieldSet &fields);

/// What the loudspeaker solution reads of a run besides the frequency and the horn's result.
struct SolutionContext {
    SolutionContext(const CalculationState &state, const FieldSet &fields);
    ParameterSet parameters;
    DerivedValues derived;
    bool masking = false;
    bool horn = false;  ///< field 5 (S2) is not 0: a horn, not a direct radiator
    double S1 = 0;      ///< field 4, cm²
};

/// The loudspeaker solution at `fs` for the normalised `throat` impedance and mouth area `Sm`.
Solution LoudspeakerSolution(const SolutionContext &run, const FrequencyState &fs, Impedance throat, double Sm);

/// ThroatImpedance and LoudspeakerSolution at `f`, as the sample and printing need them.
PointResult EvaluateAt(CalculationState &state, const FieldSet &fields, double f);

/// A prepared run: LoadParameterSet, then DeriveRunValues and PrepareHorn with `options` and
/// `hypCutoff` (needed only by an infinite hyperbolic-exponential horn). `derived` is the
/// previous run's derived values, kept where this run does not recompute them.
CalculationState PrepareRun(const FieldSet &fields, const RunOptions &options, double hypCutoff,
                            const DerivedValues &derived = {});

/// Called once per point with the progress in percent (x · 100 / W).
using Progress = std::function<void(double percent)>;

/// Sweeps the grid from 10 Hz: fills entries 1 to grid.count of the six result tables with
/// six-decimal text and sets `extremes` (reset first) from the values read back from it. On a
/// CalculationError the entries stored before the failing point stay. The points are computed
/// by the sweep engine on `threads` threads (0: every core; 1: this thread only), with the
/// same results for every count; `progress` is called on this thread, in order.
void Sweep(CalculationState &state, const FieldSet &fields, const FrequencyGrid &grid, ResultTables &tables,
           ChartExtremes &extremes, const Progress &progress = {}, int threads = 0);

/// The numbers that Sweep's texts of the columns in `columns` (ColumnBit)
/// read back as, at `frequencies`, one array per point, with no text formed: what a caller that
/// only computes with the results needs. The first failing point throws its CalculationError
/// with its frequency. `state` is not changed.
std::vector<std::array<double, 6>> SweepHeld(const CalculationState &state, const FieldSet &fields,
                                             std::span<const double> frequencies, unsigned columns, int threads = 1);

/// One point of a sweep by the scalar path, as Sweep stores it: entry `i` of the tables at `f`,
/// and the extremes. A CalculationError carries the frequency.
void SweepPoint(CalculationState &state, const FieldSet &fields, double f, int i, ResultTables &tables,
                ChartExtremes &extremes);

}  // namespace flarecal
