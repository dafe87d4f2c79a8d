/*
 * Turns doubles into the text a field shows and reads such text back, checking both ways against
 * fixed expected strings and values. Two tables drive parameterised tests, one for formatting by
 * pattern and one for parsing; plain tests cover rounding, cutting and the two readers that accept
 * a number followed by other text. Rounding and cutting are expected to act on the shortest
 * decimal form of a double rather than on its binary value, up to the size where that form stops
 * being exact. A result of zero must carry no minus sign in either direction.
 */
#include "model/fieldtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace flarecal {
namespace {

// One row of the formatting table. The name becomes part of the test's name, so it has to be
// unique within the table and made of letters and digits, as GoogleTest demands.
struct FormatCase {
    const char *name;
    double value;
    Pattern pattern;
    const char *field;  // as a field shows it, right-aligned to 8
};

class FormatFieldTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFieldTest, WritesPatternRightAligned)
{
    const FormatCase c = GetParam();
    EXPECT_EQ(FormatField(c.value, c.pattern), c.field);
}

// The rows sit on the edges of each pattern. 2.675 is stored slightly below its decimal form, so
// rounding the binary value would give 2.67 where 2.68 is expected. 0.0009995 is 9.995E-04; its
// mantissa rounds up to 10.00 and must be carried into the exponent as 1.00E-03. The two exponent
// patterns differ for positive exponents: 20 is 2.00E+01 in one and, padded by a blank, 2.00E01 in
// the other.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatFieldTest,
    ::testing::Values(
        FormatCase{"HalfGetsLeadingZero", 0.5, Pattern::Fixed2, "    0.50"},
        FormatCase{"AreaWithThreeBlanks", 150, Pattern::Fixed2, "  150.00"},
        FormatCase{"HalfAwayOnShortestForm", 2.675, Pattern::Fixed2, "    2.68"},
        FormatCase{"NegativeHalfAwayFromZero", -2.675, Pattern::Fixed2, "   -2.68"},
        FormatCase{"NegativeRoundingToZeroHasNoSign", -0.004, Pattern::Fixed2, "    0.00"},
        FormatCase{"UpperLimit", 99999.99, Pattern::Fixed2, "99999.99"},
        FormatCase{"LongerTextIsNotCut", 123456.789, Pattern::Fixed2, "123456.79"},
        FormatCase{"CarryIntoNewDigit", 9.995, Pattern::Fixed2, "   10.00"},
        FormatCase{"AngleHalf", 0.5, Pattern::AnglePi, "0.5 x Pi"},
        FormatCase{"AngleInfinite", 0, Pattern::AnglePi, "0.0 x Pi"},
        FormatCase{"Density", 0.001205, Pattern::Fixed6, "0.001205"},
        FormatCase{"SixDecimalsZero", -0.0000001, Pattern::Fixed6, "0.000000"},
        FormatCase{"ExponentSigned", 0.000331, Pattern::ExpSigned, "3.31E-04"},
        FormatCase{"ExponentSignedPositive", 20, Pattern::ExpSigned, "2.00E+01"},
        FormatCase{"ExponentNegativeOnly", 0.000331, Pattern::ExpNegative, "3.31E-04"},
        FormatCase{"ExponentPositiveHasNoSign", 20, Pattern::ExpNegative, " 2.00E01"},
        FormatCase{"ExponentMantissaCarry", 0.0009995, Pattern::ExpSigned, "1.00E-03"},
        FormatCase{"ExponentLowerLimit", 9.99e-99, Pattern::ExpSigned, "9.99E-99"},
        FormatCase{"ExponentOfZero", 0, Pattern::ExpSigned, "0.00E+00"},
        FormatCase{"ExponentThreeDigits", 1.5e-120, Pattern::ExpSigned, "1.50E-120"}),
    [](const auto &info) { return std::string(info.param.name); });

// Past the 15 digits a double always holds, a text shows the value's own digits, as "%.6f" does,
// not the zeros after its shortest form; an exact tie still goes away from zero.
TEST(FormatFixed, LargeValuesShowTheirOwnDigits)
{
    struct Case {
        double value;
        int decimals;
        const char *text;
    };
    // Near 4e10 neighbouring doubles lie about 7.6e-6 apart, so the sixth decimal of
    // 40000000000.12346 already belongs to the stored value, ...123459, and no longer to the
    // literal. 1099511627776.0078125 is 2^40 + 2^-7, held exactly, hence a true tie that goes up
    // to .007813. The last row is a small value again, where the shortest form still decides.
    for (const Case c : {Case{40000000000.12346, 6, "40000000000.123459"},
                         Case{-123456789012.345678, 6, "-123456789012.345673"},
                         Case{1099511627776.0078125, 6, "1099511627776.007813"},
                         Case{1e16 + 2, 6, "10000000000000002.000000"},
                         Case{45000000000.333336, 6, "45000000000.333336"},
                         // a 17-digit shortest form ending in 5 where the value itself is below the tie
                         Case{8162682567.44926548004150390625, 6, "8162682567.449265"},
                         Case{40000000000.12346, 2, "40000000000.12"},
                         Case{1e22, 0, "10000000000000000000000"},
                         Case{0.1, 20, "0.10000000000000000555"},
                         Case{2.675, 2, "2.68"}}) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
    }
}

