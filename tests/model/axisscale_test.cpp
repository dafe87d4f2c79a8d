/*
 * Checks that AxisScale gives an axis round limits and a round step for a range of values, and
 * that Log10 throws where a logarithm does not exist.
 */
#include "model/axisscale.h"

#include <gtest/gtest.h>

#include "model/checked.h"

namespace flarecal {
namespace {

struct AxisCase {
    const char *name;
    double maximum, minimum, top, bottom, step;
};

class AxisScaleTest : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisScaleTest, PicksRoundGrid)
{
    const AxisCase c = GetParam();
    const AxisLimits got = AxisScale(c.maximum, c.minimum);
    EXPECT_NEAR(got.top, c.top, 1e-9);  // binary steps: 6 x 0.2 is not 1.2 exactly
    EXPECT_NEAR(got.bottom, c.bottom, 1e-9);
    EXPECT_NEAR(got.step, c.step, 1e-9);
}

// An extreme that already lies on a grid line moves one step further out: 100 with step 20 gives
// 120, and -8 with step 1 gives -9. Between grid lines it goes to the next one outwards, 3.7 to 4.
// A minimum of 0 stays when the maximum is positive.
INSTANTIATE_TEST_SUITE_P(RoundGrid, AxisScaleTest,
                         ::testing::Values(AxisCase{"Mixed", 3.7, -1.2, 4, -2, 1},
                                           AxisCase{"MinimumRaisedToZero", 1.0, 0.2, 1.2, 0, 0.2},
                                           AxisCase{"ZeroRangeTakenAsNineTenths", 0, 0, 1.0, 0, 0.1},
                                           AxisCase{"Large", 250, -40, 300, -50, 50},
                                           AxisCase{"TopRaisedByOneStep", 1, -1, 1.5, -1.5, 0.5},
                                           AxisCase{"FromZero", 100, 0, 120, 0, 20},
                                           AxisCase{"AllNegativeGetsTopZero", -2, -8, 0, -9, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Log10, IsUndefinedForNonPositive)
{
    EXPECT_DOUBLE_EQ(Log10(1000), 3);
    EXPECT_THROW(Log10(0), CalculationError);
    EXPECT_THROW(Log10(-1), CalculationError);
}

}  // namespace
}  // namespace flarecal
