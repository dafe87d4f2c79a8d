/*
 * Writes sweep results as tab-separated text, either the whole table or one calculated point. Both
 * writers send the heading first and then hand six texts to WriteLine, which puts tabs between
 * them and ends the line.
 */
#include "results/chartdata.h"

#include <array>
#include <string>

#include "model/fieldtext.h"

namespace flarecal {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

template <typename Texts>
void WriteLine(std::ostream &out, const Texts &texts)
{
    for (std::size_t column = 0; column < texts.size(); ++column) {
        out << (column > 0 ? "\t" : "") << texts[column];
    }
    out << kLineEnd;
}

}  // namespace

void WriteChartData(std::ostream &out, const ResultTables &tables)
{
    out << kChartDataHeading << kLineEnd;
    for (int i = 1; i <= tables.Points(); ++i) {
        std::array<std::string_view, 6> texts;
        // The column's enum value is also the array index, so Frequency to Xd must stay within 0
        // to 5 and in the heading's order.
        for (int column = ResultTables::Frequency; column <= ResultTables::Xd; ++column) {
            texts[static_cast<std::size_t>(column)] = tables.Text(static_cast<ResultTables::Column>(column), i);
        }
        WriteLine(out, texts);
    }
}

void WriteChartDataPoint(std::ostream &out, const PointResult &point)
{
    out << kChartDataHeading << kLineEnd;
    // These must keep the order of the heading, since nothing else ties a value to its column.
    const double values[] = {point.f, point.throat.r, point.throat.x, point.solution.SPL, point.solution.Ze,
                             point.solution.Xd};
    std::array<std::string, 6> texts;
    for (std::size_t column = 0; column < texts.size(); ++column) {
        texts[column] = FormatFixed(values[column], 6);
    }
    WriteLine(out, texts);
}

}  // namespace flarecal
