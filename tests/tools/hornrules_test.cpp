/*
 * Runs the horn parameter rules over hand-built record fields and checks what they leave behind: a
 * three-part message, the permission to calculate, and the derived texts and captions. Design
 * builds the input field set, RunHornRules rewrites it together with a RuleState, and the
 * parameterized tests compare both with the expectations of a RuleCase or FaultCase. Three suites
 * cover the conical/exponential, hyperbolic and tractrix branches, and a fourth covers input that
 * makes a run end in a fault. Two tests call CheckConExp or CheckHyperbolic directly to read state
 * that the messages do not show. The last test feeds random texts and labels through the whole run
 * and checks only general rules.
 */
#include "tools/hornrules.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/fieldtext.h"
#include "model/hypcutoff.h"
#include "records/record.h"

namespace flarecal {
namespace {

using Texts = std::vector<std::pair<int, std::string>>;
using Labels = std::array<const char *, 4>;

// Captions of the four length fields while no flare is chosen. A case picks a flare by putting
// CON:, EXP:, HYP: or TRA: in place of one of them, so the caption is an input to the rules and
// not just display text.
constexpr Labels kPlain = {"L12:", "L23:", "L34:", "L45:"};
// Serves both as the text of an unused parameter and as the expected text of a derived value of
// zero. Field texts are compared character by character, so the four leading blanks matter.
const std::string kZero = "    0.00";
// A std::string copy of the marker for a value that could not be derived. Cases use it as an
// expected result, and also as an input, since a record can still hold the marker from an earlier
// run.
const std::string kBad(kInvalid);

// Formats case inputs with two decimals, the precision of the derived texts that the cases expect.
// Inputs finer than 0.01 would be rounded here before the rules read them.
std::string F2(double value) { return FormatField(value, Pattern::Fixed2); }

// The default driver and chambers (SD 855.30, VRC 43, LRC 20, ANG 0.5, VEL 34400) with an
// empty horn, then the flare labels and texts of a case.
FieldSet Design(const Labels &labels, const Texts &texts)
{
    // Starting from the complete default record keeps the driver and chamber fields filled, so a
    // case only has to name what it changes.
    FieldSet fields = DefaultRecordFields();
    // Clears the derived value at CIR and the four horn segments behind it. Each segment takes
    // four fields: throat area, mouth area, length and cutoff, so segment 1 is 4 to 7 and segment
    // 2 is 8 to 11. The mouth of one segment is entered again as the throat of the next, which is
    // why S2 appears in both 5 and 8.
    for (int i = field::CIR; i <= field::F45; ++i) {
        fields.SetText(i, kZero);
    }
    // Maps segment number to length field: k = 0, 1, 2, 3 gives 6, 10, 14, 18.
    for (int k = 0; k < 4; ++k) {
        fields.SetCaption(4 * k + 6, labels[static_cast<std::size_t>(k)]);
    }
    // Has to come after the zeroing loop, or the horn values of the case would be wiped. An index
    // outside the horn range, such as 0, 20, 28 or 31, replaces a default of the record instead.
    for (const auto &[index, text] : texts) {
        fields.SetText(index, text);
    }
    return fields;
}

// One input with the complete message expected from it. Empty heading, expression and note mean
// that the run must post nothing. Fields missing from shown are not checked, so a case lists just
// the derived values that it is about.
struct RuleCase {
    const char *name;
    Labels labels;
    Texts texts;
    std::string heading;
    std::string expression;
    std::string note;
    bool enabled;
    Texts shown;  // field texts after the run
    // The field behind this caption holds a mouth circumference in wavelengths or, when the horn
    // ends in a conical segment or is a tractrix, a flare tangent angle, captioned FTA:. A conical
    // segment followed by an exponential one therefore keeps CIR:.
    const char *cir = "CIR:";  // caption of label 3 after the run
};

// Found by googletest through argument-dependent lookup, so it must stay in the namespace of
// RuleCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RuleCase &c, std::ostream *os) { *os << c.name; }

class HornRulesTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(HornRulesTest, PostsMessageAndDerivedFields)
{
    const RuleCase &c = GetParam();
    FieldSet fields = Design(c.labels, c.texts);
    RuleState state;
    // A leftover heading shows whether a run without a message clears the old one. Sound designs
    // expect an empty heading, so they would fail if the text survived.
    state.heading = "stale";
    state.calculateEnabled = !c.enabled;  // the run must decide either way
    // Done also covers designs that are rejected with an ERROR: message. The assertion stops here
    // on a fault, because the message and permission have no expected values then.
    ASSERT_EQ(RunHornRules(fields, state), RuleOutcome::Done);
    EXPECT_EQ(state.heading, c.heading);
    EXPECT_EQ(state.expression, c.expression);
    EXPECT_EQ(state.note, c.note);
    EXPECT_EQ(state.calculateEnabled, c.enabled);
    EXPECT_FALSE(state.ruleFault);
    // Derived texts are checked even for rejected designs, as the rules write zero, the invalid
    // marker or a real value depending on how far the derivation got.
    for (const auto &[index, text] : c.shown) {
        EXPECT_EQ(fields.Text(index), text) << "field " << index;
    }
    EXPECT_EQ(fields.Caption(field::CIR), c.cir);
    // A hyperbolic horn has a single segment and uses the cutoff field of segment 2 for its flare
    // parameter, hence the other caption. The std::string makes this a comparison of characters;
    // two const char pointers would be compared by address.
    EXPECT_EQ(fields.Caption(field::F23), c.labels[0] == std::string("HYP:") ? "FLA:" : "F23:");
}

// A two-segment horn: segment 1 conical, segment 2 exponential. Only the second has a cutoff
// frequency, so F12 stays zero while F23 is derived.
const Labels kConExp = {"CON:", "EXP:", "L34:", "L45:"};
// With both segments exponential, the mouth of segment 1 also gets a circumference test of its
// own, which is what the caution cases rely on.
const Labels kExpExp = {"EXP:", "EXP:", "L34:", "L45:"};
const Labels kExp = {"EXP:", "L23:", "L34:", "L45:"};
const Labels kCon = {"CON:", "L23:", "L34:", "L45:"};
// The hyperbolic and tractrix labels stand in the first place only. Such a horn is one segment,
// and the label selects a different set of rules for the whole run.
const Labels kHyp = {"HYP:", "L23:", "L34:", "L45:"};
const Labels kTra = {"TRA:", "L23:", "L34:", "L45:"};

// An exponential cutoff is VEL x ln(mouth / throat) / (4 x Pi x length). From 300 to 4500 over 150
// cm this is 34400 x 2.708 / 1885 = 49.42. The last mouth is then enlarged by 4 / ANG, here 4 /
// 0.5 = 8, before its circumference is taken: a circle of 8 x 4500 = 36000 sq cm measures 672.6 cm
// around, and 672.6 x 49.42 / 34400 = 0.97. For a conical end the value is an angle instead: radii
// 6.91 and 9.77 over 20 cm give atan(2.86 / 20) = 8.14 degrees.
INSTANTIATE_TEST_SUITE_P(
    ConicalExponential, HornRulesTest,
    ::testing::Values(
        RuleCase{"DefaultRecord", kConExp,
                 {{4, F2(150)}, {5, F2(300)}, {6, F2(20)}, {8, F2(300)}, {9, F2(4500)}, {10, F2(150)}},
                 "", "", "", true,
                 {{field::F12, kZero}, {field::F23, "   49.42"}, {field::CIR, "    0.97"}}},
        RuleCase{"AllZero", kPlain, {}, "ERROR:", "S1 = 0.00", " No horn segment parameters specified", false,
                 {{field::CIR, kZero}}},
        RuleCase{"DirectRadiatorHalfSpace", kPlain, {{0, "2.0 x Pi"}, {4, F2(855.3)}}, "", "", "", true, {}},
        RuleCase{"DirectRadiatorHalfSpaceNeedsNoBox", kPlain, {{0, "2.0 x Pi"}, {4, F2(855.3)}, {28, kZero}}, "", "",
                 "", true, {}},
        RuleCase{"DirectRadiatorFreeSpaceWithoutBox", kPlain, {{0, "4.0 x Pi"}, {4, F2(855.3)}, {28, kZero}},
                 "ERROR:", "VRC = 0.00",
                 " VRC cannot equal zero for direct radiator having solid radiation angle of 4.0 x Pi steradians",
                 false, {}},
        RuleCase{"DirectRadiatorQuarterSpaceWithoutDepth", kPlain, {{0, "1.0 x Pi"}, {4, F2(855.3)}, {31, kZero}},
                 "ERROR:", "LRC = 0.00",
                 " LRC cannot equal zero for direct radiator having solid radiation angle of 1.0 x Pi steradians",
                 false, {}},
        RuleCase{"DirectRadiatorPistonSmallerThanDiaphragm", kPlain, {{0, "2.0 x Pi"}, {4, F2(800)}}, "ERROR:",
                 "S1 < SD", " S1 should equal SD for direct radiator", false, {}},
        RuleCase{"DirectRadiatorPistonTestedBeforeBox", kPlain, {{4, F2(900)}, {28, kZero}}, "ERROR:", "S1 > SD",
                 " S1 should equal SD for direct radiator", false, {}},
        RuleCase{"DirectRadiatorInfinite", kPlain, {{0, "0.0 x Pi"}, {4, F2(855.3)}}, "ERROR:", "ANG = 0.0",
                 " Infinite case not applicable to direct radiator", false, {}},
        RuleCase{"GapNamesMouthOfSegmentOne", kConExp,
                 {{4, F2(150)}, {6, F2(20)}, {8, F2(300)}, {9, F2(4500)}, {10, F2(150)}}, "ERROR:", "S2 = 0.00",
                 " Horn segment 1 mouth area S2 not specified"
                 "  (Note - unused horn segments must have all parameter values set to zero)",
                 false, {{field::F23, "   49.42"}, {field::CIR, kZero}}},
        RuleCase{"GapNamesMouthOfSegmentTwo", {"CON:", "EXP:", "EXP:", "L45:"},
                 {{4, F2(150)}, {5, F2(300)}, {6, F2(20)}, {8, F2(300)}, {10, F2(150)}, {12, F2(4500)},
                  {13, F2(9000)}, {14, F2(50)}},
                 "ERROR:", "S3 = 0.00",
                 " Horn segment 2 mouth area S3 not specified"
                 "  (Note - unused horn segments must have all parameter values set to zero)",
                 false, {{field::F23, kZero}, {field::F34, "   37.95"}, {field::CIR, kZero}}},
        RuleCase{"GapInLengthNamedByFlareLabel", kExpExp,
                 {{4, F2(150)}, {5, F2(300)}, {8, F2(300)}, {9, F2(4500)}, {10, F2(150)}}, "ERROR:", "EXP = 0.00",
                 " Horn segment 1 axial length EXP not specified"
                 "  (Note - unused horn segments must have all parameter values set to zero)",
                 false, {{field::F12, kZero}}},
        RuleCase{"ConicalEqualAreas", kCon, {{4, F2(300)}, {5, F2(300)}, {6, F2(20)}}, "ERROR:", "S2 = S1 for CON",
                 " Horn segment 1 mouth area S2 must be greater than throat area S1 for conical flare", false,
                 {{field::F12, kBad}, {field::CIR, kZero}}, "FTA:"},
        RuleCase{"ConicalMouthSmaller", kCon, {{4, F2(300)}, {5, F2(150)}, {6, F2(20)}}, "ERROR:", "S2 < S1",
                 " Horn segment 1 mouth area S2 must be greater than throat area S1", false, {{field::F12, kBad}},
                 "FTA:"},
        RuleCase{"ConicalFlareTangentAngle", kCon, {{4, F2(150)}, {5, F2(300)}, {6, F2(20)}}, "", "", "", true,
                 {{field::F12, kZero}, {field::CIR, "    8.14"}}, "FTA:"},
        RuleCase{"ExponentialMouthSmaller", kExp, {{4, F2(300)}, {5, F2(150)}, {6, F2(20)}}, "ERROR:", "S2 < S1",
                 " Horn segment 1 mouth area S2 cannot be less than throat area S1", false, {{field::F12, kBad}}},
        RuleCase{"ExponentialEqualAreasIsCylinder", kExp, {{4, F2(300)}, {5, F2(300)}, {6, F2(20)}}, "", "", "", true,
                 {{field::F12, kZero}, {field::CIR, kZero}}},
        // 99999.9915 Hz shows as 99999.99, the limit itself.
        RuleCase{"CutoffShownAsLimitIsAccepted", kExp, {{1, F2(54575.05)}, {4, F2(1)}, {5, F2(99999.99)}, {6, F2(0.5)}},
                 "", "", "", true, {{field::F12, "99999.99"}, {field::CIR, " 5809.73"}}},
        RuleCase{"CutoffAboveLimit", kExp, {{1, F2(54575.06)}, {4, F2(1)}, {5, F2(99999.99)}, {6, F2(0.5)}}, "ERROR:",
                 "F12 > 99999.99", " Horn segment 1 exponential flare cutoff frequency cannot be greater than 99999.99 Hz",
                 false, {{field::F12, kBad}, {field::CIR, kZero}}},
        // 1.0046 wavelengths round to 1.00, which is not more than one.
        RuleCase{"MouthCircumferenceOfOneWavelength", kExpExp,
                 {{4, F2(100)}, {5, F2(400)}, {6, F2(22.02)}, {8, F2(400)}, {9, F2(1600)}, {10, F2(100)}}, "", "", "",
                 true, {{field::F12, "  172.34"}, {field::F23, "   37.95"}, {field::CIR, "    0.44"}}},
        RuleCase{"MouthCircumferenceCaution", kExpExp,
                 {{4, F2(100)}, {5, F2(400)}, {6, F2(21.8)}, {8, F2(400)}, {9, F2(1600)}, {10, F2(100)}}, "CAUTION:",
                 "CIR > 1 for S2",
                 " Horn segment 1 mouth circumference in exponential flare cutoff frequency wavelengths = 1.01", true,
                 {{field::F12, "  174.08"}}},
        RuleCase{"InfiniteNoteReplacesCaution", kExpExp,
                 {{0, "0.0 x Pi"}, {4, F2(100)}, {5, F2(400)}, {6, F2(5)}, {8, F2(400)}, {9, F2(1600)}, {10, F2(100)}},
                 "NOTE:", "Infinite horn", " Horn segment 2 has infinite axial length", true,
                 {{field::F12, "  758.99"}, {field::CIR, kZero}}},
        RuleCase{"MouthCircumferenceAboveLimit", kExp,
                 {{1, F2(1)}, {4, F2(0.01)}, {5, F2(99999.99)}, {6, F2(0.01)}}, "ERROR:", "CIR > 99999.99",
                 " CIR mouth circumference in exponential flare cutoff frequency wavelengths cannot be greater than "
                 "99999.99",
                 false, {{field::F12, "  128.26"}, {field::CIR, kBad}}},
        RuleCase{"TwoFaultySegmentsShowTheFirst", {"CON:", "EXP:", "L34:", "L45:"},
                 {{4, F2(300)}, {5, F2(300)}, {6, F2(20)}, {8, F2(300)}, {9, F2(150)}, {10, F2(50)}}, "ERROR:",
                 "S2 = S1 for CON",
                 " Horn segment 1 mouth area S2 must be greater than throat area S1 for conical flare", false,
                 {{field::F12, kBad}, {field::F23, kBad}, {field::CIR, kZero}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Field 11 is the flare parameter FLA here, an input, and F12 is derived. The area grows as S1 x
// (cosh u + FLA x sinh u) squared, with u proportional to the distance from the throat. For 100 to
// 1000 sq cm and FLA 0.5 the bracket must reach sqrt(10) = 3.162, so u = 1.4197 at the mouth and
// F12 = 34400 x 1.4197 / (2 x Pi x 50) = 155.45. FLA 0 gives u = 1.818 and 199.12. ThroatMissing
// starts with 12.00 in F12 to show that an old cutoff is replaced by zero.
INSTANTIATE_TEST_SUITE_P(
    Hyperbolic, HornRulesTest,
    ::testing::Values(
        RuleCase{"ThroatMissing", kHyp, {{5, F2(1000)}, {6, F2(50)}, {11, F2(0.5)}, {7, F2(12)}}, "ERROR:", "S1 = 0.00",
                 " Hyperbolic-exponential horn throat area S1 not specified", false,
                 {{field::F12, kZero}, {field::CIR, kZero}}},
        RuleCase{"LengthMissing", kHyp, {{4, F2(100)}, {5, F2(1000)}, {11, F2(0.5)}}, "ERROR:", "HYP = 0.00",
                 " Hyperbolic-exponential horn axial length L12 not specified", false, {}},
        RuleCase{"MouthSmaller", kHyp, {{4, F2(1000)}, {5, F2(100)}, {6, F2(50)}, {11, F2(0.5)}}, "ERROR:", "S2 < S1",
                 " Hyperbolic-exponential horn mouth area S2 cannot be less than throat area S1", false,
                 {{field::F12, kBad}, {field::CIR, kZero}}},
        RuleCase{"StraightTube", kHyp, {{4, F2(500)}, {5, F2(500)}, {6, F2(50)}, {11, F2(0.5)}}, "NOTE:",
                 "Cylindrical horn", " Cylindrical zero flare hyperbolic-exponential horn  F12 = 0.00", true,
                 {{field::FLA, "    1.00"}, {field::F12, kZero}, {field::CIR, kZero}}},
        RuleCase{"Catenoidal", kHyp, {{4, F2(100)}, {5, F2(1000)}, {6, F2(50)}, {11, F2(0)}}, "NOTE:",
                 "Catenoidal horn", " Catenoidal flare hyperbolic-exponential horn  FLA = 0.00", true,
                 {{field::F12, "  199.12"}, {field::CIR, "    1.84"}}},
        RuleCase{"Exponential", kHyp, {{4, F2(100)}, {5, F2(1000)}, {6, F2(50)}, {11, F2(1)}}, "NOTE:",
                 "Exponential horn", " Exponential flare hyperbolic-exponential horn  FLA = 1.00", true,
                 {{field::F12, "  126.06"}, {field::CIR, "    1.16"}}},
        RuleCase{"ConicalLimit", kHyp, {{4, F2(100)}, {5, F2(1000)}, {6, F2(50)}, {11, F2(99999.99)}}, "NOTE:",
                 "Conical horn", " Conical flare hyperbolic-exponential horn  FLA = 99999.99  (Infinity)", true,
                 {{field::F12, kZero}, {field::CIR, kZero}}},
        RuleCase{"HyperbolicCosine", kHyp, {{4, F2(100)}, {5, F2(1000)}, {6, F2(50)}, {11, F2(0.5)}}, "NOTE:",
                 "Cosh horn  FLA < 1", " Hyperbolic cosine horn  FLA = 0.50", true,
                 {{field::F12, "  155.45"}, {field::CIR, "    1.43"}}},
        RuleCase{"HyperbolicSine", kHyp, {{4, F2(100)}, {5, F2(1000)}, {6, F2(50)}, {11, F2(2)}}, "NOTE:",
                 "Sinh horn  FLA > 1", " Hyperbolic sine horn  FLA = 2.00", true,
                 {{field::F12, "   89.08"}, {field::CIR, "    0.82"}}},
        RuleCase{"InfiniteHasNoMouthValue", kHyp,
                 {{0, "0.0 x Pi"}, {4, F2(100)}, {5, F2(1000)}, {6, F2(50)}, {11, F2(0.5)}}, "NOTE:",
                 "Cosh horn  FLA < 1", " Hyperbolic cosine horn  FLA = 0.50", true,
                 {{field::F12, "  155.45"}, {field::CIR, kZero}}},
        RuleCase{"CutoffAboveLimit", kHyp, {{4, F2(1)}, {5, F2(99999.99)}, {6, F2(0.01)}, {11, F2(1)}}, "ERROR:",
                 "F12 > 99999.99",
                 " Hyperbolic-exponential horn flare cutoff frequency cannot be greater than 99999.99 Hz", false,
                 {{field::F12, kBad}, {field::CIR, kZero}}},
        RuleCase{"MouthCircumferenceAboveLimit", kHyp,
                 {{1, F2(0.01)}, {4, F2(0.01)}, {5, F2(99999.99)}, {6, F2(0.01)}, {11, F2(1)}}, "ERROR:",
                 "CIR > 99999.99",
                 " CIR mouth circumference in hyperbolic-exponential flare cutoff frequency wavelengths cannot be "
                 "greater than 99999.99",
                 false, {{field::CIR, kBad}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Tractrix cases use F12 = 100 Hz at VEL 34400: the full mouth is 9416.87 sq cm (cut, not
// rounded, from 9416.879...) and one eighth of the cutoff wavelength is 43.00 cm.
INSTANTIATE_TEST_SUITE_P(
    Tractrix, HornRulesTest,
    ::testing::Values(
        RuleCase{"ThroatMissing", kTra, {{5, F2(500)}, {7, F2(100)}, {6, F2(12)}}, "ERROR:", "S1 = 0.00",
                 " Tractrix horn throat area S1 not specified", false, {{field::L12, kZero}, {field::CIR, kZero}},
                 "FTA:"},
        RuleCase{"CutoffMissing", kTra, {{4, F2(100)}, {5, F2(500)}}, "ERROR:", "F12 = 0.00",
                 " Tractrix horn flare cutoff frequency F12 not specified", false, {}, "FTA:"},
        RuleCase{"CutoffNotANumberCountsAsMissing", kTra, {{4, F2(100)}, {5, F2(500)}, {7, "1.2.3"}}, "ERROR:",
                 "F12 = 0.00", " Tractrix horn flare cutoff frequency F12 not specified", false, {}, "FTA:"},
        RuleCase{"EqualAreas", kTra, {{4, F2(500)}, {5, F2(500)}, {7, F2(100)}}, "ERROR:", "S2 = S1",
                 " Tractrix horn mouth area S2 must be greater than throat area S1", false,
                 {{field::L12, kBad}, {field::CIR, kBad}}, "FTA:"},
        RuleCase{"MouthSmaller", kTra, {{4, F2(500)}, {5, F2(100)}, {7, F2(100)}}, "ERROR:", "S2 < S1",
                 " Tractrix horn mouth area S2 must be greater than throat area S1", false, {}, "FTA:"},
        RuleCase{"FullMouth", kTra, {{4, F2(100)}, {5, F2(9416.87)}, {7, F2(100)}}, "NOTE:", "Full tractrix mouth",
                 " Tractrix horn has full mouth  (flare tangent angle = 90 degrees)", true,
                 {{field::L12, "  107.77"}, {field::CIR, "   90.00"}}, "FTA:"},
        RuleCase{"BeyondFullMouth", kTra, {{4, F2(100)}, {5, F2(9416.88)}, {7, F2(100)}}, "ERROR:", "S2 > 9416.87",
                 " S2 mouth area cannot exceed tractrix full mouth of 9416.87 sq cm", false,
                 {{field::L12, kBad}, {field::CIR, kBad}}, "FTA:"},
        RuleCase{"InvalidCutoffTakenAsLimit", kTra, {{4, F2(100)}, {5, F2(5000)}, {7, kBad}}, "ERROR:", "S2 > 0.00",
                 " S2 mouth area cannot exceed tractrix full mouth of 0.00 sq cm", false, {{field::F12, "99999.99"}},
                 "FTA:"},
        RuleCase{"TooShort", kTra, {{4, F2(100)}, {5, F2(200)}, {7, F2(100)}}, "WARNING:", "Horn too short",
                 " TRA horn length should not be less than one-eighth tractrix flare cutoff wavelength  (43.00 cm)",
                 false, {{field::L12, "   18.83"}, {field::CIR, "    8.38"}}, "FTA:"},
        RuleCase{"Sound", kTra, {{4, F2(100)}, {5, F2(5000)}, {7, F2(100)}}, "", "", "", true,
                 {{field::L12, "   99.37"}, {field::CIR, "   46.78"}}, "FTA:"},
        RuleCase{"Infinite", kTra, {{0, "0.0 x Pi"}, {4, F2(100)}, {5, F2(5000)}, {7, F2(100)}}, "ERROR:", "ANG = 0.0",
                 " Tractrix horn cannot have infinite axial length", false, {{field::L12, "   99.37"}}, "FTA:"},
        RuleCase{"LengthAboveLimit", kTra, {{4, F2(0.01)}, {5, F2(99999.99)}, {7, F2(0.01)}}, "ERROR:",
                 "TRA > 99999.99", " Tractrix horn axial length cannot be greater than 99999.99 cm", false,
                 {{field::L12, kBad}, {field::CIR, kBad}}, "FTA:"}),
    [](const auto &info) { return std::string(info.param.name); });

// Checks how the conical/exponential rules decide where the horn ends. The end is the length field
// of the last segment with a specified value, or 4 for a direct radiator, which has no length
// field at all.
TEST(HornRules, ExtentFindsLastSpecifiedSegment)
{
    struct Case {
        Texts texts;
        int lastLengthField;
    };
    // In the gap case only S1 and field 9, the mouth of segment 2, are given. The extent still
    // becomes 10, so the missing S2 and lengths lie inside the horn and can be reported as errors
    // instead of being taken for unused segments.
    const Case cases[] = {
        {{}, 6},                                 // nothing given: segment 1
        {{{4, F2(855.3)}}, 4},                   // only S1: a direct radiator
        {{{4, F2(150)}, {5, F2(300)}}, 6},       // S2 makes it a horn
        {{{4, F2(150)}, {9, F2(300)}}, 10},      // a gap does not shorten the extent
        {{{4, F2(150)}, {18, F2(5)}}, 18},
        {{{4, F2(150)}, {19, F2(5)}}, 4},        // cutoff fields are never scanned
        {{{4, F2(150)}, {17, "abc"}}, 4},        // nor texts that are not numbers
    };
    for (const Case &c : cases) {
        FieldSet fields = Design(kPlain, c.texts);
        RuleState state;
        // The outcome is left unchecked because most of these designs are incomplete. The extent
        // must be recorded whatever the message turns out to be.
        CheckConExp(fields, state);
        EXPECT_EQ(state.lastLengthField, c.lastLengthField) << "case ending at " << c.lastLengthField;
    }
}

TEST(HornRules, HyperbolicKeepsTheUnroundedCutoff)
{
    // Calls the hyperbolic rules directly, without the dispatch in RunHornRules, as only the
    // stored cutoff matters here.
    FieldSet fields = Design(kHyp, {{4, F2(100)}, {5, F2(1000)}, {6, F2(50)}, {11, F2(0.5)}});
    RuleState state;
    ASSERT_EQ(CheckHyperbolic(fields, state), RuleOutcome::Done);
    // Exact equality is intended: the state must hold the very double that the model returns. A
    // value read back from the F12 text would be 155.45 and fail. It also pins the argument order
    // of throat, mouth, length, flare parameter and velocity.
    EXPECT_EQ(state.hypCutoff, HypCutoff(100, 1000, 50, 0.5, 34400));  // the model's own function
    // The line above would still pass if the model function itself changed, so this one ties the
    // result to a fixed number.
    EXPECT_NEAR(state.hypCutoff, 155.45233408238613, 1e-9);
}

// An input that cannot be evaluated at all, as opposed to one that is rejected with a message. The
// flag tells whether the run must also raise ruleFault, which differs between the rule sets.
struct FaultCase {
    const char *name;
    Labels labels;
    Texts texts;
    bool ruleFault;
};

// Googletest needs an overload for this type as well, since the one for RuleCase does not apply.
void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }

// A fixture class of its own, because a TestWithParam suite has exactly one parameter type.
class RuleFaultTest : public ::testing::TestWithParam<FaultCase> {};

// A fault ends the run: the permission keeps its state, only conical/exponential and
// hyperbolic runs raise ruleFault, and every run clears it first.
TEST_P(RuleFaultTest, EndsTheRunAsAFault)
{
    const FaultCase &c = GetParam();
    FieldSet fields = Design(c.labels, c.texts);
    RuleState state;
    // Set to true so that a fault handled as an ordinary error, which would withdraw the
    // permission, is noticed.
    state.calculateEnabled = true;
    // Starts from the opposite of the expected flag. Where true is expected the run has to raise
    // it, and in the tractrix cases, where false is expected, it has to clear it.
    state.ruleFault = !c.ruleFault;
    EXPECT_EQ(RunHornRules(fields, state), RuleOutcome::Fault);
    EXPECT_EQ(state.ruleFault, c.ruleFault);
    EXPECT_TRUE(state.calculateEnabled);
}

// The inputs fail at different stages: texts that are not numbers, and numbers for which the
// formulas have no usable result. A negative throat with a positive mouth has no logarithm of the
// area ratio, and with FLA -1 the hyperbolic bracket shrinks as exp(-u), so it cannot grow from
// 100 to 1000 sq cm. The empty diaphragm area matters because S1 alone makes a direct radiator,
// whose S1 is compared with SD.
INSTANTIATE_TEST_SUITE_P(
    Faults, RuleFaultTest,
    ::testing::Values(
        FaultCase{"ConExpVelocityNotANumber", kConExp, {{1, "abc"}}, true},
        FaultCase{"ConExpAngleNotANumber", kConExp, {{0, "x.5 x Pi"}, {4, F2(150)}}, true},
        FaultCase{"ConExpNegativeThroatFromFile", kExp, {{4, "-100"}, {5, F2(300)}, {6, F2(20)}}, true},
        FaultCase{"ConExpZeroVelocity", kExp, {{1, kZero}, {4, F2(100)}, {5, F2(300)}, {6, F2(20)}}, true},
        FaultCase{"DirectRadiatorDiaphragmNotANumber", kPlain, {{4, F2(855.3)}, {20, ""}}, true},
        FaultCase{"HyperbolicFlareMinusOne", kHyp, {{4, F2(100)}, {5, F2(1000)}, {6, F2(50)}, {11, "-1"}}, true},
        FaultCase{"TractrixNegativeThroat", kTra, {{4, "-50"}, {5, F2(500)}, {7, F2(100)}}, false},
        FaultCase{"TractrixAngleNotANumber", kTra, {{0, ""}, {4, F2(50)}, {5, F2(500)}, {7, F2(100)}}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HornRules, FaultKeepsDerivedFieldsAlreadyWritten)
{
    // Segment 1 is complete and the throat of segment 2 is unreadable. Field 3 is CIR, filled with
    // a text that no derivation could produce, so an untouched field can be told from a rewritten
    // one.
    FieldSet fields = Design(kExpExp, {{4, F2(150)}, {5, F2(300)}, {6, F2(20)}, {8, "abc"}, {3, "old"}});
    RuleState state;
    ASSERT_EQ(CheckConExp(fields, state), RuleOutcome::Fault);
    // 34400 x ln(300 / 150) / (4 x Pi x 20) = 94.87. Results are written segment by segment and
    // are not rolled back by a later fault.
    EXPECT_EQ(fields.Text(field::F12), "   94.87");  // segment 1 came before the fault
    // The mouth value depends on the last segment and is derived after the segments, so the fault
    // comes first and the old text stays.
    EXPECT_EQ(fields.Text(field::CIR), "old");
}

// Texts a record file may hold in any field. A run must end in a message or a fault, and never
// write inf or NaN into a field or the state.
TEST(HornRules, HostileTextsEndInMessageOrFault)
{
    // Mixes unreadable texts, signs, angle texts and plausible areas with magnitudes near both
    // ends of the double range. Products of values such as 1e308 overflow to infinity, and
    // quotients by 4.9e-324 do too, which is how inf and NaN could arise inside the formulas.
    const std::vector<std::string> texts = {
        "", "abc", std::string(kInvalid), "-5", "-0.01", "0", "    0.00", "    1.00", "0.5", "1e308", "-1e308",
        "1.0E+308", "1e-308", "4.9e-324", "99999.99", "1e5", "123456789", "1.2.3", "+7", "nan", "inf", "0.0 x Pi",
        "4.0 x Pi", "-1.0 x Pi", "3.0 x Pi", "  150.00", "  300.00", " 4500.00", "   20.00"};
    // Includes the untouched default and XYZ:, a label that matches no flare, so the choice of
    // rule set is exercised with unknown input too.
    const std::vector<std::string> firstLabels = {"L12:", "CON:", "EXP:", "HYP:", "TRA:", "XYZ:"};
    // The fixed seed makes a reported run number reproducible. The engine's sequence is set by the
    // C++ standard but that of uniform_int_distribution is not, so another standard library may
    // produce different runs.
    std::mt19937 random(20240607);
    // Returns a copy, since auto drops the reference. That is needed below, where the argument is
    // a temporary vector and a reference into it would dangle. The list must not be empty, or
    // size() - 1 would wrap around.
    const auto pick = [&random](const auto &items) {
        return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
    };
    for (int run = 0; run < 20000; ++run) {
        FieldSet fields = DefaultRecordFields();
        fields.SetCaption(field::L12, pick(firstLabels));
        // The length labels of segments 2 to 4. They can turn conical or exponential even when
        // segment 1 is hyperbolic or tractrix, a combination that the run must also survive.
        for (const int i : {10, 14, 18}) {
            fields.SetCaption(i, pick(std::vector<std::string>{"CON:", "EXP:", std::string(DefaultCaption(i))}));
        }
        // At most eight writes, so much of the default record usually remains intact and runs get
        // past the first readability check. The same field may be drawn twice, and then the last
        // text wins.
        const int changes = std::uniform_int_distribution<int>(1, 8)(random);
        for (int n = 0; n < changes; ++n) {
            fields.SetText(std::uniform_int_distribution<int>(0, 33)(random), pick(texts));
        }
        // Taken after the random texts went in, so that the loop below can tell texts written by
        // the run from hostile ones that it merely left alone.
        const FieldSet before = fields;
        RuleState state;
        const RuleOutcome outcome = RunHornRules(fields, state);
        for (int i = 0; i < kFieldCount; ++i) {
            if (fields.Text(i) != before.Text(i)) {
                EXPECT_TRUE(fields.Text(i) == kInvalid || IsNumber(fields.Text(i)))
                    << "run " << run << " field " << i << " got '" << fields.Text(i) << "'";
            }
        }
        // Checked for faults as well as finished runs, since a bad cutoff must not be left in the
        // state by either.
        EXPECT_TRUE(std::isfinite(state.hypCutoff)) << "run " << run;
        // A fault leaves the permission as it was and so says nothing about the heading; the link
        // between them holds for finished runs only.
        if (outcome == RuleOutcome::Done) {
            // These two headings forbid calculation, while NOTE:, CAUTION: and an empty heading
            // allow it. A new heading has to be placed on one side or the other here.
            const bool blocking = state.heading == "ERROR:" || state.heading == "WARNING:";
            EXPECT_EQ(blocking, !state.calculateEnabled) << "run " << run << " heading " << state.heading;
            EXPECT_EQ(state.heading.empty(), state.note.empty()) << "run " << run;
        }
    }
}

}  // namespace
}  // namespace flarecal
