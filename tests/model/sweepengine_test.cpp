// The sweep engine against the scalar path: the same doubles at every point, for every design of
// the fixtures and the longest horns, on every instruction set this processor has and with any
// number of threads; and the same error, at the same point, with the same tables left behind.

#include "model/sweepengine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "model/checked.h"
#include "model/conicalchain.h"
#include "model/fieldtext.h"
#include "support/fixturedesigns.h"
#include "support/longesthorn.h"

namespace flarecal {
namespace {

using testsupport::FixtureDesign;

// One run to compare: the inputs, the state PrepareRun made from them, and the frequencies to
// evaluate. Keeping the prepared state lets the scalar path and the engines start from the same
// one.
struct Design {
    std::string name;
    FieldSet fields;
    CalculationState state;
    std::vector<double> frequencies;
};

// Points count from 1 as in the result tables, while the grid wants the offset from its start,
// hence i - 1. A step of 23 takes points 1, 24, 47 and so on, so the position in the returned
// vector is the point number only for a step of 1.
std::vector<double> GridFrequencies(int step = 1)
{
    const FrequencyGrid grid;
    std::vector<double> f;
    for (int i = 1; i <= grid.count; i += step) {
        f.push_back(grid.FrequencyAt((i - 1) * grid.p));
    }
    return f;
}

std::vector<Design> Designs()
{
    std::vector<Design> runs;
    for (FixtureDesign &d : testsupport::FixtureDesigns()) {
        CalculationState state = PrepareRun(d.fields, d.options, d.rules.hypCutoff);
        runs.push_back({d.name, d.fields, std::move(state), GridFrequencies()});
    }
    // Both wavefront options are run on the longest horn, so the comparison covers its length
    // under each of them.
    for (const char *wavefront : {"Plane", "Isophase"}) {
        RunOptions options;
        options.wavefront = wavefront;
        const FieldSet fields = testsupport::LongestHyperbolic();
        // The scalar path takes about a millisecond a point here: every 23rd point of the grid.
        runs.push_back({std::string("Longest") + wavefront, fields, PrepareRun(fields, options, 0), GridFrequencies(23)});
    }
    return runs;
}

// Comparing bit patterns is stricter than ==: it tells 0.0 from -0.0, and it accepts two NaNs of
// the same pattern, which == would call different.
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

void ExpectSameBits(const PointResult &engine, const PointResult &scalar, const std::string &where)
{
    // The position in this list is the value number printed on a mismatch: 0 is the frequency, 1
    // and 2 the throat impedance, and 3 to 7 the solution. Adding a row at the end keeps those
    // numbers.
    const double pairs[][2] = {{engine.f, scalar.f},
                               {engine.throat.r, scalar.throat.r},
                               {engine.throat.x, scalar.throat.x},
                               {engine.solution.SPL, scalar.solution.SPL},
                               {engine.solution.Ze, scalar.solution.Ze},
                               {engine.solution.Xd, scalar.solution.Xd},
                               {engine.solution.Rel, scalar.solution.Rel},
                               {engine.solution.Xel, scalar.solution.Xel}};
    for (std::size_t v = 0; v < std::size(pairs); ++v) {
        ASSERT_EQ(Bits(pairs[v][0]), Bits(pairs[v][1])) << where << " value " << v << ": " << pairs[v][0] << " vs "
                                                        << pairs[v][1];
    }
}

TEST(SweepEngine, GivesTheScalarPathsDoublesOnEveryInstructionSetAndThreadCount)
{
    // With no instruction set the loops below would run zero times and the test would pass without
    // comparing anything.
    ASSERT_FALSE(AvailableInstructionSets().empty());
    for (Design &run : Designs()) {
        // The scalar path works on a copy, so run.state is still as PrepareRun left it when the
        // engines are built from it.
        CalculationState scalar = run.state;
        std::vector<PointResult> expected;
        for (const double f : run.frequencies) {
            expected.push_back(EvaluateAt(scalar, run.fields, f));
        }
        for (const InstructionSet &set : AvailableInstructionSets()) {
            for (const int threads : {1, 3, 0}) {
                EngineOptions options;
                options.threads = threads;
                options.instructionSet = set.name;
                const SweepEngine engine(run.state, run.fields, options);
                // One call takes the whole list of frequencies; result i has to belong to
                // frequency i, whatever thread computed it.
                const std::vector<PointResult> got = engine.Evaluate(run.frequencies);
                ASSERT_EQ(got.size(), expected.size());
                for (std::size_t i = 0; i < got.size(); ++i) {
                    ExpectSameBits(got[i], expected[i],
                                   run.name + " " + set.name + " threads " + std::to_string(threads) + " point " +
                                       std::to_string(i));
                }
            }
        }
    }
}

// The scalar sweep as it always was, one point after the other: the reference for the tables.
void ScalarSweep(CalculationState &state, const FieldSet &fields, const FrequencyGrid &grid, ResultTables &tables,
                 ChartExtremes &extremes)
{
    // The extremes start afresh, then the points are taken in ascending order with entries
    // numbered from 1. An exception from SweepPoint leaves the loop at once, so the entries after
    // the failing one keep what the tables held before; the failure test below builds on that.
    extremes.Reset();
    for (int i = 1; i <= grid.count; ++i) {
        SweepPoint(state, fields, grid.FrequencyAt((i - 1) * grid.p), i, tables, extremes);
    }
}

void ExpectSameTables(const ResultTables &a, const ResultTables &b, const std::string &where)
{
    // Walks the columns by casting a counter, so the enumerators from Frequency to Xd have to be
    // consecutive.
    for (int column = ResultTables::Frequency; column <= ResultTables::Xd; ++column) {
        const auto c = static_cast<ResultTables::Column>(column);
        for (int i = 1; i <= a.Points(); ++i) {
            ASSERT_EQ(a.Text(c, i), b.Text(c, i)) << where << " column " << column << " entry " << i;
        }
    }
    // Rel and Xel are compared as doubles, bit by bit, because equal texts could hide a difference
    // beyond the displayed digits. The entry count comes from a alone, so b must hold at least as
    // many entries.
    for (int i = 1; i <= a.Points(); ++i) {
        ASSERT_EQ(Bits(a.ElectricalAt(i).Rel), Bits(b.ElectricalAt(i).Rel)) << where << " entry " << i;
        ASSERT_EQ(Bits(a.ElectricalAt(i).Xel), Bits(b.ElectricalAt(i).Xel)) << where << " entry " << i;
    }
}

TEST(SweepEngine, SweepFillsTheTablesAndLeavesTheStateAsTheScalarSweep)
{
    const FrequencyGrid grid;
    for (const FixtureDesign &d : testsupport::FixtureDesigns()) {
        CalculationState scalar = PrepareRun(d.fields, d.options, d.rules.hypCutoff);
        ResultTables expected(grid.count);
        ChartExtremes expectedExtremes;
        ScalarSweep(scalar, d.fields, grid, expected, expectedExtremes);
        for (const int threads : {1, 4}) {
            // A fresh state for each thread count: the sweep's effect on the state is itself
            // compared below, so nothing may be left over from the round before.
            CalculationState state = PrepareRun(d.fields, d.options, d.rules.hypCutoff);
            ResultTables tables(grid.count);
            ChartExtremes extremes;
            Sweep(state, d.fields, grid, tables, extremes, {}, threads);
            ExpectSameTables(tables, expected, d.name);
            EXPECT_EQ(extremes.maximum, expectedExtremes.maximum) << d.name;
            EXPECT_EQ(extremes.minimum, expectedExtremes.minimum) << d.name;
            // After the sweep the state must look as if the points had been run one after the
            // other, with the wave number and throat impedance of the last one, even when several
            // threads shared the work.
            EXPECT_EQ(Bits(state.frequency.k), Bits(scalar.frequency.k)) << d.name;
            EXPECT_EQ(Bits(state.throat.r), Bits(scalar.throat.r)) << d.name;
            EXPECT_EQ(Bits(state.throat.x), Bits(scalar.throat.x)) << d.name;
            EXPECT_EQ(state.horn.lastSegment, scalar.horn.lastSegment) << d.name;
            EXPECT_EQ(state.horn.Sm, scalar.horn.Sm) << d.name;
        }
    }
}

// A voice coil inductance so large that |Ze|² overflows from about 1 kHz on: the run fails in
// the middle of the grid, in a block that other threads have long passed.
TEST(SweepEngine, AFailingRunEndsWithTheScalarErrorAndTables)
{
    FieldSet fields = DefaultRecordFields();
    // A double ends near 1.8E308, so a square overflows once its root passes about 1.34E154. The
    // reactance of the coil grows with frequency, which places the failure inside the grid instead
    // of at its first point.
    fields.SetText(field::LE, RightAlign("2.13E153"));
    const FrequencyGrid grid;
    // Tables of a run that succeeds. Each failing run starts from a copy, so the entries past the
    // failing point hold known texts, and a block computed too far and written anyway would show
    // up as a difference.
    ResultTables before(grid.count);
    {
        CalculationState state = PrepareRun(DefaultRecordFields(), {}, 0);
        ChartExtremes extremes;
        Sweep(state, DefaultRecordFields(), grid, before, extremes, {}, 1);
    }
    // Runs a sweep that is expected to throw and hands back the error for comparison. If nothing
    // is thrown, the failure is recorded and a placeholder error returned, so that the lambda
    // still has a value to give.
    const auto failing = [&](auto sweep, ResultTables &tables, ChartExtremes &extremes, CalculationState &state) {
        try {
            sweep(state, tables, extremes);
        } catch (const CalculationError &error) {
            return error;
        }
        ADD_FAILURE() << "the run should fail";
        return CalculationError("none");
    };
    ResultTables expected = before;
    ChartExtremes expectedExtremes;
    CalculationState scalar = PrepareRun(fields, {}, 0);
    const CalculationError reference = failing(
        [&](CalculationState &s, ResultTables &t, ChartExtremes &e) { ScalarSweep(s, fields, grid, t, e); }, expected,
        expectedExtremes, scalar);
    // Guards the premise of the test: the failure has to fall well inside the grid, with good
    // points before it and unwritten ones after it.
    ASSERT_GT(reference.Frequency(), 500);
    ASSERT_LT(reference.Frequency(), 5000);

    for (const int threads : {1, 5, 0}) {
        ResultTables tables = before;
        ChartExtremes extremes;
        CalculationState state = PrepareRun(fields, {}, 0);
        int reports = 0;
        const CalculationError error = failing(
            [&](CalculationState &s, ResultTables &t, ChartExtremes &e) {
                // The counter is a plain int, so the test relies on the reports not being made by
                // two threads at the same time.
                Sweep(s, fields, grid, t, e, [&reports](double) { ++reports; }, threads);
            },
            tables, extremes, state);
        EXPECT_STREQ(error.what(), reference.what());
        EXPECT_EQ(error.Frequency(), reference.Frequency());
        // Covers all entries: those before the failure must be new, those after it must still be
        // the ones copied from the good run.
        ExpectSameTables(tables, expected, "threads " + std::to_string(threads));
        EXPECT_EQ(extremes.maximum, expectedExtremes.maximum);
        EXPECT_EQ(extremes.minimum, expectedExtremes.minimum);
        // Turns the failing frequency back into its number on the grid, which starts at 10 Hz and
        // has 161 points per decade. At 1000 Hz it would be log10(100) x 161 = 322 steps, hence
        // 323 reports. Rounding to 0 decimals removes the small error of the logarithm before the
        // text is read as an integer.
        EXPECT_EQ(reports, std::stoi(FormatFixed(std::log10(reference.Frequency() / 10) * 161, 0)) + 1)
            << "one report per point up to the failing one";
    }
}

// Several callers on their own threads share the pool: each gets its own results, whole.
TEST(SweepEngine, IsSafeToRunFromSeveralThreadsAtOnce)
{
    const std::vector<FixtureDesign> designs = testsupport::FixtureDesigns();
    const FrequencyGrid grid;
    std::vector<ResultTables> expected;
    for (const FixtureDesign &d : designs) {
        CalculationState state = PrepareRun(d.fields, d.options, d.rules.hypCutoff);
        ResultTables tables(grid.count);
        ChartExtremes extremes;
        Sweep(state, d.fields, grid, tables, extremes, {}, 1);
        expected.push_back(std::move(tables));
    }
    // Sized before the threads start, so that no element moves while callers hold references into
    // the vector.
    std::vector<ResultTables> got(designs.size(), ResultTables(grid.count));
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c) {
        // The index c is captured by value because the loop goes on changing it; the rest is
        // shared by reference and outlives the threads, which are joined below.
        callers.emplace_back([&, c] {
            // Each caller takes every fourth design from its own offset, caller 1 for example 1, 5
            // and 9, so no two callers write to the same tables.
            for (std::size_t i = static_cast<std::size_t>(c); i < designs.size(); i += 4) {
                CalculationState state = PrepareRun(designs[i].fields, designs[i].options, designs[i].rules.hypCutoff);
                ChartExtremes extremes;
                Sweep(state, designs[i].fields, grid, got[i], extremes, {}, 6);
            }
        });
    }
    // All callers have to be finished before their tables are read.
    for (std::thread &t : callers) {
        t.join();
    }
    for (std::size_t i = 0; i < designs.size(); ++i) {
        ExpectSameTables(got[i], expected[i], designs[i].name);
    }
}

}  // namespace
}  // namespace flarecal

