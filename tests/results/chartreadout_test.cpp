/*
 * Checks the values reported for a pointer position on a result chart. The fixture fills result
 * tables with known data, and its Read helper passes them with the plot area and overlays to
 * ReadChart, which returns the frequency, the text lines and the point to mark, or nothing. The
 * tests place the pointer by the grid formula X0 + (k - 1) * step and compare the texts with the
 * table entries. They cover positions on an entry, between entries, outside the plot and past the
 * end of the sweep, then the extra curves.
 */
#include "results/chartreadout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/fieldtext.h"
#include "records/record.h"
#include "results/overlays.h"
#include "results/testpages.h"

namespace flarecal {
namespace {

// Members are initialised in declaration order, which the fixture relies on: area and tables need
// geometry, and chartOverlays needs overlays. Reordering them would use a member before it is
// built.
class ChartReadoutTest : public ::testing::Test {
protected:
    ChartReadoutTest() : tables(geometry.grid.count)
    {
        testpages::FillPlausible(tables, extremes, geometry.grid);
        testpages::FillFrequencies(tables, geometry.grid);
        for (int k = 1; k <= tables.Points(); ++k) {
            // A fixed offset of 3 dB keeps the previous response apart from the current one, so a
            // readout that took the wrong column would show.
            tables.Set(ResultTables::PreviousSpl, k, tables.Value(ResultTables::Spl, k) - 3);
        }
    }

    // Here n is the result window, such as 4 for SPL, and snap is how far the pointer may lie from
    // an entry and still read that entry exactly. Passing 0 makes the readout interpolate.
    std::optional<ChartReadout> Read(int n, double x, double y, bool compared = false, double snap = 7.5)
    {
        ChartSource source{tables, extremes, run, fields};
        source.overlays = &chartOverlays;
        return ReadChart(n, source, area, compared, x, y, snap);
    }
    static std::vector<std::string> Texts(const ChartReadout &readout)
    {
        std::vector<std::string> texts;
        for (const ReadoutValue &value : readout.values) {
            texts.push_back(value.text);
        }
        return texts;
    }
    std::string Value(ResultTables::Column column, int k) const { return FormatFixed(tables.Value(column, k), 4); }

