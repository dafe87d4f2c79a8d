#include "model/calculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "model/calculationfault.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/hypcutoff.h"
#include "records/record.h"

namespace flarecal {
namespace {

constexpr double pi = std::numbers::pi;

using Texts = std::vector<std::pair<int, std::string>>;

// The default record with some field texts and captions replaced.
FieldSet Design(const Texts &texts, const Texts &captions = {})
{
    FieldSet fields = DefaultRecordFields();
    for (const auto &[index, text] : texts) {
        fields.SetText(index, RightAlign(text));
    }
    for (const auto &[label, caption] : captions) {
        fields.SetCaption(label, caption);
    }
    return fields;
}

// Only segment 1 of the default record's horn, with its own areas, length and flare label.
FieldSet OneSegment(const std::string &flare, const std::string &S1, const std::string &S2, const std::string &L,
                    Texts more = {})
{
    Texts texts{{field::S1, S1}, {field::S2, S2}, {field::L12, L}, {field::S2b, "0.00"}, {field::S3, "0.00"},
                {field::L23, "0.00"}};
    texts.insert(texts.end(), more.begin(), more.end());
    return Design(texts, {{field::L12, flare}, {field::L23, "L23:"}});
}

CalculationState Prepared(const FieldSet &fields, std::string wavefront = "", double hypCutoff = 0)
{
    RunOptions options;
    options.wavefront = std::move(wavefront);
    return PrepareRun(fields, options, hypCutoff);
}

TEST(ParameterSet, ConvertsToCentimetreGramSecond)
{
    const ParameterSet p = LoadParameterSet(Design({{field::CMS, "1.00E-03"}, {field::BL, "10.00"},
                                                    {field::VRC, "2.00"}, {field::RMS, "3.00"}, {field::LE, "1.00"}}));
    EXPECT_DOUBLE_EQ(p.CMS, 1e-6);
    EXPECT_DOUBLE_EQ(p.BL, 1e7);
    EXPECT_DOUBLE_EQ(p.VRC, 2000);
    EXPECT_DOUBLE_EQ(p.RMS, 3000);
    EXPECT_DOUBLE_EQ(p.LE, 1e-3);
    EXPECT_EQ(p.c, 34400);
    EXPECT_EQ(p.rho, 0.001205);
}

TEST(ParameterSet, ReadsTheSolidAngleFromThreeCharacters)
{
    struct Case {
        const char *text;
        double ANG;
        bool infinite;
    };
    for (const Case c : {Case{"0.0 x Pi", 4, true}, Case{"0.5 x Pi", 0.5, false}, Case{"4.0 x Pi", 4, false},
                         Case{"2.0 x Pi", 2, false}}) {
        const FieldSet fields = Design({{field::ANG, c.text}});
        EXPECT_EQ(LoadParameterSet(fields).ANG, c.ANG) << c.text;
        EXPECT_EQ(InfiniteCase(fields), c.infinite) << c.text;
    }
}

TEST(DeriveRunValues, KeepsValuesWhoseConditionDoesNotHold)
{
    DerivedValues d;
    d.lt = 11;
    d.Sb = 22;
    d.Rl = 33;
    ParameterSet p = LoadParameterSet(Design({{field::ATC, "0.00"}, {field::LRC, "0.00"}}));
    DeriveRunValues(p, d);
    EXPECT_EQ(d.lt, 11);
    EXPECT_EQ(d.Sb, 22);
    EXPECT_EQ(d.Rl, 33);
    EXPECT_DOUBLE_EQ(d.VIN2, 2.83 * 2.83);

    p = LoadParameterSet(Design({{field::TAL, "0.00"}}));  // a chamber without lining
    DeriveRunValues(p, d);
    EXPECT_DOUBLE_EQ(d.lt, 3000 / 855.3);
    EXPECT_DOUBLE_EQ(d.Sb, 43000.0 / 20);
    EXPECT_EQ(d.Rl, 33);
}

TEST(SubSegmentTable, HyperbolicCountsAndWavefronts)
{
    struct Case {
        double L;
        int N;
    };
    for (const Case c : {Case{500, 611}, Case{50, 100}, Case{26837, 32767}}) {
        EXPECT_EQ(HyperbolicTable(100, 5000, c.L, 0.6, 34400, 2, true).N, c.N) << c.L;
    }
    EXPECT_THROW(HyperbolicTable(100, 5000, 26838, 0.6, 34400, 2, true), CalculationError);

    const SubSegmentTable plane = HyperbolicTable(100, 5000, 120, 0.6, 34400, 0.5, true);
    for (int i = 1; i <= plane.N; ++i) {
        ASSERT_NEAR(plane.D[static_cast<std::size_t>(i)], 120.0 / plane.N, 1e-12) << i;
    }
    EXPECT_NEAR(plane.A.back(), 2 * 5000 / 0.5, 1e-6);
    const SubSegmentTable isophase = HyperbolicTable(100, 5000, 120, 0.6, 34400, 0.5, false);
    EXPECT_GT(isophase.A.back(), plane.A.back() + 1);
    EXPECT_EQ(TractrixTable(100, 3000, 120, 34400, 2).N, 100);
}

TEST(SubSegmentTable, HyperbolicTableOfTheLastDesignIsNotReturnedForAnother)
{
    // Every input must tell designs apart: the table of the design before is kept for reuse.
    struct Inputs {
        double S1 = 100, S2 = 5000, L = 120, T = 0.6, c = 34400, ANG = 2;
        bool plane = true;
    };
    const auto table = [](const Inputs &in) { return HyperbolicTable(in.S1, in.S2, in.L, in.T, in.c, in.ANG, in.plane); };
    const auto same = [](const SubSegmentTable &a, const SubSegmentTable &b) {
        return a.N == b.N && a.A == b.A && a.D == b.D;
    };
    const Inputs base;
    const SubSegmentTable first = table(base);
    std::vector<Inputs> others(7, base);
    others[0].S1 = 101;
    others[1].S2 = 5001;
    others[2].L = 121;
    others[3].T = 0.7;
    others[4].c = 20000;  // the count of sub-segments
    others[5].ANG = 4;
    others[6].plane = false;
    for (std::size_t i = 0; i < others.size(); ++i) {
        EXPECT_FALSE(same(table(others[i]), first)) << i;
        EXPECT_TRUE(same(table(base), first)) << i;
    }
}

TEST(PrepareHorn, InfiniteHyperbolicHornIsNotLimitedByTheSubSegmentCount)
{
    // 300 m would need more sub-segments than a count can hold, but the infinite form uses none.
    const FieldSet fields =
        OneSegment("HYP:", "100.00", "5000.00", "30000.00", {{field::FLA, "0.60"}, {field::ANG, "0.0 x Pi"}});
    const double fc = HypCutoff(100, 5000, 30000, 0.6, 34400);
    CalculationState state = Prepared(fields, "", fc);
    EXPECT_EQ(state.horn.table.N, 0);
    const Impedance z = ThroatImpedance(state, fields, 400);
    const Impedance expected = InfiniteHyperbolic(0.6, fc, 400);
    EXPECT_EQ(z.r, expected.r);
    EXPECT_EQ(z.x, expected.x);
}

TEST(ThroatImpedance, DirectRadiatorIsThePistonOfTheScaledArea)
{
    const FieldSet fields = OneSegment("L12:", "855.30", "0.00", "0.00", {{field::ANG, "1.0 x Pi"}});
    CalculationState state = Prepared(fields);
    const Impedance z = ThroatImpedance(state, fields, 250);
    const Impedance piston = PistonRadiation(2 * 855.3 / 1.0, 2 * pi * 250 / 34400);
    EXPECT_EQ(z.r, piston.r);
    EXPECT_EQ(z.x, piston.x);
    EXPECT_EQ(state.horn.lastSegment, 4);
    EXPECT_EQ(state.horn.Sm, 855.3);
}

TEST(ThroatImpedance, InfiniteCaseReplacesOnlyTheLastSegment)
{
    const FieldSet fields = Design({{field::ANG, "0.0 x Pi"}});
    CalculationState state = Prepared(fields);
    const double f = 300, k = 2 * pi * f / 34400;
    const Impedance z = ThroatImpedance(state, fields, f);
    const Impedance expected = ConicalTransform(InfiniteExponential(300, 4500, 150, k), 150, 300, 20, k);
    EXPECT_EQ(z.r, expected.r);
    EXPECT_EQ(z.x, expected.x);
    EXPECT_EQ(state.horn.lastSegment, 8);
    EXPECT_EQ(state.horn.Sm, 4500);
}

TEST(ThroatImpedance, IgnoresTheDerivedFieldsAndTheComment)
{
    FieldSet fields = DefaultRecordFields();
    CalculationState state = Prepared(fields);
    const PointResult before = EvaluateAt(state, fields, 700);
    for (const int derived : {field::CIR, field::F12, field::F23, field::F34, field::F45}) {
        fields.SetText(derived, std::string(kInvalid));
    }
    fields.SetText(field::Comment, "anything");
    const PointResult after = EvaluateAt(state, fields, 700);
    EXPECT_EQ(after.throat.r, before.throat.r);
    EXPECT_EQ(after.solution.SPL, before.solution.SPL);
}

TEST(Sweep, FillsTheTablesAndExtremesFromTheHeldText)
{
    const FieldSet fields = DefaultRecordFields();
    CalculationState state = Prepared(fields);
    const FrequencyGrid grid;
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    std::vector<double> progress;
    Sweep(state, fields, grid, tables, extremes, [&](double percent) { progress.push_back(percent); });

    ASSERT_EQ(progress.size(), 532u);
    EXPECT_EQ(progress.front(), 0);
    EXPECT_NEAR(progress.back(), 7965 * 100.0 / 7972, 1e-12);
    EXPECT_EQ(tables.Text(ResultTables::Frequency, 1), "10.000000");
    EXPECT_EQ(tables.Text(ResultTables::Frequency, 532), "19867.199185");

    ChartExtremes expected;
    for (int i = 1; i <= grid.count; ++i) {
        expected.Update(ChartExtremes::Impedance, ValueOr(tables.Text(ResultTables::Ra, i), 0));
        expected.Update(ChartExtremes::Impedance, ValueOr(tables.Text(ResultTables::Xa, i), 0));
        expected.Update(ChartExtremes::Spl, ValueOr(tables.Text(ResultTables::Spl, i), 0));
        expected.Update(ChartExtremes::Ze, ValueOr(tables.Text(ResultTables::Ze, i), 0));
        expected.Update(ChartExtremes::Xd, ValueOr(tables.Text(ResultTables::Xd, i), 0));
    }
    EXPECT_EQ(extremes.maximum, expected.maximum);
    EXPECT_EQ(extremes.minimum, expected.minimum);
    // The state is left at the last point, ready for the sample to overwrite.
    EXPECT_EQ(FormatFixed(state.frequency.f, 6), "19867.199185");
}

// Every kind of undefined operation must stop the run with CalculationError where it arises;
// nothing the run stored may be inf or NaN, and the tables keep what the previous run left.
struct FaultCase {
    const char *name;
    FieldSet fields;
    std::string wavefront;
    const char *reason;  // part of the error's description
};

void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }

class CalculationFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CalculationFault, StopsTheRunWithoutLeakingInfOrNaN)
{
    const FrequencyGrid grid;
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    const FieldSet standard = DefaultRecordFields();
    CalculationState previous = Prepared(standard);
    Sweep(previous, standard, grid, tables, extremes);
    const ResultTables before = tables;

