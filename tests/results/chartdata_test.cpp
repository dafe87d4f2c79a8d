/*
 * Checks the chart text export: a heading line, then a line of six tab-separated values for each
 * point, all ended by carriage return and line feed. A table is written from texts it already
 * holds, while a single point is formatted from its numbers.
 */
#include "results/chartdata.h"

#include <gtest/gtest.h>

#include <sstream>

namespace flarecal {
namespace {

constexpr const char *kHeading = "Freq (hertz)\tRa (ohms)\tXa (ohms)\tSPL (dB)\tZe (ohms)\tXd (mm)\r\n";

TEST(ChartData, WritesEveryEntryExactlyAsHeld)
{
    ResultTables tables(2);
    const char *texts[2][6] = {{"10.000000", "0.000339", "-0.077665", "-999.999900", "7.139784", "0.000000"},
                               {"10.144045", "1.000000", "0.078805", "62.283621", "123.141053", "0.243295"}};
    for (int i = 1; i <= 2; ++i) {
        // Points count from 1 but the columns Frequency to Xd from 0, so only the point needs 1
        // taken off.
        for (int column = ResultTables::Frequency; column <= ResultTables::Xd; ++column) {
            tables.SetText(static_cast<ResultTables::Column>(column), i, texts[i - 1][column]);
        }
    }
    tables.SetText(ResultTables::PreviousSpl, 1, "12.000000");  // not part of the file
    std::ostringstream out;
    WriteChartData(out, tables);
    EXPECT_EQ(out.str(), std::string(kHeading) +
                             "10.000000\t0.000339\t-0.077665\t-999.999900\t7.139784\t0.000000\r\n"
                             "10.144045\t1.000000\t0.078805\t62.283621\t123.141053\t0.243295\r\n");
}

TEST(ChartData, OnePointIsRoundedToSixDecimals)
{
    PointResult point;
    point.f = 441;
    // The tiny negative value has to come out as 0.000000, without the minus sign that plain fixed
    // formatting would keep.
    point.throat = {0.4314185, -1e-9};
    point.solution = {-999.9999, 8.4361694999, 0};
    std::ostringstream out;
    WriteChartDataPoint(out, point);
    EXPECT_EQ(out.str(), std::string(kHeading) + "441.000000\t0.431419\t0.000000\t-999.999900\t8.436169\t0.000000\r\n");
}

}  // namespace
}  // namespace flarecal
