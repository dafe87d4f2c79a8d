// The vector chain lane by lane against ConicalTransform applied sub-segment after sub-segment:
// on every instruction set, a lane the scalar path carries through gives its doubles, and a lane
// where it stops (an overflow, a division by zero) is flagged, so that the engine hands it back.

#include "model/conicalchain.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "model/checked.h"
#include "model/flare.h"
#include "model/tangent.h"

namespace flarecal {
namespace {

struct Lane {
    const char *what;
    double k;
    Impedance load;
};

using Lanes = std::array<Lane, kBlockLanes>;

// Sub-segment i runs from areas[i - 1] to areas[i], of length 1.5 + i / 4; the chain is applied
// from the mouth down in the runs `chunks` (top, bottom), as the engine's chunks are.
void ExpectEachLaneAsTheScalarChain(const std::vector<double> &areas, const Lanes &lanes,
                                    const std::vector<std::pair<int, int>> &chunks)
{
    const int N = static_cast<int>(areas.size()) - 1;
    std::vector<double> radius(areas.size()), span(areas.size()), length(areas.size());
    std::vector<std::int32_t> row(areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        radius[i] = std::sqrt(areas[i] / std::numbers::pi);
        length[i] = 1.5 + 0.25 * static_cast<double>(i);
        row[i] = static_cast<std::int32_t>(i);
    }
    for (std::size_t i = 1; i < areas.size(); ++i) {
        span[i] = radius[i] - radius[i - 1];
    }
    std::vector<double> tangents(areas.size() * kBlockLanes);
    for (std::size_t i = 1; i < areas.size(); ++i) {
        for (std::size_t j = 0; j < kBlockLanes; ++j) {
            tangents[i * kBlockLanes + j] = Tangent(lanes[j].k * length[i]);
        }
    }
    const ConicalGeometry geometry{radius.data(), span.data(), length.data(), row.data()};

    for (const InstructionSet &set : AvailableInstructionSets()) {
        ConicalLanes state;
        for (std::size_t j = 0; j < kBlockLanes; ++j) {
            state.k[j] = lanes[j].k;
            state.r[j] = lanes[j].load.r;
            state.x[j] = lanes[j].load.x;
            state.check[j] = 0;
        }
        for (const auto &[top, bottom] : chunks) {
            set.chain(geometry, top, bottom, tangents.data(), state);
        }
        for (std::size_t j = 0; j < kBlockLanes; ++j) {
            const std::string where = set.name + ", " + lanes[j].what;
            Impedance z = lanes[j].load;
            bool fails = false;
            try {
                for (int i = N; i >= 1; --i) {
                    const auto at = static_cast<std::size_t>(i);
                    z = ConicalTransform(z, areas[at - 1], areas[at], length[at], lanes[j].k);
                }
            } catch (const CalculationError &) {
                fails = true;
            }
            if (fails) {
                EXPECT_NE(state.check[j], 0) << where << ": the scalar path fails, the lane must be flagged";
                continue;
            }
            ASSERT_EQ(state.check[j], 0) << where;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(state.r[j]), std::bit_cast<std::uint64_t>(z.r)) << where;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(state.x[j]), std::bit_cast<std::uint64_t>(z.x)) << where;
        }
    }
}

TEST(ConicalChain, EachLaneIsTheScalarChainOrFlaggedWhereItFails)
{
    // Twelve sub-segments, flaring and then contracting, in runs shorter and longer than the
    // chain's look-ahead.
    ExpectEachLaneAsTheScalarChain({50, 61, 75, 92, 110, 135, 160, 190, 230, 210, 180, 170, 200},
                                   {{{"low frequency", 0.002, {0.1, 0.4}},
                                     {"mid band", 0.35, {0.9, -0.2}},
                                     {"high frequency", 3.1, {1.0, 0.05}},
                                     {"load that makes the denominator overflow", 0.2, {1e200, 0.5}},
                                     {"reactance that makes the denominator overflow", 0.2, {0.5, -3e180}},
                                     {"wave number so large that k r L overflows", 1e306, {0.5, 0.5}},
                                     {"zero wave number: a zero denominator", 0, {0.5, 0.5}},
                                     {"zero load", 0.8, {0, 0}}}},
                                   {{12, 9}, {9, 2}, {2, 0}});
    // One sub-segment from the apex (a1 = 0): a denominator that overflows gives r = x = 0,
    // and a zero one NaN only in the last quotient.
    ExpectEachLaneAsTheScalarChain({0, 50},
                                   {{{"mid band", 0.35, {0.9, -0.2}},
                                     {"reactance: the denominator overflows, the quotient is 0", 0.2, {0.5, 1e160}},
                                     {"resistance: the denominator overflows, the quotient is 0", 0.2, {2e160, 0.5}},
                                     {"zero wave number: a zero denominator", 0, {0.5, 0.5}},
                                     {"high frequency", 3.1, {1.0, 0.05}},
                                     {"low frequency", 0.002, {0.1, 0.4}},
                                     {"zero load", 0.8, {0, 0}},
                                     {"zero load at zero wave number", 0, {0, 0}}}},
                                   {{1, 0}});
}

}  // namespace
}  // namespace flarecal
