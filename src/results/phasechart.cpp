#include "results/phasechart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

#include "model/fieldtext.h"
#include "model/minimumphase.h"
#include "results/exchangefiles.h"
#include "results/printlayout.h"
#include "results/resultpages.h"

namespace flarecal {
namespace {

constexpr double kNoSound = -999.9999;  // the SPL of a point where no power reaches the horn
// NaN rather than a number, so that a std::isfinite test finds it and arithmetic with a missing
// neighbour stays missing.
constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
// Bounds the axis only; the run keeps larger delays as they are, and the readout shows them.
constexpr double kDelayLimit = 1000;    // ms: a delay beyond a second says nothing of a loudspeaker

// The unit starts with its own space because the readout joins it straight onto the number. The
// decimals too are for the readout, not for the axis labels.
struct PlotText {
    const char *caption;
    const char *name;  // in the readout
    const char *unit;
    int decimals;
};
// Indexed by plot number, so the order here must follow the plot constants.
constexpr PlotText kPlotTexts[kPhasePlots] = {
    {"Electrical Impedance Phase (degrees)", "Ze phase", " deg", 2},
    {"SPL Minimum Phase (degrees)", "Minimum phase", " deg", 2},
    {"SPL Group Delay (ms)", "Group delay", " ms", 3},
};

// The delay is a time, not an angle: wrapping it by 360 would falsify it.
bool Wrapped(int plot) { return plot != kGroupDelay; }

// A plot's caption; the minimum phase and its delay say why they are missing, as the FRD file does.
std::string Caption(int plot, const PhaseRun &run)
{
    std::string caption = kPlotTexts[plot].caption;
    if (plot != kImpedancePhase && !run.hasMinimumPhase) {
        caption += ": none, the response has points of no sound";
    }
    return caption;
}

// A value as its plot shows it: phases wrapped into (-180, 180].
double Shown(int plot, double value) { return Wrapped(plot) ? WrapDegrees(value) : value; }

// An axis symmetrical about 0. A top of 180 with a step of 90 gives a range of 360 in 4 divisions;
// top should be a multiple of step, as the division count is rounded.
ChartAxis FixedAxis(double top, double step)
{
    ChartAxis axis;
    axis.top = top;
    axis.bottom = -top;
    axis.step = step;
    axis.range = 2 * top;
    axis.divisions = static_cast<int>(std::lround(axis.range / step));
    return axis;
}

// A round grid for the group delay: the smallest step of 1, 2 or 5 times a power of ten that
// covers the delays and 0, with a little room above the highest, in at most five divisions.
ChartAxis DelayAxis(double maximum, double minimum)
{
    // The clamps put 0 within the range and keep maximum at or above minimum. They also bound the
    // search below: even -1000 to 1000 ms fits at a step of 1000, as -2000 to 2000 in 4 divisions.
    maximum = std::clamp(maximum, 0.0, kDelayLimit);
    minimum = std::clamp(minimum, -kDelayLimit, 0.0);
    // A flat curve at 0 would leave no range to divide, so it gets 1 ms.
    if (maximum - minimum < 1e-3) {
        maximum = minimum + 1;
    }
    const double room = 0.02 * (maximum - minimum);
    ChartAxis axis;
    // Steps are tried from 0.001 upwards, so the first that fits is the finest. For delays of 0 to
    // 3.2 the room is 0.064: a step of 0.5 needs a top of 3.5 and 7 divisions, too many, while a
    // step of 1 gives a top of 4 and 4 divisions.
    for (int power = -3;; ++power) {
        for (const double m : {1.0, 2.0, 5.0}) {
            const double step = m * std::pow(10.0, power);
            // The 1e-9 keeps a value that lies on a grid line, but for rounding, from taking a
            // further division.
            const double top = std::ceil((maximum + room) / step - 1e-9) * step;
            // Room is added below only for negative delays, so that a curve without them keeps its
            // bottom line at exactly 0.
            const double bottom = std::floor((minimum - (minimum < 0 ? room : 0)) / step + 1e-9) * step;
            if ((top - bottom) / step <= 5 + 1e-9) {
                axis.top = top;
                axis.bottom = bottom;
                axis.step = step;
                axis.range = top - bottom;
                axis.divisions = static_cast<int>(std::lround(axis.range / step));
                // Steps of 0.1, 0.2 and 0.5 all give one decimal. The small addition keeps a
                // logarithm just under a whole number from giving one decimal too many.
                axis.decimals = step >= 1 ? 0 : static_cast<int>(std::lround(-std::floor(std::log10(step) + 1e-9)));
                return axis;
            }
        }
    }
}

// One point of a curve before it is drawn: where across, and its value (NaN: none there).
struct Sample {
    double x = 0;
    double value = 0;
};

// The pieces of a curve as drawn: broken where a value is missing and, in a phase plot, where
// the phase wraps: the piece goes on to the edge of the axis where the phase passes it, and the
// next one comes in from the other edge there.
std::vector<std::vector<Point>> Pieces(int plot, const std::vector<Sample> &samples, const PlotArea &area,
                                       const ChartAxis &axis)
{
    // The last piece is the open one, and points are added to it. A run of missing values leaves
    // several empty pieces, which are removed at the end; DrawPieces relies on that.
    std::vector<std::vector<Point>> pieces(1);
    Sample last;
    for (const Sample &s : samples) {
        if (!std::isfinite(s.value)) {
            pieces.emplace_back();
            continue;
        }
        const double shown = Shown(plot, s.value);
        // An empty open piece means the start or a gap, where last holds no neighbour to join to.
        // Otherwise a jump of more than 180 between shown values is taken as a wrap, not as a real
        // swing.
        if (!pieces.back().empty() && Wrapped(plot) && std::abs(shown - last.value) > 180) {
            // From 170 to -170 the difference of -340 wraps to a step of 20, so the phase passes
            // the edge at 180. That is 10 of the 20 degrees, so x lies halfway between the
            // samples; the next piece starts at -180 there. The step cannot be 0, as two shown
            // values differ by less than 360.
            const double step = WrapDegrees(shown - last.value);  // the phase's own, short way
            const double edge = last.value + step > 180 ? 180 : -180;
            const double x = last.x + (edge - last.value) / step * (s.x - last.x);
            pieces.back().push_back({x, ChartY(edge, axis, area)});
            pieces.push_back({{x, ChartY(edge - std::copysign(360.0, edge), axis, area)}});
        }
        pieces.back().push_back({s.x, ChartY(shown, axis, area)});
        last = {s.x, shown};
    }
    std::erase_if(pieces, [](const std::vector<Point> &piece) { return piece.empty(); });
    return pieces;
}

// The entries of the run drawn across `area`: one per step while x <= W.
int Entries(const PhaseRun &run, const PlotArea &area)
{
    // A frame without a step has no entries to show, and the division below needs a positive one.
    if (!(area.step > 0)) {
        return 0;
    }
    // Both edges count: a width of 100 with a step of 10 holds 11 entries. The 1e-9 saves the last
    // one when the quotient falls just short of a whole number. A shorter run limits the count.
    const double steps = std::floor(area.W / area.step + 1e-9);
    return static_cast<int>(std::min<double>(static_cast<double>(run.frequency.size()), steps + 1));
}

// The run's values of `plot` where `frame` draws them: on the screen one entry per pixel, as
// the charts draw the sweep; on paper, whose pixels are finer, at each entry's frequency.
std::vector<Sample> RunSamples(const PhaseRun &run, int plot, const ChartFrame &frame)
{
    std::vector<Sample> samples;
    const PlotArea &area = frame.area;
    const std::vector<double> &values = run.Values(plot);
    const int entries = frame.printed ? static_cast<int>(run.frequency.size()) : Entries(run, area);
    for (int k = 1; k <= entries; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        const double x = frame.printed ? area.FrequencyX(run.frequency[i]) : area.X0 + (k - 1) * area.step;
        samples.push_back({x, values[i]});
    }
    return samples;
}

// What overlay `overlay` draws in plot `plot`, its phases unwrapped: an impedance's phase in
// the first, a response's phase and its group delay in the others; nothing without a phase.
std::optional<OverlayCurve> OverlayTrace(const Overlay &overlay, int plot)
{
    // The minimum phase and the group delay both come from the response's curve, so an overlay
    // with only an impedance appears in the first plot alone.
    const OverlayCurve *curve = overlay.CurveOf(plot == kImpedancePhase ? ResultTables::Ze : ResultTables::Spl);
    if (curve == nullptr || curve->phase.size() != curve->frequency.size() || curve->phase.empty()) {
        return std::nullopt;
    }
    // The phase goes into value, since ChartSpan and ValueAt interpolate that field. It must be
    // unwrapped first: between 179 and -179 a straight line would pass through 0, but between 179
    // and 181 it passes through 180. Shown wraps the result again.
    OverlayCurve trace{curve->quantity, curve->frequency, UnwrapDegrees(curve->phase), {}};
    if (plot == kGroupDelay) {
        // Taken from all the measured points, before ChartSpan cuts the curve to the chart, so
        // points beyond the edges still count in the differences. The factor turns seconds into
        // milliseconds.
        trace.value = GroupDelay(curve->frequency, curve->phase);
        for (double &delay : trace.value) {
            delay *= 1000;
        }
    }
    return trace;
}

std::vector<Sample> OverlaySamples(const OverlayCurve &trace, const PlotArea &area)
{
    // Cut to the chart's frequencies first, so that a measurement running on beyond them ends at
    // the plot's edge with an interpolated value.
    const OverlayCurve span = ChartSpan(trace);
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < span.frequency.size(); ++i) {
        samples.push_back({area.FrequencyX(span.frequency[i]), span.value[i]});
    }
    return samples;
}

// The overlays the page draws: shown, with a phase for one of the plots.
std::vector<const Overlay *> ShownOnPage(const ChartOverlays *overlays)
{
    std::vector<const Overlay *> shown;
    if (overlays == nullptr) {
        return shown;
    }
    // The pointers refer to the set's own items and last only while the set is not changed. One
    // plot with a trace is enough, so the callers must still test each plot by itself.
    for (const Overlay &overlay : overlays->set.Items()) {
        bool traced = false;
        for (int plot = 0; plot < kPhasePlots && !traced; ++plot) {
            traced = OverlayTrace(overlay, plot).has_value();
        }
        if (overlay.visible && traced) {
            shown.push_back(&overlay);
        }
    }
    return shown;
}

// Each piece must have a point, since back() is taken; Pieces sees to that.
void DrawPieces(Canvas &canvas, const std::vector<std::vector<Point>> &pieces, Rgb colour)
{
    for (const std::vector<Point> &piece : pieces) {
        canvas.Curve(piece, colour);
        canvas.Dot(piece.back().x, piece.back().y, colour);  // a line leaves out its end point
    }
}

}  // namespace

