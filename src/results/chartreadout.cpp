/*
 * Turns a pointer position on a chart into the frequency and curve values beneath it, as coloured
 * texts for display. ReadChart rejects positions outside the plot, then has EntryAt translate the
 * page position into a table entry plus a fraction. The chart's own curves are read from the
 * result tables at that one position, while overlays are looked up by the resulting frequency,
 * since they carry their own points. Text joins the finished values into one line.
 */
#include "results/chartreadout.h"

#include <algorithm>
#include <cmath>

#include "model/fieldtext.h"
#include "results/overlays.h"

namespace flarecal {
namespace {

std::string Name(ResultTables::Column column)
{
    switch (column) {
    case ResultTables::Ra:
        return "Ra";
    case ResultTables::Xa:
        return "Xa";
    case ResultTables::Spl:
        return "SPL";
    case ResultTables::Ze:
        return "Ze";
    default:
        return "Xd";
    }
}

std::string Unit(int n)
{
    switch (n) {
    case 4:
        return " dB";
    case 5:
        return " ohms";
    case 6:
        return " mm";
    default:
        return "";  // the impedance chart is normalised; its title gives the multiplier
    }
}

}  // namespace

// Entry k is drawn at X0 + (k - 1) * step, so the step count from the left edge is k - 1. With X0
// = 0, step 15 and snap 3, x = 31 lies 1 twip from the third entry and reads it exactly; x = 37
// gives 2.47 steps, hence k = 3 and a fraction of 0.47.
EntryPosition EntryAt(const PlotArea &area, int entries, double x, double snap)
{
    EntryPosition at;
    const double steps = (x - area.X0) / area.step;
    const double nearest = std::round(steps);
    if (std::abs(x - (area.X0 + nearest * area.step)) <= snap && nearest >= 0 && nearest + 1 <= entries) {
        at.k = static_cast<int>(nearest) + 1;
        at.exact = true;
    } else {
        // The clamp also catches an x left of the first entry and keeps k within 1 to entries. A
        // fraction is given only when entry k + 1 is drawn.
        const double below = std::clamp(std::floor(steps), 0.0, static_cast<double>(entries - 1));
        at.k = static_cast<int>(below) + 1;
        at.fraction = at.k < entries ? std::clamp(steps - below, 0.0, 1.0) : 0;
        if (at.k == entries) {
            // Beyond the last entry drawn nothing is known: the reading stays on that entry.
            at.exact = true;
            at.x = area.X0 + (entries - 1) * area.step;
        }
    }
    return at;
}

std::string ChartReadout::Text() const
{
    std::string text;
    for (const ReadoutValue &value : values) {
        if (!text.empty()) {
            text += "   ";
        }
        text += value.text;
    }
    return text;
}

std::optional<ChartReadout> ReadChart(int n, const ChartSource &source, const PlotArea &area, bool compared, double x,
                                      double y, double snap)
{
    // The comparisons are negated so that a NaN position or step fails them too and yields no
    // reading.
    if (n < 3 || n > 6 || !(area.step > 0) || !(x >= area.X0 && x <= area.X0 + area.W) ||
        !(y >= area.Y0 && y <= area.Y0 + area.H)) {
        return std::nullopt;
    }
    const ResultTables &tables = source.tables;
    const int entries =
        std::min(tables.Points(), static_cast<int>(std::floor(area.W / area.step + 1e-9)) + 1);
    if (entries < 1) {
        return std::nullopt;
    }
    ChartReadout readout;
    readout.x = x;
    readout.y = y;

    const EntryPosition at = EntryAt(area, entries, x, snap);
    readout.x = at.x.value_or(x);
    // Between entries the logarithmic axis is inverted: one decade width right of X0 reads 100 Hz.
    readout.frequency = at.exact ? tables.Value(ResultTables::Frequency, at.k)
                                 : 10 * std::pow(10.0, (x - area.X0) / area.D);
    const auto tableValue = [&](ResultTables::Column column) {
        const double v = tables.Value(column, at.k);
        // Entry k + 1 is touched only for a non-zero fraction, so the last entry can be read
        // without going past the table.
        return at.fraction == 0 ? v : v + at.fraction * (tables.Value(column, at.k + 1) - v);
    };

    readout.values.push_back({FormatFixed(readout.frequency, 1) + " Hz", palette::Black});
    const std::string unit = Unit(n);
    // The screen order of chart 3 is Xa under Ra; read, the resistance comes first.
    std::vector<ResultTables::Column> columns = ChartColumns(n);
    std::reverse(columns.begin(), columns.end());
    for (const ResultTables::Column column : columns) {
        const Rgb colour = column == ResultTables::Xa ? palette::LightRed : palette::Blue;
        readout.values.push_back({Name(column) + " = " + FormatFixed(tableValue(column), 4) + unit, colour});
    }
    if (compared && n == 4) {
        readout.values.push_back(
            {"Previous = " + FormatFixed(tableValue(ResultTables::PreviousSpl), 4) + unit, palette::DarkGrey});
    }
    if (source.overlays != nullptr) {
        const std::vector<Overlay> &items = source.overlays->set.Items();
        for (const Overlay *overlay : source.overlays->set.ShownOn(n)) {
            std::string text;
            for (const ResultTables::Column column : columns) {
                const OverlayCurve *curve = overlay->CurveOf(column);
                std::optional<double> value = curve != nullptr ? ValueAt(*curve, readout.frequency) : std::nullopt;
                if (value) {
                    *value *= OverlayScale(*overlay, column, source.fields);
                    // The impedance chart's two curves are told apart by name; the others need none.
                    const std::string name = columns.size() > 1 ? Name(column) + " = " : std::string();
                    text += (text.empty() ? "" : ", ") + name + FormatFixed(*value, 4) + unit;
                }
            }
            if (!text.empty()) {
                // The subtraction needs ShownOn's pointers to point into Items(). The number is
                // the place in the whole set, counted from 1, so hiding one overlay leaves the
                // others' numbers alone.
                const auto number = static_cast<std::size_t>(overlay - items.data()) + 1;
                readout.values.push_back({std::to_string(number) + ": " + text, overlay->colour});
            }
        }
    }
    return readout;
}

}  // namespace flarecal
