// The model's tangent: its error against a long double reference, and the same bits from the
// scalar function and from every instruction set's vector code.

#include "model/tangent.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/conicalchain.h"
#include "model/tankernel.h"

namespace flarecal {
namespace {

// Arguments of every magnitude up to the direct path's limit, of both signs, and the doubles
// next to multiples of pi/2, where the reduction cancels and the tangent is largest.
std::vector<double> Arguments()
{
    std::mt19937_64 random(27);
    std::uniform_real_distribution<double> mantissa(1, 2);
    std::vector<double> x;
    for (int e = -30; e <= 16; ++e) {
        for (int i = 0; i < 4000; ++i) {
            const double value = std::ldexp(mantissa(random), e);
            if (value < tankernel::kTanDirectLimit) {
                x.push_back(i % 2 == 0 ? value : -value);
            }
        }
    }
    for (int n = 1; n < 60000; n += 7) {
        double near = n * 1.5707963267948966;
        for (int step = 0; step < 3; ++step) {
            x.push_back(near);
            x.push_back(std::nextafter(near, 0.0) * (step == 1 ? -1 : 1));
            near = std::nextafter(near, 1e300);
        }
    }
    return x;
}

// The error of `value` in units of the last place of the exact (long double) tangent.
double UlpError(double value, double x)
{
    const long double exact = std::tan(static_cast<long double>(x));
    const double rounded = static_cast<double>(exact);
    const double ulp = std::nextafter(std::fabs(rounded), std::numeric_limits<double>::infinity()) - std::fabs(rounded);
    return static_cast<double>(std::fabs((static_cast<long double>(value) - exact) / ulp));
}

TEST(Tangent, StaysWithinTwoUlpOfTheExactValue)
{
    double worst = 0;
    double at = 0;
    for (const double x : Arguments()) {
        const double error = UlpError(Tangent(x), x);
        if (error > worst) {
            worst = error;
            at = x;
        }
    }
    EXPECT_LE(worst, 2.0) << "at x = " << at;
}

TEST(Tangent, KeepsSignedZeroSymmetryAndTheSpecialValues)
{
    EXPECT_EQ(std::bit_cast<std::uint64_t>(Tangent(0.0)), std::bit_cast<std::uint64_t>(0.0));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(Tangent(-0.0)), std::bit_cast<std::uint64_t>(-0.0));
    for (const double x : {1e-300, 0.3, 0.785398, 1.5, 2.5, 1000.25, 99999.0}) {
        EXPECT_EQ(Tangent(-x), -Tangent(x)) << x;
    }
    // Beyond the direct path the library's tangent answers.
    EXPECT_EQ(Tangent(1e6), std::tan(1e6));
    EXPECT_EQ(Tangent(-3e10), std::tan(-3e10));
    EXPECT_TRUE(std::isnan(Tangent(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(Tangent(std::numeric_limits<double>::quiet_NaN())));
}

// Rows of lengths times eight wave numbers, some of whose products leave the direct path.
TEST(Tangent, EveryInstructionSetGivesTheScalarBits)
{
    const std::vector<double> x = Arguments();
    const double k[kBlockLanes] = {1e-3, 0.01, 0.1, 0.5, 1, 2, 3.6, 1e3};
    std::vector<double> lengths;
    for (std::size_t i = 0; i < x.size(); i += 37) {
        lengths.push_back(std::fabs(x[i]));
    }
    std::vector<double> table(lengths.size() * kBlockLanes);
    ASSERT_FALSE(AvailableInstructionSets().empty());
    for (const InstructionSet &set : AvailableInstructionSets()) {
        SCOPED_TRACE(set.name);
        std::fill(table.begin(), table.end(), 0.0);
        ASSERT_TRUE(set.tangentRows(lengths.data(), 0, lengths.size(), k, table.data()));
        std::size_t differ = 0;
        for (std::size_t row = 0; row < lengths.size(); ++row) {
            for (int j = 0; j < kBlockLanes; ++j) {
                const double expected = Tangent(k[j] * lengths[row]);
                differ += std::bit_cast<std::uint64_t>(table[row * kBlockLanes + static_cast<std::size_t>(j)]) !=
                          std::bit_cast<std::uint64_t>(expected);
            }
        }
        EXPECT_EQ(differ, 0u);
        // A value that is not finite anywhere in the rows is reported.
        const double far[] = {1.0, std::numeric_limits<double>::infinity()};
        EXPECT_FALSE(set.tangentRows(far, 0, 2, k, table.data()));
    }
}

// The sets the sweep finds for itself are those Highway's own detection allows, best first.
TEST(InstructionSets, AreThoseHighwayFinds)
{
    std::vector<std::string> highway;
    for (const std::int64_t target : {HWY_AVX3, HWY_AVX2, HWY_SSE4, HWY_SSSE3, HWY_EMU128, HWY_SCALAR}) {
        if ((HWY_TARGETS & target) != 0 && (hwy::SupportedTargets() & target) != 0) {
            highway.push_back(hwy::TargetName(target));
        }
    }
    std::vector<std::string> ours;
    for (const InstructionSet &set : AvailableInstructionSets()) {
        ours.push_back(set.name);
    }
    EXPECT_EQ(ours, highway);
}

}  // namespace
}  // namespace flarecal