const std::vector<double> &PhaseRun::Values(int plot) const
{
    switch (plot) {
    case kImpedancePhase:
        return impedancePhase;
    case kMinimumPhase:
        return minimumPhase;
    case kGroupDelay:
        return groupDelay;
    default:
        throw std::out_of_range("the phase page has three plots");
    }
}

PhaseRun PhaseRunOf(const ResultTables &tables, const RunOptions &options, const FieldSet &fields,
                    std::string calculation)
{
    const Curve spl = SplCurve(tables);
    PhaseRun run;
    run.frequency = spl.f;
    run.impedancePhase = ImpedanceCurve(tables).phase;
    run.minimumPhase = spl.phase;
    run.hasMinimumPhase = spl.hasPhase;
    run.groupDelay = spl.hasPhase ? GroupDelay(spl.f, spl.phase) : spl.phase;
    const std::size_t n = spl.f.size();
    const auto sound = [&spl](std::size_t i) { return spl.magnitude[i] > kNoSound + 1e-6; };
    for (std::size_t i = 0; i < n; ++i) {
        run.groupDelay[i] *= 1000;
        // The delay is a difference over the entry and its neighbours: all of them must sound.
        const std::size_t from = i == 0 ? 0 : i - 1;
        const std::size_t to = std::min(i + 1, n - 1);
        for (std::size_t j = from; j <= to; ++j) {
            if (!sound(j)) {
                run.groupDelay[i] = kMissing;
            }
        }
        if (!sound(i)) {
            run.minimumPhase[i] = kMissing;
        }
    }
    run.options = options;
    run.fields = fields;
    run.calculation = std::move(calculation);
    return run;
}

