/*
 * Draws the four result charts, on the screen or on paper, from the result tables of a run.
 * DrawChart derives a value axis from the run's extremes with ChartScale, then paints from back to
 * front: background, tolerance band, grid, curves, Xmax line, overlays and border. The ChartFrame
 * carries the plot area and decides between the coloured screen form and the black printed one.
 * ChartY is the shared mapping from a table value to a height, so the curves and the Xmax line
 * agree with the grid. DrawChartPage adds the bookkeeping that a screen drawing needs afterwards.
 */
#include "results/charts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "model/axisscale.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "results/comparison.h"
#include "results/overlays.h"

namespace flarecal {
namespace {

void CheckChartNumber(int n)
{
    if (n < 3 || n > 6) {
        throw std::invalid_argument("chart number must be 3 to 6");
    }
}

// Charts 3 to 6 become 0 to 3, used as indices into the extremes. The number must have been
// checked before: 2 would give -1, which turns into a huge index.
ChartExtremes::Chart ExtremesOf(int n) { return static_cast<ChartExtremes::Chart>(n - 3); }

// Number of table entries a curve across `area` draws: one per step while x <= W.
int EntriesAcross(const ResultTables &tables, const PlotArea &area)
{
    if (!(area.step > 0)) {
        return 0;
    }
    // A hair of tolerance so that a width that is a whole number of steps keeps its last entry.
    const double steps = std::floor(area.W / area.step + 1e-9);
    // The minimum is taken before the conversion to int, so a very small step cannot overflow it.
    // A width of 7972 with step 15 gives 531 whole steps and so 532 entries, or fewer when the
    // tables hold fewer.
    return static_cast<int>(std::min<double>(tables.Points(), steps + 1));
}

void DrawCurves(Canvas &canvas, int n, const ChartSource &source, const ChartFrame &frame, const ChartAxis &axis)
{
    const Rgb blue = frame.printed ? palette::Black : palette::Blue;
    switch (n) {
    case 3:
        // The reactance goes under the resistance on screen; paper draws them in reading order.
        if (frame.printed) {
            DrawCurve(canvas, source.tables, ResultTables::Ra, frame.area, axis, palette::Black);
            DrawCurve(canvas, source.tables, ResultTables::Xa, frame.area, axis, palette::Black);
        } else {
            DrawCurve(canvas, source.tables, ResultTables::Xa, frame.area, axis, palette::LightRed);
            DrawCurve(canvas, source.tables, ResultTables::Ra, frame.area, axis, palette::Blue);
        }
        break;
    case 4:
        DrawCurve(canvas, source.tables, ResultTables::Spl, frame.area, axis, blue);
        break;
    case 5:
        DrawCurve(canvas, source.tables, ResultTables::Ze, frame.area, axis, blue);
        break;
    default:
        DrawCurve(canvas, source.tables, ResultTables::Xd, frame.area, axis, blue);
        break;
    }
}

}  // namespace

// Grid lines stand at m times 10, 100 and 1000 Hz for m = 2 to 10; x is the distance from the 10
// Hz edge, so m = 2 in the second decade is D * log10(20), which is 200 Hz. Even multiples are
// labelled with their digit, full decades with the whole frequency. Labels start half a character
// left of their line, which centres the first digit on it.
void DrawFrequencyAxis(Canvas &canvas, const ChartFrame &frame, double cw, double ch, bool labels)
{
    const PlotArea &a = frame.area;
    const double labelTop = a.Y0 + a.H + ch / 2;
    if (labels) {
        canvas.Text(a.X0 - cw / 2, labelTop, "10", frame.labelFont, palette::Black);
    }
    for (int d = 1; d <= 3; ++d) {
        const double decade = std::pow(10.0, d - 1);
        for (int m = 2; m <= 10; ++m) {
            const double x = a.D * Log10(m * decade);
            canvas.Line(a.X0 + x, a.Y0, a.X0 + x, a.Y0 + a.H, palette::LightGrey);
            if (m % 2 != 0) {
                continue;
            }
            if (m == 10) {
                canvas.Line(a.X0 + x, a.Y0, a.X0 + x, a.Y0 + a.H, palette::DarkGrey);
            }
            if (!labels) {
                continue;
            }
            const std::string label = m == 10 ? std::to_string(static_cast<int>(std::lround(10 * std::pow(10.0, d))))
                                              : std::to_string(m);
            canvas.Text(a.X0 + x - cw / 2, labelTop, label, frame.labelFont, palette::Black);
        }
    }
    if (labels) {
        // The loop ends at 10 kHz, so the 20 kHz label at the right edge is placed separately,
        // moved two steps to the right.
        canvas.Text(a.X0 + a.W - cw + 2 * a.step, labelTop, "2", frame.labelFont, palette::Black);
    }
}

// Lines run from the top value down, one more than there are divisions. Each position and label is
// computed from i, not accumulated, so no rounding error builds up. On screen a label starts five
// character widths left of the plot: four for the text and one as a gap.
void DrawValueAxis(Canvas &canvas, const ChartFrame &frame, const ChartAxis &axis, double cw, double ch)
{
    const PlotArea &a = frame.area;
    const Rgb gridColour = frame.printed ? palette::Black : palette::DarkGrey;
    for (int i = 0; i <= axis.divisions; ++i) {
        const double y = a.Y0 + static_cast<double>(i) / axis.divisions * a.H;
        canvas.Line(a.X0, y, a.X0 + a.W, y, gridColour);
        const std::string label = RightAlign(FormatFixed(axis.top - i * axis.step, axis.decimals), 4);
        if (frame.printed) {
            canvas.Text(frame.labelLeft, y - 0.38 * ch, label, frame.labelFont, palette::Black);
        } else {
            canvas.Text(a.X0 - 5 * cw, y - ch / 2, label, frame.labelFont, palette::Black);
        }
    }
}

ChartFrame ChartFrame::Screen(const ChartGeometry &geometry)
{
    ChartFrame frame;
    frame.area = PlotArea::Screen(geometry);
    return frame;
}

// Lays the chart out in character widths of the label font. Labels start 40 characters left of the
// page centre and the plot 35 left of it, leaving five for the labels; the plot then ends 39 right
// of the centre. The height follows from the screen chart's width to height ratio, and the decade
// width from the 3.301 decades between 10 Hz and 20 kHz.
ChartFrame ChartFrame::Printed(const Canvas &printer, double aspect, double top, double PX)
{
    ChartFrame frame;
    frame.printed = true;
    frame.labelFont = CourierFont(10);
    const double cw = printer.TextWidth("0", frame.labelFont);
    const double page = printer.Width();
    frame.labelLeft = (page - 80 * cw) / 2;
    frame.area.W = 74 * cw;
    frame.area.H = checked::Div(frame.area.W, aspect);
    frame.area.X0 = (page - 78 * cw) / 2 + 78 * cw - frame.area.W;
    frame.area.Y0 = top;
    frame.area.D = frame.area.W / (3 + std::log10(2.0));
    frame.area.step = PX;
    return frame;
}

ChartAxis ChartScale(int n, const ChartExtremes &extremes)
{
    CheckChartNumber(n);
    const auto chart = static_cast<std::size_t>(ExtremesOf(n));
    double maximum = std::min(extremes.maximum[chart], 700.0);
    const double minimum = std::max(extremes.minimum[chart], -700.0);

    ChartAxis axis;
    if (n == 6 && maximum > 0 && maximum < 0.8) {
        // A small displacement is enlarged by a power of ten that brings its maximum above 1 and
        // up to 10: 0.05 gives floor(2.3) = 2, a factor of 100 and a maximum of 5. Whatever is
        // plotted on this axis must be multiplied by the same factor, and the title tells the
        // reader to divide by it.
        axis.factor = std::pow(10.0, std::floor(-Log10(maximum) + 1));
        maximum *= axis.factor;
    }
    if (n == 4) {
        // A fixed 50 dB window from the run's maximum as it is, not the limited one.
        axis.step = 5;
        // The top is a multiple of 5 that lies more than 10 and at most 15 dB above the maximum:
        // 96.1 gives 110, and the axis then runs down to 60. The clamp keeps both ends within -995
        // to 995, which fit the four-character labels.
        axis.top = std::floor((extremes.maximum[chart] + 15) / 5) * 5;
        axis.top = std::clamp(axis.top, -945.0, 995.0);
        axis.bottom = axis.top - 50;
    } else {
        const AxisLimits limits = AxisScale(maximum, minimum);
        axis.top = limits.top;
        axis.bottom = limits.bottom;
        axis.step = limits.step;
        if (axis.bottom > -10 && axis.top < 10) {
            axis.decimals = 1;
        }
    }
    axis.range = axis.top - axis.bottom;
    // The quotient of two floating-point numbers may fall just short of a whole number, so it is
    // rounded, not truncated.
    axis.divisions = static_cast<int>(std::lround(axis.range / axis.step));
    return axis;
}

std::string ImpedanceMultiplier(const FieldSet &fields)
{
    const double multiplier = checked::Div(ValueOr(fields.Text(field::VEL), 0) * ValueOr(fields.Text(field::DEN), 0),
                                           ValueOr(fields.Text(field::S1), 0));
    return FormatFixed(multiplier, 4);
}

// The flare label TRA: counts as isophase whatever wavefront the run options name.
bool IsophaseWavefront(const RunOptions &run, const FieldSet &fields)
{
    return run.wavefront == "Isophase" || fields.FlareLabel(field::L12) == "TRA:";
}

std::string ChartTitle(int n, double factor, const RunOptions &run, const FieldSet &fields)
{
    CheckChartNumber(n);
    std::string title;
    switch (n) {
    case 3:
        title = "Acoustical Impedance (ohms) - Multiply by " + ImpedanceMultiplier(fields);
        break;
    case 4:
        title = "SPL Response (dB)";
        break;
    case 5:
        title = "Electrical Impedance (ohms)";
        break;
    default:
        title = "Diaphragm Displacement (mm)";
        // ChartScale applies no factor between 1 and 10, so a scaled chart always gets this note,
        // and a power of ten loses nothing without decimals.
        if (factor != 1) {
            title += " - Divide by " + FormatFixed(factor, 0);
        }
        break;
    }
    title += IsophaseWavefront(run, fields) ? " - Isophase Wavefront" : " - Plane Wavefront";
    if (n != 3) {
        title += run.masking ? " - Resonances Masked" : " - Resonances Not Masked";
    }
    return title;
}

// Takes the value in table units and applies the axis factor itself, so callers must not scale
// first. Values beyond the axis are held at its edge and run along the border. On an axis from 60
// to 110, 85 lands halfway down the plot.
double ChartY(double value, const ChartAxis &axis, const PlotArea &area)
{
    const double held = std::clamp(value * axis.factor, axis.bottom, axis.top);
    return area.Y0 + area.H * (axis.top - held) / axis.range;
}

// The line starts in the lower left corner and rises along the left edge to the first entry, which
// has the same x. Entries are spaced by area.step alone, so that step must match the frequency
// spacing of the tables. The corner is always in the list, so the closing dot has a point even
// when no entry is drawn.
void DrawCurve(Canvas &canvas, const ResultTables &tables, ResultTables::Column column, const PlotArea &area,
               const ChartAxis &axis, Rgb colour, bool startDot)
{
    Point pen{area.X0, area.Y0 + area.H};
    if (startDot) {
        pen.y = std::round(pen.y);
        canvas.Dot(pen.x, pen.y, colour);
    }
    const int entries = EntriesAcross(tables, area);
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(entries) + 1);
    points.push_back(pen);
    for (int k = 1; k <= entries; ++k) {
        points.push_back({area.X0 + (k - 1) * area.step, ChartY(tables.Value(column, k), axis, area)});
    }
    canvas.Curve(points, colour);
    canvas.Dot(points.back().x, points.back().y, colour);
}

