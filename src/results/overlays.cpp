/*
 * Keeps the extra curves laid over the charts and turns them into drawn lines and a legend box. A
 * calculation or a measurement becomes an Overlay, OverlaySet gives it a colour and a number, and
 * ShownOn picks those a chart needs. Each curve is then cut to the chart's frequencies, scaled,
 * turned into page positions and thinned. The legend has a fixed order of calls: start it with a
 * font, add the entries, size it, place it, draw it, as each step reads what the earlier ones set.
 * It counts hidden points with the same scale and positions the drawing uses.
 */
#include "results/overlays.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "model/axisscale.h"
#include "model/fieldtext.h"
#include "results/exchangefiles.h"
#include "window/text.h"

namespace flarecal {
namespace {

constexpr double kLowest = 10;     // Hz, the left edge of every chart
constexpr double kHighest = 20000; // Hz, the right edge

// A chart number that ChartColumns does not know has no columns, so nothing counts as being on it
// and ShownOn returns an empty list.
bool OnChart(ResultTables::Column quantity, int n)
{
    const std::vector<ResultTables::Column> columns = ChartColumns(n);
    return std::find(columns.begin(), columns.end(), quantity) != columns.end();
}

// Columns this much narrower than a pixel of the page keep every pixel of a curve on a
// surface up to this many times finer (a large window on a dense screen, a 4x image).
constexpr double kColumnsPerPixel = 8;

// The points of `curve` within the chart's frequencies, where the chart puts them, `scale`
// applied; as many as the chart's pixels can show.
std::vector<Point> CurvePoints(const OverlayCurve &curve, const PlotArea &area, const ChartAxis &axis,
                               double scale = 1)
{
    // The cut comes before the scaling, so the points ChartSpan interpolates at the chart's edges
    // take the same scale and axis as the curve's own.
    const OverlayCurve span = ChartSpan(curve);
    std::vector<Point> points;
    points.reserve(span.frequency.size());
    for (std::size_t i = 0; i < span.frequency.size(); ++i) {
        points.push_back({area.FrequencyX(span.frequency[i]), ChartY(span.value[i] * scale, axis, area)});
    }
    // With a step of 15 twips the thinning columns are 1.875 twips wide. Without a positive step
    // there is no pixel to measure by, and the points go back whole.
    return area.step > 0 ? DecimatedPoints(points, area.step / kColumnsPerPixel) : points;
}

// An S1 of zero makes this infinite or not a number instead of raising an error; OverlayScale
// tests its quotient for that.
double RunImpedanceFactor(const FieldSet &fields)
{
    return ValueOr(fields.Text(field::VEL), 0) * ValueOr(fields.Text(field::DEN), 0) /
           ValueOr(fields.Text(field::S1), 0);
}

// The points of the chart's own curve of `column`, where DrawCurve puts them.
std::vector<Point> TablePoints(const ResultTables &tables, ResultTables::Column column, const PlotArea &area,
                               const ChartAxis &axis)
{
    std::vector<Point> points;
    if (!(area.step > 0)) {
        return points;
    }
    // Row k of the tables lies k - 1 steps from the left edge, so the frequencies are not read
    // here. The small tolerance keeps a last row whose position comes out a rounding error beyond
    // W: with W 9000 and step 15 that is row 601, at 600 steps.
    for (int k = 1; k <= tables.Points() && (k - 1) * area.step <= area.W + 1e-6; ++k) {
        points.push_back({area.X0 + (k - 1) * area.step, ChartY(tables.Value(column, k), axis, area)});
    }
    return points;
}

// The legend's texts are this many characters wide at most, the smallest that still tells
// "8  Record 12 - Exponential 40 Hz" from "8  Record 12 - Exponential 45 Hz".
constexpr double kLegendCharacters = 24;

}  // namespace

void DrawPointMarker(Canvas &canvas, Point at, double step, Rgb colour)
{
    // With a step of 15 the lines reach 45 twips to the left and up, and 60 to the right and down,
    // where one step is added.
    const double arm = 3 * step;
    canvas.Line(at.x - arm, at.y, at.x + arm + step, at.y, colour);
    canvas.Line(at.x, at.y - arm, at.x, at.y + arm + step, colour);
}

// The pointer leads into this overlay's own vector, so it holds only while curves is left
// unchanged and the overlay lives. If two curves share a quantity, the earlier one is found.
const OverlayCurve *Overlay::CurveOf(ResultTables::Column quantity) const
{
    for (const OverlayCurve &curve : curves) {
        if (curve.quantity == quantity) {
            return &curve;
        }
    }
    return nullptr;
}

// The curves get copies of one frequency list, so an index means the same table row in each.
// Nothing about the run is recorded here: calculation stays empty, and OverlayScale answers 1 for
// such an overlay.
Overlay CalculatedOverlay(std::string name, const ResultTables &tables)
{
    Overlay overlay;
    overlay.name = std::move(name);
    std::vector<double> frequency;
    for (int k = 1; k <= tables.Points(); ++k) {
        frequency.push_back(tables.Value(ResultTables::Frequency, k));
    }
    // The phases the exchange files carry: Ze's own, and the SPL's minimum phase where the
    // tables hold a sweep it can be computed from.
    std::vector<double> splPhase;
    // An SPL without a computable phase must not cost the whole overlay: the exception ends here,
    // splPhase stays empty and the SPL curve is added without one. Exceptions of other types pass
    // through.
    try {
        const Curve spl = SplCurve(tables);
        if (spl.hasPhase) {
            splPhase = spl.phase;  // none for a response with points of no sound
        }
    } catch (const std::invalid_argument &) {
    }
    for (const ResultTables::Column column :
         {ResultTables::Ra, ResultTables::Xa, ResultTables::Spl, ResultTables::Ze, ResultTables::Xd}) {
        OverlayCurve curve{column, frequency, {}, {}};
        for (int k = 1; k <= tables.Points(); ++k) {
            curve.value.push_back(tables.Value(column, k));
        }
        if (column == ResultTables::Ze) {
            curve.phase = ImpedanceCurve(tables).phase;
        } else if (column == ResultTables::Spl) {
            // Spl stands once in the list above, so its phase can be moved out. Ra, Xa and Xd keep
            // an empty phase.
            curve.phase = std::move(splPhase);
        }
        overlay.curves.push_back(std::move(curve));
    }
    return overlay;
}

// The run and fields have to be those the tables were calculated with: the factor and both flags
// are fixed here, and later comparisons with the run on show start from them.
Overlay CalculatedOverlay(std::string name, const ResultTables &tables, const RunOptions &run, const FieldSet &fields)
{
    Overlay overlay = CalculatedOverlay(std::move(name), tables);
    overlay.calculation = OverlayCalculation{RunImpedanceFactor(fields), IsophaseWavefront(run, fields), run.masking};
    return overlay;
}

// An overlay with a factor of 20 on a run with a factor of 10 gets 2: its normalised 0.5 stands
// for 10 ohms, which is 1.0 in the run's normalisation.
double OverlayScale(const Overlay &overlay, ResultTables::Column quantity, const FieldSet &fields)
{
    if (!overlay.calculation || (quantity != ResultTables::Ra && quantity != ResultTables::Xa)) {
        return 1;
    }
    const double scale = overlay.calculation->impedanceFactor / RunImpedanceFactor(fields);
    // A zero or unusable input can make the quotient infinite, not a number or zero; the curve is
    // then drawn in its own normalisation.
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

std::vector<Point> DecimatedPoints(const std::vector<Point> &points, double column)
{
    // One column may keep four points, so a list that short is passed on as it is. So is one with
    // a column width of zero, below zero or not a number, which cannot divide the page.
    if (!(column > 0) || points.size() <= 4) {
        return points;
    }
    std::vector<Point> kept;
    std::size_t first = 0;
    while (first < points.size()) {
        // Columns are counted from x = 0, not from the first point, and a point on the edge
        // belongs to the next column. With columns of 15 and a first point at 32 the edge is (2 +
        // 1) * 15 = 45.
        const double edge = (std::floor(points[first].x / column) + 1) * column;
        std::size_t last = first, low = first, high = first;
        while (last + 1 < points.size() && points[last + 1].x < edge) {
            ++last;
            low = points[last].y < points[low].y ? last : low;
            high = points[last].y > points[high].y ? last : high;
        }
        // Sorting the lowest and highest by index puts the four in rising order, so equal ones are
        // neighbours, as std::unique needs. Heights 5, 9, 2, 4 keep points 0, 1, 2 and 3; a steady
        // rise has its lowest first and its highest last and keeps two.
        std::array<std::size_t, 4> chosen = {first, std::min(low, high), std::max(low, high), last};
        const auto end = std::unique(chosen.begin(), chosen.end());
        for (auto i = chosen.begin(); i != end; ++i) {
            kept.push_back(points[*i]);
        }
        // The last point is never before the first, so each round moves on by at least one point
        // and the loop ends.
        first = last + 1;
    }
    return kept;
}

// The checks run before anything is moved into the overlay. ValueAt and ChartSpan count on them:
// the logarithms need positive frequencies, and the binary search and the division by log(x[i] /
// x[i - 1]) need strictly rising ones.
Overlay MeasuredOverlay(std::string name, ResultTables::Column quantity, std::vector<double> frequency,
                        std::vector<double> magnitude, std::vector<double> phase)
{
    if (frequency.empty()) {
        throw std::invalid_argument("the measurement holds no point");
    }
    // The lengths have to agree before the loop, which reads magnitude and phase at the
    // frequency's index.
    if (magnitude.size() != frequency.size() || (!phase.empty() && phase.size() != frequency.size())) {
        throw std::invalid_argument("the measurement's columns are not of one length");
    }
    for (std::size_t i = 0; i < frequency.size(); ++i) {
        // The test for finite numbers is needed beside the comparisons, as a comparison with NaN
        // is false and would let it through.
        if (!std::isfinite(frequency[i]) || frequency[i] <= 0 || (i > 0 && frequency[i] <= frequency[i - 1])) {
            throw std::invalid_argument("the measurement's frequencies are not positive and rising");
        }
        if (!std::isfinite(magnitude[i]) || (!phase.empty() && !std::isfinite(phase[i]))) {
            throw std::invalid_argument("the measurement holds a value that is not a number");
        }
    }
    Overlay overlay;
    overlay.name = std::move(name);
    overlay.curves.push_back({quantity, std::move(frequency), std::move(magnitude), std::move(phase)});
    return overlay;
}

std::optional<double> ValueAt(const OverlayCurve &curve, double f)
{
    const std::vector<double> &x = curve.frequency;
    // The range is tested in negated form so that an f that is not a number gives nothing too.
    if (x.empty() || !(f >= x.front() && f <= x.back())) {
        return std::nullopt;
    }
    const auto above = std::lower_bound(x.begin(), x.end(), f);
    const auto i = static_cast<std::size_t>(above - x.begin());
    // An exact hit ends here, which also covers f at the first point, where there is no point i -
    // 1. Beyond this test f lies strictly between two points and i is at least 1.
    if (*above == f) {
        return curve.value[i];
    }
    // With 80 at 100 Hz and 90 at 1000 Hz, f = 316.2 Hz gives t = 0.5 and so 85.
    const double t = std::log(f / x[i - 1]) / std::log(x[i] / x[i - 1]);
    return curve.value[i - 1] + t * (curve.value[i] - curve.value[i - 1]);
}

OverlayCurve ChartSpan(const OverlayCurve &curve)
{
    OverlayCurve span{curve.quantity, {}, {}, {}};
    // Past this test the curve reaches into the range or across it, so ValueAt has a value
    // wherever an edge point is added below. A curve with points at 5 and 30000 Hz alone comes out
    // as two points, at 10 and 20000 Hz.
    if (curve.frequency.empty() || curve.frequency.front() > kHighest || curve.frequency.back() < kLowest) {
        return span;
    }
    const auto add = [&span](double f, double value) {
        span.frequency.push_back(f);
        span.value.push_back(value);
    };
    if (curve.frequency.front() < kLowest) {
        add(kLowest, *ValueAt(curve, kLowest));
    }
    for (std::size_t i = 0; i < curve.frequency.size(); ++i) {
        if (curve.frequency[i] >= kLowest && curve.frequency[i] <= kHighest) {
            add(curve.frequency[i], curve.value[i]);
        }
    }
    if (curve.frequency.back() > kHighest) {
        add(kHighest, *ValueAt(curve, kHighest));
    }
    return span;
}

// Keep one distinct colour for each place in the set: Add looks for one that no held overlay has,
// and with none free the new overlay would keep the colour it came with.
const std::array<Rgb, OverlaySet::kMaxOverlays> &OverlaySet::Colours()
{
    static constexpr std::array<Rgb, kMaxOverlays> kColours = {
        Rgb{230, 159, 0},   // orange
        Rgb{0, 158, 115},   // bluish green
        Rgb{204, 121, 167}, // reddish purple
        Rgb{86, 180, 233},  // sky blue
        Rgb{140, 81, 10},   // brown
        Rgb{120, 40, 160},  // violet
        Rgb{128, 128, 0},   // olive
        Rgb{180, 0, 90},    // raspberry
    };
    return kColours;
}

// Adding may move the items in memory, so pointers taken earlier from ShownOn or Items no longer
// hold. The index returned stays good until Clear, as the set has no way to take out a single
// overlay.
std::optional<std::size_t> OverlaySet::Add(Overlay overlay)
{
    if (Full()) {
        return std::nullopt;
    }
    for (const Rgb &colour : Colours()) {
        const bool taken = std::any_of(m_items.begin(), m_items.end(),
                                       [&colour](const Overlay &held) { return held.colour == colour; });
        if (!taken) {
            overlay.colour = colour;
            break;
        }
    }
    // A hidden overlay handed in is shown all the same; SetVisible can hide it afterwards.
    overlay.visible = true;
    m_items.push_back(std::move(overlay));
    return m_items.size() - 1;
}

void OverlaySet::SetVisible(std::size_t index, bool visible)
{
    if (index < m_items.size()) {
        m_items[index].visible = visible;
    }
}

// The pointers lead into m_items, in the order of adding, and have to be fetched again after Add
// or Clear.
std::vector<const Overlay *> OverlaySet::ShownOn(int n) const
{
    std::vector<const Overlay *> shown;
    for (const Overlay &overlay : m_items) {
        const bool onChart = std::any_of(overlay.curves.begin(), overlay.curves.end(),
                                         [n](const OverlayCurve &curve) { return OnChart(curve.quantity, n); });
        if (overlay.visible && onChart) {
            shown.push_back(&overlay);
        }
    }
    return shown;
}

// The order is also the drawing order in DrawOverlays: on chart 3 an overlay's Ra goes over its
// Xa, both in the one colour of the overlay.
std::vector<ResultTables::Column> ChartColumns(int n)
{
    switch (n) {
    case 3:
        return {ResultTables::Xa, ResultTables::Ra};
    case 4:
        return {ResultTables::Spl};
    case 5:
        return {ResultTables::Ze};
    case 6:
        return {ResultTables::Xd};
    default:
        return {};
    }
}

LegendPlace CornerPlace(LegendCorner corner)
{
    const bool right = corner == LegendCorner::TopRight || corner == LegendCorner::BottomRight;
    const bool bottom = corner == LegendCorner::BottomLeft || corner == LegendCorner::BottomRight;
    return {LegendPlace::Kind::Fixed, right ? 1.0 : 0.0, bottom ? 1.0 : 0.0};
}

// The comparison is exact and includes the kind, so an automatic place, with both fractions 0, is
// not taken for the top left. A box dragged past a corner does match it, because DraggedPlace
// clamps to exactly 0 or 1.
std::optional<LegendCorner> CornerOf(const LegendPlace &place)
{
    for (const LegendCorner corner :
         {LegendCorner::TopLeft, LegendCorner::TopRight, LegendCorner::BottomLeft, LegendCorner::BottomRight}) {
        if (place == CornerPlace(corner)) {
            return corner;
        }
    }
    return std::nullopt;
}

// The digit 0 is the measure for widths: where it is 100 twips wide, the padding is 50 and the
// colour sample 200. Position and size stay 0 until SizeLegend and PlaceLegend fill them in.
LegendLayout StartLegend(const Canvas &canvas, const Font &font)
{
    LegendLayout legend;
    legend.font = font;
    const double cw = canvas.TextWidth("0", font);
    legend.lineHeight = canvas.TextHeight(font);
    legend.padding = cw / 2;
    legend.swatch = 2 * cw;
    return legend;
}

// With a digit of 100 twips, a plot 9000 wide allows 2400 and one 6000 wide only 2000.
double LegendRoom(const Canvas &canvas, const Font &font, double plotWidth)
{
    return std::min(kLegendCharacters * canvas.TextWidth("0", font), plotWidth / 3);
}

std::string ElidedMiddle(const Canvas &canvas, const std::string &text, const Font &font, double width)
{
    if (canvas.TextWidth(text, font) <= width) {
        return text;
    }
    // Cut by characters: a name kept in UTF-8 loses whole characters.
    const std::u32string characters = TextCharacters(text);
    // Spaces at the cut go: "Exponential...near field", not "Exponential ... near field".
    const auto kept = [&characters](std::size_t count) {
        // The beginning gets the odd character: of 5 kept, 3 stand before the dots and 2 after.
        const std::size_t head = (count + 1) / 2;
        std::u32string before = characters.substr(0, head);
        std::u32string after = characters.substr(characters.size() - (count - head));
        while (!before.empty() && before.back() == U' ') {
            before.pop_back();
        }
        // When the end is empty or holds nothing but spaces the search gives npos, and the minimum
        // turns that into erasing the whole of it.
        after.erase(0, std::min(after.size(), after.find_first_not_of(U' ')));
        return TextOf(before) + "..." + TextOf(after);
    };
    // The most characters that fit, found by halving: the width grows with every one kept.
    std::size_t fits = 0;
    // All the characters are too many from the start, since the text alone did not fit and the
    // dots add to it. Zero is taken to fit without a test, so a width too small even for the dots
    // still gives "...".
    std::size_t tooMany = characters.size();
    while (tooMany - fits > 1) {
        // Of 10 characters 5 are tried first, then 7 if they fit or 2 if not, until the two bounds
        // are neighbours.
        const std::size_t middle = fits + (tooMany - fits) / 2;
        (canvas.TextWidth(kept(middle), font) <= width ? fits : tooMany) = middle;
    }
    return kept(fits);
}

// Size a legend once, after its last entry is added. A second call would copy the text already cut
// into full, and the whole name would be lost.
void SizeLegend(const Canvas &canvas, LegendLayout &legend, double room)
{
    double textWidth = 0;
    for (LegendEntry &entry : legend.entries) {
        entry.full = entry.text + entry.note;
        const double note = entry.note.empty() ? 0 : canvas.TextWidth(entry.note, legend.font);
        // With a room of 2400 a note of 900 leaves the text 1500. A note of 1500 would leave 900,
        // so the text gets half the room, 1200, and the line may then be wider than the room.
        entry.text = ElidedMiddle(canvas, entry.text, legend.font, std::max(room - note, room / 2)) + entry.note;
        entry.note.clear();
        textWidth = std::max(textWidth, canvas.TextWidth(entry.text, legend.font));
    }
    // The three paddings stand left of the sample, between sample and text, and right of the text.
    // With padding 50, sample 200 and text 1000 the box is 1350 wide.
    legend.width = 3 * legend.padding + legend.swatch + textWidth;
    // The one padding is split into halves above the first line and below the last; DrawLegend and
    // LegendEntryAt start their lines by the same half.
    legend.height = legend.padding + static_cast<double>(legend.entries.size()) * legend.lineHeight;
}

std::vector<Point> PointsAlong(const std::vector<Point> &points, double spacing)
{
    std::vector<Point> along;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // With a spacing of 60, two points 150 apart give 3 pieces, so points go in at 0, 50 and
        // 100. The end is left to the next stretch, where it is the start.
        const double pieces = std::ceil(std::abs(points[i + 1].x - points[i].x) / spacing);
        for (double j = 0; j < pieces; ++j) {
            along.push_back({points[i].x + j / pieces * (points[i + 1].x - points[i].x),
                             points[i].y + j / pieces * (points[i + 1].y - points[i].y)});
        }
    }
    // The last point starts no stretch, so it is added by itself; a list of one point comes back
    // unchanged.
    if (!points.empty()) {
        along.push_back(points.back());
    }
    return along;
}

namespace {

// The left and top edge of `legend` at fractions `across` and `down` of the room it leaves in `a`.
Point FixedCorner(const LegendLayout &legend, const PlotArea &a, double across, double down)
{
    const double margin = legend.padding;
    // A box too large for the plot leaves a room of 0 instead of a negative one, and stays at the
    // left or top margin whatever the fraction. Otherwise, with W 6000, margin 50 and width 1350
    // the room is 4550, and across 0.5 puts the box 50 + 2275 twips from the plot's left.
    const double roomX = std::max(0.0, a.W - 2 * margin - legend.width);
    const double roomY = std::max(0.0, a.H - 2 * margin - legend.height);
    return {a.X0 + margin + std::clamp(across, 0.0, 1.0) * roomX, a.Y0 + margin + std::clamp(down, 0.0, 1.0) * roomY};
}

}  // namespace

// This undoes FixedCorner: with a room of 4550, a left edge 2325 twips into the plot and a margin
// of 50 give 2275 / 4550 = 0.5. Without room the fraction is 0, which avoids the division.
LegendPlace DraggedPlace(const LegendLayout &legend, const PlotArea &area, double left, double top)
{
    const double margin = legend.padding;
    const double roomX = area.W - 2 * margin - legend.width;
    const double roomY = area.H - 2 * margin - legend.height;
    const auto fraction = [](double offset, double room) { return room > 0 ? std::clamp(offset / room, 0.0, 1.0) : 0.0; };
    return {LegendPlace::Kind::Fixed, fraction(left - area.X0 - margin, roomX), fraction(top - area.Y0 - margin, roomY)};
}

bool LegendContains(const LegendLayout &legend, double x, double y)
{
    return x >= legend.left && x <= legend.left + legend.width && y >= legend.top && y <= legend.top + legend.height;
}

// The entry belongs to the legend passed in, so the pointer holds only while that layout and its
// entries are kept.
const LegendEntry *LegendEntryAt(const LegendLayout &legend, double x, double y)
{
    if (!LegendContains(legend, x, y) || legend.entries.empty() || !(legend.lineHeight > 0)) {
        return nullptr;
    }
    // Lines start half a padding below the top, as DrawLegend puts them.
    const double line = std::floor((y - legend.top - legend.padding / 2) / legend.lineHeight);
    const auto index = static_cast<std::size_t>(std::clamp(line, 0.0, static_cast<double>(legend.entries.size() - 1)));
    return &legend.entries[index];
}

void PlaceLegend(LegendLayout &legend, std::span<const PlotArea> areas, const std::vector<Point> &drawn,
                 const LegendPlace &place)
{
    // With no area there is nothing to place the box in: the loop below does not run either, and
    // left and top stay as they were.
    if (place.kind == LegendPlace::Kind::Fixed && !areas.empty()) {
        const Point corner = FixedCorner(legend, areas.front(), place.across, place.down);
        legend.left = corner.x;
        legend.top = corner.y;
        return;
    }
    const double margin = legend.padding;
    // One more than any corner can hide, so the first corner tried is taken even if it hides every
    // point.
    std::size_t fewest = drawn.size() + 1;
    for (const PlotArea &a : areas) {
        const double right = a.X0 + a.W - margin - legend.width;
        const double bottom = a.Y0 + a.H - margin - legend.height;
        const std::array<Point, 4> corners = {Point{right, a.Y0 + margin}, Point{a.X0 + margin, a.Y0 + margin},
                                              Point{right, bottom}, Point{a.X0 + margin, bottom}};
        for (const Point &corner : corners) {
            const auto hidden = static_cast<std::size_t>(std::count_if(drawn.begin(), drawn.end(), [&](const Point &p) {
                return p.x >= corner.x && p.x <= corner.x + legend.width && p.y >= corner.y &&
                       p.y <= corner.y + legend.height;
            }));
            // Only a strictly lower count replaces the corner held, so on a tie the order of the
            // corners list and of the areas decides.
            if (hidden < fewest) {
                fewest = hidden;
                legend.left = corner.x;
                legend.top = corner.y;
            }
        }
    }
}

void DrawLegend(Canvas &canvas, const LegendLayout &legend, bool printed, double step)
{
    const LegendLayout &l = legend;
    // The white box is filled first, covering the curves beneath, and the frame goes over its
    // edge.
    canvas.Rect(l.left, l.top, l.left + l.width, l.top + l.height, palette::White, true);
    canvas.Rect(l.left, l.top, l.left + l.width, l.top + l.height, printed ? palette::Black : palette::DarkGrey, false);
    // Whole pixels for every sample, so that all of them come out equally thick.
    const double thickness = step * std::max(1.0, std::ceil(l.lineHeight / 10 / step));
    for (std::size_t i = 0; i < l.entries.size(); ++i) {
        const double top = l.top + l.padding / 2 + static_cast<double>(i) * l.lineHeight;
        // The sample is centred on its line, then moved to a whole step. With step 15, a line at
        // 1000 that is 200 high and a thickness of 30, its top goes from 1085 to 1080.
        const double band = std::round((top + l.lineHeight / 2 - thickness / 2) / step) * step;
        const double swatchLeft = l.left + l.padding;
        const LegendEntry &entry = l.entries[i];
        const double split = entry.second ? swatchLeft + l.swatch / 2 : swatchLeft + l.swatch;
        canvas.Rect(swatchLeft, band, split, band + thickness, entry.colour, true);
        if (entry.second) {
            canvas.Rect(split, band, swatchLeft + l.swatch, band + thickness, *entry.second, true);
        }
        // The note is not drawn separately: SizeLegend has already joined it to the text.
        canvas.Text(swatchLeft + l.swatch + l.padding, top, l.entries[i].text, l.font, palette::Black);
    }
}

// The number comes from the position in memory, so the overlay has to be the element held by the
// set, as ShownOn gives it, and not a copy. Hidden overlays count too, so a number does not change
// when others are hidden.
std::string OverlayLegendText(const OverlaySet &set, const Overlay &overlay)
{
    const auto number = static_cast<std::size_t>(&overlay - set.Items().data()) + 1;
    return std::to_string(number) + "  " + overlay.name;
}

std::string OverlayOptionsNote(const Overlay &overlay, const RunOptions &run, const FieldSet &fields, bool masking)
{
    if (!overlay.calculation) {
        return {};
    }
    std::string note;
    // The first part opens the bracket and later ones follow a comma; the bracket is closed at the
    // end only if a part was added.
    const auto add = [&note](const char *part) { note += (note.empty() ? " (" : ", ") + std::string(part); };
    if (overlay.calculation->isophase != IsophaseWavefront(run, fields)) {
        add(overlay.calculation->isophase ? "Isophase" : "Plane");
    }
    if (masking && overlay.calculation->masked != run.masking) {
        add(overlay.calculation->masked ? "Masked" : "Not Masked");
    }
    return note.empty() ? note : note + ")";
}

LegendEntry OverlayLegendEntry(const OverlaySet &set, const Overlay &overlay, const RunOptions &run,
                               const FieldSet &fields, bool masking)
{
    return {overlay.colour, OverlayLegendText(set, overlay), std::nullopt,
            OverlayOptionsNote(overlay, run, fields, masking)};
}

std::optional<LegendLayout> LayoutLegend(const Canvas &canvas, int n, const ChartSource &source,
                                         const ChartFrame &frame, const ChartAxis &axis)
{
    if (source.overlays == nullptr || source.overlays->legend.kind == LegendPlace::Kind::Hidden) {
        return std::nullopt;
    }
    const std::vector<const Overlay *> shown = source.overlays->set.ShownOn(n);
    // A tolerance band is keyed too: a shade and two thin lines say nothing by themselves.
    const bool band = source.overlays->bands != nullptr && source.overlays->bands->Of(n) != nullptr;
    // Compare's previous response does not bring up a legend by itself; it is only named in one
    // that an overlay or a band calls for.
    if (shown.empty() && !band) {
        return std::nullopt;
    }
    const PlotArea &a = frame.area;
    LegendLayout legend = StartLegend(canvas, frame.printed ? frame.labelFont : SansFont());

    const std::string calculation =
        source.overlays->calculation.empty() ? std::string("This calculation") : source.overlays->calculation;
    if (n == 3 && !frame.printed) {
        legend.entries.push_back({palette::Blue, calculation, palette::LightRed});  // Ra and Xa
    } else {
        legend.entries.push_back({frame.printed ? palette::Black : palette::Blue, calculation});
    }
    if (n == 4 && source.overlays->previous) {
        legend.entries.push_back({frame.printed ? palette::Black : palette::LightGrey, kPreviousLegendText});
    }
    if (band) {
        legend.entries.push_back({frame.printed ? kBandShadePrinted : kBandShade, std::string(kBandLegendText)});
        legend.entries.push_back({frame.printed ? kBandExtremesPrinted : kBandExtremes, std::string(kExtremesLegendText)});
    }
    // Chart 3 passes false for masking, so its entries name a differing wavefront but not
    // differing masking.
    for (const Overlay *overlay : shown) {
        legend.entries.push_back(OverlayLegendEntry(source.overlays->set, *overlay, source.run, source.fields, n != 3));
    }
    // The width depends on the longest entry and the height on their number, so sizing waits until
    // the list is complete, and placing needs both.
    SizeLegend(canvas, legend, LegendRoom(canvas, legend.font, a.W));
    // A fixed place does not depend on the curves, so their points are not gathered for it.
    if (source.overlays->legend.kind == LegendPlace::Kind::Fixed) {
        PlaceLegend(legend, std::span<const PlotArea>(&a, 1), {}, source.overlays->legend);
        return legend;
    }

    // Every point drawn on the chart, to keep the box off the curves where a corner allows.
    std::vector<Point> drawn;
    // Overlay curves are thinned to whole pixels and then filled in at most 4 pixels apart, so
    // that crowded points do not outweigh a line between distant ones when the corners are
    // compared.
    for (const ResultTables::Column column : ChartColumns(n)) {
        const std::vector<Point> own = TablePoints(source.tables, column, a, axis);
        drawn.insert(drawn.end(), own.begin(), own.end());
        for (const Overlay *overlay : shown) {
            if (const OverlayCurve *curve = overlay->CurveOf(column)) {
                // A measurement's points may lie far apart: the lines between them count too.
                const std::vector<Point> along = PointsAlong(
                    DecimatedPoints(CurvePoints(*curve, a, axis, OverlayScale(*overlay, column, source.fields)), a.step),
                    4 * a.step);
                drawn.insert(drawn.end(), along.begin(), along.end());
            }
        }
    }
    // Without a place argument PlaceLegend takes its default, the automatic choice of a corner.
    PlaceLegend(legend, std::span<const PlotArea>(&a, 1), drawn);
    return legend;
}

void DrawOverlays(Canvas &canvas, int n, const ChartSource &source, const ChartFrame &frame, const ChartAxis &axis)
{
    if (source.overlays == nullptr) {
        return;
    }
    for (const Overlay *overlay : source.overlays->set.ShownOn(n)) {
        for (const ResultTables::Column column : ChartColumns(n)) {
            const OverlayCurve *curve = overlay->CurveOf(column);
            if (curve == nullptr) {
                continue;
            }
            const std::vector<Point> points =
                CurvePoints(*curve, frame.area, axis, OverlayScale(*overlay, column, source.fields));
            // A curve wholly outside the chart's frequencies has no points, though its overlay
            // still has a line in the legend.
            if (points.empty()) {
                continue;
            }
            // One point makes no line, so it is marked with a cross instead.
            if (points.size() == 1) {
                DrawPointMarker(canvas, points.front(), frame.area.step, overlay->colour);
                continue;
            }
            canvas.Curve(points, overlay->colour);
            canvas.Dot(points.back().x, points.back().y, overlay->colour);
        }
    }
    // The legend comes after the curves so that its filled box lies over any it could not avoid.
    if (const std::optional<LegendLayout> legend = LayoutLegend(canvas, n, source, frame, axis)) {
        DrawLegend(canvas, *legend, frame.printed, frame.area.step);
    }
}

}  // namespace flarecal
