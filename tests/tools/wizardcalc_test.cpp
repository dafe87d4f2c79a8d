/*
 * Table-driven tests run ComputeWizard on four horn families, each time with one field emptied as
 * the target. Input clears that field and adds the family's labels, and results are compared as
 * the two-decimal text that Shown gives. A WizardCase row pins either the shown result or the
 * exact failure text and field, so the rows also fix which check speaks first. A Segment row holds
 * a complete set of agreeing fields and is solved for each target in turn. Two plain tests at the
 * end cover a target index outside the family and a search over a huge interval.
 */
#include "tools/wizardcalc.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "model/fieldtext.h"

namespace flarecal {
namespace {

constexpr double kVel = 34400;  // cm/s, the default record's VEL
// As FLA this value selects the conical flare in the hyperbolic rows. It is also the upper limit
// quoted in the failures, so a FLA result of 99999.99 means conical and not overflow.
constexpr double kConicalLimit = 99999.99;

// Wizard labels without colons: conical and exponential segments are shown for segment 2 so that
// a failure naming the wrong field cannot pass for the right one.
std::array<std::string, 5> NamesOf(Family family)
{
    switch (family) {
    case Family::Conical:
        return {"S2", "S3", "L23", "FTA", "CIR"};
    case Family::Exponential:
        return {"S2", "S3", "L23", "F23", "CIR"};
    case Family::Hyperbolic:
        // FLA is a real input at index 4 here; in the other families the fifth label belongs to a
        // value that is only reported.
        return {"S1", "S2", "L12", "F12", "FLA"};
    case Family::Tractrix:
        // Leaves the switch for the return below, so every path returns a value.
        break;
    }
    return {"S1", "S2", "L12", "F12", "FTA"};
}

WizardInput Input(Family family, std::array<double, 5> values, int target, double ANG, double VEL)
{
    WizardInput input;
    input.values = values;
    // Must follow the copy: round-trip rows pass complete segments, and the expected answer would
    // otherwise sit in the input. The index is unchecked, so target must be 0 to 4.
    input.values[static_cast<std::size_t>(target)] = 0;  // the target field is empty
    input.names = NamesOf(family);
    input.target = target;
    input.ANG = ANG;
    input.VEL = VEL;
    return input;
}

// The text is padded to eight characters, which is why expected strings carry leading spaces.
// Differences that vanish at two decimals do not count.
std::string Shown(double value) { return FormatField(value, Pattern::Fixed2); }

struct WizardCase {
    const char *name;
    Family family;
    // In the order of NamesOf. A row with four numbers leaves the fifth at zero.
    std::array<double, 5> values;
    int target;
    // Decides which half of the test runs; a row with nullptr here must set failure.
    const char *result;              // the target as shown, or nullptr for a failure
    const char *resultOnly;          // CIR or FTA as shown, nullptr when the family has none
    const char *failure = nullptr;   // without the full stop the wizard adds
    // Index of the input at fault, never the target itself in these rows. Empty when the computed
    // result is out of range or indeterminate.
    std::optional<int> failureField = std::nullopt;
    double ANG = 0.5;
    double VEL = kVel;
};

// Rows print as their names in failure reports.
void PrintTo(const WizardCase &c, std::ostream *os) { *os << c.name; }

class WizardCaseTest : public ::testing::TestWithParam<WizardCase> {};

TEST_P(WizardCaseTest, ComputesOrFails)
{
    const WizardCase c = GetParam();
    const WizardResult got = ComputeWizard(c.family, Input(c.family, c.values, c.target, c.ANG, c.VEL));
    if (c.result != nullptr) {
        ASSERT_TRUE(got.ok) << got.failure;
        EXPECT_EQ(Shown(got.value), c.result);
        if (c.resultOnly != nullptr) {
            // Must stop the test here, since the next line dereferences the optional.
            ASSERT_TRUE(got.resultOnly.has_value());
            EXPECT_EQ(Shown(*got.resultOnly), c.resultOnly);
        } else {
            EXPECT_FALSE(got.resultOnly.has_value());
        }
    } else {
        ASSERT_FALSE(got.ok) << "computed " << got.value;
        EXPECT_EQ(got.failure, c.failure);
        EXPECT_EQ(got.failureField, c.failureField);
    }
}

constexpr Family CON = Family::Conical;
constexpr Family EXP = Family::Exponential;
constexpr Family HYP = Family::Hyperbolic;
constexpr Family TRA = Family::Tractrix;

INSTANTIATE_TEST_SUITE_P(
    Conical, WizardCaseTest,
    ::testing::Values(
        WizardCase{"Angle", CON, {150, 342.18, 20, 0}, 3, "   10.00", nullptr},
        WizardCase{"ThroatBelowLowest", CON, {0, 300, 20, 0}, 3, nullptr, nullptr,
                   "S2 cannot be less than 0.01", 0},
        WizardCase{"TargetSkippedInLowestCheck", CON, {0, 0, 20, 10}, 0, nullptr, nullptr,
                   "S3 cannot be less than 0.01", 1},
        WizardCase{"EqualAreasForLength", CON, {300, 300, 0, 10}, 2, nullptr, nullptr,
                   "S3 must be greater than S2", 1},
        WizardCase{"AngleOfNinetyDegrees", CON, {150, 0, 20, 90}, 1, nullptr, nullptr,
                   "FTA must be less than 90.00", 3},
        // tan(200 degrees) = tan(20 degrees): the slip would pass as a 20 degree cone.
        WizardCase{"AngleBeyondHalfTurn", CON, {150, 0, 20, 200}, 1, nullptr, nullptr,
                   "FTA must be less than 90.00", 3},
        WizardCase{"ThroatRadiusBelowZero", CON, {0, 300, 100, 45}, 0, nullptr, nullptr,
                   "Invalid result.  S2 cannot be less than 0.01"},
        WizardCase{"MouthAboveHighest", CON, {150, 0, 1000, 60}, 1, nullptr, nullptr,
                   "Invalid result.  S3 cannot be greater than 99999.99"},
        WizardCase{"AngleRoundingToZero", CON, {150, 150.01, 1000, 0}, 3, nullptr, nullptr,
                   "Invalid result.  FTA cannot be less than 0.01"}),
    [](const auto &info) { return std::string(info.param.name); });

// The cutoff is VEL x ln(S3/S2) / (4 pi L23): 34400 x 2.740 / 1885 = 50.00. CIR 0.99 matches a
// circle of eight times the mouth area, 683 cm round, over the wavelength 34400 / 50 = 688 cm. In
// ThroatOverflow the exponent is about 3.7 million, beyond a double, and the throat must still
// fail as too small. CircumferenceAboveHighest lowers VEL to 100 so that the mouth, about 53550 sq
// cm, stays within limits while CIR reaches about 116000.
INSTANTIATE_TEST_SUITE_P(
    Exponential, WizardCaseTest,
    ::testing::Values(
        WizardCase{"CutoffAndCircumference", EXP, {300, 4644.99, 150, 0}, 3, "   50.00", "    0.99"},
        WizardCase{"InfiniteHornHasNoCircumference", EXP, {300, 4644.99, 150, 0}, 3, "   50.00", "    0.00",
                   nullptr, std::nullopt, 0},
        WizardCase{"EqualAreasAreCylindrical", EXP, {300, 300, 150, 0}, 3, "    0.00", "    0.00"},
        WizardCase{"MouthBelowThroatCheckedFirst", EXP, {300, 200, 0, 0}, 3, nullptr, nullptr,
                   "S3 cannot be less than S2", 1},
        WizardCase{"LengthBelowLowest", EXP, {300, 4000, 0, 50}, 0, nullptr, nullptr,
                   "L23 cannot be less than 0.01", 2},
        WizardCase{"EqualAreasForLength", EXP, {300, 300, 0, 50}, 2, nullptr, nullptr,
                   "Invalid result.  L23 indeterminate"},
        WizardCase{"ZeroCutoffForLength", EXP, {300, 400, 0, 0}, 2, nullptr, nullptr,
                   "Invalid result.  L23 indeterminate"},
        WizardCase{"ThroatOverflow", EXP, {0, 4000, 99999.99, 99999.99}, 0, nullptr, nullptr,
                   "Invalid result.  S2 cannot be less than 0.01"},
        WizardCase{"MouthAboveHighest", EXP, {300, 0, 300, 300}, 1, nullptr, nullptr,
                   "Invalid result.  S3 cannot be greater than 99999.99"},
        WizardCase{"CircumferenceAboveHighest", EXP, {100, 0, 0.01, 5000}, 1, nullptr, nullptr,
                   "Invalid result.  CIR cannot be greater than 99999.99", std::nullopt, 0.5, 100}),
    [](const auto &info) { return std::string(info.param.name); });

// The area law is S2 = S1 x (cosh x + FLA sinh x)^2 with x = 2 pi F12 L12 / VEL; FLA 1 makes it
// exponential. In FlaBelowZero x is 3.29 and cosh x 13.4, while sqrt(200/50) is only 2, so FLA
// would be about -0.85. In FlaOverflow cosh x exceeds a double, and the upper limit must be
// reported. Zero cutoff leaves the law without a length scale, so those rows expect a fixed answer
// or a message, chosen by equal areas and by FLA.
INSTANTIATE_TEST_SUITE_P(
    Hyperbolic, WizardCaseTest,
    ::testing::Values(
        WizardCase{"CutoffOfExponentialFlare", HYP, {50, 447.57, 60, 0, 1}, 3, "  100.00", "    0.62"},
        WizardCase{"CutoffOfConicalLimit", HYP, {50, 200, 60, 0, kConicalLimit}, 3, "    0.00", "    0.00"},
        WizardCase{"FlaOfZeroCutoffIsConicalLimit", HYP, {50, 200, 60, 0, 0}, 4, "99999.99", "    0.00"},
        WizardCase{"FlaOfEqualAreasIsStraightTube", HYP, {50, 50, 60, 0, 0}, 4, "    1.00", "    0.00"},
        WizardCase{"StraightTubeMouth", HYP, {50, 0, 60, 0, 1}, 1, "   50.00", "    0.00"},
        WizardCase{"FlaBelowZero", HYP, {50, 200, 60, 300, 0}, 4, nullptr, nullptr,
                   "Invalid result.  FLA cannot be less than 0.00"},
        WizardCase{"FlaOverflow", HYP, {50, 200, 99999.99, 99999.99, 0}, 4, nullptr, nullptr,
                   "Invalid result.  FLA cannot be greater than 99999.99"},
        WizardCase{"FlaOfEqualAreasNeedsZeroCutoff", HYP, {50, 50, 60, 100, 0}, 4, nullptr, nullptr,
                   "F12 must equal zero if S2 equals S1", 3},
        WizardCase{"MouthBelowThroat", HYP, {50, 40, 0, 100, 1}, 2, nullptr, nullptr,
                   "S2 cannot be less than S1", 1},
        WizardCase{"ConicalLimitNeedsZeroCutoff", HYP, {50, 0, 60, 100, kConicalLimit}, 1, nullptr, nullptr,
                   "F12 must equal zero for conical flare", 3},
        WizardCase{"ThroatOfConicalLimit", HYP, {0, 200, 60, 0, kConicalLimit}, 0, nullptr, nullptr,
                   "S1 indeterminate for conical flare"},
        WizardCase{"MouthOfConicalLimit", HYP, {50, 0, 60, 0, kConicalLimit}, 1, nullptr, nullptr,
                   "S2 indeterminate for conical flare"},
        WizardCase{"ThroatOfZeroCutoffNeedsFlaOne", HYP, {0, 200, 60, 0, 0.5}, 0, nullptr, nullptr,
                   "FLA must equal one if F12 equals zero", 4},
        // The length checks, each row passing the ones before it.
        WizardCase{"LengthOfEqualAreasNeedsZeroCutoff", HYP, {50, 50, 0, 100, 0.5}, 2, nullptr, nullptr,
                   "F12 must equal zero if S2 equals S1", 3},
        WizardCase{"LengthOfEqualAreasNeedsFlaOne", HYP, {50, 50, 0, 0, 0.5}, 2, nullptr, nullptr,
                   "FLA must equal one if S2 equals S1", 4},
        WizardCase{"LengthOfStraightTube", HYP, {50, 50, 0, 0, 1}, 2, nullptr, nullptr,
                   "L12 indeterminate if S2 equals S1"},
        WizardCase{"LengthOfConicalLimit", HYP, {50, 200, 0, 0, kConicalLimit}, 2, nullptr, nullptr,
                   "L12 indeterminate for conical flare"},
        WizardCase{"LengthOfZeroCutoff", HYP, {50, 200, 0, 0, 1}, 2, nullptr, nullptr,
                   "L12 indeterminate if F12 equals zero"},
        WizardCase{"LengthOfZeroCutoffNeedsFlaOne", HYP, {50, 200, 0, 0, 0.5}, 2, nullptr, nullptr,
                   "FLA must equal one if F12 equals zero", 4},
        WizardCase{"CutoffOfEqualAreasNeedsFlaOne", HYP, {50, 50, 60, 0, 0.5}, 3, nullptr, nullptr,
                   "FLA must equal one if S2 equals S1", 4}),
    [](const auto &info) { return std::string(info.param.name); });

// The full mouth is (VEL/F12)^2 / (4 pi), and the sine of the mouth angle is the mouth radius over
// the full-mouth radius: 15.88 / 18.25 gives 60.46 degrees. At 1046.31 a plain arcsine would show
// 89.82, so FullMouthHasRightAngle pins that the cut full mouth counts as full. Upper limits are
// cut and lower ones rounded up, which keeps the quoted figure itself attainable. In
// SearchedThroatMeetsMouth the areas differ by about 0.00002 sq cm and show alike, so the search
// result is refused.
INSTANTIATE_TEST_SUITE_P(
    Tractrix, WizardCaseTest,
    ::testing::Values(
        WizardCase{"LengthAndMouthAngle", TRA, {50, 792, 0, 300}, 2, "   21.51", "   60.46"},
        WizardCase{"SearchedMouthAndItsAngle", TRA, {50, 0, 21.51, 300}, 1, "  792.00", "   60.46"},
        WizardCase{"SearchedCutoffAndMouthAngle", TRA, {50, 792, 21.51, 0}, 3, "  300.00", "   60.46"},
        // F12 300 gives a full mouth of 1046.3199... sq cm, cut to 1046.31.
        WizardCase{"FullMouthHasRightAngle", TRA, {50, 1046.31, 0, 300}, 2, "   22.37", "   90.00"},
        WizardCase{"MouthBeyondFullMouth", TRA, {0, 1046.32, 21.51, 300}, 0, nullptr, nullptr,
                   "S2 cannot be greater than tractrix full mouth of 1046.31 sq cm for given F12", 1},
        WizardCase{"ThroatBeyondFullMouth", TRA, {1046.32, 0, 10, 300}, 1, nullptr, nullptr,
                   "S1 cannot be greater than tractrix full mouth of 1046.31 sq cm for given F12", 0},
        WizardCase{"ThroatBeyondFullMouthForLength", TRA, {1046.32, 2000, 0, 300}, 2, nullptr, nullptr,
                   "S1 cannot be greater than tractrix full mouth of 1046.31 sq cm for given F12", 0},
        WizardCase{"MouthBeyondFullMouthForLength", TRA, {50, 1046.32, 0, 300}, 2, nullptr, nullptr,
                   "S2 cannot be greater than tractrix full mouth of 1046.31 sq cm for given F12", 1},
        WizardCase{"EqualAreas", TRA, {50, 50, 0, 300}, 2, nullptr, nullptr, "S2 must be greater than S1", 1},
        WizardCase{"CutoffBelowLowest", TRA, {50, 0, 10, 0}, 1, nullptr, nullptr,
                   "F12 cannot be less than 0.01", 3},
        // The horn up to its full mouth is 22.368... cm long: named cut, not rounded.
        WizardCase{"LengthBeyondFullMouth", TRA, {50, 0, 22.37, 300}, 1, nullptr, nullptr,
                   "L12 cannot be greater than 22.36 cm for given F12", 2},
        // The full-mouth horn from 50 to 792 sq cm is 17.311... cm long: named rounded up.
        WizardCase{"LengthBelowShortest", TRA, {50, 792, 17.31, 0}, 3, nullptr, nullptr,
                   "L12 cannot be less than 17.32 cm for given S1 and S2", 2},
        // Regression: 100 x 66.82 is 6681.999... in binary; cutting that dropped the mouth to
        // 66.81 sq cm and let an impossible 0.23 cm pass (the true shortest is 0.23005 cm).
        WizardCase{"ShortestUsesMouthAsTyped", TRA, {50, 66.82, 0.23, 0}, 3, nullptr, nullptr,
                   "L12 cannot be less than 0.24 cm for given S1 and S2", 2},
        WizardCase{"SearchedThroatMeetsMouth", TRA, {0, 0.02, 0.01, 300}, 0, nullptr, nullptr,
                   "S1 must be less than S2", 1},
        WizardCase{"SearchedMouthMeetsThroat", TRA, {0.01, 0, 0.01, 300}, 1, nullptr, nullptr,
                   "S2 must be greater than S1", 0},
        WizardCase{"SearchedThroatBelowLowest", TRA, {0, 792, 500, 300}, 0, nullptr, nullptr,
                   "Invalid result.  S1 cannot be less than 0.01"}),
    [](const auto &info) { return std::string(info.param.name); });

// A segment whose two-decimal fields agree with each other: computing any one of them from the
// others must give back the text it shows. Each was checked against the forward area laws.
struct Segment {
    const char *name;
    Family family;
    std::array<double, 5> values;
};

void PrintTo(const Segment &s, std::ostream *os) { *os << s.name; }

class RoundTripTest : public ::testing::TestWithParam<Segment> {};

TEST_P(RoundTripTest, EveryTargetGivesBackItsField)
{
    const Segment s = GetParam();
    // Index 4 can be solved for only in the hyperbolic family.
    const int last = s.family == Family::Hyperbolic ? 4 : 3;
    for (int target = 0; target <= last; ++target) {
        // All targets of a segment share one test name, so the trace tells which one failed.
        SCOPED_TRACE("target " + std::to_string(target));
        const WizardResult got = ComputeWizard(s.family, Input(s.family, s.values, target, 0.5, kVel));
        ASSERT_TRUE(got.ok) << got.failure;
        EXPECT_EQ(Shown(got.value), Shown(s.values[static_cast<std::size_t>(target)]));
    }
}

// Values are given to two decimals, so a new row needs fields that survive rounding for every
// target, not just the forward one. Check for HyperbolicCatenoidal: x = 2 pi x 100 x 60 / 34400 =
// 1.096, cosh x = 1.663, and 50 x 1.663^2 = 138.29. The hyperbolic rows take FLA at zero, between
// zero and one, at one and above one.
INSTANTIATE_TEST_SUITE_P(
    Segments, RoundTripTest,
    ::testing::Values(
        Segment{"ConicalShort", CON, {150, 342.18, 20, 10}},
        Segment{"ConicalLong", CON, {20, 2700.35, 100, 15}},
        Segment{"ConicalWide", CON, {5, 1084.77, 30, 30}},
        Segment{"ConicalSteep", CON, {232.96, 17924.60, 82.35, 39.10}},
        Segment{"ExponentialMidrange", EXP, {50, 929.3, 40, 200}},
        Segment{"ExponentialBass", EXP, {300, 4644.99, 150, 50}},
        Segment{"ExponentialSmallThroat", EXP, {10, 154.83, 25, 300}},
        Segment{"ExponentialLong", EXP, {391.36, 8662.16, 281.20, 30.15}},
        Segment{"HyperbolicExponential", HYP, {50, 447.57, 60, 100, 1}},
        Segment{"HyperbolicCatenoidal", HYP, {50, 138.29, 60, 100, 0}},
        Segment{"HyperbolicCosh", HYP, {30, 186.25, 80, 80, 0.5}},
        Segment{"HyperbolicSinh", HYP, {100, 3191.73, 40, 150, 3}},
        Segment{"HyperbolicNearCatenoidal", HYP, {201.83, 3335.16, 41.88, 261.88, 0.08}},
        Segment{"TractrixMidrange", TRA, {50, 792, 21.51, 300}},
        Segment{"TractrixSmallThroat", TRA, {20, 537, 34.05, 250}},
        Segment{"TractrixBass", TRA, {100, 3167, 73.07, 120}},
        Segment{"TractrixTiny", TRA, {10, 489, 29.76, 330}},
        Segment{"TractrixLarge", TRA, {300, 15033, 164.54, 60}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ComputeWizard, RejectsTargetOutsideFamily)
{
    // Built with a valid target and changed afterwards, so that only ComputeWizard judges the
    // index.
    WizardInput input = Input(Family::Conical, {150, 300, 20, 0}, 3, 0.5, kVel);
    input.target = 4;  // conical segments have no field 4
    EXPECT_THROW(ComputeWizard(Family::Conical, input), std::out_of_range);
    EXPECT_NO_THROW(ComputeWizard(Family::Hyperbolic, input));
}

// Far from zero, neighbouring doubles lie further apart than the search tolerance; the search
// must still end. Here the full mouth is about 9.4e11 sq cm and the length beyond the field limits.
TEST(ComputeWizard, TractrixSearchEndsOnHugeInterval)
{
    // The length has to stay just under that of the full-mouth horn, about 8.64e6 cm here; a
    // longer one would be refused before any search began.
    const WizardInput input = Input(Family::Tractrix, {0.01, 0, 8.5e6, 0.01}, 1, 0.5, kVel);
    const WizardResult got = ComputeWizard(Family::Tractrix, input);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.failure, "Invalid result.  S2 cannot be greater than 99999.99");
}

}  // namespace
}  // namespace flarecal
