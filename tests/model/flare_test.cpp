#include "model/flare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/checked.h"
#include "model/hyptractrix.h"

namespace flarecal {
namespace {

constexpr double pi = std::numbers::pi;

TEST(PistonRadiation, SmallPistonFollowsLowFrequencyLimits)
{
    // R -> (ka)²/2 and X -> 8 ka / 3 pi as ka -> 0.
    const double ka = 0.01;
    const Impedance z = PistonRadiation(pi, ka);  // a = 1 cm
    EXPECT_NEAR(z.r, ka * ka / 2, 1e-9);
    EXPECT_NEAR(z.x, 8 * ka / (3 * pi), 1e-6);
}

TEST(PistonRadiation, SeriesAndAsymptoticFormsMeetAtSixteen)
{
    // u = 2ka = 16 at k = 8 for a = 1 cm: just below uses the series, at 16 the asymptotic form.
    const Impedance below = PistonRadiation(pi, std::nextafter(8.0, 0.0));
    const Impedance at = PistonRadiation(pi, 8.0);
    EXPECT_NEAR(below.r, at.r, 1e-3);
    EXPECT_NEAR(below.x, at.x, 1e-3);
    EXPECT_NE(below.r, at.r);  // really two different forms
}

TEST(PistonRadiation, NegativeWaveNumberFailsInsteadOfSummingForever)
{
    // Found by fuzzing: a record with VEL -502 gave k < 0, and the series for u = 2ka far below
    // -16 overflowed and never met its stopping term, so Calculate hung.
    EXPECT_THROW(PistonRadiation(400000, -3.65), CalculationError);
    // Close to zero the series still converges and gives what it gave before.
    const Impedance z = PistonRadiation(pi, -0.01);
    EXPECT_NEAR(z.r, 0.01 * 0.01 / 2, 1e-9);
}

TEST(ExponentialTransform, CylindricalSegmentIsALosslessTube)
{
    const Impedance load{0.7, -0.3};
    const double k = 0.05, L = 40;
    const Impedance z = ExponentialTransform(load, 200, 200, L, k);
    // [zm cos kL + j sin kL] / [j zm sin kL + cos kL]
    const double c = std::cos(k * L), s = std::sin(k * L);
    const Impedance expected = Quotient(load.r * c, load.x * c + s, c - load.x * s, load.r * s);
    EXPECT_NEAR(z.r, expected.r, 1e-12);
    EXPECT_NEAR(z.x, expected.x, 1e-12);
}

TEST(ExponentialTransform, ExactlyAtCutoffJoinsBothSides)
{
    // m = ln(e²) / 1 = 2 and k = 1: 4k² - m² is exactly 0.
    const Impedance load{0.5, 0.2};
    const double S2 = std::exp(2.0);
    ASSERT_EQ(4.0 - std::pow(std::log(S2), 2), 0.0);
    const Impedance at = ExponentialTransform(load, 1, S2, 1, 1.0);
    for (const double k : {std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0)}) {
        const Impedance near = ExponentialTransform(load, 1, S2, 1, k);
        EXPECT_NEAR(at.r, near.r, 1e-6);
        EXPECT_NEAR(at.x, near.x, 1e-6);
    }
}

TEST(InfiniteExponential, IsPurelyReactiveUpToAndAtCutoff)
{
    const double S2 = std::exp(2.0);  // m = 2 over L = 1
    const Impedance at = InfiniteExponential(1, S2, 1, 1.0);
    EXPECT_EQ(at.r, 0.0);
    EXPECT_EQ(at.x, 1.0);  // m / 2k
    const Impedance below = InfiniteExponential(1, S2, 1, 0.6);
    EXPECT_EQ(below.r, 0.0);
    EXPECT_NEAR(below.x, (1 - std::sqrt(1 - 0.36)) / 0.6, 1e-12);  // (m/2 - beta) / k
}

TEST(InfiniteHyperbolic, StepsOffTheSingularFrequency)
{
    // T = 0: 1 - mu² vanishes at f = fc, so fc / (f + 0.1) is used there.
    const Impedance at = InfiniteHyperbolic(0, 100, 100);
    const Impedance shifted = InfiniteHyperbolic(0, 100, 100.1);
    EXPECT_EQ(at.r, shifted.r);
    EXPECT_EQ(at.x, shifted.x);
    EXPECT_TRUE(std::isfinite(at.r));
}

TEST(ConicalTransform, EqualAreasAreACalculationError)
{
    EXPECT_THROW(ConicalTransform({1, 0}, 300, 300, 20, 0.1), CalculationError);
}

}  // namespace
}  // namespace flarecal
