/*
 * Checks how a design candidate is judged, first as an edit to the horn's fields and then as a
 * computed response. ApplyCandidate writes values into a FieldSet and returns a verdict with a
 * reason. A PreparedProblem fixes the band, grid and target, and an Evaluator built on it yields
 * the verdict, the measures and the constraint values. Most expected numbers belong to the horn
 * from DefaultRecord, so a change to that record or to the defaults of Objective moves them.
 */
#include "optimize/evaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "model/excursion.h"
#include "model/fieldtext.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

// Entries of `free` and `values` pair up by position: the first value goes to the first free
// field. A FreeField is the field's index, then its lowest and highest value.
struct CandidateCase {
    const char *name;
    std::vector<FreeField> free;
    std::vector<double> values;
    Verdict verdict;
    std::string reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CandidateCase; without it a failure would print the parameter's raw bytes.
void PrintTo(const CandidateCase &c, std::ostream *os) { *os << c.name; }

class ApplyCandidateTest : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(ApplyCandidateTest, GivesTheVerdictOfTheEdit)
{
    const CandidateCase &c = GetParam();
    // ApplyCandidate edits the fields in place, so each case starts from its own fresh record.
    FieldSet fields = DefaultRecord();
    RuleState rules;
    std::string reason;
    EXPECT_EQ(ApplyCandidate(fields, rules, c.free, c.values, reason), c.verdict);
    // For the accepted case this also checks that a feasible edit leaves the reason empty.
    EXPECT_EQ(reason, c.reason);
}

// In the refused case 100000 lies inside the free field's bounds of 100 to 200000, yet above what
// the field itself can hold, so the verdict is Rejected. Blocked stands for values that the fields
// accept but the horn rules do not, such as a mouth of 120 on a throat of 150.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, ApplyCandidateTest,
    ::testing::Values(
        CandidateCase{"Accepted", {{field::S2, 150, 600}, {field::L23, 75, 300}}, {350.004, 120}, Verdict::Feasible, ""},
        // The conical first segment's mouth below its throat.
        CandidateCase{"Blocked", {{field::S2, 100, 600}}, {120}, Verdict::Blocked, "ERROR: S2 < S1"},
        // An exponential segment so short that its cutoff frequency cannot be shown.
        CandidateCase{"DerivedOutOfRange", {{field::L23, 0.01, 300}}, {0.01}, Verdict::Blocked, "ERROR: F23 > 99999.99"},
        CandidateCase{"Refused", {{field::S3, 100, 200000}}, {100000}, Verdict::Rejected,
                      "S3 cannot be greater than 99999.99."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ApplyCandidateTest, WritesDisplayTextsAndWhatTheCommitDerives)
{
    FieldSet fields = DefaultRecord();
    // Taken before the edit, because the call below overwrites the derived field in the same
    // FieldSet.
    const std::string f23 = fields.Text(field::F23);
    RuleState rules;
    std::string reason;
    const std::vector<FreeField> free = {{field::S2, 150, 600}};
    ASSERT_EQ(ApplyCandidate(fields, rules, free, std::vector<double>{350.004}, reason), Verdict::Feasible);
    // The value is stored as its display text, rounded to two decimals and padded to eight
    // characters, so 350.004 becomes 350.00 and the excess is gone.
    EXPECT_EQ(fields.Text(field::S2), "  350.00");
    EXPECT_EQ(fields.Text(field::S2b), "  350.00");  // the throat of segment 2 follows its mouth
    EXPECT_NE(fields.Text(field::F23), f23);         // and the cutoff of segment 2 with it
    EXPECT_TRUE(rules.calculateEnabled);
}

// The default horn judged from 100 Hz to 1 kHz.
OptimizeProblem DefaultHornProblem(ObjectiveKind kind)
{
    // The band is left at the default of Objective; the tests below rely on that being 100 to 1000
    // Hz.
    OptimizeProblem problem;
    problem.start = DefaultRecord();
    problem.free = {{field::L23, 75, 300}};
    problem.objective.kind = kind;
    return problem;
}

TEST(EvaluatorTest, MeasuresTheResponseInTheBand)
{
    const PreparedProblem flattest(DefaultHornProblem(ObjectiveKind::Flattest));
    const std::vector<double> &f = flattest.BandFrequencies();
    ASSERT_GE(f.size(), 2u);
    EXPECT_GE(f.front(), 100);
    EXPECT_LE(f.back(), 1000);
    // The sweep ends at the band's last point, so no response is computed above the band.
    EXPECT_EQ(flattest.SweepGrid().count, flattest.BandPoints().back());

    const Evaluation flat = Evaluator(flattest).EvaluateStart();
    ASSERT_EQ(flat.verdict, Verdict::Feasible) << flat.reason;
    ASSERT_EQ(flat.spl.size(), f.size());
    double mean = 0;
    for (const double spl : flat.spl) {
        // A plain average of the decibel values, each grid point counting the same.
        mean += spl / static_cast<double>(flat.spl.size());
    }
    EXPECT_NEAR(flat.measures.meanSpl, mean, 1e-9);
    EXPECT_EQ(flat.measures.length, 170);
    EXPECT_EQ(flat.measures.mouth, 4500);
    EXPECT_EQ(flat.measures.throat, 150);
    EXPECT_GT(flat.measures.objective, 0);
    for (const double r : flattest.Reference(flat.spl)) {
        EXPECT_NEAR(r, mean, 1e-9);  // the flattest objective's own level
    }

    // The same deviation from that mean level given as a target level.
    OptimizeProblem levelProblem = DefaultHornProblem(ObjectiveKind::Level);
    // With the target set to the measured mean, both objectives measure the same deviations and
    // must agree up to rounding.
    levelProblem.objective.level = mean;
    const PreparedProblem level(levelProblem);
    EXPECT_NEAR(Evaluator(level).EvaluateStart().measures.objective, flat.measures.objective, 1e-9);

    // A slope of one octave's worth: the level rises by it from F1 to 2 F1.
    levelProblem.objective.slope = 3;
    const PreparedProblem sloped(levelProblem);
    for (std::size_t i = 0; i < f.size(); ++i) {
        // The target equals the level at 100 Hz and gains 3 dB per octave: mean + 3 at 200 Hz,
        // mean + 6 at 400 Hz, about mean + 9.97 at 1000 Hz.
        EXPECT_NEAR(sloped.Target()[i], mean + 3 * std::log2(f[i] / 100), 1e-9);
    }
}

TEST(EvaluatorTest, JudgesTheLimits)
{
    OptimizeProblem problem = DefaultHornProblem(ObjectiveKind::MostSpl);
    // A ripple limit this wide leaves the mouth and length limits as the ones under test.
    problem.objective.ripple = 100;
    problem.constraints.maxMouth = 4500;  // just kept
    problem.constraints.maxLength = 170;  // just kept
    const Evaluation kept = Evaluator(PreparedProblem(problem)).EvaluateStart();
    EXPECT_EQ(kept.verdict, Verdict::Feasible) << kept.reason;
    // The objective is minimized, so the mean level enters negated and a louder design scores
    // lower.
    EXPECT_EQ(kept.measures.objective, -kept.measures.meanSpl);
    // One value for each limit set: ripple, mouth and length. A value at or below zero means kept,
    // and the mouth's is at index 1.
    ASSERT_EQ(kept.constraints.size(), 3u);
    for (const double g : kept.constraints) {
        EXPECT_LE(g, 1e-12);
    }

    problem.constraints.maxMouth = 4499.99;
    const Evaluation beyond = Evaluator(PreparedProblem(problem)).EvaluateStart();
    EXPECT_EQ(beyond.verdict, Verdict::Violates);
    EXPECT_EQ(beyond.reason, "mouth area above 4499.99 sq cm");
    EXPECT_GT(beyond.constraints[1], 0);

    // Clears the mouth and length limits, so that only the ripple can be the reason given.
    problem.constraints = {};
    problem.objective.ripple = 1;
    const Evaluation rippled = Evaluator(PreparedProblem(problem)).EvaluateStart();
    EXPECT_EQ(rippled.verdict, Verdict::Violates);
    EXPECT_EQ(rippled.reason, "ripple above 1.00 dB");
}

// The Xmax limit holds within the band only: a design kept within it there reached 3 times Xmax
// below the band without a word.
TEST(XmaxOutsideBandTest, NamesWhereAndHowFarTheExcursionGoesBeyond)
{
    OptimizeProblem problem = DefaultHornProblem(ObjectiveKind::Flattest);
    EXPECT_EQ(XmaxOutsideBand(problem, problem.start), "") << "no Xmax limit";
    problem.constraints.xmax = 1000;
    EXPECT_EQ(XmaxOutsideBand(problem, problem.start), "") << "kept everywhere";

    // Just kept in the band.
    problem.constraints.xmax = 1;
    const Evaluation start = Evaluator(PreparedProblem(problem)).EvaluateStart();
    // Rounded up to a hundredth, so the limit never falls below the measured peak; rounding down
    // could turn the start into a violation.
    problem.constraints.xmax = std::ceil(PeakExcursion(start.measures.peakXd) * 100) / 100;
    ASSERT_EQ(*problem.constraints.xmax, 0.08);
    ASSERT_EQ(Evaluator(PreparedProblem(problem)).EvaluateStart().verdict, Verdict::Feasible);
    // The gap between 65.1 and 76.2 Hz is where the excursion stays within the limit. The factor
    // is relative to Xmax: 9.91 times 0.08 mm is about 0.79 mm.
    EXPECT_EQ(XmaxOutsideBand(problem, problem.start),
              "Outside the band the peak excursion exceeds Xmax 0.08 mm from 10.0 to 65.1 Hz and from 76.2 to 98.6 "
              "Hz, up to 9.91 times Xmax at 39.5 Hz");
}

// S1 is the throat and S3 the mouth of this horn, so a throat of at least 100 raises the lower
// bound of S1 from 75 to 100, and a mouth of at most 5000 lowers the upper bound of S3 from 9000
// to 5000.
TEST(EvaluatorTest, TurnsAFreeFieldsLimitIntoItsBound)
{
    OptimizeProblem problem = DefaultHornProblem(ObjectiveKind::Flattest);
    problem.free = {{field::S1, 75, 300}, {field::S3, 2250, 9000}};
    problem.constraints.maxMouth = 5000;
    problem.constraints.minThroat = 100;
    const PreparedProblem prepared(problem);
    EXPECT_EQ(prepared.Problem().free[0].lowest, 100);
    EXPECT_EQ(prepared.Problem().free[1].highest, 5000);
}

}  // namespace
}  // namespace flarecal