std::string PhaseTitle(const RunOptions &options, const FieldSet &fields)
{
    return std::string("Phase and Group Delay - ") + (IsophaseWavefront(options, fields) ? "Isophase" : "Plane") +
           " Wavefront - " + (options.masking ? "Resonances Masked" : "Resonances Not Masked");
}

std::string PhasePrintHeading(const RunOptions &options, const FieldSet &fields)
{
    return std::string("PHASE AND GROUP DELAY - ") + (IsophaseWavefront(options, fields) ? "ISOPHASE" : "PLANE") +
           " W/F - " + (options.masking ? "MASKED" : "NOT MASKED");
}

std::array<ChartAxis, kPhasePlots> PhaseAxes(const PhaseRun &run)
{
    // Started the wrong way round: if maximum is still below minimum afterwards, no delay was
    // finite. The zeros then set give DelayAxis its 1 ms range, drawn as 0 to 1.5 in steps of 0.5.
    double maximum = -kDelayLimit;
    double minimum = kDelayLimit;
    for (const double delay : run.groupDelay) {
        if (std::isfinite(delay)) {
            maximum = std::max(maximum, delay);
            minimum = std::min(minimum, delay);
        }
    }
    if (maximum < minimum) {
        maximum = minimum = 0;
    }
    return {FixedAxis(90, 45), FixedAxis(180, 90), DelayAxis(maximum, minimum)};
}

