#pragma once
// The chart data file: a heading line and one tab-separated line per frequency with the
// frequency, Ra, Xa, SPL, Ze and Xd, each with six decimals, lines ending in CR LF and no empty
// line at the end. Other programs read it, so the layout is exact.

#include <ostream>
#include <string_view>

#include "model/calculation.h"
#include "model/resulttables.h"

namespace flarecal {

inline constexpr std::string_view kChartDataHeading =
    "Freq (hertz)\tRa (ohms)\tXa (ohms)\tSPL (dB)\tZe (ohms)\tXd (mm)";

/// The heading and entries 1 to tables.Points(), each value exactly as the tables hold it.
void WriteChartData(std::ostream &out, const ResultTables &tables);

/// The heading and the one line of `point`, its values made with six decimals as a table entry
/// would hold them.
void WriteChartDataPoint(std::ostream &out, const PointResult &point);

}  // namespace flarecal
