/*
 * Checks the curves laid over the charts, from the set that holds them and gives them colours to
 * their drawing on screen and on paper with a legend. Drawing goes to a canvas that records its
 * calls; the tests find a curve again by its colour and read the order of the calls as the order
 * of painting. The chart tests share a fixture whose tables, options, fields and overlays feed
 * each drawing, so a test changes those members and draws again to see the effect. Interpolation
 * and the thinning of dense curves are checked on plain numbers without a canvas.
 */
#include "results/overlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "model/calculation.h"
#include "model/fieldtext.h"
#include "records/record.h"
#include "results/printlayout.h"
#include "results/testpages.h"
#include "tools/defaultrecord.h"
#include "window/text.h"

namespace flarecal {
namespace {

using testpages::kPageHeight;
using testpages::kPageWidth;

// The indices of the lines and dots drawn in `colour`: the curves.
std::vector<std::size_t> CallsIn(const RecordingCanvas &canvas, Rgb colour)
{
    // Indices are returned, not the calls, so that a test can tell which curve was painted later.
    // Filled rectangles are left out: a legend swatch has the same colour as its curve and would
    // otherwise count as one.
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < canvas.Calls().size(); ++i) {
        const DrawCall &call = canvas.Calls()[i];
        if (call.colour == colour && (call.kind == DrawCall::Line || call.kind == DrawCall::Dot)) {
            out.push_back(i);
        }
    }
    return out;
}

TEST(OverlaySetTest, HoldsEightInDistinctColoursApartFromTheChartsOwn)
{
    OverlaySet set;
    std::set<std::tuple<int, int, int>> colours;
    for (int i = 0; i < 8; ++i) {
        // Add returns the index of the new overlay, 0 to 7 here. The ninth gets no index and
        // leaves the set as it was.
        const auto index = set.Add(MeasuredOverlay("m" + std::to_string(i), ResultTables::Spl, {100}, {90}));
        ASSERT_EQ(index, std::optional<std::size_t>(i));
        const Rgb c = set.Items().back().colour;
        // Stored as a tuple because std::set needs an ordering. Equal colours would fall together,
        // so eight entries at the end mean eight different colours.
        colours.insert({c.r, c.g, c.b});
        for (const Rgb own : {palette::Blue, palette::LightRed, palette::LightGrey, palette::DarkGrey, palette::Green,
                              palette::Black, palette::White}) {
            EXPECT_FALSE(c == own) << i;
        }
    }
    EXPECT_EQ(colours.size(), 8u);
    EXPECT_TRUE(set.Full());
    EXPECT_EQ(set.Add(MeasuredOverlay("ninth", ResultTables::Spl, {100}, {90})), std::nullopt);
    EXPECT_EQ(set.Items().size(), 8u);
    set.Clear();
    // After Clear the colours are given out from the start again, so the next overlay gets the
    // first one and not a ninth.
    set.Add(MeasuredOverlay("again", ResultTables::Spl, {100}, {90}));
    EXPECT_EQ(set.Items().front().colour, OverlaySet::Colours().front());
}

TEST(OverlaySetTest, ShowsEachOverlayOnTheChartsOfItsQuantities)
{
    OverlaySet set;
    // The values do not matter here; which charts show an overlay depends on the quantities it
    // has.
    ResultTables tables(3);
    set.Add(CalculatedOverlay("Record 2", tables));
    set.Add(MeasuredOverlay("Response", ResultTables::Spl, {100, 200}, {90, 91}));
    set.Add(MeasuredOverlay("Impedance", ResultTables::Ze, {100, 200}, {7, 8}, {10, -10}));
    const auto names = [&set](int chart) {
        std::vector<std::string> out;
        for (const Overlay *overlay : set.ShownOn(chart)) {
            out.push_back(overlay->name);
        }
        return out;
    };
    // Chart 3 takes neither measurement, chart 4 takes the SPL and chart 5 the Ze, while the
    // calculated overlay appears on all three. Names come in the order in which they were added.
    EXPECT_EQ(names(3), std::vector<std::string>{"Record 2"});
    EXPECT_EQ(names(4), (std::vector<std::string>{"Record 2", "Response"}));
    EXPECT_EQ(names(5), (std::vector<std::string>{"Record 2", "Impedance"}));
    set.SetVisible(0, false);
    set.SetVisible(7, false);  // out of range: nothing
    // Neither measurement has a quantity of chart 6, so nothing is left there once the first
    // overlay is hidden. On chart 4 the response stays: hiding concerns one overlay, not the
    // chart.
    EXPECT_EQ(names(6), std::vector<std::string>{});
    EXPECT_EQ(names(4), std::vector<std::string>{"Response"});
}

TEST(MeasuredOverlayTest, RefusesWhatCannotBeDrawn)
{
    struct Case {
        const char *name;
        std::vector<double> f, magnitude, phase;
    };
    const double nan = std::nan("");
    // Each row breaks one rule. There must be a point, as many magnitudes as frequencies, and
    // either no phase or one for each frequency; frequencies must rise strictly and lie above
    // zero, since the axis is logarithmic; no value may be NaN.
    const Case cases[] = {
        {"no point", {}, {}, {}},
        {"a magnitude short", {10, 20}, {1}, {}},
        {"a phase short", {10, 20}, {1, 2}, {0}},
        {"falling frequencies", {20, 10}, {1, 2}, {}},
        {"a repeated frequency", {10, 10}, {1, 2}, {}},
        {"a zero frequency", {0, 10}, {1, 2}, {}},
        {"a magnitude that is not a number", {10, 20}, {1, nan}, {}},
        {"a phase that is not a number", {10, 20}, {1, 2}, {0, nan}},
    };
    for (const Case &c : cases) {
        EXPECT_THROW(MeasuredOverlay("m", ResultTables::Spl, c.f, c.magnitude, c.phase), std::invalid_argument) << c.name;
    }
    const Overlay ok = MeasuredOverlay("m", ResultTables::Ze, {10, 20}, {7, 8}, {5, 6});
    ASSERT_NE(ok.CurveOf(ResultTables::Ze), nullptr);
    EXPECT_EQ(ok.CurveOf(ResultTables::Ze)->phase, (std::vector<double>{5, 6}));
    EXPECT_EQ(ok.CurveOf(ResultTables::Spl), nullptr);
}

TEST(ValueAtTest, InterpolatesOnTheLogarithmicFrequencyAxis)
{
    // Halfway is meant in the logarithm. Between 10 and 100 Hz that is 31.6 Hz, giving (80 + 90) /
    // 2 = 85 dB, where a linear frequency axis would give about 82.4. Between 100 and 1000 Hz it
    // is 316 Hz, giving (90 + 70) / 2 = 80 dB.
    const OverlayCurve curve{ResultTables::Spl, {10, 100, 1000}, {80, 90, 70}, {}};
    EXPECT_EQ(ValueAt(curve, 100), 90);
    EXPECT_EQ(ValueAt(curve, 10), 80);
    EXPECT_EQ(ValueAt(curve, 1000), 70);
    EXPECT_NEAR(*ValueAt(curve, std::sqrt(10.0 * 100)), 85, 1e-9);  // half way across the decade
    EXPECT_NEAR(*ValueAt(curve, 1000 / std::sqrt(10.0)), 80, 1e-9);
    // Nothing is extrapolated: just outside either end there is no value, and a curve without
    // points has none anywhere.
    EXPECT_EQ(ValueAt(curve, 9.99), std::nullopt);
    EXPECT_EQ(ValueAt(curve, 1000.01), std::nullopt);
    EXPECT_EQ(ValueAt(OverlayCurve{}, 100), std::nullopt);
}

// Sets up a run with plausible tables and one measured overlay. Draw reads the members as they are
// at that moment, so a test can change the run, the overlays or the legend's place between two
// drawings.
class OverlayChartTest : public ::testing::Test {
protected:
    OverlayChartTest() : tables(geometry.grid.count)
    {
        testpages::FillPlausible(tables, extremes, geometry.grid);
        testpages::FillFrequencies(tables, geometry.grid);
        // Made to overshoot the plot on three sides: 5 Hz and 30 kHz lie beyond the ends of the
        // frequency axis, and 200 dB lies above the top of the level axis.
        overlays.Add(MeasuredOverlay("Measured", ResultTables::Spl, {5, 100, 1000, 30000}, {50, 95, 200, 110}));
    }

