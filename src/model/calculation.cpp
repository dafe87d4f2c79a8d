#include "model/calculation.h"

#include <stdexcept>

#include "model/checked.h"

namespace flarecal {

PointResult EvaluateAt(CalculationState &state, const FieldSet &fields, double f)
{
    PointResult point;
    point.f = f;
    point.throat = ThroatImpedance(state, fields, f);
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
    state.derived = derived;
    DeriveRunValues(state.parameters, state.derived);
    PrepareHorn(state, fields);
    return state;
}

void Sweep(CalculationState &state, const FieldSet &fields, const FrequencyGrid &grid, ResultTables &tables,
           ChartExtremes &extremes, const Progress &progress)
{
    if (tables.Points() < grid.count) {
        throw std::invalid_argument("result tables smaller than the frequency grid");
    }
    extremes.Reset();
    for (int i = 1; i <= grid.count; ++i) {
        const int x = (i - 1) * grid.p;
        if (progress) {
            progress(x * 100.0 / grid.W);
        }
        const double f = grid.FrequencyAt(x);
        try {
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
        extremes.Update(ChartExtremes::Impedance, tables.Value(ResultTables::Xa, i));
        extremes.Update(ChartExtremes::Spl, tables.Value(ResultTables::Spl, i));
        extremes.Update(ChartExtremes::Ze, tables.Value(ResultTables::Ze, i));
        extremes.Update(ChartExtremes::Xd, tables.Value(ResultTables::Xd, i));
    }
}

}  // namespace flarecal
