/*
 * Runs the horn search as a whole and checks what it returns, rather than its inner steps. Designs
 * are built as field texts passed through the horn rules, then wrapped in a problem with free
 * fields, an objective and settings, which a search turns into a start, a best design, further
 * designs and counts. One group computes a curve from a known design and asks the search to find
 * that design again. The other looks for the flattest response of the default horn and covers
 * limits, thread counts, failing calculations and cancelling.
 */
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

// Numbers reach a field as text, and the helpers and tests here type them through this one
// pattern.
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
    // The rules come last because they must see all the typed values and both labels together.
    // They work on the fields in place, so what is returned is the design as the rules leave it.
    RuleState rules;
    RunHornRules(fields, rules);
    return fields;
}

// The SPL column of a design's chart data: what a chart data file of it holds.
TargetCurve ChartSpl(const FieldSet &fields, const RunOptions &options)
{
    RuleState rules;
    // The rules need a set they may change, so they get a copy and the caller's design stays as it
    // is. They must run before the preparation, which takes the cutoff they leave in the rule
    // state.
    FieldSet checked = fields;
    RunHornRules(checked, rules);
    const FrequencyGrid grid;
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    CalculationState state = PrepareRun(checked, options, rules.hypCutoff);
    Sweep(state, checked, grid, tables, extremes);
    TargetCurve curve;
    // The points of the result tables are numbered from 1 up to and including the count.
    for (int i = 1; i <= grid.count; ++i) {
        curve.frequency.push_back(tables.Value(ResultTables::Frequency, i));
        curve.spl.push_back(tables.Value(ResultTables::Spl, i));
    }
    return curve;
}

// One design to be found again: the target curve comes from `truth`, while the search starts from
// the same design with the `perturbed` fields typed over it.
struct InverseCase {
    const char *name;
    FieldSet truth;
    RunOptions options;
    Texts perturbed;  // free fields at their perturbed start values
    int evaluations = 450;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const InverseCase &c, std::ostream *os) { *os << c.name; }

class InverseProblemTest : public ::testing::TestWithParam<InverseCase> {};

TEST_P(InverseProblemTest, RecoversTheDesignFromItsChartData)
{
    const InverseCase &c = GetParam();
    OptimizeProblem problem;
    problem.run = c.options;
    problem.objective.kind = ObjectiveKind::Curve;
    problem.objective.band = {20, 5000};
    // The target is computed from the true design under the same options the search uses, so a
    // design that matches it almost exactly is known to exist and the misfit can be held to a
    // small limit.
    problem.objective.curve = ChartSpl(c.truth, c.options);
    Texts start;
    FieldSet fields = c.truth;
    for (const auto &[index, value] : c.perturbed) {
        fields.SetText(index, F2(value));
        // Bounds are taken around the true value, not the perturbed one. The result is
        // dereferenced unchecked, so a case may list only fields that have default bounds.
        problem.free.push_back(*DefaultBounds(c.truth, index));
    }
    RuleState rules;
    // Changing the fields can change what the rules derive from them, so they run again before the
    // design becomes the start.
    RunHornRules(fields, rules);
    problem.start = fields;
    SearchSettings settings;
    settings.evaluations = c.evaluations;
    settings.starts = 2;
    ASSERT_EQ(CheckProblem(problem, settings), "");
    Search search(problem, settings);
    const SearchResult result = search.Run();
    ASSERT_TRUE(result.best);
    for (const auto &[index, value] : c.perturbed) {
        const double truth = ValueOr(c.truth.Text(index), 0);
        const double found = ValueOr(result.best->fields.Text(index), 0);
        // One percent of the true value is allowed: an L12 of 170 has to be found between 168.3
        // and 171.7.
        EXPECT_NEAR(found, truth, 0.01 * truth) << FieldName(c.truth, index);
    }
    EXPECT_LT(result.best->measures.objective, 0.05);
}

RunOptions Isophase()
{
    RunOptions options;
    options.wavefront = "Isophase";
    return options;
}

// The first case zeroes the four chamber fields, the second zeroes S2b, S3 and L23, and the third
// frees three chamber fields and gets twice the evaluations. Start values lie well off the truth:
// in the second, L12 begins at 119 against 170 (30% low) and FLA at 0.84 against 0.6 (40% high).
// The names become part of the test names, so they must be unique and free of spaces.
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
        InverseCase{"WithChambers", Design({}), {},
                    {{field::VTC, 2100}, {field::VRC, 58}, {field::LRC, 26}, {field::L23, 200}},
                    900}),
    [](const auto &info) { return std::string(info.param.name); });

// The flattest response of the default horn from 100 Hz to 1 kHz, with the areas and lengths
// of its conical first segment and the length of the second free (S1 from 75 to 300 sq cm, S2
// from 150 to 600: conical segments with a mouth smaller than their throat, which the rules
// block, lie within the bounds).
OptimizeProblem FlattestDefaultHorn()
{
    OptimizeProblem problem;
    problem.start = Design({});
    problem.objective.kind = ObjectiveKind::Flattest;
    problem.objective.band = {100, 1000};
    for (const int index : {field::S1, field::S2, field::L12, field::L23}) {
        // Each field's range is set independently, so S1 at 300 can meet S2 at 150. Such pairs are
        // what the blocked count in the tests below depends on.
        problem.free.push_back(*DefaultBounds(problem.start, index));
    }
    return problem;
}

