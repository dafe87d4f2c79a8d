/*
 * Works out, for each frequency of a run's grid, the voltage and SPL at which the driver reaches
 * its excursion or thermal limit, then turns the result into sentences or separated text.
 * DriverLimitTable fills the table; LimitSummary and the two exporters only read it, so they share
 * one set of numbers. Points stay in grid order, which the summary relies on to join neighbours
 * into bands. A limit that cannot be worked out stays an empty optional and becomes an empty cell.
 */
#include "drivers/limits.h"

#include <cmath>

#include "model/checked.h"
#include "model/fieldtext.h"

namespace flarecal {
namespace {

constexpr double kNoSound = -999.9999;  // the SPL of a point where no power reaches the horn

// SPL at the voltage `to` of a point whose SPL at `from` is `spl`.
double ScaledSpl(double spl, double from, double to) { return spl + 20 * std::log10(to / from); }

std::string Number(const std::optional<double> &value) { return value ? FormatFixed(*value, 6) : std::string(); }

std::string Table(const LimitTable &table, char separator)
{
    static const char *kHeader[] = {"f (Hz)",          "SPL (dB)",          "Xd (mm rms)",    "Excursion SPL (dB)",
                                    "Excursion VIN (V)", "Thermal SPL (dB)", "Thermal VIN (V)", "Max SPL (dB)",
                                    "Max VIN (V)",     "Limit"};
    std::string out;
    for (std::size_t i = 0; i < std::size(kHeader); ++i) {
        out += (i == 0 ? "" : std::string(1, separator)) + kHeader[i];
    }
    out += '\n';
    for (const LimitPoint &p : table.points) {
        // The order here must follow kHeader: nine numbers, then the limit's name as the tenth
        // column. Nothing is quoted, so a heading must not contain the separator.
        const std::optional<double> cells[] = {p.f,          p.SPL,        p.Xd,       p.excursionSpl, p.excursionVin,
                                               p.thermalSpl, p.thermalVin, p.maxSpl, p.maxVin};
        for (std::size_t i = 0; i < std::size(cells); ++i) {
            out += (i == 0 ? "" : std::string(1, separator)) + Number(cells[i]);
        }
        out += separator;
        out += p.limit == Limit::Excursion ? "Xmax" : p.limit == Limit::Thermal ? "Pe" : "";
        out += '\n';
    }
    return out;
}

std::string Hz(double f) { return FormatFixed(f, f < 100 ? 1 : 0) + " Hz"; }

}  // namespace

LimitTable DriverLimitTable(CalculationState state, const FieldSet &fields, const FrequencyGrid &grid,
                            const LimitValues &values)
{
    LimitTable table;
    table.VIN = state.parameters.VIN;
    table.RE = state.parameters.RE;
    table.values = values;
    // The same for every frequency, so it is worked out once: Pe 100 W into RE 6.25 ohms gives
    // sqrt(625) = 25 V. A Pe of 0 or less gives no thermal limit.
    const std::optional<double> thermalVin =
        values.pe && *values.pe > 0 ? std::optional<double>(std::sqrt(*values.pe * table.RE)) : std::nullopt;
    for (int i = 1; i <= grid.count; ++i) {
        const PointResult result = EvaluateAt(state, fields, grid.FrequencyAt((i - 1) * grid.p));
        LimitPoint p;
        p.f = result.f;
        p.SPL = result.solution.SPL;
        p.Xd = result.solution.Xd;
        // Without sound or a drive voltage there is no level to scale from. The point then keeps
        // Limit::None but is still added, so the table has one row per grid point.
        if (p.SPL != kNoSound && table.VIN > 0) {
            if (values.xmax && *values.xmax > 0 && p.Xd > 0) {
                // Displacement follows voltage: at 2 V with a peak of 2.5 mm and Xmax 5 mm, the
                // limit is 4 V, about 6.02 dB up.
                p.excursionVin = table.VIN * *values.xmax / PeakExcursion(p.Xd);
                p.excursionSpl = ScaledSpl(p.SPL, table.VIN, *p.excursionVin);
            }
            if (thermalVin) {
                p.thermalVin = thermalVin;
                p.thermalSpl = ScaledSpl(p.SPL, table.VIN, *thermalVin);
            }
            // The lower voltage also has the lower SPL, as both scale from the same point. A tie
            // is reported as thermal, and a limit that stands alone is taken as it is.
            if (p.excursionVin && (!p.thermalVin || *p.excursionVin < *p.thermalVin)) {
                p.maxVin = p.excursionVin;
                p.maxSpl = p.excursionSpl;
                p.limit = Limit::Excursion;
            } else if (p.thermalVin) {
                p.maxVin = p.thermalVin;
                p.maxSpl = p.thermalSpl;
                p.limit = Limit::Thermal;
            }
        }
        table.points.push_back(p);
    }
    return table;
}

std::vector<std::string> LimitSummary(const LimitTable &table)
{
    std::vector<std::string> lines;
    const LimitValues &v = table.values;
    if (!v.xmax && !v.pe) {
        lines.push_back("Enter Xmax or Pe of the driver to see what it can take.");
        return lines;
    }
    if (v.pe) {
        lines.push_back("The thermal limit is " + FormatFixed(std::sqrt(*v.pe * table.RE), 2) + " V: Pe " +
                        FormatFixed(*v.pe, 1) + " W into RE " + FormatFixed(table.RE, 2) + " ohms.");
    }
    if (v.xmax) {
        // The bands where the record's own voltage drives the peak excursion beyond Xmax.
        std::string bands;
        double start = 0;
        bool over = false;
        double previous = 0;
        for (const LimitPoint &p : table.points) {
            const bool beyond = PeakExcursion(p.Xd) > *v.xmax;
            if (beyond && !over) {
                start = p.f;
            }
            // A band ends at the last point beyond Xmax, not at the first one back within it: with
            // 20 and 30 Hz beyond and 40 Hz within, it reads 20.0 Hz to 30.0 Hz.
            if (!beyond && over) {
                bands += (bands.empty() ? "" : ", ") + Hz(start) + " to " + Hz(previous);
            }
            over = beyond;
            previous = p.f;
        }
        // A band still open at the last grid point has no later point to close it.
        if (over) {
            bands += (bands.empty() ? "" : ", ") + Hz(start) + " to " + Hz(previous);
        }
        const std::string vin = FormatFixed(table.VIN, 2) + " V";
        lines.push_back(bands.empty() ? "At " + vin + " the peak excursion stays within Xmax " + FormatFixed(*v.xmax, 2) +
                                            " mm."
                                      : "At " + vin + " the peak excursion goes beyond Xmax " + FormatFixed(*v.xmax, 2) +
                                            " mm from " + bands + ".");
    }
    if (v.xmax && v.pe) {
        // Which limit sets the most level, band by band as the table shows it: there can be
        // several (the power at the lowest frequencies, the excursion above, the power again).
        struct Band {
            Limit limit;
            double from;
            double to;
        };
        std::vector<Band> bands;
        for (const LimitPoint &p : table.points) {
            // Such a point neither ends nor extends a band, so the same limit on both sides of it
            // makes one band.
            if (p.limit == Limit::None) {
                continue;
            }
            if (bands.empty() || bands.back().limit != p.limit) {
                bands.push_back({p.limit, p.f, p.f});
            } else {
                bands.back().to = p.f;
            }
        }
        std::string text;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            const Band &b = bands[i];
            // Three bands are joined by a comma and then "and"; a single band takes no joiner
            // because i == 0 is tested first.
            text += std::string(i == 0 ? "" : i + 1 == bands.size() ? " and " : ", ") +
                    (b.limit == Limit::Excursion ? "the excursion" : "the power") +
                    (b.from == b.to ? " at " + Hz(b.from) : " from " + Hz(b.from) + " to " + Hz(b.to));
        }
        if (!text.empty()) {
            lines.push_back("The level is limited by " + text + ".");
        }
    }
    return lines;
}

std::string LimitTableTsv(const LimitTable &table) { return Table(table, '\t'); }

std::string LimitTableCsv(const LimitTable &table) { return Table(table, ','); }

}  // namespace flarecal
