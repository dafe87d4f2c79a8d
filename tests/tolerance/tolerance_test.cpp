// The tolerance analysis against independent computations: direct sweeps of edited designs, the
// analytic spread of a linear effect, and the relations of several drivers written out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "drivers/multiple.h"
#include "tolerance/severaldrivers.h"
#include "model/calculation.h"
#include "model/fieldtext.h"
#include "tolerance/tolerance.h"
#include "tools/defaultrecord.h"
#include "tools/hornrules.h"

namespace flarecal::tolerance {
namespace {

// The SPL of `fields` with `edits` typed in as texts, swept on one thread: the analysis's work
// done again by hand.
std::vector<double> DirectSpl(FieldSet fields, const std::vector<std::pair<int, std::string>> &edits)
{
    for (const auto &[index, text] : edits) {
        fields.SetText(index, text);
    }
    RuleState rules;
    EXPECT_EQ(RunHornRules(fields, rules), RuleOutcome::Done);
    CalculationState state = PrepareRun(fields, {}, rules.hypCutoff);
    const FrequencyGrid grid;
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    Sweep(state, fields, grid, tables, extremes, {}, 1);
    std::vector<double> spl;
    for (int i = 1; i <= grid.count; ++i) {
        spl.push_back(tables.Value(ResultTables::Spl, i));
    }
    return spl;
}

Spread On(int field, double amount, bool relative = true, Distribution distribution = Distribution::Uniform)
{
    Spread s;
    s.field = field;
    s.amount = amount;
    s.relative = relative;
    s.distribution = distribution;
    return s;
}

Request DefaultRequest(std::vector<Spread> spreads, int samples)
{
    Request request;
    request.design = DefaultRecord();
    request.spreads = std::move(spreads);
    request.samples = samples;
    return request;
}

TEST(Tolerance, ZeroSpreadsCollapseOntoTheDesign)
{
    const Result result = Analyse(DefaultRequest({On(field::L23, 0), On(field::VIN, 0)}, 20));
    const std::vector<double> direct = DirectSpl(DefaultRecord(), {});
    EXPECT_EQ(result.calculated, 20);
    EXPECT_EQ(result.nominalSpl, direct);
    for (const auto *column : {&result.spl.median, &result.spl.p5, &result.spl.p95, &result.spl.minimum,
                               &result.spl.maximum}) {
        EXPECT_EQ(*column, direct);
    }
    EXPECT_EQ(result.xd.p95, result.nominalXd);
}

TEST(Tolerance, SensitivityIsTheCentralDifferenceOfTwoSweeps)
{
    const Result result = Analyse(DefaultRequest({On(field::L23, 0.1)}, 4));
    ASSERT_EQ(result.sensitivity.size(), 1u);
    // L23 is 150.00 cm: 1 % up and down, as a user would type them.
    const std::vector<double> up = DirectSpl(DefaultRecord(), {{field::L23, "151.5"}});
    const std::vector<double> down = DirectSpl(DefaultRecord(), {{field::L23, "148.5"}});
    for (std::size_t band = 0; band < kSensitivityBands.size(); ++band) {
        const auto [low, high] = kSensitivityBands[band];
        double sum = 0;
        int count = 0;
        for (std::size_t i = 0; i < result.frequency.size(); ++i) {
            if (result.frequency[i] >= low && result.frequency[i] <= high) {
                sum += std::abs(up[i] - down[i]) / 2;
                ++count;
            }
        }
        EXPECT_DOUBLE_EQ(result.sensitivity[0].dbPerPercent[band], sum / count) << band;
    }
    EXPECT_EQ(result.sensitivity[0].name, "L23");
}

TEST(Tolerance, PercentilesOfALinearEffectMatchTheAnalyticSpread)
{
    // The displacement is proportional to VIN: with VIN uniform within ± 10 %, the 5th and 95th
    // percentiles of Xd are 0.91 and 1.09 times the design's, within the sampling error.
    const Result result = Analyse(DefaultRequest({On(field::VIN, 0.1)}, 2000));
    for (const std::size_t i : {10u, 100u, 300u}) {
        const double xd = result.nominalXd[i];
        EXPECT_NEAR(result.xd.p95[i] / xd, 1.09, 0.005) << i;
        EXPECT_NEAR(result.xd.p5[i] / xd, 0.91, 0.005) << i;
        EXPECT_NEAR(result.xd.median[i] / xd, 1.0, 0.005) << i;
        EXPECT_LE(result.xd.maximum[i] / xd, 1.1 + 0.002);
    }
}

TEST(Tolerance, PercentilesInterpolateBetweenTheRanksOfTheSamples)
{
    // Two samples: every percentile lies on the line between them, at its own share of the way.
    const Result result = Analyse(DefaultRequest({On(field::VIN, 0.1)}, 2));
    for (const std::size_t i : {10u, 300u}) {
        const double low = result.xd.minimum[i], high = result.xd.maximum[i];
        ASSERT_LT(low, high) << i;
        EXPECT_EQ(result.xd.p5[i], low + 0.05 * (high - low)) << i;
        EXPECT_EQ(result.xd.median[i], low + 0.5 * (high - low)) << i;
        EXPECT_EQ(result.xd.p95[i], low + 0.95 * (high - low)) << i;
    }
}

TEST(Tolerance, TheSameSeedGivesTheSameResultAtAnyThreadCount)
{
    Request request = DefaultRequest({On(field::L23, 0.05), On(field::S1, 0.02, true, Distribution::Normal)}, 64);
    Spread fs;
    fs.parameter = Parameter::Fs;
    fs.amount = 0.15;
    request.spreads.push_back(fs);
    request.seed = 42;
    request.threads = 1;
    const Result one = Analyse(request);
    request.threads = 0;
    const Result every = Analyse(request);
    EXPECT_EQ(one.spl.median, every.spl.median);
    EXPECT_EQ(one.spl.p95, every.spl.p95);
    EXPECT_EQ(one.ze.minimum, every.ze.minimum);
    request.seed = 43;
    EXPECT_NE(Analyse(request).spl.p95, one.spl.p95);
}

TEST(Tolerance, ProgressCountsTheSamplesAndCancelStopsTheRun)
{
    std::atomic<int> done{0};
    std::atomic<bool> cancel{false};
    Request request = DefaultRequest({On(field::L23, 0.05)}, 30);
    request.done = &done;
    request.cancel = &cancel;
    Analyse(request);
    EXPECT_EQ(done.load(), 30);
    // Cancelled from another thread a few samples in: the rest are left out.
    done = 0;
    request.samples = 20000;
    request.threads = 2;
    std::thread canceller([&] {
        while (done.load() < 4) {
            std::this_thread::yield();
        }
        cancel = true;
    });
    EXPECT_THROW(Analyse(request), Cancelled);
    canceller.join();
    EXPECT_LT(done.load(), 20000);
}

TEST(Tolerance, RefusedSamplesAreCountedNotCalculated)
{
    // S2 spread so wide that some mouths come out smaller than the throat: the rules refuse those.
    const Result result = Analyse(DefaultRequest({On(field::S2, 0.6)}, 200));
    EXPECT_GT(result.refused, 0);
    EXPECT_GT(result.calculated, 0);
    EXPECT_EQ(result.calculated + result.refused + result.failed, 200);
}

TEST(Tolerance, YieldOfAGoalEverySampleMeets)
{
    Request request = DefaultRequest({On(field::L23, 0.05)}, 50);
    request.goal = Goal{{}, {}, 100, 100, 1000};  // a ripple of 200 dB: always met
    const Result result = Analyse(request);
    ASSERT_TRUE(result.yield);
    EXPECT_EQ(result.yield->share, 1.0);
    EXPECT_EQ(result.yield->high, 1.0);
    EXPECT_GT(result.yield->low, 0.9);
    request.goal = Goal{{}, {}, 0.001, 100, 1000};  // flat to 2 thousandths of a dB: never
    EXPECT_EQ(Analyse(request).yield->share, 0.0);
}

TEST(Tolerance, WilsonIntervalOfAShare)
{
    const Yield y = YieldOf(80, 100);
    EXPECT_DOUBLE_EQ(y.share, 0.8);
    EXPECT_NEAR(y.low, 0.7112, 1e-4);
    EXPECT_NEAR(y.high, 0.8666, 1e-4);
}

TEST(Tolerance, SpreadsAreReadFromTheirTexts)
{
    const FieldSet fields = DefaultRecord();
    struct Case {
        std::string text;
        bool ok;
        Parameter parameter;
        int field;
        double amount;
        bool relative;
        Distribution distribution;
    };
    const Case cases[] = {
        {"fs=±15%", true, Parameter::Fs, 0, 0.15, true, Distribution::Uniform},
        {"qes=10%,normal", true, Parameter::Qes, 0, 0.10, true, Distribution::Normal},
        {"L23=+-0.1", true, Parameter::Field, field::L23, 0.1, false, Distribution::Uniform},
        {"S1=±1%", true, Parameter::Field, field::S1, 0.01, true, Distribution::Uniform},
        {"fs=±1", false, {}, 0, 0, false, {}},             // a driver parameter spreads in %
        {"XYZ=±1%", false, {}, 0, 0, false, {}},           // no such field
        {"L23", false, {}, 0, 0, false, {}},               // no amount
        {"L23=±abc", false, {}, 0, 0, false, {}},
        {"L23=±150%", false, {}, 0, 0, false, {}},         // a relative spread below 100 %
        {"L23=±5%,lognormal", false, {}, 0, 0, false, {}},
    };
    for (const Case &c : cases) {
        std::string error;
        const auto spread = ParseSpread(fields, c.text, error);
        ASSERT_EQ(spread.has_value(), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(spread->parameter, c.parameter) << c.text;
        EXPECT_EQ(spread->field, c.field) << c.text;
        EXPECT_DOUBLE_EQ(spread->amount, c.amount) << c.text;
        EXPECT_EQ(spread->relative, c.relative) << c.text;
        EXPECT_EQ(spread->distribution, c.distribution) << c.text;
    }
}

TEST(SeveralDrivers, TwoInParallelAreOneDriverOfDoubledAreaMassAndResistance)
{
    const FieldSet fields = DefaultRecord();
    std::string error;
    const auto combined = CombineDrivers(fields, 2, Wiring::Parallel, error);
    ASSERT_TRUE(combined) << error;
    auto value = [&](int index) { return ParseNumber(fields.Text(index)).value(); };
    // Written out independently: Sd, Mmd, Rms doubled; Cms, Re, Le halved; Bl the same.
    const double expected[] = {2 * value(field::SD), value(field::CMS) / 2, 2 * value(field::MMD),
                               value(field::RE) / 2, value(field::BL),      2 * value(field::RMS),
                               value(field::LE) / 2};
    for (int i = 0; i < 7; ++i) {
        EXPECT_DOUBLE_EQ(combined->values[static_cast<std::size_t>(i)], expected[i]) << i;
    }
    EXPECT_EQ(combined->description, "2 drivers in parallel");
    const auto spl = DirectSpl(fields, {{field::SD, FormatFixed(expected[0], 2)},
                                        {field::CMS, FormatExponent(expected[1], 2, false)},
                                        {field::MMD, FormatFixed(expected[2], 2)},
                                        {field::RE, FormatFixed(expected[3], 2)},
                                        {field::RMS, FormatFixed(expected[5], 2)},
                                        {field::LE, FormatExponent(expected[6], 2, false)}});
    const auto one = DirectSpl(fields, {});
    // Twice the cone area on the same throat: more level at low frequencies.
    EXPECT_GT(spl[50], one[50]);
}

TEST(SeveralDrivers, SeriesAndIsobaricAndTheirLimits)
{
    const FieldSet fields = DefaultRecord();
    std::string error;
    const auto series = CombineDrivers(fields, 4, Wiring::Series, error);
    ASSERT_TRUE(series);
    EXPECT_DOUBLE_EQ(series->values[4], 4 * ParseNumber(fields.Text(field::BL)).value());
    EXPECT_DOUBLE_EQ(series->values[3], 4 * ParseNumber(fields.Text(field::RE)).value());
    const auto isobaric = CombineDrivers(fields, 2, Wiring::Isobaric, error);
    ASSERT_TRUE(isobaric);
    EXPECT_DOUBLE_EQ(isobaric->values[0], ParseNumber(fields.Text(field::SD)).value());
    EXPECT_DOUBLE_EQ(isobaric->values[2], 2 * ParseNumber(fields.Text(field::MMD)).value());
    EXPECT_FALSE(CombineDrivers(fields, 1, Wiring::Parallel, error));
    EXPECT_FALSE(CombineDrivers(fields, 9, Wiring::Parallel, error));
    EXPECT_FALSE(error.empty());
}

// A million samples hold 17 GB of curves: more than a machine can give is refused before the run,
// with the most that fit, rather than failing for memory after minutes of work.
TEST(ToleranceMemory, SamplesThatDoNotFitAreRefusedWithTheMostThatDo)
{
    const std::uint64_t memory = 24'000'000'000;
    EXPECT_EQ(SamplesMemoryProblem(1000, 532, memory), "");
    EXPECT_EQ(SamplesMemoryProblem(700852, 532, memory), "");
    EXPECT_EQ(SamplesMemoryProblem(1000000, 532, memory),
              "1000000 samples need 17.1 GB of memory for their curves, more than half of this machine's 24.0 GB: "
              "run at most 700852 samples.");
    EXPECT_NE(SamplesMemoryProblem(700853, 532, memory), "");
}

TEST(SeveralDrivers, TheirNoteIsTakenOffTheCommentAndNothingElse)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Horn A (2 drivers in parallel)", "Horn A"},
        {"Horn A (8 drivers isobaric, in parallel)", "Horn A"},
        {"3 drivers in series", ""},
        {"Horn A", "Horn A"},
        {"Horn A (9 drivers in parallel)", "Horn A (9 drivers in parallel)"},  // no count Use Driver writes
        {"Horn A (2 drivers in parallel) rev 2", "Horn A (2 drivers in parallel) rev 2"},  // the user's own text
        {"", ""},
    };
    for (const auto &[comment, left] : cases) {
        EXPECT_EQ(WithoutDriversNote(comment), left) << comment;
    }
}

TEST(SeveralDrivers, TypedInTheyGiveTheSplOfTheirFieldsAndSaySoInTheComment)
{
    FieldSet fields = DefaultRecord();
    RuleState rules;
    std::string error;
    ASSERT_TRUE(TypeSeveralDrivers(fields, rules, 2, Wiring::Parallel, error)) << error;
    EXPECT_EQ(fields.Text(kCommentField), "Default horn loudspeaker parameters (2 drivers in parallel)");
    EXPECT_TRUE(rules.calculateEnabled);
    // One driver is SD 855.30, CMS 3.31E-04, MMD 83.40, RE 7.10, BL 15.90, RMS 3.00, LE 1.00: two in
    // parallel, as the fields show them once committed (CMS to three figures).
    const std::pair<int, std::string> shown[] = {{field::SD, "1710.60"}, {field::CMS, "1.66E-04"},
                                                 {field::MMD, "166.80"}, {field::RE, "3.55"},
                                                 {field::BL, "15.90"},   {field::RMS, "6.00"},
                                                 {field::LE, "0.50"}};
    for (const auto &[index, text] : shown) {
        EXPECT_EQ(Trim(fields.Text(index)), text) << index;
    }
}

TEST(SeveralDrivers, TypingThemInKeepsTheDesignWhenAFieldIsRefused)
{
    struct Case {
        std::string re, comment;
        int count;
        bool ok;
        std::string after;  // the comment after
    };
    const std::string full(76, 'x');
    const Case cases[] = {
        {"0.02", "short", 8, false, "short"},  // RE 0.0025 shows as 0.00, below the least RE
        {"7.10", full, 3, true, std::string(76 - 24, 'x') + " (3 drivers in parallel)"},
        {"7.10", "", 2, true, "2 drivers in parallel"},
        {"7.10", "as it is", 1, true, "as it is"},
    };
    for (const Case &c : cases) {
        FieldSet fields = DefaultRecord();
        fields.SetText(field::RE, c.re);
        fields.SetText(kCommentField, c.comment);
        const FieldSet before = fields;
        RuleState rules;
        std::string error;
        EXPECT_EQ(TypeSeveralDrivers(fields, rules, c.count, Wiring::Parallel, error), c.ok) << c.re;
        EXPECT_EQ(fields.Text(kCommentField), c.after);
        EXPECT_EQ(fields.Text(kCommentField).size() <= kCommentLength, true);
        if (!c.ok) {
            EXPECT_NE(error.find("RE cannot be less than 0.01"), std::string::npos) << error;
            EXPECT_EQ(fields.Text(field::SD), before.Text(field::SD));
        }
    }
}

}  // namespace
}  // namespace flarecal::tolerance
