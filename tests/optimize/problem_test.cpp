/*
 * Checks what surrounds a search: turning a typed name into a field index, proposing bounds,
 * reading a target curve, refusing a problem that cannot be searched, and describing the result.
 * The tests work on the horn from DefaultRecord, changed where a case needs it, and compare the
 * user's messages word for word. Setting a field's text does not itself run the horn rules, so a
 * test that needs derived values calls RunHornRules afterwards.
 */
#include "optimize/problem.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "model/fieldtext.h"
#include "records/record.h"
#include "tools/defaultrecord.h"
#include "tools/hornrules.h"

namespace flarecal {
namespace {

// Turns the default horn into a single hyperbolic-exponential segment. The captions select the
// flare, the second segment's fields are zeroed, and the rules run last so that they see the
// finished set of inputs.
FieldSet Hyperbolic()
{
    FieldSet fields = DefaultRecord();
    fields.SetCaption(field::L12, "HYP:");
    fields.SetCaption(field::L23, "L23:");
    for (const int i : {field::S2b, field::S3, field::L23}) {
        fields.SetText(i, FormatField(0, Pattern::Fixed2));
    }
    // FLA occupies index 11, the same field that holds F23 in the default horn, so this replaces
    // the cutoff frequency with the flare parameter.
    fields.SetText(field::FLA, FormatField(0.6, Pattern::Fixed2));
    RuleState rules;
    RunHornRules(fields, rules);
    return fields;
}

TEST(FindFieldTest, TakesCaptionsInAnyCaseAndIndices)
{
    // Both sets need to be named variables, since the cases below hold references to them.
    const FieldSet conical = DefaultRecord();
    const FieldSet hyperbolic = Hyperbolic();
    // Letter case and surrounding spaces do not matter, and a plain index is accepted, but not
    // with leading zeros. What a name finds depends on the horn: field 11 answers to F23 in one
    // and to FLA in the other, and asking the default horn for FLA finds nothing.
    struct Case {
        const FieldSet &fields;
        const char *name;
        std::optional<int> index;
    } cases[] = {
        {conical, "S2", 5},          // the mouth of segment 1, not the throat of segment 2
        {conical, "s3", 9},          //
        {conical, "L12", 6},         // its label reads CON:
        {conical, "l23", 10},        // and this one EXP:
        {conical, " VRC ", 28},      //
        {conical, "8", 8},           //
        {conical, "F23", 11},        //
        {hyperbolic, "FLA", 11},     // the caption of field 11 in a hyperbolic-exponential horn
        {conical, "FLA", std::nullopt},
        {conical, "CON", std::nullopt},
        {conical, "34", std::nullopt},  // the comment
        {conical, "007", std::nullopt},
        {conical, "", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FindField(c.fields, c.name), c.index) << "'" << c.name << "'";
    }
}

// A flare label that the window shows in place of a length field's name says which name to use.
TEST(FindFieldTest, AFlareLabelNamesTheFieldToUse)
{
    // The label is matched in any case but quoted as it was typed, and the advice follows the
    // flare in the given horn: HYP leads to L12 here, EXP to L23 in the default horn.
    EXPECT_EQ(UnknownFieldText(Hyperbolic(), "HYP"), "'HYP' is the flare label of the length field L12; name that field L12");
    EXPECT_EQ(UnknownFieldText(DefaultRecord(), "exp"), "'exp' is the flare label of the length field L23; name that field L23");
    EXPECT_EQ(UnknownFieldText(DefaultRecord(), "XYZ"), "no field is called 'XYZ'");
}

// Bounds are half and twice the value, brought to what the field can show. For 60000 twice is
// 120000, which is cut to 99999.99; for 0.03 half is 0.015, which becomes 0.02; for 0.01 the lower
// bound stays at 0.01 and does not drop to zero.
TEST(DefaultBoundsTest, HalfToTwiceWithinTheFieldRange)
{
    FieldSet fields = DefaultRecord();
    struct Case {
        double value;
        double lowest;
        double highest;
    } cases[] = {{300, 150, 600}, {0.01, 0.01, 0.02}, {60000, 30000, 99999.99}, {0.03, 0.02, 0.06}};
    for (const Case &c : cases) {
        fields.SetText(field::VTC, FormatField(c.value, Pattern::Fixed2));
        const auto bounds = DefaultBounds(fields, field::VTC);
        ASSERT_TRUE(bounds) << c.value;
        EXPECT_EQ(bounds->lowest, c.lowest) << c.value;
        EXPECT_EQ(bounds->highest, c.highest) << c.value;
    }
    // Half and twice zero are both zero, which leaves no range to search, so no bounds are
    // offered.
    fields.SetText(field::VTC, FormatField(0, Pattern::Fixed2));
    EXPECT_FALSE(DefaultBounds(fields, field::VTC));
}

TEST(TargetCurveTest, InterpolatesOverLogFrequencyWithinTheCurve)
{
    // At 200 Hz the position is log(200/100) / log(400/100) = 1/2, giving 90 + 6/2 = 93; a linear
    // scale would give 92. Both end points belong to the curve, and outside them there is no value
    // instead of an extrapolated one.
    const TargetCurve curve{{100, 400, 1000}, {90, 96, 96}};
    EXPECT_DOUBLE_EQ(*curve.At(200), 93);  // halfway between 100 and 400 on a log scale
    EXPECT_DOUBLE_EQ(*curve.At(400), 96);
    EXPECT_DOUBLE_EQ(*curve.At(100), 90);
    EXPECT_FALSE(curve.At(99.9));
    EXPECT_FALSE(curve.At(1000.1));
}

// Each case is an edit to a problem that is searchable as it stands, so the expected message can
// be put down to that edit alone.
struct ProblemCase {
    const char *name;
    std::function<void(OptimizeProblem &, SearchSettings &)> change;
    std::string message;  // empty: the problem can be searched
};

// Needed for readable failures: the parameter holds a std::function, which has no useful printed
// form.
void PrintTo(const ProblemCase &c, std::ostream *os) { *os << c.name; }

class CheckProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(CheckProblemTest, SaysWhatStopsTheSearch)
{
    OptimizeProblem problem;
    problem.start = DefaultRecord();
    // The cases address these by position: free[0] is S2 and free[1] is L23.
    problem.free = {{field::S2, 150, 600}, {field::L23, 75, 300}};
    SearchSettings settings;
    // The edit must come after the setup above, which would otherwise overwrite it.
    GetParam().change(problem, settings);
    EXPECT_EQ(CheckProblem(problem, settings), GetParam().message);
}

// Cases that change only an index keep the bounds already there, so the message must come from the
// choice of field. S2b is refused because it copies the mouth in field 5 and has no value of its
// own to vary.
INSTANTIATE_TEST_SUITE_P(
    Problems, CheckProblemTest,
    ::testing::Values(
        ProblemCase{"Searchable", [](OptimizeProblem &, SearchSettings &) {}, ""},
        ProblemCase{"NothingFree", [](OptimizeProblem &p, SearchSettings &) { p.free.clear(); },
                    "No field is free: choose at least one field to change"},
        ProblemCase{"DerivedField", [](OptimizeProblem &p, SearchSettings &) { p.free[0].index = field::F12; },
                    "F12 is derived by the horn segment rules for this horn"},
        ProblemCase{"DriverField", [](OptimizeProblem &p, SearchSettings &) { p.free[0].index = field::SD; },
                    "SD is not a horn or chamber field"},
        ProblemCase{"FollowingThroat", [](OptimizeProblem &p, SearchSettings &) { p.free[0].index = field::S2b; },
                    "S2 (field 8) follows field 5: free that one"},
        ProblemCase{"Twice", [](OptimizeProblem &p, SearchSettings &) { p.free[1].index = field::S2; },
                    "S2 is given twice"},
        ProblemCase{"BoundsReversed", [](OptimizeProblem &p, SearchSettings &) { p.free[1] = {field::L23, 300, 75}; },
                    "The lowest value of L23 must be below its highest"},
        ProblemCase{"BoundAboveTheField",
                    [](OptimizeProblem &p, SearchSettings &) { p.free[1] = {field::L23, 75, 100000}; },
                    "The bounds of L23 must lie between 0.00 and 99999.99"},
        ProblemCase{"NarrowBand",
                    [](OptimizeProblem &p, SearchSettings &) { p.objective.band = {1000, 1005}; },
                    "The band 1000-1005 Hz holds fewer than two points of the frequency grid"},
        ProblemCase{"ShortCurve",
                    [](OptimizeProblem &p, SearchSettings &) {
                        // This curve starts at 200 Hz, so the part of the band from 100 to 200 Hz
                        // would have no target.
                        p.objective.kind = ObjectiveKind::Curve;
                        p.objective.curve = {{200, 2000}, {90, 90}};
                    },
                    "The target curve does not cover the band 100-1000 Hz"},
        // The program's own chart data ends at the grid's last point; the whole sweep was refused.
        ProblemCase{"CurveEndingAtTheLastGridPoint",
                    [](OptimizeProblem &p, SearchSettings &) {
                        const FrequencyGrid grid;
                        p.objective.kind = ObjectiveKind::Curve;
                        p.objective.band = {10, 20000};
                        // Points are addressed in steps of grid.p, so (count - 1) * p is the last
                        // one. A curve from the first to the last point covers every frequency the
                        // sweep can visit, whatever the band's nominal edge.
                        p.objective.curve = {{grid.FrequencyAt(0), grid.FrequencyAt((grid.count - 1) * grid.p)},
                                             {90, 90}};
                    },
                    ""},
        ProblemCase{"CurveShortOfTheLastGridPoint",
                    [](OptimizeProblem &p, SearchSettings &) {
                        const FrequencyGrid grid;
                        p.objective.kind = ObjectiveKind::Curve;
                        p.objective.band = {10, 20000};
                        // One step shorter than the case before: the grid's last point now lies
                        // beyond the curve, where it has no value to compare with.
                        p.objective.curve = {{grid.FrequencyAt(0), grid.FrequencyAt((grid.count - 2) * grid.p)},
                                             {90, 90}};
                    },
                    "The target curve does not cover the band 10-20000 Hz"},
        ProblemCase{"NoRipple",
                    [](OptimizeProblem &p, SearchSettings &) {
                        // The ripple is the limit under which the level is maximized, so it is
                        // checked for this kind of objective.
                        p.objective.kind = ObjectiveKind::MostSpl;
                        p.objective.ripple = 0;
                    },
                    "The ripple must be more than 0 dB"},
        ProblemCase{"ZeroLimit", [](OptimizeProblem &p, SearchSettings &) { p.constraints.maxMouth = 0; },
                    "The largest mouth must be more than 0"},
        ProblemCase{"BlockedStart",
                    [](OptimizeProblem &p, SearchSettings &) {
                        // Only the text changes here, so CheckProblem itself has to discover that
                        // a mouth of 100 lies below the throat of 150.
                        p.start.SetText(field::S2, FormatField(100, Pattern::Fixed2));
                    },
                    "The start design cannot be calculated: ERROR: S2 < S1"},
        ProblemCase{"TooFewEvaluations",
                    [](OptimizeProblem &, SearchSettings &s) {
                        // Eight starts use up all eight evaluations and leave none for the search
                        // to proceed with; nine is the least accepted.
                        s.starts = 8;
                        s.evaluations = 8;
                    },
                    "The evaluations must be at least one more than the starts (9)"}),
    [](const auto &info) { return std::string(info.param.name); });

// Five of seven free fields ended on a bound and nothing said so.
TEST(BoundsReachedTest, NamesEveryFieldOnABound)
{
    // A field counts as on its bound only when its displayed value equals it: 599.99 against 600
    // and 75.01 against 75 are one display step away and give no text.
    OptimizeProblem problem;
    problem.start = DefaultRecord();
    problem.free = {{field::S2, 150, 600}, {field::L23, 75, 300}, {field::S3, 1000, 9000}};
    struct Case {
        double s2, l23;
        std::string text;
    } cases[] = {
        {300, 150, ""},
        {600, 150, "S2 ended on its highest bound (600.00): wider bounds may give a better design"},
        {150, 75, "S2 ended on its lowest bound (150.00) and L23 on its lowest (75.00): wider bounds may give a "
                  "better design"},
        {599.99, 75.01, ""},
    };
    for (const Case &c : cases) {
        // Copied afresh for each case, so no value carries over from the one before.
        FieldSet design = problem.start;
        design.SetText(field::S2, FormatField(c.s2, Pattern::Fixed2));
        design.SetText(field::L23, FormatField(c.l23, Pattern::Fixed2));
        // Well inside its bounds of 1000 to 9000 in every case, so S3 must never appear in the
        // text.
        design.SetText(field::S3, FormatField(4500, Pattern::Fixed2));
        EXPECT_EQ(BoundsReached(problem, design), c.text) << c.s2 << " " << c.l23;
    }
}

// The comment is built from the objective's kind, its parameters and band, and one result with two
// decimals: an RMS deviation for flattest and level, the mean level for most SPL. So 0.4249 reads
// 0.42 and 1.006 reads 1.01.
TEST(DesignCommentTest, NamesTheObjectiveWithinTheCommentField)
{
    Objective flattest;
    EXPECT_EQ(DesignComment(flattest, 0.4249), "Optimized: flattest 100-1000 Hz, RMS 0.42 dB");
    Objective level;
    level.kind = ObjectiveKind::Level;
    level.level = 100;
    level.slope = -1.5;
    level.band = {40, 4000};
    EXPECT_EQ(DesignComment(level, 1.006), "Optimized: 100.00 dB -1.50 dB/oct 40-4000 Hz, RMS 1.01 dB");
    Objective loud;
    loud.kind = ObjectiveKind::MostSpl;
    EXPECT_EQ(DesignComment(loud, 104.214), "Optimized: most SPL at 3.00 dB ripple 100-1000 Hz, mean 104.21 dB");
    loud.level = 0;
    // Written out with two decimals, this number alone takes 74 characters.
    loud.ripple = 1e70;  // a text too long for the comment field is cut
    EXPECT_EQ(DesignComment(loud, 1).size(), kCommentLength);
}

}  // namespace
}  // namespace flarecal