PhaseLayout LayoutPhasePage(const ChartGeometry &geometry, const PhaseRun &run)
{
    PhaseLayout layout;
    layout.axes = PhaseAxes(run);
    layout.captionFont = SansFont();
    const double ch = geometry.ch;
    const PlotArea chart = PlotArea::Screen(geometry);
    // The first plot a character below the charts' top, the last ending as far above the bottom
    // as the charts' plot does, so that the frequency labels and the axis title sit as there.
    const double first = chart.Y0 + ch;
    const double last = kPhasePageHeight - (kPageHeight - (chart.Y0 + chart.H));
    const double gap = 2.5 * ch;
    const double pixel = std::max(1, geometry.TPPY);
    const double height = std::floor((last - first - 2 * gap) / kPhasePlots / pixel) * pixel;
    for (int plot = 0; plot < kPhasePlots; ++plot) {
        ChartFrame &frame = layout.frames[static_cast<std::size_t>(plot)];
        frame.area = chart;
        frame.area.Y0 = first + plot * (height + gap);
        frame.area.H = height;
        layout.captions[static_cast<std::size_t>(plot)] = Caption(plot, run);
        layout.captionTop[static_cast<std::size_t>(plot)] = frame.area.Y0 - 1.5 * ch;
    }
    return layout;
}

PhaseLayout LayoutPrintedPhase(const Canvas &printer, double top, double height, double PX, const PhaseRun &run)
{
    PhaseLayout layout;
    layout.axes = PhaseAxes(run);
    layout.captionFont = PrintFont();
    const double ch = printer.TextHeight(layout.captionFont);
    const double first = top + 1.5 * ch;
    const double gap = 2.5 * ch;
    const double plotHeight = std::max(ch, (height - (first - top) - 2 * gap) / kPhasePlots);
    for (int plot = 0; plot < kPhasePlots; ++plot) {
        ChartFrame frame = ChartFrame::Printed(printer, 1, first + plot * (plotHeight + gap), PX);
        frame.area.H = plotHeight;
        layout.frames[static_cast<std::size_t>(plot)] = frame;
        layout.captions[static_cast<std::size_t>(plot)] = Caption(plot, run);
        layout.captionTop[static_cast<std::size_t>(plot)] = frame.area.Y0 - 1.5 * ch;
    }
    return layout;
}

namespace {

// A piece of a curve the page draws, in its colour.
struct DrawnPiece {
    Rgb colour;
    bool overlay = false;
    std::vector<Point> points;
};

// The pieces of the curves plot `plot` of the page shows: the run's, then each overlay's.
std::vector<DrawnPiece> PlotPieces(const PhaseLayout &layout, const PhaseRun &run,
                                   const std::vector<const Overlay *> &shown, int plot)
{
    const auto p = static_cast<std::size_t>(plot);
    const ChartFrame &frame = layout.frames[p];
    const PlotArea &a = frame.area;
    const ChartAxis &axis = layout.axes[p];
    std::vector<DrawnPiece> pieces;
    for (std::vector<Point> &piece : Pieces(plot, RunSamples(run, plot, frame), a, axis)) {
        pieces.push_back({frame.printed ? palette::Black : palette::Blue, false, std::move(piece)});
    }
    for (const Overlay *overlay : shown) {
        if (const std::optional<OverlayCurve> trace = OverlayTrace(*overlay, plot)) {
            for (std::vector<Point> &piece : Pieces(plot, OverlaySamples(*trace, a), a, axis)) {
                pieces.push_back({overlay->colour, true, std::move(piece)});
            }
        }
    }
    return pieces;
}

}  // namespace

