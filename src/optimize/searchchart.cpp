/*
 * Turns up to three SPL curves over a band into a picture with a logarithmic frequency axis and a
 * linear dB axis. SearchChartPlot works out the rectangle and the vertical scale from the canvas's
 * text sizes and the curve values; DrawSearchChart asks it for them and places the grid, curves
 * and legend by the result. Neither keeps anything between calls, so the same canvas size, font
 * and chart give the same geometry.
 */
#include "optimize/searchchart.h"

#include <algorithm>
#include <cmath>

#include "model/fieldtext.h"

namespace flarecal {
namespace {

constexpr double kFloor = -900;  // below this an SPL means "no power", not a level

Font LabelFont() { return SansFont(); }

// From 1000 Hz up the label counts thousands, with one decimal only below 10000 Hz and off a whole
// thousand: 2000 gives 2k, 1500 gives 1.5k and 500 stays 500.
std::string FrequencyLabel(double f)
{
    return f >= 1000 ? FormatFixed(f / 1000, f >= 10000 || std::fmod(f, 1000) == 0 ? 0 : 1) + "k" : FormatFixed(f, 0);
}

// The 1-2-5 frequencies of each decade within [low, high].
std::vector<double> FrequencyTicks(double low, double high)
{
    std::vector<double> ticks;
    // Starts at the power of ten at or below low, which must be above zero. For 150 to 1000 Hz it
    // starts at 100 and keeps 200, 500 and 1000.
    for (double decade = std::pow(10.0, std::floor(std::log10(low))); decade <= high; decade *= 10) {
        for (const double m : {1.0, 2.0, 5.0}) {
            const double f = m * decade;
            // The small relative margin keeps a tick that sits on an end of the band when rounding
            // moves it slightly outside.
            if (f >= low * (1 - 1e-9) && f <= high * (1 + 1e-9)) {
                ticks.push_back(f);
            }
        }
    }
    return ticks;
}

}  // namespace

SearchPlot SearchChartPlot(const Canvas &canvas, const SearchChart &chart)
{
    const Font font = LabelFont();
    const double ch = canvas.TextHeight(font);
    SearchPlot plot;
    plot.left = canvas.TextWidth("0000", font) + ch;
    plot.right = canvas.Width() - ch * 1.5;
    plot.top = ch * 2;
    plot.bottom = canvas.Height() - ch * 2;

    // The extremes start crossed, so they are still crossed after the loop if no curve had a
    // usable value, and the fixed scale below is taken.
    double lowest = 1e300;
    double highest = -1e300;
    for (const std::vector<double> *curve : {&chart.reference, &chart.start, &chart.best}) {
        for (const double v : *curve) {
            if (v > kFloor) {
                lowest = std::min(lowest, v);
                highest = std::max(highest, v);
            }
        }
    }
    if (lowest > highest) {
        lowest = 80;
        highest = 110;
    }
    // The scale is rounded outward to whole steps: values from 83 to 107 dB span 24, so the step
    // is 5 and the scale runs from 80 to 110.
    plot.dbStep = highest - lowest > 60 ? 10 : 5;
    plot.dbBottom = std::floor(lowest / plot.dbStep) * plot.dbStep;
    plot.dbTop = std::ceil(highest / plot.dbStep) * plot.dbStep;
    // A level curve at exactly 90 dB would give a scale of no height, and the drawing divides by
    // that height; here it becomes 90 to 100.
    if (plot.dbTop - plot.dbBottom < 10) {
        plot.dbTop = plot.dbBottom + 10;
    }
    return plot;
}

void DrawSearchChart(Canvas &canvas, const SearchChart &chart)
{
    canvas.Clear(palette::PageBackground);
    const Font font = LabelFont();
    const double ch = canvas.TextHeight(font);
    const SearchPlot plot = SearchChartPlot(canvas, chart);
    const double width = plot.right - plot.left;
    const double height = plot.bottom - plot.top;
    const double dbRange = plot.dbTop - plot.dbBottom;

    // The SPL grid and its labels.
    for (double db = plot.dbBottom; db <= plot.dbTop + 1e-9; db += plot.dbStep) {
        const double y = plot.bottom - (db - plot.dbBottom) / dbRange * height;
        canvas.Line(plot.left, y, plot.right, y, palette::LightGrey, LineStyle::Dot);
        const std::string label = FormatFixed(db, 0);
        canvas.Text(plot.left - canvas.TextWidth(label, font) - ch / 3, y - ch / 2, label, font, palette::Black);
    }
    canvas.Text(plot.left - canvas.TextWidth("dB", font) - ch / 3, plot.top - ch * 1.5, "dB", font, palette::Black);

    // A logarithmic axis needs two different frequencies: one point would make the span zero, and
    // an empty list has no front.
    if (chart.frequency.size() >= 2) {
        const double f0 = chart.frequency.front();
        const double span = std::log(chart.frequency.back() / f0);
        // Equal ratios take equal widths: in a band from 100 to 1000 Hz, 200 Hz lies about 0.30 of
        // the way across.
        const auto x = [&](double f) { return plot.left + std::log(f / f0) / span * width; };
        for (const double f : FrequencyTicks(f0, chart.frequency.back())) {
            canvas.Line(x(f), plot.top, x(f), plot.bottom, palette::LightGrey, LineStyle::Dot);
            const std::string label = FrequencyLabel(f);
            canvas.Text(x(f) - canvas.TextWidth(label, font) / 2, plot.bottom + ch / 4, label, font, palette::Black);
        }
        canvas.Text(plot.right - canvas.TextWidth("Hz", font), plot.bottom + ch, "Hz", font, palette::Black);

        const auto y = [&](double db) {
            const double held = std::clamp(db, plot.dbBottom, plot.dbTop);
            return plot.bottom - (held - plot.dbBottom) / dbRange * height;
        };
        const auto curve = [&](const std::vector<double> &values, Rgb colour, LineStyle style) {
            // Skips an empty curve and keeps the indexes below within both lists.
            if (values.size() != chart.frequency.size()) {
                return;
            }
            for (std::size_t i = 1; i < values.size(); ++i) {
                canvas.Line(x(chart.frequency[i - 1]), y(values[i - 1]), x(chart.frequency[i]), y(values[i]), colour,
                            style);
            }
            canvas.Dot(x(chart.frequency.back()), y(values.back()), colour);
        };
        // Later curves cover earlier ones, so the best design is drawn last.
        curve(chart.reference, searchcolour::Reference, LineStyle::Dot);
        curve(chart.start, searchcolour::Start, LineStyle::Solid);
        curve(chart.best, searchcolour::Best, LineStyle::Solid);
    }
    canvas.Rect(plot.left, plot.top, plot.right, plot.bottom, palette::Black, false);

    // The legend above the plot, one short line and caption per curve shown.
    double left = plot.left;
    const double legendY = plot.top - ch;
    const struct {
        const std::vector<double> &values;
        std::string caption;
        Rgb colour;
        LineStyle style;
    } entries[] = {{chart.best, "Best", searchcolour::Best, LineStyle::Solid},
                   {chart.start, "Start", searchcolour::Start, LineStyle::Solid},
                   {chart.reference, chart.referenceCaption, searchcolour::Reference, LineStyle::Dot}};
    for (const auto &entry : entries) {
        if (entry.values.empty()) {
            continue;
        }
        canvas.Line(left, legendY, left + ch * 2, legendY, entry.colour, entry.style);
        canvas.Text(left + ch * 2.5, legendY - ch / 2, entry.caption, font, palette::Black);
        // The sample takes 2 text heights, the gap to the caption half of one, and 1 more
        // separates it from the next entry.
        left += ch * 3.5 + canvas.TextWidth(entry.caption, font);
    }
}

}  // namespace flarecal
