#pragma once
// The sweep engine: evaluates a run at many frequencies in blocks of kBlockLanes side by side,
// on several threads, with the horn's per-segment and per-sub-segment values prepared once. It
// does the scalar path's operations in the scalar path's order, so every result is the same
// double as EvaluateAt gives. It throws nothing itself: a block in which any operation would
// be undefined is flagged, and its points are handed back to be evaluated by the scalar path,
// which raises the CalculationError there.

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/calculation.h"

namespace flarecal {

/// One point as the engine computed it, with the six-decimal texts of the result tables'
/// columns Frequency, Ra, Xa, SPL, Ze, Xd and the numbers read back from them (the solution's
/// three stay empty when only the throat impedance is asked for; only those the options ask for
/// are set).
struct EnginePoint {
    PointResult result;
    std::array<std::string, 6> text;
    std::array<double, 6> held{};
};

/// The number the six-decimal text of `value` reads back as; 0 for a value that is not finite,
/// as its text ("NaN", "Inf") reads.
double HeldValue(double value);

struct EngineOptions {
    int threads = 0;             ///< 0: every core (the calling thread alone for a small run); 1: the calling thread only
    bool throatOnly = false;     ///< only the throat impedance (the printed impedance chart)
    std::string instructionSet;  ///< one of AvailableInstructionSets(); empty: the best
    bool text = true;            ///< the points' texts; without them only `held` is set
    unsigned held = kEveryColumn; ///< the columns (ColumnBit) whose held numbers are set
};

class SweepEngine {
public:
    /// Prepares `state` (a prepared run, see PrepareRun) for `fields`; both must outlive the
    /// engine and stay unchanged while it runs, except for what `Replay` does to `state`.
    SweepEngine(const CalculationState &state, const FieldSet &fields, EngineOptions options = {});
    ~SweepEngine();
    SweepEngine(const SweepEngine &) = delete;
    SweepEngine &operator=(const SweepEngine &) = delete;

    using Commit = std::function<void(int index, EnginePoint &point)>;
    using Replay = std::function<void(int index)>;

    /// Evaluates `frequencies` and hands every point, in order of its index, to `commit`, or,
    /// when its block was flagged, to `replay`, which evaluates it with the scalar path and
    /// throws its CalculationError. Both run on the calling thread; whatever they throw ends
    /// the run after the helper threads have stopped. Safe to call from several threads at
    /// once, on one engine or on many.
    void Run(std::span<const double> frequencies, const Commit &commit, const Replay &replay) const;

    /// Every point's result; a failing point raises the scalar path's CalculationError with its
    /// frequency, the first in order.
    std::vector<PointResult> Evaluate(std::span<const double> frequencies) const;

    /// The last segment's throat-area field and the mouth area, as an evaluation leaves them.
    int LastSegment() const;
    double MouthArea() const;

    struct Plan;

private:
    const CalculationState &m_state;
    const FieldSet &m_fields;
    EngineOptions m_options;
    std::unique_ptr<Plan> m_plan;
};

}  // namespace flarecal
