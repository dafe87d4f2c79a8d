/*
 * Evaluates the horn and loudspeaker model at one frequency or over a list of them. PrepareRun
 * builds the CalculationState that the evaluations share: ThroatImpedance writes the frequency and
 * the horn's result into it and LoudspeakerSolution reads them back, so they must run in that
 * order. Both sweeps pass their frequencies to a SweepEngine, which hands each point to one of two
 * callbacks: the first receives finished results, the second only an index, whose point is then
 * computed here by the scalar path. Engine indexes start at 0, table entries at 1.
 */
#include "model/calculation.h"

#include <algorithm>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <vector>

#include "model/checked.h"
#include "model/sweepengine.h"

namespace flarecal {

PointResult EvaluateAt(CalculationState &state, const FieldSet &fields, double f)
{
    PointResult point;
    point.f = f;
    point.throat = ThroatImpedance(state, fields, f);
    // Depends on the state the line above has just written; called first, it would solve for the
    // previous frequency.
    point.solution = LoudspeakerSolution(state, fields);
    return point;
}

CalculationState PrepareRun(const FieldSet &fields, const RunOptions &options, double hypCutoff,
                            const DerivedValues &derived)
{
    CalculationState state;
    state.parameters = LoadParameterSet(fields);
    state.options = options;
    state.hypCutoff = hypCutoff;
    // Set before DeriveRunValues, so that what this run recomputes replaces the earlier values and
    // the rest carries over.
    state.derived = derived;
    DeriveRunValues(state.parameters, state.derived);
    // Comes last because a hyperbolic-exponential horn's table depends on the wavefront in
    // state.options.
    PrepareHorn(state, fields);
    return state;
}

void SweepPoint(CalculationState &state, const FieldSet &fields, double f, int i, ResultTables &tables,
                ChartExtremes &extremes)
{
    try {
        // Stored before anything can fail: a point that throws keeps its frequency entry, plus Ra
        // and Xa if only the loudspeaker solution failed, and leaves the extremes untouched.
        tables.Set(ResultTables::Frequency, i, f);
        const Impedance throat = ThroatImpedance(state, fields, f);
        tables.Set(ResultTables::Ra, i, throat.r);
        tables.Set(ResultTables::Xa, i, throat.x);
        const Solution solution = LoudspeakerSolution(state, fields);
        tables.Set(ResultTables::Spl, i, solution.SPL);
        tables.Set(ResultTables::Ze, i, solution.Ze);
        tables.Set(ResultTables::Xd, i, solution.Xd);
        tables.SetElectrical(i, {solution.Rel, solution.Xel});
    } catch (const CalculationError &error) {
        throw error.HasFrequency() ? error : CalculationError(error.what(), f);
    }
    // The charts scale to the values as held, so the extremes are taken from the text.
    extremes.Update(ChartExtremes::Impedance, tables.Value(ResultTables::Ra, i));
    // Ra and Xa widen the same extreme, so its range covers both curves.
    extremes.Update(ChartExtremes::Impedance, tables.Value(ResultTables::Xa, i));
    extremes.Update(ChartExtremes::Spl, tables.Value(ResultTables::Spl, i));
    extremes.Update(ChartExtremes::Ze, tables.Value(ResultTables::Ze, i));
    extremes.Update(ChartExtremes::Xd, tables.Value(ResultTables::Xd, i));
}

std::vector<std::array<double, 6>> SweepHeld(const CalculationState &state, const FieldSet &fields,
                                             std::span<const double> frequencies, unsigned columns, int threads)
{
    // Rows start at zero, so columns not asked for stay 0 on the scalar path.
    std::vector<std::array<double, 6>> held(frequencies.size());
    EngineOptions options;
    options.threads = threads;
    options.text = false;
    options.held = columns;
    const SweepEngine engine(state, fields, options);
    std::optional<CalculationState> scalar;  // a copy for the scalar path, made when first needed
    engine.Run(
        frequencies, [&](int index, EnginePoint &point) { held[static_cast<std::size_t>(index)] = point.held; },
        [&](int index) {
            if (!scalar) {
                scalar.emplace(state);
            }
            const double f = frequencies[static_cast<std::size_t>(index)];
            PointResult point;
            try {
                point = EvaluateAt(*scalar, fields, f);
            } catch (const CalculationError &error) {
                throw error.HasFrequency() ? error : CalculationError(error.what(), f);
            }
            // The order must follow the column numbers, since the loop index selects both the
            // ColumnBit and the slot in the row.
            const double values[6] = {f, point.throat.r, point.throat.x, point.solution.SPL, point.solution.Ze,
                                      point.solution.Xd};
            for (int column = 0; column < 6; ++column) {
                if ((columns & ColumnBit(column)) != 0) {
                    held[static_cast<std::size_t>(index)][static_cast<std::size_t>(column)] = HeldValue(values[column]);
                }
            }
        });
    return held;
}

void Sweep(CalculationState &state, const FieldSet &fields, const FrequencyGrid &grid, ResultTables &tables,
           ChartExtremes &extremes, const Progress &progress, int threads)
{
    // Checked before the reset, so a refused call changes neither tables nor extremes.
    if (tables.Points() < grid.count) {
        throw std::invalid_argument("result tables smaller than the frequency grid");
    }
    extremes.Reset();
    const std::vector<double> frequencies = grid.Frequencies();
    const auto report = [&](int i) {
        if (progress) {
            // Reported before the point is stored, so the first call gives 0; with p = 1 and W =
            // 4, i = 3 gives 50.
            progress((i - 1) * grid.p * 100.0 / grid.W);
        }
    };
    EngineOptions options;
    options.threads = threads;
    const SweepEngine engine(state, fields, options);
    bool lastFromEngine = false;
    PointResult last;
    engine.Run(
        frequencies,
        [&](int index, EnginePoint &point) {
            const int i = index + 1;
            report(i);
            for (int column = ResultTables::Frequency; column <= ResultTables::Xd; ++column) {
                tables.SetText(static_cast<ResultTables::Column>(column), i,
                               std::move(point.text[static_cast<std::size_t>(column)]));
            }
            tables.SetElectrical(i, {point.result.solution.Rel, point.result.solution.Xel});
            // Uses the held numbers because the texts have just been moved into the tables.
            extremes.Update(ChartExtremes::Impedance, point.held[ResultTables::Ra]);
            extremes.Update(ChartExtremes::Impedance, point.held[ResultTables::Xa]);
            extremes.Update(ChartExtremes::Spl, point.held[ResultTables::Spl]);
            extremes.Update(ChartExtremes::Ze, point.held[ResultTables::Ze]);
            extremes.Update(ChartExtremes::Xd, point.held[ResultTables::Xd]);
            last = point.result;
            lastFromEngine = true;
        },
        [&](int index) {
            const int i = index + 1;
            report(i);
            // SweepPoint updates the state itself, so nothing needs restoring if this point is the
            // last.
            lastFromEngine = false;
            SweepPoint(state, fields, frequencies[static_cast<std::size_t>(index)], i, tables, extremes);
        });
    // Stays false for an empty grid, which leaves the state as it was.
    if (lastFromEngine) {
        // The state is left at the last point, as an evaluation there leaves it.
        state.frequency.f = last.f;
        state.frequency.omega = 2 * std::numbers::pi * last.f;
        // At 100 Hz omega is about 628.3 rad/s, so c = 34400 cm/s gives k of about 0.01827 per cm.
        state.frequency.k = checked::Div(state.frequency.omega, state.parameters.c);
        state.horn.lastSegment = engine.LastSegment();
        state.horn.Sm = engine.MouthArea();
        state.throat = last.throat;
    }
}

}  // namespace flarecal
