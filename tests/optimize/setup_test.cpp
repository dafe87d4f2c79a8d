// The design search's set-up in words, read and checked once for the window and the CLI.

#include "optimize/setup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "model/fieldtext.h"
#include "support/tempfolder.h"
#include "tools/defaultrecord.h"
#include "tools/hornrules.h"

namespace flarecal {
namespace {

// The set-up that the tests of ReadSearchSetup start from: S2 alone is free, with both bounds
// empty so that they come from the start design. The objective stays at its default, and a test
// changes just what it is about.
SearchSetup FlatS2()
{
    SearchSetup setup;
    setup.free = {{"S2", "", ""}};
    setup.bandLow = "100";
    setup.bandHigh = "1000";
    setup.settings.evaluations = 20;
    setup.settings.starts = 2;
    return setup;
}

// The Optimize window forgot its set-up when reopened: it is kept as text and read back.
TEST(SearchSetupTest, KeptAsTextAndReadBack)
{
    SearchSetup setup;
    setup.free = {{"S2", "150", "600"}, {"L23", "", ""}, {"S\t3\n", "1", "2"}};
    setup.bandLow = "40";
    setup.bandHigh = "2000";
    setup.objective = ObjectiveKind::Curve;
    setup.level = "95";
    setup.slope = "-1.5";
    setup.ripple = "2";
    setup.targetFile = "/tmp/a b/target.frd";
    setup.maxMouth = "5000";
    setup.xmax = "";
    setup.wavefront = "Plane";
    setup.masking = true;
    setup.settings = {7, 900, 3, 2};
    const std::string text = SetupText(setup);
    const SearchSetup back = SetupFromText(text);
    // The texts are compared, not the set-ups, since the third name changes on the way: its tab
    // and line break each come back as a space. A value that SetupText left out would be missing
    // on both sides, so the checks below look at single values too.
    EXPECT_EQ(SetupText(back), text);
    ASSERT_EQ(back.free.size(), 3u);
    EXPECT_EQ(back.free[2].name, "S 3 ");  // a typed tab or line break is no separator
    EXPECT_EQ(back.objective, ObjectiveKind::Curve);
    EXPECT_EQ(back.targetFile, "/tmp/a b/target.frd");
    // The largest length was not set and must come back unset, which is a different state from the
    // empty text of xmax below.
    EXPECT_FALSE(back.maxLength);
    EXPECT_EQ(back.maxMouth, "5000");
    EXPECT_EQ(back.xmax, "") << "checked with an empty value is not unchecked";
    EXPECT_EQ(back.settings.seed, 7u);
    EXPECT_EQ(back.settings.threads, 2);

    // Bounds at the record's defaults are kept as defaults, typed ones as typed.
    const SearchSetup toKeep = SetupToKeep(setup, DefaultRecord());  // S2 300, L23 150
    // Only a bound written as the default's own two-decimal text counts as the default. 150 equals
    // the default 150.00 as a number but is kept as typed, while below 150.00 and 600.00 become
    // empty, even with a space in front.
    EXPECT_EQ(toKeep.free[0].lowest, "150");
    setup.free[0] = {"S2", "150.00", " 600.00"};
    setup.free[1] = {"L23", "75.00", "300"};
    const SearchSetup defaults = SetupToKeep(setup, DefaultRecord());
    EXPECT_EQ(defaults.free[0].lowest + "|" + defaults.free[0].highest, "|");
    EXPECT_EQ(defaults.free[1].highest, "300");

    // What cannot be read keeps the defaults.
    const SearchSetup damaged = SetupFromText("seed=x\nobjective=best\nband=1\nfree=\nevaluations=1\nstarts=9999\nno line");
    // evaluations=1 and starts=9999 are readable numbers, yet they too leave the defaults in
    // place, as do a band with one value and a line without an equals sign.
    EXPECT_EQ(SetupText(damaged), SetupText(SearchSetup{}));
}

TEST(SearchSetupTest, ReadsTheWordsIntoAProblem)
{
    SearchSetup setup = FlatS2();
    // A field is found whatever the case of its name, and spaces around a number are ignored: l23
    // gives L23 and the lowest value is read as 50.
    setup.free.push_back({"l23", " 50 ", "200"});
    setup.objective = ObjectiveKind::Level;
    setup.level = "98.5";
    setup.slope = "";
    setup.maxMouth = "5000";
    setup.masking = true;
    OptimizeProblem problem;
    SearchSettings settings;
    // An empty result means the set-up was accepted; any other text says what is wrong with it.
    ASSERT_EQ(ReadSearchSetup(setup, DefaultRecord(), FrequencyGrid{}, problem, settings), "");
    ASSERT_EQ(problem.free.size(), 2u);
    const auto defaults = DefaultBounds(DefaultRecord(), field::S2);
    EXPECT_EQ(problem.free[0].lowest, defaults->lowest);
    EXPECT_EQ(problem.free[0].highest, defaults->highest);
    EXPECT_EQ(problem.free[1].index, field::L23);
    EXPECT_EQ(problem.free[1].lowest, 50);
    EXPECT_EQ(problem.objective.kind, ObjectiveKind::Level);
    EXPECT_EQ(problem.objective.level, 98.5);
    EXPECT_EQ(problem.objective.slope, 0) << "an empty slope is none";
    EXPECT_EQ(problem.constraints.maxMouth, 5000);
    EXPECT_FALSE(problem.constraints.maxLength);
    EXPECT_TRUE(problem.run.masking);
    EXPECT_EQ(problem.run.wavefront, "") << "a conical horn has no wavefront to choose";
    EXPECT_EQ(settings.evaluations, 20);
}

TEST(SearchSetupTest, SaysWhatStopsTheSearch)
{
    testsupport::TempFolder folder;
    const std::string empty = (folder / "empty.frd").string();
    // The stream is a temporary, closed at the end of this statement, so the line is in the file
    // before a case reads it.
    std::ofstream(empty) << "* nothing\n";
    // Each case spoils FlatS2 in one way, and the whole message is compared. Both bounds may be
    // left empty, as in FlatS2, but one without the other is an error; 1OO is typed with two
    // letters O; and s2 beside S2 is the same field twice.
    struct Case {
        const char *name;
        std::function<void(SearchSetup &)> change;
        std::string error;
    } cases[] = {
        {"NoSuchField", [](SearchSetup &s) { s.free[0].name = "S9"; }, "No field is called 'S9'"},
        {"DerivedField", [](SearchSetup &s) { s.free[0].name = "F12"; },
         "F12 is derived by the horn segment rules for this horn"},
        {"NoDefaultBounds", [](SearchSetup &s) { s.free[0].name = "S4"; },
         "S4 shows 0.00 in the start design, so it has no default bounds: give its lowest and highest values"},
        {"BoundNotANumber", [](SearchSetup &s) { s.free[0] = {"S2", "1", "lots"}; },
         "The highest value of S2 must be a number, not 'lots'"},
        {"OneBoundMissing", [](SearchSetup &s) { s.free[0] = {"S2", "1", ""}; },
         "The highest value of S2 must be a number"},
        {"BandNotANumber", [](SearchSetup &s) { s.bandLow = "1OO"; }, "The band's start must be a number, not '1OO'"},
        {"LevelMissing", [](SearchSetup &s) { s.objective = ObjectiveKind::Level; }, "The level must be a number"},
        {"SlopeNotANumber", [](SearchSetup &s) { s.slope = "x"; }, "The slope must be a number, not 'x'"},
        {"RippleMissing", [](SearchSetup &s) { s.objective = ObjectiveKind::MostSpl; }, "The ripple must be a number"},
        {"NoTargetFile", [](SearchSetup &s) { s.objective = ObjectiveKind::Curve; }, "Choose the target file"},
        {"EmptyTargetFile",
         [&empty](SearchSetup &s) {
             // Both are needed: with no file named, the answer would be that of the NoTargetFile
             // case.
             s.objective = ObjectiveKind::Curve;
             s.targetFile = empty;
         },
         empty + ", there is no line of numbers (frequency, magnitude and optionally phase)"},
        {"LimitNotANumber", [](SearchSetup &s) { s.maxMouth = "big"; }, "The largest mouth must be a number, not 'big'"},
        {"XmaxNotPositive", [](SearchSetup &s) { s.xmax = "0"; }, "Xmax must be more than 0"},
        {"TwiceFree", [](SearchSetup &s) { s.free.push_back({"s2", "", ""}); }, "S2 is given twice"},
        {"NoneFree", [](SearchSetup &s) { s.free.clear(); }, "No field is free: choose at least one field to change"},
    };
    for (const Case &c : cases) {
        SearchSetup setup = FlatS2();
        c.change(setup);
        OptimizeProblem problem;
        SearchSettings settings;
        EXPECT_EQ(ReadSearchSetup(setup, DefaultRecord(), FrequencyGrid{}, problem, settings), c.error) << c.name;
        // In TwiceFree the first S2 is good and only the second is refused, so this also shows
        // that fields read before an error do not reach the problem.
        EXPECT_TRUE(problem.free.empty()) << c.name << ": a refused set-up leaves the problem alone";
    }
}

TEST(SearchSetupTest, AFiniteHyperbolicHornNeedsAWavefront)
{
    FieldSet fields = DefaultRecord();
    fields.SetCaption(field::L12, "HYP:");
    fields.SetCaption(field::L23, "L23:");
    for (const int i : {field::S2b, field::S3, field::L23}) {
        fields.SetText(i, FormatField(0, Pattern::Fixed2));
    }
    fields.SetText(field::FLA, FormatField(0.6, Pattern::Fixed2));
    RuleState rules;
    RunHornRules(fields, rules);
    ASSERT_TRUE(WavefrontChoice(fields));
    ASSERT_FALSE(WavefrontChoice(DefaultRecord()));
    // Each row holds the wavefront given, the one read and the error. Case does not matter in what
    // is given, and the result has one spelling: PLANE becomes Plane. A refused word leaves the
    // problem's wavefront empty.
    for (const auto &[given, read, error] :
         {std::tuple{"", "", "A finite hyperbolic-exponential horn needs a wavefront: plane or isophase"},
          {"PLANE", "Plane", ""},
          {"isophase", "Isophase", ""},
          {"round", "", "The wavefront is plane or isophase, not 'round'"}}) {
        SearchSetup setup = FlatS2();
        setup.wavefront = given;
        OptimizeProblem problem;
        SearchSettings settings;
        EXPECT_EQ(ReadSearchSetup(setup, fields, FrequencyGrid{}, problem, settings, false), error) << given;
        EXPECT_EQ(problem.run.wavefront, read) << given;
    }
}

}  // namespace
}  // namespace flarecal
