/*
 * Checks the text table of horn wall points, with length, radius, area and angle in tab-separated
 * columns, and the numeric rows behind it. Segment values go through Design into a field set and
 * from there through HornData or WriteHornData to text, which is compared with reference files or
 * literal rows. HornSegmentRows and HornDataStep are called directly where exact doubles matter.
 * The last test covers values without a defined profile, which must throw and leave the stream
 * empty.
 */
#include "results/horndata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/checked.h"
#include "model/fieldtext.h"
#include "results/horndesign.h"

namespace flarecal {
namespace {

// In cm/s, to go with lengths in cm and areas in sq cm. The tractrix mouth areas below are derived
// from it, so changing it invalidates them.
constexpr double kVelocity = 34400;

std::string ReadReference(const std::string &name)
{
    // From the fixtures folder, not __FILE__: the build maps the source path out of the binaries.
    const auto folder = std::filesystem::path(FLARECAL_FIXTURES_DIR).parent_path() / "reference" / "horndata";
    // Binary mode keeps each CR LF as stored, even on a platform that translates line ends in text
    // mode.
    std::ifstream in(folder / (name + ".txt"), std::ios::binary);
    // EXPECT, because ASSERT can't be used in a function that returns a value. An unreadable file
    // gives an empty string, so the caller's comparison with a non-empty table fails as well.
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a file split at CR LF, without their line ends.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    // After the loop, start lies just past the last CR LF, so equality means that every line was
    // terminated. Empty text passes and gives no lines.
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

// The designs of tests/reference/horndata/horndata.py, which computed the expected files.
struct ReferenceCase {
    const char *name;
    // Called in the test body, so the field set is built when the case runs, not when it is
    // registered.
    std::function<FieldSet()> design;
};

class HornDataReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(HornDataReference, MatchesTheIndependentComputationByteForByte)
{
    EXPECT_EQ(HornData(GetParam().design(), kVelocity), ReadReference(GetParam().name));
}

// The case name serves as both test name and reference file name, so it must be unique and hold
// only characters that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Families, HornDataReference,
    ::testing::Values(
        ReferenceCase{"twosegment", [] { return Design({{"EXP:", 50, 1000, 150}, {"CON:", 1000, 2000, 20}}); }},
        ReferenceCase{"foursegment",
                      [] {
                          return Design({{"CON:", 100, 200, 100},
                                         {"EXP:", 200, 300, 11},
                                         {"EXP:", 300, 310, 0.35},
                                         {"CON:", 310, 400, 60000}});
                      }},
        ReferenceCase{"hyperbolic", [] { return Design({{"HYP:", 80, 2500, 90}}, 0.6); }},
        ReferenceCase{"hypsine", [] { return Design({{"HYP:", 80, 2500, 90}}, 3); }},
        ReferenceCase{"hypconical", [] { return Design({{"HYP:", 80, 2500, 90}}, 99999.99); }},
        // S2 is the full mouth of F12 = 300 Hz at 34400 cm/s, cut to 1046.31; L12 as the rules derive it.
        ReferenceCase{"tractrixfull", [] { return Design({{"TRA:", 50, 1046.31, 22.37}}, 0, 300); }},
        ReferenceCase{"tractrixpart", [] { return Design({{"TRA:", 50, 1000, 22.31}}, 0, 300); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HornData, LaysOutBlocksWithHeadingsAndOneEmptyLineBetween)
{
    const std::string text = HornData(Design({{"EXP:", 50, 1000, 150}, {"CON:", 1000, 2000, 20}}), kVelocity);
    const std::vector<std::string> lines = Lines(text);
    const std::string heading = "Length (cm)\tRadius (cm)\tArea (sq cm)\tAngle (deg)";
    // Heading, 76 rows (150 cm in steps of 2), empty line, heading, 101 rows (20 cm in steps of
    // 0.2). ASSERT, since the fixed indexes below rely on this count.
    ASSERT_EQ(lines.size(), 1u + 76 + 1 + 1 + 101);
    EXPECT_EQ(lines[0], heading);
    EXPECT_EQ(lines[1], "0.000000\t3.989423\t50.000000\t2.281313");
    EXPECT_EQ(lines[76].substr(0, 11), "150.000000\t");
    EXPECT_EQ(lines[77], "");
    EXPECT_EQ(lines[78], heading);
    EXPECT_EQ(lines[79].substr(0, 9), "0.000000\t");
    EXPECT_EQ(lines.back().substr(0, 10), "20.000000\t");
    // The empty line separates blocks and must not follow the last one.
    EXPECT_NE(text.substr(text.size() - 4), "\r\n\r\n");
}

// The wall angle is the fourth column: constant along a cone, growing along an exponential flare.
TEST(HornData, AngleIsConstantForAConeAndGrowsForAnExponentialFlare)
{
    const auto cone = HornSegmentRows({1000, 2000, 20, "CON:"}, kVelocity);
    const auto flare = HornSegmentRows({50, 1000, 150, "EXP:"}, kVelocity);
    for (std::size_t i = 1; i < cone.size(); ++i) {
        // Exact equality: the angle may not pick up rounding differences from row to row.
        EXPECT_EQ(cone[i].angle, cone[0].angle);
    }
    for (std::size_t i = 1; i < flare.size(); ++i) {
        EXPECT_GT(flare[i].angle, flare[i - 1].angle);
    }
    const auto full = HornSegmentRows({50, 1046.31, 22.37, "TRA:", 0, 300}, kVelocity);
    EXPECT_EQ(full.back().angle, 90);
    // The uncut full mouth is 34400² / (4π · 300²), about 1046.3199, so this tolerance accepts the
    // entered area and rejects the computed one.
    EXPECT_NEAR(full.back().S, 1046.31, 0.00001);
}

struct StepCase {
    double L, step;
    std::size_t rows;
};

class HornDataSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(HornDataSteps, EndsOnExactlyTheLength)
{
    const StepCase c = GetParam();
    EXPECT_EQ(HornDataStep(c.L), c.step);
    const auto rows = HornSegmentRows({10, 20, c.L, "CON:"}, kVelocity);
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(rows.front().x, 0);
    // Exact, because a sum or product of steps can miss the length: 3 * 0.1 is slightly more than
    // 0.3 in doubles.
    EXPECT_EQ(rows.back().x, c.L);
    // A length that is a whole number of steps must not get its last row twice.
    EXPECT_LT(rows[rows.size() - 2].x, c.L);
}

// The step is the smallest of 0.1, 0.2, 0.5, 1, 2 and so on that covers the length in at most 100
// steps. For 10.01 cm, 0.1 would need 101, so 0.2 is taken: 51 rows from 0 to 10, then one at
// 10.01, makes 52.
INSTANTIATE_TEST_SUITE_P(OneTwoFive, HornDataSteps,
                         ::testing::Values(StepCase{0.01, 0.1, 2}, StepCase{0.3, 0.1, 4}, StepCase{10, 0.1, 101},
                                           StepCase{10.01, 0.2, 52}, StepCase{11, 0.2, 56}, StepCase{20, 0.2, 101},
                                           StepCase{20.01, 0.5, 42}, StepCase{100, 1, 101}, StepCase{150, 2, 76},
                                           StepCase{50000, 500, 101}, StepCase{50000.01, 1000, 52},
                                           StepCase{99999.99, 1000, 101}));

TEST(HornData, WritesOnlySegmentsWithALengthAndAFlare)
{
    // Segment 2 keeps its plain label: the model passes over it, so the file leaves it out.
    FieldSet plain = Design({{"CON:", 100, 200, 0.3}, {"L23:", 200, 300, 5}, {"EXP:", 300, 400, 0.2}});
    const std::vector<std::string> lines = Lines(HornData(plain, kVelocity));
    // 0.3 cm gives rows at 0, 0.1, 0.2 and 0.3, and 0.2 cm gives three. The skipped segment leaves
    // neither a heading nor a second empty line.
    ASSERT_EQ(lines.size(), 1u + 4 + 1 + 1 + 3);
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[7], "0.000000\t9.772050\t300.000000\t81.901982");  // segment 3 starts at S3

    // A tractrix horn is segment 1 alone, whatever the other fields hold.
    FieldSet tractrix = Design({{"TRA:", 50, 1000, 22.31}, {"CON:", 1000, 2000, 20}}, 0, 300);
    EXPECT_EQ(HornData(tractrix, kVelocity), ReadReference("tractrixpart"));

    // With no segment to write, even the heading is left out.
    EXPECT_EQ(HornData(Design({{"CON:", 100, 200, 0}}), kVelocity), "");
    EXPECT_EQ(HornData(Design({{"L12:", 100, 0, 0}}), kVelocity), "");
}

TEST(HornData, SmallConeByteForByte)
{
    // The radius grows linearly, so at 0.1 of 0.25 cm it is 1.4 times the throat's and the area
    // 1.96 times, 196. The last step is cut to 0.05 to end on the length.
    std::ostringstream out;
    WriteHornData(out, Design({{"CON:", 100, 400, 0.25}}), kVelocity);
    EXPECT_EQ(out.str(),
              "Length (cm)\tRadius (cm)\tArea (sq cm)\tAngle (deg)\r\n"
              "0.000000\t5.641896\t100.000000\t87.462807\r\n"
              "0.100000\t7.898654\t196.000000\t87.462807\r\n"
              "0.200000\t10.155413\t324.000000\t87.462807\r\n"
              "0.250000\t11.283792\t400.000000\t87.462807\r\n");
}

TEST(HornData, UndefinedProfilesThrowAndWriteNothing)
{
    const HornSegmentShape undefined[] = {
        {0, 100, 10, "EXP:"},            // no throat
        {100, -5, 10, "CON:"},           // negative mouth area
        {100, 200, -1, "CON:"},          // negative length
        {100, 200, 100000, "CON:"},      // beyond the longest length a field takes
        {100, 200, 10, "HYP:", -1},      // FLA = -1
        {50, 1000, 20, "TRA:", 0, 0},    // no cutoff
        {2000, 3000, 20, "TRA:", 0, 300} // throat wider than the full mouth
    };
    for (const HornSegmentShape &shape : undefined) {
        EXPECT_THROW(HornSegmentRows(shape, kVelocity), CalculationError) << shape.flare << shape.S1;
    }
    // An unknown flare label is reported as a wrong argument, a different exception type from that
    // for values that can't be calculated.
    EXPECT_THROW(HornSegmentRows({100, 200, 10, "L23:"}, kVelocity), std::invalid_argument);

    std::ostringstream out;
    // The first segment is valid and only the second, with its zero mouth, fails. The empty stream
    // below shows that the first block isn't written before the second has been calculated.
    EXPECT_THROW(WriteHornData(out, Design({{"CON:", 100, 200, 10}, {"EXP:", 200, 0, 10}}), kVelocity),
                 CalculationError);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace flarecal