    RecordingCanvas Draw(int n)
    {
        // Each drawing starts on a new canvas, so no call from an earlier one can be mistaken for
        // its own.
        RecordingCanvas page(kPageWidth, kPageHeight);
        ChartSource source{tables, extremes, run, fields};
        source.overlays = &chartOverlays;
        // Keeps the level axis of the chart just drawn; ChartY needs it to turn expected levels
        // into positions. A further Draw replaces it.
        axis = DrawChart(page, n, source, ChartFrame::Screen(geometry));
        return page;
    }

    // Members are initialised in the order of their declaration, and the constructor takes the
    // size of the tables from the geometry, so this has to stay above them.
    ChartGeometry geometry = testpages::StandardGeometry();
    ResultTables tables;
    ChartExtremes extremes;
    RunOptions run;
    FieldSet fields = DefaultRecordFields();
    OverlaySet overlays;
    // Looks at the set above and does not copy it, so overlays added or hidden later show in the
    // next drawing. The set must therefore be declared first.
    ChartOverlays chartOverlays{overlays, "Record 2 - Test"};
    ChartAxis axis;
};

TEST_F(OverlayChartTest, OverlayIsDrawnAfterTheChartsCurveThroughItsOwnPointsWithinTheAxis)
{
    const RecordingCanvas page = Draw(4);
    const Rgb colour = overlays.Items().front().colour;
    const std::vector<std::size_t> drawn = CallsIn(page, colour);
    const std::vector<std::size_t> own = CallsIn(page, palette::Blue);
    ASSERT_FALSE(drawn.empty());
    // Later calls paint over earlier ones, so it is enough that the overlay's first call follows
    // the last call of the chart's own curve.
    EXPECT_GT(drawn.front(), own.back()) << "over the chart's own curve";
    const DrawCall &frame = page.Calls().back();
    EXPECT_EQ(frame.kind, DrawCall::Rect);
    EXPECT_EQ(frame.colour, palette::Black) << "the frame comes last";

    // Lines from 10 Hz (interpolated, 5 Hz lies off the chart) through 100 Hz and 1 kHz to 20 kHz.
    std::vector<DrawCall> lines;
    for (const std::size_t i : drawn) {
        if (page.Calls()[i].kind == DrawCall::Line) {
            lines.push_back(page.Calls()[i]);
        }
    }
    const PlotArea area = PlotArea::Screen(geometry);
    ASSERT_EQ(lines.size(), 3u);
    // The level expected at the left edge, interpolated in the logarithm between 5 and 100 Hz: ln
    // 2 / ln 20 is 0.231, so 50 + 45 * 0.231 gives about 60.4 dB.
    const double at10 = 50 + (95 - 50) * std::log(10.0 / 5) / std::log(100.0 / 5);
    EXPECT_DOUBLE_EQ(lines[0].x1, area.X0);
    EXPECT_DOUBLE_EQ(lines[0].y1, ChartY(at10, axis, area));
    EXPECT_NEAR(lines[0].x2, area.FrequencyX(100), 1e-9);
    EXPECT_DOUBLE_EQ(lines[0].y2, ChartY(95, axis, area));
    EXPECT_DOUBLE_EQ(lines[1].y2, area.Y0) << "200 dB is held to the top of the axis";
    EXPECT_NEAR(lines[2].x2, area.X0 + area.W, 0.02);  // W is rounded to whole twips

    // Hidden, it is gone, and so is the legend.
    overlays.SetVisible(0, false);
    const RecordingCanvas hidden = Draw(4);
    EXPECT_TRUE(CallsIn(hidden, colour).empty());
    EXPECT_TRUE(hidden.TextsEqual("1  Measured").empty());
    // A response measurement has nothing to show on the impedance chart.
    overlays.SetVisible(0, true);
    EXPECT_TRUE(CallsIn(Draw(5), colour).empty());
}

TEST_F(OverlayChartTest, LegendNamesEveryCurveInItsColourInAFreeCorner)
{
    const RecordingCanvas page = Draw(4);
    ASSERT_EQ(page.TextsEqual("Record 2 - Test").size(), 1u);
    // An overlay's line starts with its place in the set, counted from 1, and two spaces. The
    // chart's own line has no number.
    ASSERT_EQ(page.TextsEqual("1  Measured").size(), 1u);
    const DrawCall own = page.TextsEqual("Record 2 - Test").front();
    const DrawCall measured = page.TextsEqual("1  Measured").front();
    // y grows downwards, so the larger value is the lower line: the chart's own name comes first.
    EXPECT_GT(measured.y1, own.y1);
    // A swatch in each line's colour just left of its text.
    const auto swatch = [&page](const DrawCall &text, Rgb colour) {
        return std::any_of(page.Calls().begin(), page.Calls().end(), [&](const DrawCall &call) {
            return call.kind == DrawCall::Rect && call.filled && call.colour == colour && call.x2 < text.x1 &&
                   call.y1 > text.y1 && call.y2 < text.y2;
        });
    };
    EXPECT_TRUE(swatch(own, palette::Blue));
    EXPECT_TRUE(swatch(measured, overlays.Items().front().colour));

    // The legend goes where it hides the fewest points of the curves: the top right, unless a
    // curve runs through it there (112 dB from 100 Hz on, just under the top).
    const PlotArea area = PlotArea::Screen(geometry);
    // Leaves the given curve as the only overlay, so that only it and the chart's own curve decide
    // where the legend goes.
    const auto corner = [&](std::vector<double> f, std::vector<double> level) {
        overlays.Clear();
        overlays.Add(MeasuredOverlay("Other", ResultTables::Spl, std::move(f), std::move(level)));
        const DrawCall text = Draw(4).TextsEqual("Record 2 - Test").front();
        return std::pair{text.x1 > area.X0 + area.W / 2, text.y1 < area.Y0 + area.H / 2};  // right, top
    };
    // A curve from 10 to 20 Hz keeps to the left edge and leaves the top right free.
    EXPECT_EQ(corner({10, 20}, {70, 72}), std::pair(true, true));
    // 100 Hz lies at ln 10 / ln 2000, about 0.3 of the width, so this curve runs through the top
    // right corner but leaves much of the top left free.
    EXPECT_EQ(corner({100, 20000}, {112, 112}), std::pair(false, true)) << "over the chart's lowest part";
}

TEST_F(OverlayChartTest, ImpedanceLegendTellsResistanceFromReactance)
{
    overlays.Clear();
    overlays.Add(CalculatedOverlay("Record 3", tables));
    const RecordingCanvas page = Draw(3);
    // One line for the chart's own two curves, its sample half blue (Ra), half red (Xa).
    ASSERT_EQ(page.TextsEqual("Record 2 - Test").size(), 1u);
    const DrawCall own = page.TextsEqual("Record 2 - Test").front();
    std::vector<DrawCall> sample;
    for (const DrawCall &call : page.CallsOf(DrawCall::Rect)) {
        // The same test of position as for a swatch: filled, ending left of the text and within
        // its height.
        if (call.filled && call.x2 < own.x1 && call.y1 > own.y1 && call.y2 < own.y2) {
            sample.push_back(call);
        }
    }
    ASSERT_EQ(sample.size(), 2u);
    // Calls come in the order of drawing, so the blue half is first. The two halves share an edge,
    // without gap or overlap.
    EXPECT_EQ(sample[0].colour, palette::Blue);
    EXPECT_EQ(sample[1].colour, palette::LightRed);
    EXPECT_EQ(sample[0].x2, sample[1].x1);
    EXPECT_EQ(page.TextsEqual("1  Record 3").size(), 1u);
    // Both of its curves, in its colour.
    EXPECT_EQ(std::count_if(page.Calls().begin(), page.Calls().end(),
                            [&](const DrawCall &call) {
                                // The overlay yields one Dot call for each of its curves here, so
                                // two of them stand for Ra and Xa.
                                return call.kind == DrawCall::Dot && call.colour == overlays.Items().front().colour;
                            }),
              2);
}

TEST_F(OverlayChartTest, ACalculatedOverlayIsDrawnInTheRunsNormalisationAndNamesWhatItWasCalculatedWith)
{
    // Record 3 has twice the run's throat area: its normalised Ra and Xa are twice the run's
    // for the same acoustical impedance, so on the run's chart they are drawn at half.
    FieldSet other = fields;
    // The doubled area goes through text with four decimals and may be rounded, which is why the
    // scale below is compared with a tolerance.
    other.SetText(field::S1, FormatFixed(2 * ValueOr(fields.Text(field::S1), 0), 4));
    const RunOptions masked{"Isophase", true, 2};
    overlays.Clear();
    overlays.Add(CalculatedOverlay("Record 3", tables, masked, other));
    const Overlay &overlay = overlays.Items().front();
    // The factor is the run's throat area over the overlay's, 1 / 2 here. SPL is not normalised by
    // that area and keeps 1, and so does a measurement, which has no record behind it.
    EXPECT_NEAR(OverlayScale(overlay, ResultTables::Ra, fields), 0.5, 1e-4);
    EXPECT_NEAR(OverlayScale(overlay, ResultTables::Xa, fields), 0.5, 1e-4);
    EXPECT_EQ(OverlayScale(overlay, ResultTables::Spl, fields), 1);
    EXPECT_EQ(OverlayScale(MeasuredOverlay("m", ResultTables::Spl, {100}, {90}), ResultTables::Ra, fields), 1);

    // The run shown is plane and not masked: the legend says how the overlay differs, on the
    // impedance chart only the wavefront (masking leaves the throat impedance alone).
    EXPECT_EQ(Draw(4).TextsEqual("1  Record 3 (Isophase, Masked)").size(), 1u);
    EXPECT_EQ(Draw(3).TextsEqual("1  Record 3 (Isophase)").size(), 1u);
    // With the run on the same options as the overlay, the note disappears: it names differences
    // only.
    run = masked;
    EXPECT_EQ(Draw(4).TextsEqual("1  Record 3").size(), 1u);
    // A long name is cut, the note never.
    overlays.Clear();
    // The run is still masked and isophase here, so both parts of the note are needed for a plane
    // overlay that is not masked.
    overlays.Add(CalculatedOverlay("Record 3 - " + std::string(200, 'x'), tables, RunOptions{"Plane", false, 2}, other));
    const RecordingCanvas page = Draw(4);
    // How much of the name survives depends on the room, so the line is found by its beginning.
    const auto cut = std::find_if(page.Calls().begin(), page.Calls().end(), [](const DrawCall &call) {
        return call.kind == DrawCall::Text && call.text.starts_with("1  Re");
    });
    ASSERT_NE(cut, page.Calls().end());
    EXPECT_NE(cut->text.find("..."), std::string::npos) << cut->text;
    // The x in front of the note shows that the cut fell inside the name and that its end was
    // kept.
    EXPECT_TRUE(cut->text.ends_with("x (Plane, Not Masked)")) << cut->text;
}

TEST_F(OverlayChartTest, EightOverlaysGetACompactLegendOfOneShortLineEach)
{
    overlays.Clear();
    std::vector<std::string> names;
    for (int i = 1; i <= 8; ++i) {
        // Long enough that each name has to be cut, and with a number at either end so that the
        // cut text can still be matched to its overlay.
        names.push_back("Record " + std::to_string(i + 2) + " - A rather long comment about horn " + std::to_string(i));
        overlays.Add(MeasuredOverlay(names.back(), ResultTables::Spl, {20, 20000}, {70, 72}));
    }
    RecordingCanvas page(kPageWidth, kPageHeight);
    ChartSource source{tables, extremes, run, fields};
    source.overlays = &chartOverlays;
    const ChartFrame frame = ChartFrame::Screen(geometry);
    // The legend is laid out here without drawing the chart; the canvas only serves to measure
    // text.
    const std::optional<LegendLayout> legend = LayoutLegend(page, 4, source, frame, ChartScale(4, extremes));
    ASSERT_TRUE(legend);
    // Entry 0 is the chart's own curve and the eight overlays follow, so entry i belongs to
    // names[i - 1].
    ASSERT_EQ(legend->entries.size(), 9u);
    const PlotArea &area = frame.area;
    EXPECT_LE(legend->width * legend->height, area.W * area.H / 8) << "no longer a quarter of the plot";
    EXPECT_LE(legend->width, area.W / 3 + 4 * legend->padding);
    for (std::size_t i = 1; i < legend->entries.size(); ++i) {
        const LegendEntry &entry = legend->entries[i];
        const std::string full = std::to_string(i) + "  " + names[i - 1];
        EXPECT_EQ(entry.full, full);
        // Cut in the middle: the number and the end that tells it from the others stay.
        EXPECT_TRUE(entry.text.starts_with(std::to_string(i) + "  Record ")) << entry.text;
        EXPECT_TRUE(entry.text.ends_with("horn " + std::to_string(i))) << entry.text;
        EXPECT_NE(entry.text.find("..."), std::string::npos) << entry.text;
        EXPECT_LE(page.TextWidth(entry.text, legend->font), LegendRoom(page, legend->font, area.W));
        // The line under the pointer gives the whole name, for the tooltip.
        const double y = legend->top + legend->padding / 2 + (static_cast<double>(i) + 0.5) * legend->lineHeight;
        const LegendEntry *under = LegendEntryAt(*legend, legend->left + legend->width / 2, y);
        ASSERT_NE(under, nullptr);
        EXPECT_EQ(under->full, full);
    }
    // One twip left of the box there is no entry, although the height would fit the first row.
    EXPECT_EQ(LegendEntryAt(*legend, legend->left - 1, legend->top + 1), nullptr);
    // A UTF-8 file name loses whole characters.
    const std::string name = "\xe6\xb8\xac\xe5\xae\x9a_" + std::string(60, 'h') + ".frd";
    const std::string cut = ElidedMiddle(page, name, legend->font, 20 * page.TextWidth("0", legend->font));
    EXPECT_TRUE(cut.starts_with("\xe6\xb8\xac")) << cut;
    EXPECT_TRUE(cut.ends_with("h.frd")) << cut;
    // A cut inside a character would leave stray bytes, which decode to the replacement character
    // U+FFFD.
    EXPECT_EQ(TextCharacters(cut).find(U'\ufffd'), std::u32string::npos);
}

TEST_F(OverlayChartTest, LegendGoesWhereItIsPutOnTheScreenAndOnPaper)
{
    RecordingCanvas page(kPageWidth, kPageHeight);
    const ChartFrame frame = ChartFrame::Screen(geometry);
    const PlotArea &a = frame.area;
    // Also stores the place in chartOverlays, where it stays: a Draw after this call uses the same
    // place.
    const auto layout = [&](const LegendPlace &place) {
        chartOverlays.legend = place;
        ChartSource source{tables, extremes, run, fields};
        source.overlays = &chartOverlays;
        return LayoutLegend(page, 4, source, frame, ChartScale(4, extremes));
    };
    // The size and margin of the box do not depend on its place, so those found here serve to work
    // out all the expected positions below.
    const LegendLayout automatic = *layout({});
    const double m = automatic.padding;
    const double w = automatic.width, h = automatic.height;
    // A fixed place is a fraction of the way the box can move between the margins: 0 is left or
    // top, 1 is right or bottom. With 0.5 the left edge is m + (W - 2m - w) / 2 from the plot's,
    // which is (W - w) / 2. HeldInside's 7 and -3 are limited to 1 and 0, the top right.
    struct Case {
        const char *name;
        LegendPlace place;
        double left, top;
    } cases[] = {
        {"TopLeft", CornerPlace(LegendCorner::TopLeft), a.X0 + m, a.Y0 + m},
        {"TopRight", CornerPlace(LegendCorner::TopRight), a.X0 + a.W - m - w, a.Y0 + m},
        {"BottomLeft", CornerPlace(LegendCorner::BottomLeft), a.X0 + m, a.Y0 + a.H - m - h},
        {"BottomRight", CornerPlace(LegendCorner::BottomRight), a.X0 + a.W - m - w, a.Y0 + a.H - m - h},
        {"Middle", {LegendPlace::Kind::Fixed, 0.5, 0.5}, a.X0 + (a.W - w) / 2, a.Y0 + (a.H - h) / 2},
        {"HeldInside", {LegendPlace::Kind::Fixed, 7, -3}, a.X0 + a.W - m - w, a.Y0 + m},
    };
    for (const Case &c : cases) {
        const std::optional<LegendLayout> legend = layout(c.place);
        ASSERT_TRUE(legend) << c.name;
        EXPECT_NEAR(legend->left, c.left, 1e-9) << c.name;
        EXPECT_NEAR(legend->top, c.top, 1e-9) << c.name;
        // Drawn where it was laid out.
        EXPECT_NEAR(Draw(4).TextsEqual("1  Measured").front().x1, c.left + 2 * m + legend->swatch, 1e-9) << c.name;
    }
    EXPECT_EQ(CornerOf(CornerPlace(LegendCorner::BottomLeft)), LegendCorner::BottomLeft);
    // Being at the bottom edge is not enough for a corner; both fractions have to be at an end.
    EXPECT_EQ(CornerOf(LegendPlace{LegendPlace::Kind::Fixed, 0.5, 1}), std::nullopt);
    EXPECT_EQ(CornerOf(LegendPlace{}), std::nullopt);

    // Dragged: put where the box was let go, or held inside the plot when let go beyond it.
    const Point to{a.X0 + a.W / 4, a.Y0 + a.H / 3};
    // Turns a position of the box into fractions; laying it out again must lead back to the same
    // position.
    const LegendPlace dropped = DraggedPlace(automatic, a, to.x, to.y);
    EXPECT_NEAR(layout(dropped)->left, to.x, 1e-9);
    EXPECT_NEAR(layout(dropped)->top, to.y, 1e-9);
    // Equal to the corner's own place, not just near it, so a box dragged far past a corner counts
    // as put in that corner.
    EXPECT_EQ(DraggedPlace(automatic, a, a.X0 + 2 * a.W, a.Y0 + 2 * a.H), CornerPlace(LegendCorner::BottomRight));
    EXPECT_EQ(DraggedPlace(automatic, a, a.X0 - a.W, a.Y0 - a.H), CornerPlace(LegendCorner::TopLeft));

    // Hidden: neither box nor names, while the curves are drawn.
    EXPECT_FALSE(layout(LegendPlace{LegendPlace::Kind::Hidden}));
    // Drawn with the hidden place that the call above left in chartOverlays.
    const RecordingCanvas hidden = Draw(4);
    EXPECT_TRUE(hidden.TextsEqual("1  Measured").empty());
    EXPECT_FALSE(CallsIn(hidden, overlays.Items().front().colour).empty());

    // The printed chart keeps the place: bottom left there too, below and left of the default.
    const auto printed = [&](const LegendPlace &place) {
        // Returns a copy of the recorded call, since the printer canvas ends with the lambda.
        chartOverlays.legend = place;
        const FieldSet record = DefaultRecord();
        const CalculationState state = PrepareRun(record, RunOptions{}, 0);
        RecordingCanvas printer(11520, 14400);
        DrawPrintPage(printer, {4, record, state, extremes, geometry, 1.5, &chartOverlays}, 4.8);
        return printer.TextsEqual("1  Measured").front();
    };
    const DrawCall byDefault = printed({});
    const DrawCall bottomLeft = printed(CornerPlace(LegendCorner::BottomLeft));
    EXPECT_LT(bottomLeft.x1, byDefault.x1);
    EXPECT_GT(bottomLeft.y1, byDefault.y1);
}

TEST_F(OverlayChartTest, PreviousResponseHasItsLegendLineAndAOnePointFileAMarker)
{
    overlays.Clear();
    overlays.Add(MeasuredOverlay("One point", ResultTables::Spl, {1000}, {90}));
    // The third value asks for the line of the previous response. Draw would use the fixture's own
    // ChartOverlays, so the chart is drawn directly.
    ChartOverlays compared{overlays, "Record 2 - Test", true};
    RecordingCanvas page(kPageWidth, kPageHeight);
    ChartSource source{tables, extremes, run, fields};
    source.overlays = &compared;
    DrawChart(page, 4, source, ChartFrame::Screen(geometry));
    ASSERT_EQ(page.TextsEqual(kPreviousLegendText).size(), 1u);
    EXPECT_GT(page.TextsEqual(kPreviousLegendText).front().y1, page.TextsEqual("Record 2 - Test").front().y1);
    // The point is marked with a cross of lines through it.
    const PlotArea area = PlotArea::Screen(geometry);
    const double x = area.FrequencyX(1000);
    // A single point has no neighbour to be joined to, so lines in its colour come from the marker
    // alone. Both strokes of the cross span the point's x, hence two.
    std::size_t through = 0;
    for (const DrawCall &call : page.CallsOf(DrawCall::Line)) {
        if (call.colour == overlays.Items().front().colour && std::min(call.x1, call.x2) <= x &&
            std::max(call.x1, call.x2) >= x) {
            ++through;
        }
    }
    EXPECT_EQ(through, 2u);
}

TEST(DecimatedPointsTest, KeepsTheFirstLowestHighestAndLastOfEachColumnInOrder)
{
    std::vector<Point> points;
    for (int i = 0; i < 1000; ++i) {
        points.push_back({1000 + i * 0.01, std::sin(i * 0.7) * 100});  // 10 twips, a column and a half
    }
    const std::vector<Point> kept = DecimatedPoints(points, 7.5);
    // Ten twips are taken to touch two columns of 7.5, with at most four points kept from each.
    ASSERT_LE(kept.size(), 8u);
    EXPECT_EQ(kept.front(), points.front());
    EXPECT_EQ(kept.back(), points.back());
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(), [](Point a, Point b) { return a.x < b.x; }));
    // Every extreme of a column is kept, so the line reaches as high and as low as all points do.
    const auto [low, high] = std::minmax_element(points.begin(), points.end(), [](Point a, Point b) { return a.y < b.y; });
    EXPECT_NE(std::find(kept.begin(), kept.end(), *low), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), *high), kept.end());
    // Points a column apart or more are all kept.
    const std::vector<Point> sparse{{0, 1}, {10, 2}, {20, 0}, {30, 5}, {40, 4}};
    // Here each point is alone in its column and is first, lowest, highest and last at once; it
    // must still come out only once.
    EXPECT_EQ(DecimatedPoints(sparse, 7.5), sparse);
}