// The seed is fixed so that runs can be compared, leaving the thread count as the only difference
// between two calls.
SearchSettings Quick(int threads)
{
    SearchSettings settings;
    settings.seed = 7;
    settings.evaluations = 400;
    settings.starts = 4;
    settings.threads = threads;
    return settings;
}

TEST(SearchTest, KeepsALengthLimitBelowTheStartAndCountsBlockedCandidates)
{
    OptimizeProblem problem = FlattestDefaultHorn();
    problem.constraints.maxLength = 140;  // the start is 20 + 150 = 170 cm long
    const SearchSettings settings = Quick(0);
    ASSERT_EQ(CheckProblem(problem, settings), "");
    Search search(problem, settings);
    const SearchResult result = search.Run();

    // The start breaks the limit by 30 cm, so the search has to reach the permitted region by
    // itself.
    EXPECT_EQ(result.start.verdict, Verdict::Violates);
    ASSERT_TRUE(result.best);
    EXPECT_LE(result.best->measures.length, 140);
    // The length is added up again from the field texts, independently of the measured one, with a
    // small margin for rounding in the sum.
    EXPECT_LE(ValueOr(result.best->fields.Text(field::L12), 0) + ValueOr(result.best->fields.Text(field::L23), 0),
              140.0001);
    // The best design is put through the rules once more, on a copy, to show that they would let
    // it be calculated.
    FieldSet shown = result.best->fields;
    RuleState rules;
    RunHornRules(shown, rules);
    EXPECT_TRUE(rules.calculateEnabled);
    EXPECT_GT(result.counts.blocked, 0);
    EXPECT_GT(result.counts.violates, 0);
    // Each evaluation must be counted once, either as feasible or under one of the infeasible
    // verdicts.
    EXPECT_EQ(result.counts.evaluations, result.counts.feasible + result.counts.Infeasible());
    for (const FoundDesign &design : result.designs) {
        EXPECT_LE(design.measures.length, 140);
        EXPECT_GE(design.measures.objective, result.best->measures.objective);
    }
}

TEST(SearchTest, GivesTheSameResultWhateverTheThreadCount)
{
    const OptimizeProblem problem = FlattestDefaultHorn();
    const SearchResult one = Search(problem, Quick(1)).Run();
    const SearchResult four = Search(problem, Quick(4)).Run();
    ASSERT_TRUE(one.best && four.best);
    EXPECT_EQ(one.counts.evaluations, four.counts.evaluations);
    EXPECT_EQ(one.counts.blocked, four.counts.blocked);
    ASSERT_EQ(one.designs.size(), four.designs.size());
    // Doubles are compared exactly on purpose: sharing the work among threads must not alter a
    // single digit, nor the order of the designs.
    for (std::size_t d = 0; d < one.designs.size(); ++d) {
        EXPECT_EQ(one.designs[d].values, four.designs[d].values) << "design " << d;
        EXPECT_EQ(one.designs[d].measures.objective, four.designs[d].measures.objective) << "design " << d;
        for (int i = 0; i < kFieldCount; ++i) {
            EXPECT_EQ(one.designs[d].fields.Text(i), four.designs[d].fields.Text(i)) << "design " << d << " field " << i;
        }
    }
    // Another seed takes other global paths.
    SearchSettings other = Quick(4);
    other.seed = 8;
    // The blocked count stands in for the path taken, so this relies on seeds 7 and 8 blocking
    // different numbers of candidates.
    EXPECT_NE(Search(problem, other).Run().counts.blocked, one.counts.blocked);
}

TEST(SearchTest, CandidatesWhoseCalculationFailsAreCountedNotFatal)
{
    OptimizeProblem problem = FlattestDefaultHorn();
    // FR is read by the calculation but not by the rules: a damaged text there fails every run.
    problem.start.SetText(field::FR, "   4x.00");
    const SearchSettings settings = Quick(2);
    // The damaged text passes the check of the problem, so the failure shows up only when
    // candidates are calculated.
    ASSERT_EQ(CheckProblem(problem, settings), "");
    const SearchResult result = Search(problem, settings).Run();
    EXPECT_EQ(result.start.verdict, Verdict::Failed);
    EXPECT_NE(result.start.reason, "");
    EXPECT_FALSE(result.best);
    EXPECT_GT(result.counts.failed, 0);
    EXPECT_EQ(result.counts.feasible, 0);
}

TEST(SearchTest, CancelKeepsTheBestSoFar)
{
    Search search(FlattestDefaultHorn(), Quick(2));
    int improvements = 0;
    const SearchResult result = search.Run([&](const FoundDesign &, const SearchCounts &, double) {
        // Cancelling happens from inside the callback while the search is running. The equality
        // makes it happen once, even if further calls follow.
        if (++improvements == 3) {
            search.Cancel();
        }
    });
    EXPECT_TRUE(result.cancelled);
    ASSERT_TRUE(result.best);
    EXPECT_LT(result.counts.evaluations, 400);
    // The start meets this problem's requirements, having no length limit to break, so the best
    // can be no worse than it.
    EXPECT_LE(result.best->measures.objective, result.start.measures.objective);
    EXPECT_TRUE(search.Status().finished);
}

}  // namespace
}  // namespace flarecal