std::optional<LegendLayout> LayoutPhaseLegend(const Canvas &canvas, const PhaseLayout &layout, const PhaseRun &run,
                                              const ChartOverlays *overlays)
{
    const std::vector<const Overlay *> shown = ShownOnPage(overlays);
    if (shown.empty() || overlays->legend.kind == LegendPlace::Kind::Hidden) {
        return std::nullopt;
    }
    const ChartFrame &frame = layout.frames[0];
    LegendLayout legend = StartLegend(canvas, frame.printed ? frame.labelFont : SansFont());
    legend.entries.push_back({frame.printed ? palette::Black : palette::Blue,
                              run.calculation.empty() ? std::string("This calculation") : run.calculation});
    for (const Overlay *overlay : shown) {
        legend.entries.push_back(OverlayLegendEntry(overlays->set, *overlay, run.options, run.fields, true));
    }
    SizeLegend(canvas, legend, LegendRoom(canvas, legend.font, frame.area.W));
    std::array<PlotArea, kPhasePlots> areas;
    std::vector<Point> drawn;  // every point of a curve, to keep the legend off them
    for (int plot = 0; plot < kPhasePlots; ++plot) {
        const PlotArea &a = layout.frames[static_cast<std::size_t>(plot)].area;
        areas[static_cast<std::size_t>(plot)] = a;
        if (overlays->legend.kind == LegendPlace::Kind::Automatic) {
            for (const DrawnPiece &piece : PlotPieces(layout, run, shown, plot)) {
                // A measurement's points may lie far apart: the lines between them count too.
                const std::vector<Point> along = piece.overlay ? PointsAlong(piece.points, 4 * a.step) : piece.points;
                drawn.insert(drawn.end(), along.begin(), along.end());
            }
        }
    }
    PlaceLegend(legend, areas, drawn, overlays->legend);
    return legend;
}

void DrawPhasePlots(Canvas &canvas, const PhaseLayout &layout, const PhaseRun &run, const ChartOverlays *overlays)
{
    const std::vector<const Overlay *> shown = ShownOnPage(overlays);
    for (int plot = 0; plot < kPhasePlots; ++plot) {
        const auto p = static_cast<std::size_t>(plot);
        const ChartFrame &frame = layout.frames[p];
        const PlotArea &a = frame.area;
        const ChartAxis &axis = layout.axes[p];
        const std::string &caption = layout.captions[p];
        canvas.Text(a.X0 + (a.W - canvas.TextWidth(caption, layout.captionFont)) / 2, layout.captionTop[p], caption,
                    layout.captionFont, palette::Black);
        const double cw = canvas.TextWidth("0", frame.labelFont);
        const double ch = canvas.TextHeight(frame.labelFont);
        if (!frame.printed) {
            canvas.Rect(a.X0, a.Y0, a.X0 + a.W, a.Y0 + a.H, palette::White, true);
        }
        DrawFrequencyAxis(canvas, frame, cw, ch, plot == kPhasePlots - 1);
        DrawValueAxis(canvas, frame, axis, cw, ch);
        for (const DrawnPiece &piece : PlotPieces(layout, run, shown, plot)) {
            DrawPieces(canvas, {piece.points}, piece.colour);
        }
    }
    if (const std::optional<LegendLayout> legend = LayoutPhaseLegend(canvas, layout, run, overlays)) {
        DrawLegend(canvas, *legend, layout.frames[0].printed, layout.frames[0].area.step);
    }
    for (const ChartFrame &frame : layout.frames) {
        const PlotArea &a = frame.area;
        canvas.Rect(a.X0, a.Y0, a.X0 + a.W, a.Y0 + a.H, palette::Black, false);
    }
}