TEST_F(OverlayChartTest, AMillionPointMeasurementIsDrawnThroughNoMorePointsThanThePixelsShow)
{
    std::vector<double> f, level;
    for (int i = 0; i < 1000000; ++i) {
        // The exponent runs from 0 to 1, so the frequencies rise from 10 Hz to 10 * 2000 = 20 kHz,
        // evenly spread over the logarithmic axis.
        f.push_back(10 * std::pow(2000.0, i / 999999.0));
        // One swing takes about 628 points, some 1600 swings in all, so thinning has to keep highs
        // and lows and not just any point.
        level.push_back(90 + 10 * std::sin(i * 0.01));
    }
    overlays.Clear();
    overlays.Add(MeasuredOverlay("Dense", ResultTables::Spl, std::move(f), std::move(level)));
    const RecordingCanvas page = Draw(4);
    const std::size_t lines = CallsIn(page, overlays.Items().front().colour).size();
    const PlotArea area = PlotArea::Screen(geometry);
    // The upper limit grows with the width of the plot and not with the number of points. The
    // lower one rules out a curve thinned so far that its swings are lost.
    EXPECT_LE(static_cast<double>(lines), 4 * 8 * area.W / area.step + 8);
    EXPECT_GT(lines, static_cast<std::size_t>(area.W / area.step));
}

