#pragma once
// Curves laid over the charts beside the calculation's own: other records computed with the
// same run options, or measurements read from files. Each overlay has a colour of its own and a
// line in the legend; up to eight are kept, each shown or hidden by itself. They are drawn by
// the chart drawing itself, so the screen, saved images and the printed page all show them.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/resulttables.h"
#include "window/canvas.h"
#include "results/charts.h"
#include "results/toleranceband.h"

namespace flarecal {

/// One quantity of an overlay against frequency.
struct OverlayCurve {
    /// Ra or Xa (normalised, chart 3), Spl (dB, chart 4), Ze (ohms, chart 5) or Xd (mm, chart 6).
    ResultTables::Column quantity = ResultTables::Spl;
    std::vector<double> frequency;  ///< Hz, positive and rising
    std::vector<double> value;      ///< one per frequency, in the unit of the quantity's chart
    std::vector<double> phase;      ///< degrees, one per frequency; empty when the source has none
};

/// What a calculated overlay was calculated with, which the run shown may not share.
struct OverlayCalculation {
    /// VEL x DEN / S1 of its record: the acoustical ohms of one unit of its normalised Ra and Xa.
    double impedanceFactor = 0;
    bool isophase = false;  ///< its curves belong to an isophase wavefront
    bool masked = false;    ///< its chamber resonances were masked
};

struct Overlay {
    std::string name;  ///< the legend's text, such as "Record 3 - Long horn"
    std::vector<OverlayCurve> curves;
    Rgb colour;        ///< given by the OverlaySet
    bool visible = true;
    std::optional<OverlayCalculation> calculation;  ///< none for a measurement

    /// The curve of `quantity`, or null when the overlay has none.
    const OverlayCurve *CurveOf(ResultTables::Column quantity) const;
};

/// A calculation as an overlay: its Ra, Xa, SPL, Ze and Xd at the tables' frequencies, Ze with
/// its phase and the SPL with its minimum phase (as the exchange files carry them).
Overlay CalculatedOverlay(std::string name, const ResultTables &tables);
/// The same, remembering what it was calculated with: the record's `fields` and the `run`.
Overlay CalculatedOverlay(std::string name, const ResultTables &tables, const RunOptions &run, const FieldSet &fields);

/// A measurement as an overlay: one quantity (Spl for a frequency response, Ze for an impedance
/// magnitude) at the measured frequencies, with the phase when the file has one.
/// std::invalid_argument when the lengths differ, a frequency is not positive or not above the
/// one before, a value is not finite, or there is no point at all.
Overlay MeasuredOverlay(std::string name, ResultTables::Column quantity, std::vector<double> frequency,
                        std::vector<double> magnitude, std::vector<double> phase = {});

/// The value of `curve` at `f` Hz, linear in log f between its points (the charts' axis);
/// nothing outside the frequencies it covers.
std::optional<double> ValueAt(const OverlayCurve &curve, double f);

/// The factor chart values of `overlay`'s `quantity` are drawn and read with on a chart of the
/// run whose input fields are `fields`: the Ra and Xa of a calculated overlay go into the run's
/// normalisation (its VEL x DEN / S1 over the run's), so that the title's multiplier holds for
/// every curve; everything else is 1.
double OverlayScale(const Overlay &overlay, ResultTables::Column quantity, const FieldSet &fields);

/// `points` (rising in x) as drawn through columns `column` twips wide: of each column the first
/// point, the lowest, the highest and the last, in their order. A line through them covers the
/// pixels of the line through all points wherever a column is no wider than a pixel.
std::vector<Point> DecimatedPoints(const std::vector<Point> &points, double column);

/// The part of `curve` the charts show, 10 Hz to 20 kHz: its points there, and a point at each
/// edge it runs on beyond (ValueAt); no point when it lies wholly outside. No phase.
OverlayCurve ChartSpan(const OverlayCurve &curve);

/// The overlays of the chart windows, in the order they were added.
class OverlaySet {
public:
    static constexpr std::size_t kMaxOverlays = 8;

    /// The overlay colours, in the order they are given out: distinct from each other and from
    /// the charts' own blue, red, greys and the sample marker's green.
    static const std::array<Rgb, kMaxOverlays> &Colours();

    /// Adds `overlay` in the first colour that no overlay held has, shown; its index, or nothing
    /// when eight are held already.
    std::optional<std::size_t> Add(Overlay overlay);
    void Clear() { m_items.clear(); }
    /// Shows or hides overlay `index`; an index out of range is ignored.
    void SetVisible(std::size_t index, bool visible);

    const std::vector<Overlay> &Items() const { return m_items; }
    bool Full() const { return m_items.size() >= kMaxOverlays; }
    bool Empty() const { return m_items.empty(); }

    /// The overlays drawn on chart `n` (3 to 6): shown, with a curve of the chart.
    std::vector<const Overlay *> ShownOn(int n) const;

private:
    std::vector<Overlay> m_items;
};

/// Where the user wants a page's legend: in the corner that hides the fewest points of the
/// curves (the default), at a place of its own, or not at all.
struct LegendPlace {
    enum class Kind { Automatic, Fixed, Hidden };
    Kind kind = Kind::Automatic;
    /// Fixed: the box's left edge from the plot's left (0) to where its right edge meets the
    /// plot's right (1), and its top from the plot's top (0) to its bottom (1). As fractions of
    /// the room the box leaves, the place holds at every size of page and on paper.
    double across = 0;
    double down = 0;

