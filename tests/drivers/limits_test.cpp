// The driver limits follow from the run: each point's SPL and displacement are the sweep's, and
// the limited levels scale them to the voltages where Xmax and Pe are reached.

#include <gtest/gtest.h>

#include <cmath>

#include "drivers/limitchart.h"
#include "drivers/limits.h"
#include "model/fieldtext.h"
#include "records/record.h"
#include "window/recordingcanvas.h"

namespace flarecal {
namespace {

struct LimitCase {
    const char *name;
    std::vector<std::pair<int, const char *>> texts;  // changes to the default record
    LimitValues values;
    int point;         // a point of the grid to check by hand
    double expectedMaxSpl;
    Limit expectedLimit;
};

FieldSet DesignOf(const LimitCase &c)
{
    FieldSet fields = DefaultRecordFields();
    for (const auto &[index, text] : c.texts) {
        fields.SetText(index, RightAlign(text));
    }
    return fields;
}

class LimitTableTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitTableTest, FollowsFromTheSweep)
{
    const LimitCase c = GetParam();
    const FieldSet fields = DesignOf(c);
    CalculationState state = PrepareRun(fields, RunOptions{}, 0);
    const FrequencyGrid grid;
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    Sweep(state, fields, grid, tables, extremes);
    const LimitTable table = DriverLimitTable(state, fields, grid, c.values);

    ASSERT_EQ(static_cast<int>(table.points.size()), grid.count);
    const double VIN = ValueOr(fields.Text(field::VIN), 0);
    const double RE = ValueOr(fields.Text(field::RE), 0);
    for (int i = 1; i <= grid.count; ++i) {
        const LimitPoint &p = table.points[static_cast<std::size_t>(i - 1)];
        SCOPED_TRACE(i);
        // The very values the sweep stored, before their rounding.
        ASSERT_EQ(FormatFixed(p.f, 6), tables.Text(ResultTables::Frequency, i));
        ASSERT_EQ(FormatFixed(p.SPL, 6), tables.Text(ResultTables::Spl, i));
        ASSERT_EQ(FormatFixed(p.Xd, 6), tables.Text(ResultTables::Xd, i));
        const double xVin = VIN * *c.values.xmax / (std::sqrt(2.0) * p.Xd);
        const double tVin = std::sqrt(*c.values.pe * RE);
        EXPECT_DOUBLE_EQ(*p.excursionVin, xVin);
        EXPECT_DOUBLE_EQ(*p.excursionSpl, p.SPL + 20 * std::log10(xVin / VIN));
        EXPECT_DOUBLE_EQ(*p.thermalSpl, p.SPL + 20 * std::log10(tVin / VIN));
        EXPECT_EQ(*p.maxSpl, std::min(*p.excursionSpl, *p.thermalSpl));
        EXPECT_EQ(*p.maxVin, std::min(xVin, tVin));
    }
    const LimitPoint &p = table.points[static_cast<std::size_t>(c.point - 1)];
    EXPECT_NEAR(*p.maxSpl, c.expectedMaxSpl, 5e-4);
    EXPECT_EQ(p.limit, c.expectedLimit);
}

// Hand values at 100 Hz (point 162) from the SPL and Xd the default record gives there, 101.517444 dB
// and 0.055489 mm at 2.83 V: Xmax 1 mm is reached at 2.83 / (sqrt 2 x 0.055489) = 36.06 V, 123.62 dB;
// Pe 100 W into 7.1 ohms at 26.65 V, 120.99 dB. With Xmax 0.5 mm the excursion comes first: 117.60 dB.
// The third is the default horn with a stiffer, lighter driver at 10 V, whose small excursion at
// 10 Hz leaves the power as the limit there.
INSTANTIATE_TEST_SUITE_P(
    Designs, LimitTableTest,
    ::testing::Values(LimitCase{"DefaultThermal", {}, {1.0, 100.0}, 162, 120.994364, Limit::Thermal},
                      LimitCase{"DefaultExcursion", {}, {0.5, 100.0}, 162, 117.6024, Limit::Excursion},
                      LimitCase{"OtherDriver",
                                {{field::CMS, "1.20E-04"}, {field::MMD, "40.00"}, {field::BL, "11.00"},
                                 {field::VIN, "10.00"}},
                                {3.0, 60.0},
                                1,
                                74.444965,
                                Limit::Thermal}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LimitTableTest, WithoutPowerOrLimitsThereIsNoMaximum)
{
    FieldSet fields = DefaultRecordFields();
    fields.SetText(field::VIN, "    0.00");
    CalculationState state = PrepareRun(fields, RunOptions{}, 0);
    const LimitTable silent = DriverLimitTable(state, fields, FrequencyGrid{}, {1.0, 100.0});
    EXPECT_FALSE(silent.points[100].maxSpl);  // no sound at 0 V: nothing to scale
    const LimitTable unknown = DriverLimitTable(PrepareRun(DefaultRecordFields(), RunOptions{}, 0),
                                                DefaultRecordFields(), FrequencyGrid{}, {});
    EXPECT_FALSE(unknown.points[100].maxSpl);
    EXPECT_EQ(LimitSummary(unknown), std::vector<std::string>{"Enter Xmax or Pe of the driver to see what it can take."});
}

TEST(LimitTableTest, SummarySaysWhereXmaxIsReached)
{
    const FieldSet fields = DefaultRecordFields();
    const LimitTable table = DriverLimitTable(PrepareRun(fields, RunOptions{}, 0), fields, FrequencyGrid{}, {0.2, 100.0});
    const auto lines = LimitSummary(table);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "The thermal limit is 26.65 V: Pe 100.0 W into RE 7.10 ohms.");
    EXPECT_EQ(lines[1].substr(0, 61), "At 2.83 V the peak excursion goes beyond Xmax 0.20 mm from 10");
    EXPECT_EQ(lines[2].substr(0, 6), "Below ");
    EXPECT_EQ(LimitTableCsv(table).substr(0, 43), "f (Hz),SPL (dB),Xd (mm rms),Excursion SPL (");
}

}  // namespace
}  // namespace flarecal