void DrawXmaxLine(Canvas &canvas, const ChartFrame &frame, const ChartAxis &axis, double xmax)
{
    const PlotArea &a = frame.area;
    const Font sans = SansFont();
    const Rgb colour = frame.printed ? palette::Black : palette::LightRed;
    const std::string label = "Xmax " + FormatFixed(xmax, 2) + " mm peak";
    const double ch = canvas.TextHeight(sans);
    // The limit is a peak value and is converted to rms before it is scaled: 0.5 mm at factor 10
    // gives a level of 3.54.
    const double level = xmax / std::sqrt(2.0) * axis.factor;
    // A level above the axis is reported in words, because ChartY would hold the line at the top
    // edge and show it at a wrong value.
    if (level > axis.top) {
        const std::string note = label + " lies above the chart";
        canvas.Text(a.X0 + a.W - canvas.TextWidth(note, sans) - ch / 2, a.Y0 + ch / 4, note, sans, colour);
        return;
    }
    const double width = canvas.TextWidth(label, sans);
    if (level < axis.bottom) {
        return;
    }
    // ChartY multiplies by the factor again, so it is divided out here.
    const double y = ChartY(level / axis.factor, axis, a);
    canvas.Line(a.X0, y, a.X0 + a.W, y, colour, LineStyle::Dot);
    canvas.Text(a.X0 + a.W - width - ch / 2, y - ch, label, sans, colour);
}