namespace flarecal {
namespace {

// The numbers without the texts: every column of every fixture design reads as the tables'
// texts do, only the columns asked for are set, and a failing run fails at the same point.
TEST(SweepEngine, HeldNumbersAreWhatTheTextsReadBack)
{
    const FrequencyGrid grid;
    const std::vector<double> frequencies = grid.Frequencies();
    for (const FixtureDesign &d : testsupport::FixtureDesigns()) {
        CalculationState state = PrepareRun(d.fields, d.options, d.rules.hypCutoff);
        // Copied before Sweep gets hold of the state, so that SweepHeld starts from the same
        // prepared state as the sweep it is compared with.
        const CalculationState prepared = state;
        ResultTables tables(grid.count);
        ChartExtremes extremes;
        Sweep(state, d.fields, grid, tables, extremes, {}, 1);
        for (const int threads : {1, 3}) {
            const auto held = SweepHeld(prepared, d.fields, frequencies, kEveryColumn, threads);
            ASSERT_EQ(held.size(), frequencies.size());
            for (int i = 1; i <= grid.count; ++i) {
                for (int column = ResultTables::Frequency; column <= ResultTables::Xd; ++column) {
                    // Held rows count from 0 and table entries from 1, so row i - 1 belongs to
                    // entry i.
                    ASSERT_EQ(Bits(held[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(column)]),
                              Bits(tables.Value(static_cast<ResultTables::Column>(column), i)))
                        << d.name << " column " << column << " entry " << i;
                }
            }
        }
        // Asks for a single column. Row 7 is entry 8: its SPL must match the tables, while Xd, not
        // asked for, must stay 0.
        const auto spl = SweepHeld(prepared, d.fields, frequencies, ColumnBit(ResultTables::Spl), 1);
        EXPECT_EQ(spl[7][ResultTables::Spl], tables.Value(ResultTables::Spl, 8)) << d.name;
        EXPECT_EQ(spl[7][ResultTables::Xd], 0) << d.name;
    }

    FieldSet fields = DefaultRecordFields();
    fields.SetText(field::LE, RightAlign("2.13E153"));
    CalculationState state = PrepareRun(fields, {}, 0);
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    // Stays 0 if the sweep does not throw, which the assertion after the catch block then reports.
    double expected = 0;
    try {
        Sweep(state, fields, grid, tables, extremes, {}, 1);
    } catch (const CalculationError &error) {
        expected = error.Frequency();
    }
    ASSERT_GT(expected, 0);
    for (const int threads : {1, 0}) {
        try {
            SweepHeld(PrepareRun(fields, {}, 0), fields, frequencies, kEveryColumn, threads);
            // Reached only when SweepHeld returns normally; a non-fatal failure, so the other
            // thread count is still tried.
            ADD_FAILURE() << "the run should fail";
        } catch (const CalculationError &error) {
            EXPECT_EQ(error.Frequency(), expected);
        }
    }
}

}  // namespace
}  // namespace flarecal
