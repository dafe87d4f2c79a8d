#include "results/responsesummary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace flarecal {
namespace {

// The sweep's grid with SPL = spl(f) and Xd = xd(f).
ResultTables Tables(const std::function<double(double)> &spl, const std::function<double(double)> &xd)
{
    const FrequencyGrid grid;
    ResultTables tables(grid.count);
    for (int i = 1; i <= grid.count; ++i) {
        const double f = grid.FrequencyAt((i - 1) * grid.p);
        tables.Set(ResultTables::Frequency, i, f);
        tables.Set(ResultTables::Spl, i, spl(f));
        tables.Set(ResultTables::Xd, i, xd(f));
    }
    return tables;
}

// Second-order Butterworth high-pass at 100 Hz and low-pass at 5 kHz: -3.01 dB at both corners.
double BandPass(double f)
{
    return 100 - 10 * std::log10(1 + std::pow(100 / f, 4)) - 10 * std::log10(1 + std::pow(f / 5000, 4));
}

TEST(ResponseSummary, FindsTheCornersOfABandPass)
{
    const ResponseSummary s = SummarizeResponse(Tables(BandPass, [](double f) { return 1 / (1 + f / 50); }));
    // The level is a median of the sweep's points, a little below the plateau's 100 dB, so the
    // corners come within about 1 % of the filters' corners.
    EXPECT_NEAR(s.referenceSpl, 100, 0.15);
    ASSERT_TRUE(s.f3Low && s.f3High);
    EXPECT_NEAR(*s.f3Low, 100, 1.5);
    EXPECT_NEAR(*s.f3High, 5000, 75);
    EXPECT_NEAR(s.passbandRipple, 3, 0.1);
    EXPECT_GT(s.passbandSpl, 99);
    EXPECT_DOUBLE_EQ(s.peakDisplacement, 0.833333);  // at the first point, 10 Hz, as the table holds it
    EXPECT_DOUBLE_EQ(s.peakDisplacementAt, 10);
}

TEST(ResponseSummary, DipsInsideThePassbandShowInTheRipple)
{
    // A notch of 20 dB at 1 kHz does not end the passband; it is its ripple.
    const auto notched = [](double f) { return BandPass(f) - 20 * std::exp(-std::pow(30 * std::log(f / 1000), 2)); };
    const ResponseSummary s = SummarizeResponse(Tables(notched, [](double) { return 0.1; }));
    ASSERT_TRUE(s.f3Low && s.f3High);
    EXPECT_NEAR(*s.f3Low, 100, 1.5);
    EXPECT_NEAR(*s.f3High, 5000, 75);
    EXPECT_GT(s.passbandRipple, 15);
}

TEST(ResponseSummary, NoCornerWhereTheSweepEndsInsideThePassband)
{
    const ResponseSummary flat = SummarizeResponse(Tables([](double) { return 90; }, [](double) { return 0; }));
    EXPECT_FALSE(flat.f3Low);
    EXPECT_FALSE(flat.f3High);
    EXPECT_DOUBLE_EQ(flat.passbandSpl, 90);
    EXPECT_DOUBLE_EQ(flat.passbandRipple, 0);
    // "No sound" everywhere (no drive voltage) is a flat response at -999.9999 dB.
    const ResponseSummary silent =
        SummarizeResponse(Tables([](double) { return -999.9999; }, [](double) { return 0; }));
    EXPECT_DOUBLE_EQ(silent.referenceSpl, -999.9999);
    EXPECT_FALSE(silent.f3Low);
}

}  // namespace
}  // namespace flarecal