ChartAxis DrawChart(Canvas &canvas, int n, const ChartSource &source, const ChartFrame &frame)
{
    ChartAxis axis = ChartScale(n, source.extremes);
    const PlotArea &a = frame.area;
    if (!frame.printed) {
        axis.title = ChartTitle(n, axis.factor, source.run, source.fields);
        canvas.Clear(palette::PageBackground);
        const Font sans = SansFont();
        const double ch = canvas.TextHeight(sans);
        const double page = canvas.Width();
        canvas.Text((page - canvas.TextWidth(axis.title, sans)) / 2, (a.Y0 - ch) / 2, axis.title, sans, palette::Black);
        const std::string_view axisTitle = "Frequency (hertz)";
        // This centres the text in the bottom margin, taking that margin to be as high as the top
        // one.
        canvas.Text((page - canvas.TextWidth(axisTitle, sans)) / 2, canvas.Height() - (a.Y0 + ch) / 2, axisTitle, sans,
                    palette::Black);
    }
    const double cw = canvas.TextWidth("0", frame.labelFont);
    const double ch = canvas.TextHeight(frame.labelFont);
    if (!frame.printed) {
        // The fill has to come before the band, grid and curves, which it would otherwise cover.
        canvas.Rect(a.X0, a.Y0, a.X0 + a.W, a.Y0 + a.H, palette::White, true);
    }
    // A tolerance band lies under the grid, so that its values can be read across it.
    if (source.overlays != nullptr && source.overlays->bands != nullptr) {
        if (const ChartBand *band = source.overlays->bands->Of(n)) {
            DrawToleranceBand(canvas, *band, frame, axis);
        }
    }
    DrawFrequencyAxis(canvas, frame, cw, ch);
    DrawValueAxis(canvas, frame, axis, cw, ch);
    DrawCurves(canvas, n, source, frame, axis);
    if (n == 6 && source.xmax) {
        DrawXmaxLine(canvas, frame, axis, *source.xmax);
    }
    if (source.overlays != nullptr) {
        DrawOverlays(canvas, n, source, frame, axis);
    }
    // The border is drawn last, over grid lines and curves that end on or run along the edge.
    canvas.Rect(a.X0, a.Y0, a.X0 + a.W, a.Y0 + a.H, palette::Black, false);
    return axis;
}

// The comparison receives the axis just used, together with the tables, after each SPL drawing.
// Measuring comes last and changes the shared geometry, so later users find cw and ch for the sans
// font.
ChartAxis DrawChartPage(Canvas &page, int n, const ChartSource &source, ChartGeometry &geometry,
                        SplComparison &comparison)
{
    const ChartAxis axis = DrawChart(page, n, source, ChartFrame::Screen(geometry));
    if (n == 4) {
        SplChartDrawn(axis, source.tables, comparison);
    }
    geometry.MeasureCharacter(page, SansFont());
    return axis;
}

}  // namespace flarecal