void DrawPhasePage(Canvas &page, const ChartGeometry &geometry, const PhaseRun &run, const ChartOverlays *overlays)
{
    const PhaseLayout layout = LayoutPhasePage(geometry, run);
    page.Clear(palette::PageBackground);
    const Font sans = SansFont();
    const double ch = page.TextHeight(sans);
    const double pageWidth = page.Width();
    const std::string title = PhaseTitle(run.options, run.fields);
    page.Text((pageWidth - page.TextWidth(title, sans)) / 2, (geometry.Y0 - ch) / 2, title, sans, palette::Black);
    const std::string_view axisTitle = "Frequency (hertz)";
    page.Text((pageWidth - page.TextWidth(axisTitle, sans)) / 2, page.Height() - (geometry.Y0 + ch) / 2, axisTitle,
              sans, palette::Black);
    DrawPhasePlots(page, layout, run, overlays);
}

std::optional<PhaseReadout> ReadPhasePage(const PhaseLayout &layout, const PhaseRun &run,
                                          const ChartOverlays *overlays, double x, double y, double snap)
{
    for (int plot = 0; plot < kPhasePlots; ++plot) {
        const PlotArea &a = layout.frames[static_cast<std::size_t>(plot)].area;
        const int entries = Entries(run, a);
        if (entries < 1 || !(x >= a.X0 && x <= a.X0 + a.W) || !(y >= a.Y0 && y <= a.Y0 + a.H)) {
            continue;
        }
        const PlotText &text = kPlotTexts[plot];
        PhaseReadout result{plot, a, {}};
        ChartReadout &readout = result.readout;
        readout.y = y;
        const EntryPosition at = EntryAt(a, entries, x, snap);
        readout.x = at.x.value_or(x);
        const auto k = static_cast<std::size_t>(at.k - 1);
        readout.frequency = at.exact ? run.frequency[k] : 10 * std::pow(10.0, (x - a.X0) / a.D);
        readout.values.push_back({FormatFixed(readout.frequency, 1) + " Hz", palette::Black});

        const std::vector<double> &values = run.Values(plot);
        const double value = at.fraction == 0 ? values[k] : values[k] + at.fraction * (values[k + 1] - values[k]);
        const std::string shown =
            std::isfinite(value)                             ? FormatFixed(Shown(plot, value), text.decimals) + text.unit
            : plot != kImpedancePhase && !run.hasMinimumPhase ? std::string("none")
                                                               : std::string("no sound");
        readout.values.push_back({std::string(text.name) + " = " + shown, palette::Blue});
        for (const Overlay *overlay : ShownOnPage(overlays)) {
            const std::optional<OverlayCurve> trace = OverlayTrace(*overlay, plot);
            const std::optional<double> read = trace ? ValueAt(*trace, readout.frequency) : std::nullopt;
            if (read) {
                const auto number = static_cast<std::size_t>(overlay - overlays->set.Items().data()) + 1;
                const std::string value = FormatFixed(Shown(plot, *read), text.decimals) + text.unit;
                readout.values.push_back({std::to_string(number) + ": " + value, overlay->colour});
            }
        }
        return result;
    }
    return std::nullopt;
}

MessageRequest PhasePrintConfirmation()
{
    return {"Are you sure you want to print the phase and group delay chart?", "Confirm Print", Icon::Question,
            Buttons::YesNo, Answer::Yes};
}

// The frame calls back with the top of the free space and receives the height the plots took up,
// measured to the bottom of the last one.
void DrawPhasePrintPage(Canvas &printer, const PhaseRun &run, const ChartOverlays *overlays, double PX)
{
    DrawPrintFrame(printer, PhasePrintHeading(run.options, run.fields), run.fields, [&](double top) {
        const double ch = printer.TextHeight(PrintFont());
        // This frame is made only to learn the plot width, which does not depend on the layout to
        // come.
        const double width = ChartFrame::Printed(printer, 1, top, PX).area.W;
        // Below the plots come the frequency labels and the comment between its rules.
        const double room = printer.Height() - top - 8 * ch;
        // The plots take at most 0.9 of their width in height, so that they are not stretched on a
        // tall page. The lower bound of 12 characters wins even when the room is smaller or
        // negative.
        const double height = std::max(std::min(room, 0.9 * width), 12 * ch);
        const PhaseLayout layout = LayoutPrintedPhase(printer, top, height, PX, run);
        DrawPhasePlots(printer, layout, run, overlays);
        const PlotArea &last = layout.frames[kGroupDelay].area;
        return last.Y0 + last.H - top;
    });
}

}  // namespace flarecal