    friend bool operator==(const LegendPlace &, const LegendPlace &) = default;
};

/// The four corners of Legend Position, and the fixed places they stand for.
enum class LegendCorner { TopLeft, TopRight, BottomLeft, BottomRight };
LegendPlace CornerPlace(LegendCorner corner);
/// The corner `place` is at, or nothing for one elsewhere, automatic or hidden.
std::optional<LegendCorner> CornerOf(const LegendPlace &place);

/// The overlays as a chart draws them, with the legend's text for the calculation's own curves.
struct ChartOverlays {
    const OverlaySet &set;
    std::string calculation;  ///< such as "Record 2 - Default horn loudspeaker parameters"
    bool previous = false;    ///< Compare's previous response is drawn too: the legend names it
    LegendPlace legend = {};  ///< where the legend goes
    /// The spread of a tolerance analysis, drawn behind the SPL and impedance curves; none when null.
    const ToleranceBands *bands = nullptr;
};

/// The legend's text of Compare's previous response.
inline constexpr const char *kPreviousLegendText = "Previous calculation";

/// The table columns chart `n` (3 to 6) plots: Ra and Xa, Spl, Ze or Xd.
std::vector<ResultTables::Column> ChartColumns(int n);

/// One line of the legend: a colour sample (two halves for the impedance chart's own Ra and Xa)
/// and its text.
struct LegendEntry {
    Rgb colour;
    std::string text;
    std::optional<Rgb> second = std::nullopt;  ///< the right half of the sample
    std::string note = std::string();  ///< after the text, never cut: what sets the curve apart
    std::string full = std::string();  ///< once sized: the text and note uncut, for a tooltip
};

/// Where the legend goes: a box inside a corner of the plot area, and its lines.
struct LegendLayout {
    double left = 0, top = 0, width = 0, height = 0;
    double lineHeight = 0;
    double swatch = 0;    ///< length of the colour sample before each text
    double padding = 0;
    Font font;
    std::vector<LegendEntry> entries;
};

/// A legend in `font` with no entries yet: line height, padding and colour sample measured.
LegendLayout StartLegend(const Canvas &canvas, const Font &font);

/// The widest a legend's text may be on a plot `plotWidth` twips wide, in `font` on `canvas`:
/// about 26 characters, and never more than a third of the plot.
double LegendRoom(const Canvas &canvas, const Font &font, double plotWidth);

/// The legend's width and height for its entries, each text cut in the middle with "..." to
/// `room` twips with its note after it, at least half the room left to the text (the number and the end of a name are what tell
/// records and files apart); `full` keeps what was cut.
void SizeLegend(const Canvas &canvas, LegendLayout &legend, double room);

/// `text` cut in the middle, with "...", to at most `width` twips in `font`: its beginning and
/// its end kept, whole characters of a UTF-8 name.
std::string ElidedMiddle(const Canvas &canvas, const std::string &text, const Font &font, double width);

/// Puts the legend, sized, where `place` says: for Automatic in the corner of one of `areas`
/// that hides the fewest of `drawn` (of each area in turn top right, top left, bottom right,
/// bottom left; the first on a tie); for Fixed at its place in the first area.
void PlaceLegend(LegendLayout &legend, std::span<const PlotArea> areas, const std::vector<Point> &drawn,
                 const LegendPlace &place = {});

/// The fixed place of `legend` dragged so that its top-left corner lies at (left, top) twips,
/// held inside `area` with the margin the corners keep.
LegendPlace DraggedPlace(const LegendLayout &legend, const PlotArea &area, double left, double top);

/// Whether (x, y) twips lies on the legend's box.
bool LegendContains(const LegendLayout &legend, double x, double y);
/// The entry of the legend's line at (x, y) twips, or nothing off its box.
const LegendEntry *LegendEntryAt(const LegendLayout &legend, double x, double y);

/// The points of the lines through `points` at most `spacing` twips apart across, which a legend
/// box should not hide (a measurement's points may lie far apart).
std::vector<Point> PointsAlong(const std::vector<Point> &points, double spacing);

/// A curve of one point: a cross of lines three pixels (`step` twips) long each way at `at`.
void DrawPointMarker(Canvas &canvas, Point at, double step, Rgb colour);

/// Draws the legend: a white box framed dark grey (black on paper), and per entry its colour
/// sample, a band at least `step` high, and its text in black.
void DrawLegend(Canvas &canvas, const LegendLayout &legend, bool printed, double step);

/// The legend's text of `overlay`, one of `set`: its number in the set and its name, "2  Record 3".
std::string OverlayLegendText(const OverlaySet &set, const Overlay &overlay);

/// What sets a calculated `overlay` apart from the run shown (`run` with the input `fields`) on
/// a chart that shows the masking or not (`masking`): " (Isophase, Masked)" for its wavefront
/// and its resonances, naming only what differs; empty when nothing does, and for a measurement.
std::string OverlayOptionsNote(const Overlay &overlay, const RunOptions &run, const FieldSet &fields, bool masking);

/// The legend line of `overlay`, one of `set`, on a chart of the run `run` with `fields`.
LegendEntry OverlayLegendEntry(const OverlaySet &set, const Overlay &overlay, const RunOptions &run,
                               const FieldSet &fields, bool masking);

/// The legend of chart `n` in `frame`: the calculation's curves, then each overlay shown, or
/// nothing when no overlay is shown on the chart or the legend is hidden. Where the overlays'
/// place is Automatic it takes of the four corners of the plot area the one that hides fewest
/// points of the curves drawn (top right on a tie).
std::optional<LegendLayout> LayoutLegend(const Canvas &canvas, int n, const ChartSource &source,
                                         const ChartFrame &frame, const ChartAxis &axis);

/// The overlays shown on chart `n` over the curves already drawn, each through its own points
/// within 10 Hz to 20 kHz on `axis` (held to it, the display factor applied), and the legend.
void DrawOverlays(Canvas &canvas, int n, const ChartSource &source, const ChartFrame &frame, const ChartAxis &axis);

}  // namespace flarecal
