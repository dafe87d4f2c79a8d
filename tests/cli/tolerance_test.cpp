// flarecal-cli tolerance and --drivers, run as a user runs them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cliharness.h"
#include "tolerance/severaldrivers.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

using testing::CliRun;
using testing::RunCli;

// Runs the tolerance command, and calc with --drivers, and checks the table on standard output and
// the summary on standard error. The samples are random, so the tests compare whole runs with each
// other or set a goal that every sample meets, instead of fixing calculated values. With adds each
// test's own options to these shared spreads, which cover an option's value after "=" and in the
// next word, percent and absolute widths, and a normal distribution.
const std::vector<std::string> kSpreads = {"--spread", "fs=±15%", "--spread=Qes=15%,normal", "--spread", "L23=±0.5"};

// Takes args by value, so the caller's list stays as it is and calls can be nested.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string> &more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(CliTolerance, TheSameSeedGivesTheSameTableAtAnyThreadCount)
{
    const std::vector<std::string> args = With(kSpreads, {"--samples", "40", "--seed", "7"});
    // Equal text at both thread settings means that neither the samples drawn nor their order in
    // the statistics may depend on how the work is divided.
    const CliRun one = RunCli("tolerance", With(args, {"--threads", "1"}));
    const CliRun every = RunCli("tolerance", With(args, {"--threads", "0"}));
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, every.out);
    EXPECT_TRUE(one.out.starts_with("f (Hz),SPL (dB) median,SPL (dB) p5,")) << one.out.substr(0, 80);
    EXPECT_NE(one.err.find("40 samples: 40 calculated, 0 refused"), std::string::npos) << one.err;
    // Another seed must change the table; otherwise the equality above would also hold if the
    // spreads had no effect.
    EXPECT_NE(RunCli("tolerance", With(kSpreads, {"--samples", "40", "--seed", "8"})).out, one.out);
}

TEST(CliTolerance, JsonHasTheCountsTheYieldAndTheSensitivityOfEachSpread)
{
    // A ripple of up to 200 dB: every sample meets it.
    const CliRun run = RunCli("tolerance", With(kSpreads, {"--samples", "30", "--within", "100", "--band",
                                                           "100:1000", "--format", "json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["samples"]["calculated"], 30);
    EXPECT_EQ(json["yield"]["met"], 30);
    // The share is a fraction, 30 of 30 being 1.0, while the summary on standard error gives it as
    // 100.0 %.
    EXPECT_EQ(json["yield"]["share"], 1.0);
    // A set, so the order of the rows does not matter.
    std::set<std::string> names;
    for (const auto &row : json["sensitivity"]["rows"]) {
        names.insert(row["parameter"].get<std::string>());
    }
    EXPECT_EQ(names, (std::set<std::string>{"fs", "Qes", "L23"}));
    EXPECT_EQ(json["spl"]["p95"].size(), json["frequency"].size());
    EXPECT_NE(run.err.find("Yield: 100.0 %"), std::string::npos) << run.err;
}

TEST(CliTolerance, RefusesWhatItCannotRead)
{
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--spread", "XYZ=±1%"}, "no field or driver parameter is called 'XYZ'"},
        {{"--spread"}, "--spread needs a value"},
        {{"--within", "3"}, "a goal needs --within DB and --band F1:F2"},
        {{"--within", "3", "--band", "1000:100"}, "--band takes two frequencies"},
        {{"--goal-file", "/nonexistent/chart.txt", "--within", "3", "--band", "100:1000"}, "chart.txt"},
        {{"--samples", "0"}, "--samples takes a number of samples from 1 to 1000000"},
        {{"--format", "xml"}, "--format takes csv or json"},
        {{"--drivers", "9"}, "--drivers takes a number of drivers from 1 to 8"},
    };
    for (const auto &c : cases) {
        const CliRun run = RunCli("tolerance", c.args);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // A refused run prints no part of a table, so a script reading the output gets nothing to
        // mistake for a result.
        EXPECT_TRUE(run.out.empty()) << c.message;
    }
}

TEST(CliSeveralDrivers, ARunWithDriversIsTheRunOfTheirFieldsTypedIn)
{
    testsupport::TempFolder folder;
    const std::string file = (folder.Path() / "two.dat").string();
    FieldSet fields = DefaultRecord();
    RuleState rules;
    std::string error;
    // Enters two drivers in series into the default record's fields. Saved and calculated without
    // --drivers, they must give the same output as the option does, which also requires calc to
    // start from that default record when no file is named.
    ASSERT_TRUE(tolerance::TypeSeveralDrivers(fields, rules, 2, Wiring::Series, error)) << error;
    testing::WriteRecordFile(file, {{fields, ' '}});
    const CliRun typed = RunCli("calc", {"--data-file", file});
    const CliRun driven = RunCli("calc", {"--drivers", "2", "--wiring", "series"});
    ASSERT_EQ(driven.status, 0) << driven.err;
    EXPECT_EQ(driven.out, typed.out);
    EXPECT_NE(driven.out, RunCli("calc", {"--drivers", "2"}).out);  // parallel by default
    // --wiring without --drivers is refused, not ignored.
    EXPECT_EQ(RunCli("calc", {"--wiring", "series"}).status, 1);
}

}  // namespace
}  // namespace flarecal