    const FaultCase &c = GetParam();
    try {
        CalculationState state = Prepared(c.fields, c.wavefront);
        Sweep(state, c.fields, grid, tables, extremes);
        ADD_FAILURE() << "no CalculationError";
    } catch (const CalculationError &e) {
        EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    for (int column = ResultTables::Frequency; column <= ResultTables::Xd; ++column) {
        for (int i = 1; i <= grid.count; ++i) {
            const auto col = static_cast<ResultTables::Column>(column);
            ASSERT_EQ(tables.Text(col, i), before.Text(col, i)) << column << " " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, CalculationFault,
    ::testing::Values(
        // a cone whose apex lies at infinity
        FaultCase{"ConicalEqualAreas", OneSegment("CON:", "300.00", "300.00", "20.00"), "", "division by zero"},
        // T = -1 leaves the flare equation without its square term
        FaultCase{"HyperbolicFlareMinusOne",
                  OneSegment("HYP:", "100.00", "5000.00", "120.00", {{field::FLA, "-1.00"}}), "Plane",
                  "division by zero"},
        // the mouth radius lies beyond the tractrix full mouth
        FaultCase{"TractrixBeyondFullMouth",
                  OneSegment("TRA:", "100.00", "7000.00", "50.00", {{field::F12, "120.00"}}), "", "square root"},
        // a contracting exponential segment below its cutoff
        FaultCase{"ContractingExponentialBelowCutoff", OneSegment("EXP:", "4500.00", "300.00", "150.00"), "",
                  "logarithm"},
        // SD² times the throat load exceeds the range of a double
        FaultCase{"DiaphragmAreaOverflow", Design({{field::SD, "1.00E+99"}}), "", "overflow"},
        // 270 m of horn needs more sub-segments than a 16-bit count holds
        FaultCase{"SubSegmentCountBeyond16Bits",
                  OneSegment("HYP:", "100.00", "5000.00", "27000.00", {{field::FLA, "0.60"}}), "Plane", "32767"},
        // a field that does not hold a number never enters the model as a silent zero
        FaultCase{"FieldNotANumber", Design({{field::VEL, std::string(kInvalid)}}), "", "not a number"}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

// The sweep keeps the electrical impedance's parts per point: their magnitude is the Ze column
// and at low frequencies the voice coil's resistance dominates.
TEST(Sweep, KeepsTheElectricalImpedanceParts)
{
    const FieldSet fields = DefaultRecordFields();
    CalculationState state = Prepared(fields);
    const FrequencyGrid grid;
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    Sweep(state, fields, grid, tables, extremes);
    for (int i = 1; i <= grid.count; ++i) {
        const auto [Rel, Xel] = tables.ElectricalAt(i);
        EXPECT_EQ(FormatFixed(std::hypot(Rel, Xel), 6), tables.Text(ResultTables::Ze, i)) << i;
        EXPECT_GT(Rel, 0) << i;
    }
}

// A point that fails names its operation and its frequency; errors outside a sweep name only
// the operation.
TEST(Sweep, FailureSaysWhatAndWhere)
{
    const FieldSet fields = Design({{field::VEL, "-344.00"}});
    CalculationState state = Prepared(fields);
    const FrequencyGrid grid;
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    try {
        Sweep(state, fields, grid, tables, extremes);
        FAIL() << "the sweep should fail";
    } catch (const CalculationError &error) {
        ASSERT_TRUE(error.HasFrequency());
        EXPECT_EQ(error.Details(), std::string(error.what()) + " at " + FormatFixed(error.Frequency(), 6) + " Hz");
        EXPECT_EQ(tables.Text(ResultTables::Frequency, 1), FormatFixed(error.Frequency(), 6));
    }
    EXPECT_EQ(CalculationError("division by zero").Details(), "division by zero");
}

// An infinite horn whose last segment is exponential, behind other segments, is purely reactive
// below that segment's cutoff. Round-off through the segments before it used to leave a
// resistance of some -1e-17 there, and the run failed on the logarithm of a negative power.
TEST(Sweep, InfiniteExponentialEndIsSilentBelowItsCutoffWhateverComesBefore)
{
    struct Shape {
        const char *first;  // flare label of segment 1
        const char *S1, *S2, *L1;
        const char *S3, *L2;  // segment 2: exponential from S2
    };
    for (const Shape c : {Shape{"EXP:", "150.00", "400.00", "40.00", "1600.00", "100.00"},
                          Shape{"CON:", "150.00", "400.00", "40.00", "1600.00", "100.00"},
                          Shape{"EXP:", "50.00", "300.00", "25.00", "5000.00", "180.00"},
                          Shape{"EXP:", "200.00", "200.00", "30.00", "3000.00", "120.00"}}) {
        const FieldSet fields = Design({{field::ANG, "0.0 x Pi"}, {field::S1, c.S1}, {field::S2, c.S2},
                                        {field::L12, c.L1}, {field::S2b, c.S2}, {field::S3, c.S3},
                                        {field::L23, c.L2}, {field::VTC, "0.00"}, {field::ATC, "0.00"}},
                                       {{field::L12, c.first}, {field::L23, "EXP:"}});
        const double m = std::log(std::stod(c.S3) / std::stod(c.S2)) / std::stod(c.L2);
        const double cutoff = m * 34400 / (4 * pi);
        CalculationState state = Prepared(fields);
        const FrequencyGrid grid;
        ResultTables tables(grid.count);
        ChartExtremes extremes;
        ASSERT_NO_THROW(Sweep(state, fields, grid, tables, extremes)) << c.first << " " << c.S1;
        int below = 0;
        for (int i = 1; i <= grid.count && tables.Value(ResultTables::Frequency, i) < cutoff; ++i, ++below) {
            EXPECT_EQ(tables.Text(ResultTables::Ra, i), "0.000000") << i;
            EXPECT_EQ(tables.Text(ResultTables::Spl, i), "-999.999900") << i;
            EXPECT_EQ(tables.Text(ResultTables::Xd, i), "0.000000") << i;
        }
        EXPECT_GT(below, 10) << c.first << " " << c.S1;
        EXPECT_GE(EvaluateAt(state, fields, cutoff / 2).throat.r, 0.0);
    }
}

}  // namespace
}  // namespace flarecal

namespace flarecal {
namespace {

// A division by zero names the fields the calculation divides by that hold 0; other faults, and
// a division by zero that no field explains, keep their own words.
TEST(FaultDetails, NamesTheFieldsThatHoldZero)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, const char *>> texts;
        CalculationError error;
        std::string details;
    };
    const Case cases[] = {
        {"Sd", {{field::SD, "    0.00"}}, CalculationError("division by zero", 10), "division by zero at 10.000000 Hz: SD is 0"},
        {"VelAndSd", {{field::VEL, "0"}, {field::SD, "0.00"}}, CalculationError("division by zero", 10),
         "division by zero at 10.000000 Hz: VEL and SD are 0"},
        {"DenCmsWithoutFrequency", {{field::DEN, "0"}, {field::CMS, "0"}, {field::SD, "0"}},
         CalculationError("division by zero"), "division by zero: DEN, SD and CMS are 0"},
        {"NoFieldExplainsIt", {}, CalculationError("division by zero", 20), "division by zero at 20.000000 Hz"},
        {"OtherFault", {{field::SD, "0"}}, CalculationError("square root of a negative number", 10),
         "square root of a negative number at 10.000000 Hz"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FieldSet fields = DefaultRecordFields();
        for (const auto &[index, text] : c.texts) {
            fields.SetText(index, text);
        }
        EXPECT_EQ(FaultDetails(c.error, fields), c.details);
    }
}

}  // namespace
}  // namespace flarecal
