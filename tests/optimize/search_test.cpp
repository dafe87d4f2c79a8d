#include "optimize/search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "model/calculation.h"
#include "model/fieldtext.h"
#include "records/record.h"
#include "tools/hornrules.h"

namespace flarecal {
namespace {

using Texts = std::vector<std::pair<int, double>>;

std::string F2(double value) { return FormatField(value, Pattern::Fixed2); }

// The default record with `texts` typed over it, the flare labels given, and the rules run.
FieldSet Design(const Texts &texts, const char *segment1 = "CON:", const char *segment2 = "EXP:")
{
    FieldSet fields = DefaultRecordFields();
    fields.SetCaption(field::L12, segment1);
    fields.SetCaption(field::L23, segment2);
    for (const auto &[index, value] : texts) {
        fields.SetText(index, F2(value));
    }
    RuleState rules;
    RunHornRules(fields, rules);
    return fields;
}

// The SPL column of a design's chart data: what a chart data file of it holds.
TargetCurve ChartSpl(const FieldSet &fields, const RunOptions &options)
{
    RuleState rules;
    FieldSet checked = fields;
    RunHornRules(checked, rules);
    const FrequencyGrid grid;
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    CalculationState state = PrepareRun(checked, options, rules.hypCutoff);
    Sweep(state, checked, grid, tables, extremes);
    TargetCurve curve;
    for (int i = 1; i <= grid.count; ++i) {
        curve.frequency.push_back(tables.Value(ResultTables::Frequency, i));
        curve.spl.push_back(tables.Value(ResultTables::Spl, i));
    }
    return curve;
}

struct InverseCase {
    const char *name;
    FieldSet truth;
    RunOptions options;
    Texts perturbed;  // free fields at their perturbed start values
};

void PrintTo(const InverseCase &c, std::ostream *os) { *os << c.name; }

class InverseProblemTest : public ::testing::TestWithParam<InverseCase> {};

TEST_P(InverseProblemTest, RecoversTheDesignFromItsChartData)
{
    const InverseCase &c = GetParam();
    OptimizeProblem problem;
    problem.run = c.options;
    problem.objective.kind = ObjectiveKind::Curve;
    problem.objective.band = {20, 5000};
    problem.objective.curve = ChartSpl(c.truth, c.options);
    Texts start;
    FieldSet fields = c.truth;
    for (const auto &[index, value] : c.perturbed) {
        fields.SetText(index, F2(value));
        problem.free.push_back(*DefaultBounds(c.truth, index));
    }
    RuleState rules;
    RunHornRules(fields, rules);
    problem.start = fields;
    SearchSettings settings;
    settings.evaluations = 1200;
    settings.starts = 3;
    ASSERT_EQ(CheckProblem(problem, settings), "");
    Search search(problem, settings);
    const SearchResult result = search.Run();
    ASSERT_TRUE(result.best);
    for (const auto &[index, value] : c.perturbed) {
        const double truth = ValueOr(c.truth.Text(index), 0);
        const double found = ValueOr(result.best->fields.Text(index), 0);
        EXPECT_NEAR(found, truth, 0.01 * truth) << FieldName(c.truth, index);
    }
    EXPECT_LT(result.best->measures.objective, 0.05);
    std::printf("%s: %d evaluations %.3f s rms %.5f\n", c.name, result.counts.evaluations, result.seconds,
                result.best->measures.objective);
}

RunOptions Isophase()
{
    RunOptions options;
    options.wavefront = "Isophase";
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    ThreeKinds, InverseProblemTest,
    ::testing::Values(
        InverseCase{"ConicalExponential",
                    Design({{field::VTC, 0}, {field::ATC, 0}, {field::VRC, 0}, {field::LRC, 0}}),
                    {},
                    {{field::S2, 390}, {field::L23, 105}, {field::S3, 5850}}},
        InverseCase{"HyperbolicExponential",
                    Design({{field::S1, 150}, {field::S2, 4500}, {field::L12, 170}, {field::FLA, 0.6},
                            {field::S2b, 0}, {field::S3, 0}, {field::L23, 0}},
                           "HYP:", "L23:"),
                    Isophase(),
                    {{field::L12, 119}, {field::FLA, 0.84}}},
        InverseCase{"WithChambers", Design({}), {}, {{field::VTC, 2100}, {field::VRC, 58}, {field::L23, 200}}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flarecal
