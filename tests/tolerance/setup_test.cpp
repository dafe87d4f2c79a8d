// The Tolerances window's set-up read into a request, and what the window shows and writes of
// a result.

#include "records/runchoice.h"
#include "tolerance/setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/defaultrecord.h"

namespace flarecal::tolerance {
namespace {

// The rows are all that is set here. The other entries keep the TypedSetup defaults, so a test
// changes only the entry it is about.
TypedSetup Typed(std::vector<SpreadRow> rows)
{
    TypedSetup setup;
    setup.rows = std::move(rows);
    return setup;
}

// A round trip: the default spreads are written out as rows of text, then read back into a request
// and compared with the spreads themselves. It also pins what an untouched set-up gives: 1000
// samples, seed 1 and no goal.
TEST(ToleranceSetup, TheDefaultRowsReadBackAsTheDefaultSpreads)
{
    const FieldSet design = DefaultRecord();
    Request request;
    std::string error;
    ASSERT_TRUE(ReadSetup(Typed(DefaultRows(design)), design, request, error)) << error;
    const std::vector<Spread> expected = DefaultSpreads(design);
    // The loop indexes both lists by k, so a difference in length has to end the test here.
    ASSERT_EQ(request.spreads.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(expected[k].Name(design));
        EXPECT_EQ(request.spreads[k].parameter, expected[k].parameter);
        EXPECT_EQ(request.spreads[k].field, expected[k].field);
        // The amount is typed in percent and kept as a share, 15 becoming 0.15, so the way through
        // text may leave a rounding error in the last digits.
        EXPECT_NEAR(request.spreads[k].amount, expected[k].amount, 1e-15);
        EXPECT_EQ(request.spreads[k].relative, expected[k].relative);
    }
    EXPECT_EQ(request.samples, 1000);
    EXPECT_EQ(request.seed, 1u);
    EXPECT_FALSE(request.goal);
    // A row added for a parameter takes its default; another field ± 1 %.
    EXPECT_EQ(RowFor(design, "vas").amount, "20");
    // L23 is a plain field too, but its row is absolute, so it does not follow the 1 % rule that
    // VTC shows.
    EXPECT_EQ(RowFor(design, "L23").relative, false);
    EXPECT_EQ(RowFor(design, "VTC").amount, "1");
}

// Each case spoils one entry of a set-up and gives the start of the message expected for it.
TEST(ToleranceSetup, SaysWhatToCorrect)
{
    const FieldSet design = DefaultRecord();
    // A row that reads without error, so that in the cases built on it the message comes from the
    // entry spoiled.
    const SpreadRow fs{"fs", "15", true, Distribution::Uniform};
    struct Case {
        const char *what;
        TypedSetup setup;
        std::string error;
    };
    // Rows are counted from 1 in the messages: the bad amount and the repeated fs are both second
    // in their lists, hence Row 2.
    std::vector<Case> cases = {
        {"no row", Typed({}), "Add at least one spread."},
        {"amount", Typed({fs, {"Qes", "lots", true, Distribution::Normal}}), "Row 2 (Qes): "},
        {"absolute fs", Typed({{"fs", "2", false, Distribution::Uniform}}), "Row 1 (fs): a driver parameter's spread"},
        {"twice", Typed({fs, fs}), "Row 2: fs has a spread already."},
    };
    // 0 and 1000001 lie just outside the range at either end; 1.5 and x are not whole numbers.
    for (const char *samples : {"0", "1.5", "x", "1000001"}) {
        TypedSetup s = Typed({fs});
        s.samples = samples;
        cases.push_back({samples, s, "The number of samples is a whole number from 1 to 1000000."});
    }
    TypedSetup seed = Typed({fs});
    seed.seed = "-1";
    cases.push_back({"seed", seed, "The seed is a whole number from 0."});
    TypedSetup ripple = Typed({fs});
    ripple.goal = GoalKind::Ripple;
    ripple.within = "0";
    cases.push_back({"ripple", ripple, "The ripple is a number of dB"});
    // Both edges are numbers, but they fall from 1000 to 100, and a band has to rise.
    TypedSetup band = Typed({fs});
    band.goal = GoalKind::Ripple;
    band.low = "1000";
    band.high = "100";
    cases.push_back({"band", band, "The goal's band is two frequencies"});
    TypedSetup noFile = Typed({fs});
    noFile.goal = GoalKind::Target;
    cases.push_back({"no file", noFile, "Choose the target curve's file"});
    // Copied from noFile to keep the Target goal; now a file is named, but it cannot be opened.
    TypedSetup missing = noFile;
    missing.target = "/nonexistent/target.frd";
    cases.push_back({"missing file", missing, "The "});
    for (const Case &c : cases) {
        Request request;
        std::string error;
        EXPECT_FALSE(ReadSetup(c.setup, design, request, error)) << c.what;
        // Only as many characters as the case gives are compared, so an expected text may stop
        // before the details that follow it.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.what << ": " << error;
        EXPECT_EQ(error.back(), '.') << c.what << ": " << error;
    }
}

TEST(ToleranceSetup, ReadsTheGoals)
{
    const FieldSet design = DefaultRecord();
    TypedSetup setup = Typed({{"fs", "15", true, Distribution::Uniform}});
    setup.goal = GoalKind::Ripple;
    setup.within = "6";  // peak to peak
    setup.low = "200";
    setup.high = "2000";
    Request request;
    std::string error;
    ASSERT_TRUE(ReadSetup(setup, design, request, error)) << error;
    ASSERT_TRUE(request.goal);
    // The ripple is typed peak to peak but kept as the deviation to either side: 6 dB becomes 3.
    EXPECT_EQ(request.goal->within, 3);
    EXPECT_EQ(request.goal->low, 200);
    EXPECT_EQ(request.goal->high, 2000);
    // A ripple goal has no curve to follow, and the empty frequency list is what tells it from a
    // target goal.
    EXPECT_TRUE(request.goal->frequency.empty());

    // The same request is read into again, so the checks below also show that a second reading
    // replaces the ripple goal left by the first.
    setup.goal = GoalKind::Target;
    setup.target = FLARECAL_FIXTURES_DIR "/overlay.frd";
    ASSERT_TRUE(ReadSetup(setup, design, request, error)) << error;
    ASSERT_TRUE(request.goal);
    // For a target the typed 6 is taken as it stands, not halved as for a ripple.
    EXPECT_EQ(request.goal->within, 6);
    EXPECT_FALSE(request.goal->frequency.empty());
    EXPECT_EQ(request.goal->frequency.size(), request.goal->spl.size());
}

TEST(ToleranceSetup, RunOptionsAreThoseOfThePagesShownElseThoseACalculationWouldTake)
{
    const FieldSet design = DefaultRecord();  // a chamber that resonates, no hyperbolic-exponential horn
    const std::filesystem::path none = "/nonexistent/FLARECAL.INI";
    // Masking is off here, the opposite of the default answer, so the false expected below can
    // only have come from these options.
    const RunOptions shown{"", false, 4};
    EXPECT_FALSE(StartingRunOptions(design, shown, none).masking);
    // No settings file: the masking question's default answer.
    const RunOptions settled = StartingRunOptions(design, std::nullopt, none);
    EXPECT_TRUE(settled.masking);
    // Only a hyperbolic-exponential horn needs a wavefront, so for this design it stays empty, and
    // the text below then leaves it out.
    EXPECT_EQ(settled.wavefront, "");
    EXPECT_EQ(RunOptionsText(settled), "Resonances masked.");
    EXPECT_EQ(RunOptionsText({"Isophase", false, 2}), "Isophase wavefront, resonances not masked.");
}

TEST(ToleranceSetup, RunsSavesAndTellsWhatStoppedIt)
{
    Request request;
    request.design = DefaultRecord();
    std::string error;
    request.spreads = {*ParseSpread(request.design, "fs=±15%", error)};
    request.samples = 20;
    std::string failure;
    const auto result = RunAnalysis(request, failure);
    ASSERT_TRUE(result) << failure;
    // The three counts add up to the samples asked for: 20 + 0 + 0.
    EXPECT_EQ(FinishedText(*result), "20 samples: 20 calculated, 0 refused by the range checks or the rules, 0 failed in the model.");
    EXPECT_EQ(SensitivityRows(*result).size(), 1u);
    EXPECT_EQ(SensitivityHeadings().size(), SensitivityRows(*result)[0].size());

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "flarecal-setup-test";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(SaveResultCsv(folder / "t.csv", *result, error)) << error;
    // Read as binary, so that line ends are compared byte for byte with what ResultCsv returns.
    std::ifstream in(folder / "t.csv", std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), ResultCsv(*result));
    // The folder "no" was never created, and saving does not create it, so the file cannot be
    // opened.
    EXPECT_FALSE(SaveResultCsv(folder / "no" / "t.csv", *result, error));
    EXPECT_EQ(error.substr(0, 13), "The CSV file ");
    std::filesystem::remove_all(folder);

    // Set before the run starts, so the outcome does not depend on timing. RunAnalysis reports the
    // cancellation through its empty result and the failure text.
    std::atomic<bool> cancel{true};
    request.cancel = &cancel;
    EXPECT_FALSE(RunAnalysis(request, failure));
    EXPECT_EQ(failure, Cancelled().what());
    // Cleared first, or the next run would stop as cancelled and not for its lack of spreads.
    request.cancel = nullptr;
    request.spreads.clear();
    EXPECT_FALSE(RunAnalysis(request, failure));
    EXPECT_EQ(failure, "Give at least one spread.");
}

}  // namespace
}  // namespace flarecal::tolerance