    ChartGeometry geometry = testpages::StandardGeometry();
    PlotArea area = PlotArea::Screen(geometry);
    ResultTables tables;
    ChartExtremes extremes;
    RunOptions run;
    FieldSet fields = DefaultRecordFields();
    OverlaySet overlays;
    ChartOverlays chartOverlays{overlays, "Record 1"};
};

TEST_F(ChartReadoutTest, ReadsTheSweepItselfAtItsGridFrequencies)
{
    const double middle = area.Y0 + area.H / 2;
    for (const int k : {1, 2, 161, 377, 532}) {
        // Anywhere within half a pixel of the entry's column, as the pointer's pixel lands.
        for (const double off : {-7.0, 0.0, 7.0}) {
            // The offsets of 7 stay inside the snap distance of 7.5. The clamp is needed at the
            // ends: for k = 1 an offset of -7 would fall left of X0, where there is no readout.
            const double x = std::clamp(area.X0 + (k - 1) * area.step + off, area.X0, area.X0 + area.W);
            const std::string hz = FormatFixed(tables.Value(ResultTables::Frequency, k), 1) + " Hz";
            const auto spl = Read(4, x, middle);
            ASSERT_TRUE(spl) << k;
            // Exact equality is intended, since a snapped readout takes the table's own frequency
            // instead of computing one from x.
            EXPECT_EQ(spl->frequency, tables.Value(ResultTables::Frequency, k)) << k;
            EXPECT_EQ(Texts(*spl), (std::vector<std::string>{hz, "SPL = " + Value(ResultTables::Spl, k) + " dB"})) << k;
            EXPECT_EQ(Texts(*Read(3, x, middle)), (std::vector<std::string>{hz, "Ra = " + Value(ResultTables::Ra, k),
                                                                            "Xa = " + Value(ResultTables::Xa, k)}))
                << k;
            EXPECT_EQ(Texts(*Read(5, x, middle))[1], "Ze = " + Value(ResultTables::Ze, k) + " ohms") << k;
            // In mm, not times the chart's display factor.
            EXPECT_EQ(Texts(*Read(6, x, middle))[1], "Xd = " + Value(ResultTables::Xd, k) + " mm") << k;
        }
    }
}

TEST_F(ChartReadoutTest, BetweenEntriesReadsTheCurveAsDrawn)
{
    // Entry k sits at (k - 1) steps, so entry 101 is at 100 steps and entry 102 at 101.
    const double x = area.X0 + 100.5 * area.step;  // half way from entry 101 to 102
    const auto readout = Read(4, x, area.Y0, false, 0);
    ASSERT_TRUE(readout);
    // The axis is logarithmic from 10 Hz, with D the width of one decade. The level is
    // interpolated along the straight line drawn between the entries, so half way it is their
    // plain mean.
    EXPECT_NEAR(readout->frequency, 10 * std::pow(10.0, 100.5 * area.step / area.D), 1e-9);
    const double mean = (tables.Value(ResultTables::Spl, 101) + tables.Value(ResultTables::Spl, 102)) / 2;
    EXPECT_EQ(Texts(*readout)[1], "SPL = " + FormatFixed(mean, 4) + " dB");
    EXPECT_EQ(readout->x, x);
    EXPECT_EQ(readout->y, area.Y0);
}

TEST_F(ChartReadoutTest, NothingOutsideThePlot)
{
    const double middle = area.Y0 + area.H / 2;
    EXPECT_FALSE(Read(4, area.X0 - 1, middle));
    EXPECT_FALSE(Read(4, area.X0 + area.W + 1, middle));
    EXPECT_FALSE(Read(4, area.X0 + 100, area.Y0 - 1));
    EXPECT_FALSE(Read(4, area.X0 + 100, area.Y0 + area.H + 1));
    // Window 2 has no readout even at a position that is inside the plot.
    EXPECT_FALSE(Read(2, area.X0 + 100, middle));
    // The edges belong to the plot, so its bottom left corner still reads.
    EXPECT_TRUE(Read(4, area.X0, area.Y0 + area.H));
}

TEST_F(ChartReadoutTest, BeyondTheLastPointReadsTheLastPointWhereItIsDrawn)
{
    // The sweep's last point falls short of the right edge, as 19867 Hz does of 20 kHz.
    const int entries = tables.Points();
    // Puts the right edge 0.8 of a step past the last entry. The two positions tried, half a step
    // past it and the edge itself, lie beyond the curve and must report the last entry, marked at
    // that entry's own x.
    area.W = (entries - 1 + 0.8) * area.step;
    const double last = area.X0 + (entries - 1) * area.step;
    for (const double x : {last + area.step / 2, area.X0 + area.W}) {
        const auto readout = Read(4, x, area.Y0 + 10);
        ASSERT_TRUE(readout) << x;
        EXPECT_EQ(readout->values[0].text, FormatFixed(tables.Value(ResultTables::Frequency, entries), 1) + " Hz");
        EXPECT_EQ(readout->values[1].text, "SPL = " + Value(ResultTables::Spl, entries) + " dB");
        EXPECT_DOUBLE_EQ(readout->x, last);
    }
}

TEST_F(ChartReadoutTest, ReadsThePreviousResponseAndTheOverlaysShown)
{
    // Of the three overlays only Near should be listed: Far starts at 5000 Hz, above the frequency
    // of entry 201, and Impedance belongs to another chart.
    overlays.Add(MeasuredOverlay("Near", ResultTables::Spl, {50, 500}, {80, 90}));
    overlays.Add(MeasuredOverlay("Far", ResultTables::Spl, {5000, 10000}, {70, 75}));
    overlays.Add(MeasuredOverlay("Impedance", ResultTables::Ze, {10, 20000}, {7, 7}));
    const int k = 201;
    const double x = area.X0 + (k - 1) * area.step;
    const double f = tables.Value(ResultTables::Frequency, k);
    const auto readout = Read(4, x, area.Y0, true);
    ASSERT_TRUE(readout);
    // The overlay is interpolated along log frequency. From 50 to 500 Hz is one decade and 10 dB,
    // so at about 158 Hz, half way along the axis, it reads 85 dB.
    const double near = 80 + 10 * std::log(f / 50) / std::log(10.0);
    EXPECT_EQ(Texts(*readout), (std::vector<std::string>{FormatFixed(f, 1) + " Hz",
                                                         "SPL = " + Value(ResultTables::Spl, k) + " dB",
                                                         "Previous = " + Value(ResultTables::PreviousSpl, k) + " dB",
                                                         "1: " + FormatFixed(near, 4) + " dB"}));
    // The first three values are frequency, SPL and Previous, so index 3 is the overlay.
    EXPECT_EQ(readout->values[3].colour, overlays.Items()[0].colour);
    overlays.SetVisible(0, false);
    EXPECT_EQ(Texts(*Read(4, x, area.Y0)).size(), 2u) << "neither Compare's nor a hidden overlay's";
}

}  // namespace
}  // namespace flarecal
