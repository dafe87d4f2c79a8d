/*
 * Paints the spread of sampled responses on a chart and decides whether stored bands still apply
 * to a design. Of picks a chart's band and BelongTo checks design and run options;
 * DrawToleranceBand then shades the percentiles first and strokes the extremes through
 * DrawExtreme, so the lines lie over the shade.
 */
#include "results/toleranceband.h"

#include <algorithm>
#include <cmath>

#include "results/chartgeometry.h"

namespace flarecal {

const ChartBand *ToleranceBands::Of(int n) const
{
    const ChartBand *band = n == 4 ? &spl : n == 5 ? &ze : nullptr;
    // A band without frequencies counts as none, so one null test covers both cases.
    return band != nullptr && !band->frequency.empty() ? band : nullptr;
}

bool SameDesign(const FieldSet &a, const FieldSet &b)
{
    for (int i = 0; i < kFieldCount; ++i) {
        // Values are compared as text, so "10" and "10.0" count as different designs.
        if (i != kCommentField && a.Text(i) != b.Text(i)) {
            return false;
        }
    }
    return true;
}

bool ToleranceBands::BelongTo(const FieldSet &fields, const RunOptions &options) const
{
    return options.wavefront == run.wavefront && options.masking == run.masking && SameDesign(fields, design);
}

namespace {

// Both limits are included; a NaN frequency fails the comparisons and is left out.
bool OnChart(double f) { return f >= 10 && f <= 20000; }

void DrawExtreme(Canvas &canvas, const ChartBand &band, const std::vector<double> &values, const PlotArea &area,
                 const ChartAxis &axis, Rgb colour)
{
    std::vector<Point> points;
    for (std::size_t i = 0; i < band.frequency.size() && i < values.size(); ++i) {
        // Dropped points leave no break: the points on either side become neighbours in the curve.
        if (OnChart(band.frequency[i]) && std::isfinite(values[i])) {
            points.push_back({area.FrequencyX(band.frequency[i]), ChartY(values[i], axis, area)});
        }
    }
    if (points.size() >= 2) {
        canvas.Curve(points, colour);
    }
}

}  // namespace

void DrawToleranceBand(Canvas &canvas, const ChartBand &band, const ChartFrame &frame, const ChartAxis &axis)
{
    const PlotArea &a = frame.area;
    const Rgb shade = frame.printed ? kBandShadePrinted : kBandShade;
    // The columns are a pixel wide: thousands of points become as many rectangles as the
    // chart has pixels, and neighbouring columns meet without a gap.
    const double column = a.step > 0 ? a.step : 1;
    // The shortest vector sets the limit, so unequal lengths are not overrun.
    const std::size_t n = std::min({band.frequency.size(), band.p5.size(), band.p95.size()});
    bool open = false;
    double left = 0, low = 0, high = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double f1 = band.frequency[i], f2 = band.frequency[i + 1];
        if (!OnChart(f1) || !OnChart(f2)) {
            continue;
        }
        const double values[] = {band.p5[i], band.p95[i], band.p5[i + 1], band.p95[i + 1]};
        if (!std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); })) {
            continue;
        }
        const double x1 = a.FrequencyX(f1), x2 = a.FrequencyX(f2);
        const double segmentLow = std::min(values[0], values[2]), segmentHigh = std::max(values[1], values[3]);
        if (!open) {
            open = true;
            left = x1;
            low = segmentLow;
            high = segmentHigh;
        } else {
            low = std::min(low, segmentLow);
            high = std::max(high, segmentHigh);
        }
        // Segments gather until the column is wide enough: with a step of 15 and segments 4 wide,
        // the fourth closes it at 16. The last segment, or one before an off-chart point, closes
        // it early, since no following segment would. Testing i + 2 == n first keeps the index in
        // range.
        if (x2 - left >= column || i + 2 == n || !OnChart(band.frequency[i + 2])) {
            canvas.Rect(left, ChartY(high, axis, a), x2, ChartY(low, axis, a), shade, true);
            open = false;
        }
    }
    const Rgb line = frame.printed ? kBandExtremesPrinted : kBandExtremes;
    DrawExtreme(canvas, band, band.minimum, a, axis, line);
    DrawExtreme(canvas, band, band.maximum, a, axis, line);
}

}  // namespace flarecal
