/*
 * Draws the limit table as a chart, with frequency on a log scale and level on a linear one.
 * DrawLimitChart gets its scale from LimitChartAxis before it places anything, then paints from
 * back to front: background, white plot, grid, curves, frame and legend. Curve runs three times
 * over the same points, picking a different value each time; the runs share one plot rectangle and
 * one axis, so the curves line up with the grid.
 */
#include "drivers/limitchart.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "model/fieldtext.h"

namespace flarecal {
namespace {

// 10 Hz lands on X0 and 20 kHz on X0 + W, as 20000 / 10 is 2000; 200 Hz gives log10(20) /
// log10(2000), about 0.39 of the width.
struct Plot {
    double X0, Y0, W, H;
    double X(double f) const { return X0 + W * std::log10(f / 10) / std::log10(2000.0); }
};

void Curve(Canvas &canvas, const LimitTable &table, const Plot &plot, const LimitAxis &axis,
           const std::function<std::optional<double>(const LimitPoint &)> &value, Rgb colour, LineStyle style)
{
    // The pen is up until a point has a value, so missing values leave a gap in the line, and a
    // lone point between two gaps draws nothing.
    bool pen = false;
    double x0 = 0;
    double y0 = 0;
    for (const LimitPoint &p : table.points) {
        const auto v = value(p);
        if (!v) {
            pen = false;
            continue;
        }
        const double held = std::clamp(*v, axis.bottom, axis.top);
        const double x = plot.X(p.f);
        // Y runs downwards: on an axis from 50 to 130 dB, 110 dB lies a quarter of the height
        // below Y0.
        const double y = plot.Y0 + plot.H * (axis.top - held) / (axis.top - axis.bottom);
        if (pen) {
            canvas.Line(x0, y0, x, y, colour, style);
        }
        pen = true;
        x0 = x;
        y0 = y;
    }
}

}  // namespace

LimitAxis LimitChartAxis(const LimitTable &table)
{
    double highest = -1e300;
    for (const LimitPoint &p : table.points) {
        // A point without a limit counts with its SPL at VIN. The -999.9999 of a silent point is
        // passed over, or a table of silent points alone would put the axis near -980 dB.
        if (p.maxSpl) {
            highest = std::max(highest, *p.maxSpl);
        } else if (p.SPL > -999) {
            highest = std::max(highest, p.SPL);
        }
    }
    if (highest < -1e299) {
        highest = 100;
    }
    LimitAxis axis;
    // A highest level of 113 gives a top of 130 and a bottom of 50; exactly 110 gives 130 as well.
    axis.top = std::floor(highest / 10) * 10 + 20;
    axis.bottom = axis.top - 80;
    return axis;
}

void DrawLimitChart(Canvas &canvas, const LimitTable &table)
{
    const Font sans = SansFont();
    const Font labels = CourierFont();
    const double cw = canvas.TextWidth("0", labels);
    const double ch = canvas.TextHeight(labels);
    canvas.Clear(palette::PageBackground);
    const Plot plot{7 * cw, 3 * ch, canvas.Width() - 10 * cw, canvas.Height() - 6 * ch};
    const LimitAxis axis = LimitChartAxis(table);

    std::string title = "Maximum SPL (dB)";
    if (table.values.xmax) {
        title += " - Xmax " + FormatFixed(*table.values.xmax, 2) + " mm";
    }
    if (table.values.pe) {
        title += " - Pe " + FormatFixed(*table.values.pe, 1) + " W";
    }
    canvas.Text((canvas.Width() - canvas.TextWidth(title, sans)) / 2, ch, title, sans, palette::Black);
    canvas.Rect(plot.X0, plot.Y0, plot.X0 + plot.W, plot.Y0 + plot.H, palette::White, true);

    // Frequency grid: 2 to 9 of each decade light, the decades dark, labelled 10, 100, 1k, 10k.
    for (double decade = 10; decade <= 10000; decade *= 10) {
        for (int m = 1; m <= 9; ++m) {
            const double f = decade * m;
            // The last decade ends here after its lines at 10k and 20k.
            if (f > 20000) {
                break;
            }
            const double x = plot.X(f);
            canvas.Line(x, plot.Y0, x, plot.Y0 + plot.H, m == 1 ? palette::DarkGrey : palette::LightGrey);
            if (m == 1 || m == 2 || m == 5) {
                const std::string label = f >= 1000 ? FormatFixed(f / 1000, 0) + "k" : FormatFixed(f, 0);
                canvas.Text(x - canvas.TextWidth(label, labels) / 2, plot.Y0 + plot.H + ch / 2, label, labels,
                            palette::Black);
            }
        }
    }
    for (double level = axis.bottom; level <= axis.top + 1e-9; level += 10) {
        const double y = plot.Y0 + plot.H * (axis.top - level) / (axis.top - axis.bottom);
        canvas.Line(plot.X0, y, plot.X0 + plot.W, y, palette::DarkGrey);
        const std::string label = RightAlign(FormatFixed(level, 0), 4);
        canvas.Text(plot.X0 - 5 * cw, y - ch / 2, label, labels, palette::Black);
    }
    const std::string axisTitle = "Frequency (hertz)";
    canvas.Text((canvas.Width() - canvas.TextWidth(axisTitle, sans)) / 2, plot.Y0 + plot.H + 1.8 * ch, axisTitle, sans,
                palette::Black);

    Curve(canvas, table, plot, axis, [](const LimitPoint &p) { return p.excursionSpl; }, palette::LightRed,
          LineStyle::Dot);
    Curve(canvas, table, plot, axis, [](const LimitPoint &p) { return p.thermalSpl; }, palette::DarkGrey,
          LineStyle::DashDot);
    Curve(canvas, table, plot, axis, [](const LimitPoint &p) { return p.maxSpl; }, palette::Blue, LineStyle::Solid);
    // The frame comes after the grid and curves, so that values held at an edge do not paint over
    // it.
    canvas.Rect(plot.X0, plot.Y0, plot.X0 + plot.W, plot.Y0 + plot.H, palette::Black, false);

    // The legend, under the title.
    const double y = 2 * ch;
    double x = plot.X0;
    // Each entry moves `x` past its own text for the next one. Its colour and style must be kept
    // the same as in the matching Curve call.
    const auto entry = [&](const std::string &text, Rgb colour, LineStyle style) {
        canvas.Line(x, y + ch / 2, x + 3 * cw, y + ch / 2, colour, style);
        canvas.Text(x + 3.5 * cw, y, text, sans, palette::Black);
        x += 4.5 * cw + canvas.TextWidth(text, sans);
    };
    entry("Maximum SPL", palette::Blue, LineStyle::Solid);
    entry("Excursion limit (peak = Xmax)", palette::LightRed, LineStyle::Dot);
    entry("Thermal limit (Pe into RE)", palette::DarkGrey, LineStyle::DashDot);
}

}  // namespace flarecal