TEST(OverlayPrintTest, PrintedChartCarriesTheOverlaysAndTheirLegend)
{
    const FieldSet fields = DefaultRecord();
    const CalculationState state = PrepareRun(fields, RunOptions{}, 0);
    const ChartGeometry geometry = testpages::StandardGeometry();
    ResultTables tables(geometry.grid.count);
    ChartExtremes extremes;
    // The sweep runs on a copy, so the page below is printed from the state as PrepareRun left it.
    CalculationState sweep = state;
    Sweep(sweep, fields, geometry.grid, tables, extremes);
    OverlaySet set;
    set.Add(CalculatedOverlay("Record 4 - Other", tables));
    const ChartOverlays overlays{set, "Record 1 - Default"};

    RecordingCanvas printer(11520, 14400);
    DrawPrintPage(printer, {4, fields, state, extremes, geometry, 1.5, &overlays}, 4.8);
    const Rgb colour = set.Items().front().colour;
    EXPECT_FALSE(CallsIn(printer, colour).empty());
    ASSERT_EQ(printer.TextsEqual("1  Record 4 - Other").size(), 1u);
    EXPECT_EQ(printer.TextsEqual("1  Record 4 - Other").front().font, CourierFont(10));
    EXPECT_EQ(printer.TextsEqual("Record 1 - Default").size(), 1u);
    // The schematic diagram has no curves to overlay.
    printer.Reset();
    // The canvas was reset first; otherwise the curve printed on the page before would still be
    // found.
    DrawPrintPage(printer, {2, fields, state, extremes, geometry, 1.5, &overlays}, 4.8);
    EXPECT_TRUE(CallsIn(printer, colour).empty());
}

}  // namespace
}  // namespace flarecal
