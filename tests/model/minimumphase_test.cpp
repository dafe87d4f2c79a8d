#include "model/minimumphase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/resulttables.h"

namespace flarecal {
namespace {

using Complex = std::complex<double>;
using Response = std::function<Complex(Complex s)>;

constexpr double pi = std::numbers::pi;

Complex HighPass2(Complex s, double f0, double Q)
{
    const double w0 = 2 * pi * f0;
    return s * s / (s * s + s * w0 / Q + w0 * w0);
}

Complex LowPass1(Complex s, double fc) { return 1.0 / (1.0 + s / (2 * pi * fc)); }

// The program's sweep frequencies, 10 Hz to 19.87 kHz.
std::vector<double> SweepFrequencies()
{
    const FrequencyGrid grid;
    std::vector<double> f;
    for (int i = 0; i < grid.count; ++i) {
        f.push_back(grid.FrequencyAt(i * grid.p));
    }
    return f;
}

struct PhaseCase {
    std::string name;
    Response response;
    double midBandTolerance;  // degrees, 50 Hz to 5 kHz
    double edgeTolerance;     // degrees, over the whole sweep
};

class MinimumPhaseTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(MinimumPhaseTest, ReproducesAnalyticMinimumPhase)
{
    const PhaseCase &c = GetParam();
    const std::vector<double> f = SweepFrequencies();
    std::vector<double> dB, expected;
    for (const double frequency : f) {
        const Complex h = c.response(Complex(0, 2 * pi * frequency));
        dB.push_back(20 * std::log10(std::abs(h)));
        expected.push_back(std::arg(h) * 180 / pi);
    }
    const std::vector<double> phase = MinimumPhase(f, dB);
    ASSERT_EQ(phase.size(), f.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        const double tolerance = f[i] >= 50 && f[i] <= 5000 ? c.midBandTolerance : c.edgeTolerance;
        ASSERT_NEAR(phase[i], expected[i], tolerance) << "at " << f[i] << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Analytic, MinimumPhaseTest,
    ::testing::Values(
        PhaseCase{"HighPassButterworth", [](Complex s) { return HighPass2(s, 100, std::sqrt(0.5)); }, 0.02, 0.05},
        PhaseCase{"HighPassPeaking", [](Complex s) { return HighPass2(s, 100, 2.0); }, 0.02, 0.05},
        PhaseCase{"LowPassFirstOrder", [](Complex s) { return LowPass1(s, 2000); }, 0.02, 0.05},
        // both ends extrapolated at once, with a gain that the phase must not notice
        PhaseCase{"BandPass", [](Complex s) { return 40.0 * HighPass2(s, 50, 0.9) * LowPass1(s, 5000); }, 0.02,
                  0.05}),
    [](const auto &info) { return info.param.name; });

TEST(MinimumPhase, SilentPointsGiveFinitePhase)
{
    // "No sound" (-999.9999 dB) below a cutoff: the phase means nothing there but stays a number.
    const std::vector<double> f{10, 20, 40, 80, 160, 320};
    const std::vector<double> dB{-999.9999, -999.9999, 80, 95, 100, 100};
    for (const double phase : MinimumPhase(f, dB)) {
        EXPECT_TRUE(std::isfinite(phase));
    }
}

// The transform reaches six decades beyond each end of the curve: frequencies whose squares and
// reciprocals overflow or underflow there are refused, those of any real measurement pass.
// (Regression: a curve starting near 1e-289 Hz gave NaN or divided by zero.)
TEST(MinimumPhase, KeepsToTheFrequenciesItCanTransform)
{
    const std::vector<std::pair<std::vector<double>, bool>> cases{
        {{1e-289, 1e-288, 1e-287}, false},
        {{1e-300, 10, 100}, false},
        {{10, 100, 1e300}, false},
        {{1e-10, 1, 10}, false},
        {{10, 100, 1e13}, false},
        {{1e-9, 1, 10}, true},
        {{10, 100, 1e12}, true},
        {{1e-9, 1e3, 1e12}, true},
    };
    for (const auto &[f, accepted] : cases) {
        SCOPED_TRACE(testing::PrintToString(f));
        const std::vector<double> dB{0, -6, -20};
        if (!accepted) {
            EXPECT_THROW(MinimumPhase(f, dB), std::invalid_argument);
            continue;
        }
        for (const double phase : MinimumPhase(f, dB)) {
            EXPECT_TRUE(std::isfinite(phase));
        }
    }
}

TEST(MinimumPhase, RefusesMalformedCurves)
{
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> cases{
        {{10, 20}, {1}},            // sizes differ
        {{10}, {1}},                // one point
        {{20, 10}, {1, 2}},         // descending
        {{0, 10}, {1, 2}},          // zero frequency
        {{10, 20}, {1, NAN}},       // not a number
    };
    for (const auto &[f, dB] : cases) {
        EXPECT_THROW(MinimumPhase(f, dB), std::invalid_argument);
    }
}

TEST(GroupDelay, FollowsThePhaseSlope)
{
    const std::vector<double> f = SweepFrequencies();
    // A pure delay of 1 ms, its phase wrapped as files carry it: the wraps must not show.
    std::vector<double> wrapped;
    for (const double frequency : f) {
        wrapped.push_back(WrapDegrees(-360 * frequency * 0.001));
    }
    for (const double delay : GroupDelay(f, wrapped)) {
        ASSERT_NEAR(delay, 0.001, 1e-9);
    }
    // A first-order low-pass at 1 kHz: tau = 1 / (omega_c (1 + (f / fc)^2)).
    std::vector<double> phase;
    for (const double frequency : f) {
        phase.push_back(-std::atan(frequency / 1000) * 180 / pi);
    }
    const std::vector<double> delay = GroupDelay(f, phase);
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
        const double expected = 1 / (2 * pi * 1000 * (1 + std::pow(f[i] / 1000, 2)));
        ASSERT_NEAR(delay[i], expected, expected * 1e-3) << "at " << f[i] << " Hz";
    }
}

TEST(WrapDegrees, WrapsIntoHalfOpenRange)
{
    EXPECT_DOUBLE_EQ(WrapDegrees(180), 180);
    EXPECT_DOUBLE_EQ(WrapDegrees(-180), 180);
    EXPECT_DOUBLE_EQ(WrapDegrees(190), -170);
    EXPECT_DOUBLE_EQ(WrapDegrees(-725), -5);
    EXPECT_DOUBLE_EQ(WrapDegrees(0), 0);
}

}  // namespace
}  // namespace flarecal