TEST(FormatFixed, RoundsHalfAwayOnShortestDecimal)
{
    EXPECT_EQ(FormatFixed(101.5174444, 6), "101.517444");
    EXPECT_EQ(FormatFixed(-999.9999, 6), "-999.999900");
    EXPECT_EQ(FormatFixed(1.0000005, 6), "1.000001");
    // A tie held exactly in binary: rounding half to even would give 440.
    EXPECT_EQ(FormatFixed(440.5, 0), "441");
    EXPECT_EQ(FormatFixed(0.27630813, 4), "0.2763");
    EXPECT_EQ(FormatFixed(1e-30, 2), "0.00");
    EXPECT_EQ(FormatFixed(1e20, 2), "100000000000000000000.00");
    // 1.005 is stored just below the tie, so scaling and rounding its binary value could give 1.0;
    // the shortest form gives 1.01.
    EXPECT_DOUBLE_EQ(RoundHalfAway(1.005, 2), 1.01);
    EXPECT_DOUBLE_EQ(RoundHalfAway(1.004, 2), 1.0);
}

TEST(CutDecimals, CutsTheShortestDecimalTowardsZero)
{
    struct Case {
        double value;
        int decimals;
        double cut;
    };
    const Case cases[] = {
        {66.82, 2, 66.82},        // 100 x 66.82 is 6681.999... in binary; Int of it would lose a digit
        {0.29, 2, 0.29},          // 100 x 0.29 is 28.999999999999996
        {9416.879, 2, 9416.87},   // cut, not rounded
        {999.999999, 2, 999.99},
        {-1.239, 2, -1.23},       // towards zero
        {0.0049, 2, 0},
        {-0.0049, 2, 0},          // without a negative zero
        {1234.5, 2, 1234.5},
        {5e-7, 6, 0},
        {12.3456, 0, 12},
    };
    for (const Case &c : cases) {
        // Exact equality is meant: the result has to be the very double that the expected literal
        // reads as, with no error left over from scaling by a power of ten.
        EXPECT_EQ(CutDecimals(c.value, c.decimals), c.cut) << c.value << " at " << c.decimals;
        // -0.0 compares equal to 0, so the check above cannot see a negative zero; the sign bit
        // can. The second condition lets -1.23 keep its sign.
        EXPECT_FALSE(std::signbit(CutDecimals(c.value, c.decimals)) && c.cut == 0) << c.value;
    }
    // Nothing cut leaves the value as it was, so a caller can tell whether digits were dropped.
    EXPECT_EQ(CutDecimals(306.87, 2), 306.87);
    EXPECT_NE(CutDecimals(306.871, 2), 306.871);
}

// One row of the parsing table; value is ignored where isNumber is false.
struct ParseCase {
    const char *name;
    const char *text;
    bool isNumber;
    double value;
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsDisplayedNumbers)
{
    const ParseCase c = GetParam();
    const auto value = ParseNumber(c.text);
    // Has to be fatal: going on with an empty optional would dereference it below.
    ASSERT_EQ(value.has_value(), c.isNumber);
    if (c.isNumber) {
        EXPECT_DOUBLE_EQ(*value, c.value);
    }
}

// Period and comma both serve as decimal separator, but one number may hold just one of them, so
// 1,2.3 is refused rather than read with a thousands separator. 1E400 lies above the largest
// double, about 1.8E308, and is refused instead of becoming infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseNumberTest,
    ::testing::Values(ParseCase{"RightAligned", "  150.00", true, 150},
                      ParseCase{"CommaSeparator", "0,5", true, 0.5},
                      ParseCase{"TrailingBlanks", "20   ", true, 20},
                      ParseCase{"LeadingSeparator", ".25", true, 0.25},
                      ParseCase{"TrailingSeparator", "5.", true, 5},
                      ParseCase{"Signed", "-3", true, -3},
                      ParseCase{"ExponentSigned", "3.31E-04", true, 3.31e-4},
                      ParseCase{"ExponentLowerCase", "2.00e01", true, 20},
                      ParseCase{"Empty", "", false, 0},
                      ParseCase{"OnlyBlanks", "   ", false, 0},
                      ParseCase{"TwoSeparators", "1.2.3", false, 0},
                      ParseCase{"PeriodAndComma", "1,2.3", false, 0},
                      ParseCase{"Invalid", " INVALID", false, 0},
                      ParseCase{"Letters", "12a", false, 0},
                      ParseCase{"LoneSeparator", ".", false, 0},
                      ParseCase{"ExponentWithoutDigits", "1E", false, 0},
                      ParseCase{"AngleText", "0.5 x Pi", false, 0},
                      ParseCase{"BeyondDouble", "1E400", false, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ParseNumber, NegativeZeroReadsAsZero)
{
    const auto value = ParseNumber("-0.00");
    ASSERT_TRUE(value);
    EXPECT_FALSE(std::signbit(*value));
}

TEST(LeadingNumber, StopsAtFirstCharacterThatIsNotDigitOrPeriod)
{
    // Unlike ParseNumber, this reader takes no comma and does not refuse a malformed text: it
    // keeps what it has read so far, 1.2 out of 1.2.3. With nothing read it gives 0, which a
    // caller cannot tell from a real zero.
    EXPECT_DOUBLE_EQ(LeadingNumber("37.8"), 37.8);
    EXPECT_DOUBLE_EQ(LeadingNumber("37,8"), 37);
    EXPECT_DOUBLE_EQ(LeadingNumber("1.2.3"), 1.2);
    EXPECT_DOUBLE_EQ(LeadingNumber(",5"), 0);
    EXPECT_DOUBLE_EQ(LeadingNumber("abc"), 0);
}

TEST(AngleValue, ReadsFirstThreeCharacters)
{
    EXPECT_EQ(AngleValue("0.5 x Pi"), 0.5);
    EXPECT_EQ(AngleValue("4.0 x Pi"), 4.0);
    EXPECT_EQ(AngleValue("0.0 x Pi"), 0.0);
    // The first three characters are "x P", which hold no number; the answer is no value, distinct
    // from the 0.0 read just above.
    EXPECT_FALSE(AngleValue("x Pi").has_value());
    EXPECT_FALSE(AngleValue("").has_value());
}

}  // namespace
}  // namespace flarecal
