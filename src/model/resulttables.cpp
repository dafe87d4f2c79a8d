/*
 * Lays out the logarithmic frequency grid of a chart and stores a run's results as text. Numbers
 * go in through Set and come back through Value by way of that text, so they carry only six
 * decimals; the electrical impedance is held apart at full precision.
 */
#include "model/resulttables.h"

#include <algorithm>

#include <cmath>
#include <stdexcept>

#include "model/fieldtext.h"

namespace flarecal {

FrequencyGrid FrequencyGrid::ForPixel(int twipsPerPixel)
{
    if (twipsPerPixel <= 0) {
        throw std::invalid_argument("twips per pixel must be positive");
    }
    FrequencyGrid grid;
    grid.p = twipsPerPixel;
    // Integer division makes a decade a whole number of pixels: 12 twips give 201 * 12 = 2412.
    grid.D = (2415 / twipsPerPixel) * twipsPerPixel;
    grid.W = static_cast<int>(std::lround((3 + std::log10(2.0)) * grid.D));
    grid.count = grid.W / twipsPerPixel + 1;
    return grid;
}

double FrequencyGrid::FrequencyAt(double x) const { return 10 * std::pow(10.0, x / D); }

std::vector<double> FrequencyGrid::Frequencies() const
{
    std::vector<double> f(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 1; i <= count; ++i) {
        // Point i lies at offset (i - 1) p, so point 1 is 10 Hz; with the default grid, point 532
        // is about 19.87 kHz.
        f[static_cast<std::size_t>(i - 1)] = FrequencyAt((i - 1) * p);
    }
    return f;
}

ResultTables::ResultTables(int points) : m_points(points)
{
    for (auto &table : m_text) {
        table.assign(static_cast<std::size_t>(points) + 1, "0.000000");
    }
    m_text[PreviousSpl][0] = std::string(1, '0');  // the flag: no SPL chart drawn yet
    m_electrical.assign(static_cast<std::size_t>(points) + 1, Electrical{});
}

const std::string &ResultTables::Text(Column column, int i) const
{
    return m_text.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(i));
}

double ResultTables::Value(Column column, int i) const { return ValueOr(Text(column, i), 0.0); }

void ResultTables::Set(Column column, int i, double value) { SetText(column, i, FormatFixed(value, 6)); }

void ResultTables::SetText(Column column, int i, std::string text)
{
    m_text.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(i)) = std::move(text);
}

void ResultTables::KeepPreviousSpl()
{
    // Starts at 1 to spare the flag in entry 0. Call it before new SPL values overwrite the old
    // ones.
    for (int i = 1; i <= m_points; ++i) {
        m_text[PreviousSpl][static_cast<std::size_t>(i)] = m_text[Spl][static_cast<std::size_t>(i)];
    }
}

void ChartExtremes::Update(Chart chart, double value)
{
    auto &hi = maximum[static_cast<std::size_t>(chart)];
    auto &lo = minimum[static_cast<std::size_t>(chart)];
    // Two separate tests, because the first value of a run, say 90, must replace both -999 and
    // 999.
    if (value > hi) {
        hi = value;
    }
    if (value < lo) {
        lo = value;
    }
}

}  // namespace flarecal
