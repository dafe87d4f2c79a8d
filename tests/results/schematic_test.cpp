/*
 * Draws horn designs on a recording canvas and checks the scale, the wall lines, the segment names
 * and the part found under a pointer position. Helpers turn the default record into a FieldSet for
 * a given design; DrawScreen passes it to DrawSchematic and keeps the recorded calls beside the
 * returned layout. Most expected positions are taken from that layout, and IdentifyComponent is
 * asked about points in it, so drawing has to come first. The profile tests go one level lower and
 * give DrawHornSegment a segment with known ends, then check the same wall with PointInSegment.
 */
#include "results/schematic.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "model/fieldtext.h"
#include "records/record.h"
#include "results/testpages.h"

namespace flarecal {
namespace {

using testpages::kPageHeight;
using testpages::kPageWidth;

constexpr double kPi = std::numbers::pi;

// The value goes in as formatted text, so a design holds what two decimals can express and not the
// full double.
void Set(FieldSet &fields, int index, double value) { fields.SetText(index, FormatField(value, Pattern::Fixed2)); }

// The default record reduced to its first segment, with the given flare label and sizes.
FieldSet SingleSegment(const char *label, double S1, double S2, double L)
{
    // Starts from the whole default record, so the fields not touched here, such as those of the
    // chambers and the driver, keep their usual values.
    FieldSet fields = DefaultRecordFields();
    // The zeroing comes before the sizes are written, so that it cannot wipe any of them.
    for (int i = 8; i <= 19; ++i) {
        Set(fields, i, 0);
    }
    fields.SetCaption(field::L12, label);
    fields.SetCaption(field::L23, "L23:");
    Set(fields, field::S1, S1);
    Set(fields, field::S2, S2);
    Set(fields, field::L12, L);
    return fields;
}

// Three exponential segments radiating into an infinite horn.
FieldSet InfiniteThreeSegments()
{
    // The second segment keeps the default record's exponential flare, so only the first and third
    // need a new label.
    FieldSet fields = DefaultRecordFields();
    // This angle is what makes the last segment infinite; the others keep their ordinary names.
    fields.SetText(field::ANG, "0.0 x Pi");
    fields.SetCaption(field::L12, "EXP:");
    fields.SetCaption(field::L34, "EXP:");
    Set(fields, field::S3b, 4500);
    Set(fields, field::S4, 12000);
    Set(fields, field::L34, 90);
    return fields;
}

// A tractrix of F12 = 300 Hz whose mouth is the full mouth (FTA 90), its length as the
// rules derive it.
FieldSet FullMouthTractrix()
{
    // The full-mouth radius is the speed of sound over 2 pi F12: 34400 / (2 pi 300) = 18.25 cm.
    const double rm = 34400 / (2 * kPi * 300);
    // Cut down, not rounded, to two decimals: the exact area is 1046.31996 sq cm, and 1046.32
    // would already lie beyond the full mouth. The field gets 1046.31.
    const double Sm = std::floor(kPi * rm * rm * 100) / 100;
    const double r1 = std::sqrt(80 / kPi);
    const double root = std::sqrt(rm * rm - r1 * r1);
    // The tractrix length from the throat radius r1 to the full mouth, where the root and the
    // logarithm are both zero, so only the throat's terms remain. With r1 = 5.05 cm it comes to
    // about 18.21 cm.
    FieldSet fields = SingleSegment("TRA:", 80, Sm, rm * std::log((rm + root) / r1) - root);
    Set(fields, field::F12, 300);
    Set(fields, field::CIR, 90);
    return fields;
}

// Without a second area or a length there is no horn, and the rear chamber is named as a closed
// box.
FieldSet DirectRadiator()
{
    FieldSet fields = SingleSegment("L12:", 855.3, 0, 0);
    return fields;
}

// Keeps the layout together with the page it was drawn on, so that a test can compare recorded
// lines with the layout's positions.
struct Drawn {
    RecordingCanvas page{kPageWidth, kPageHeight};
    SchematicLayout layout;
};

// The frame is derived from the same page that is drawn on, so layout and recorded calls share one
// coordinate system.
Drawn DrawScreen(const FieldSet &fields)
{
    Drawn d;
    d.layout = DrawSchematic(d.page, fields, SchematicFrame::Screen(testpages::StandardGeometry(), d.page));
    return d;
}

// Only the planes across the horn are dotted; the axis is dash-dotted and so does not get in here.
std::vector<DrawCall> Dotted(const RecordingCanvas &page)
{
    std::vector<DrawCall> out;
    for (const DrawCall &line : page.CallsOf(DrawCall::Line)) {
        if (line.style == LineStyle::Dot) {
            out.push_back(line);
        }
    }
    return out;
}

// The screen box of the standard page: W + 4 cwC wide, between Y0 and the page height - Y0.
constexpr double kBoxWidth = 7972 + 4 * 117;
constexpr double kBoxHeight = kPageHeight - 2 * 750;
// The length may take 91.5 % of the box: 0.915 * 8440 = 7722.6 twips. The 717.4 left over is also
// what the height gives up in kLy, so the margins are equal in both directions.
constexpr double kLx = 0.915 * kBoxWidth;
constexpr double kLy = kBoxHeight - (kBoxWidth - kLx);

TEST(SchematicScale, LongHornFillsTheLengthAndWideDesignTheHeight)
{
    // A long second segment makes the length, not the height, the limit for the scale.
    FieldSet longHorn = DefaultRecordFields();
    Set(longHorn, field::L23, 1500);
    const SchematicLayout thin = DrawScreen(longHorn).layout;
    EXPECT_NEAR(thin.E[1] - thin.A, kLx, 1e-6);
    EXPECT_NEAR(thin.A, (kPageWidth - kLx) / 2, 1e-6);
    // The lengths in cm add up to 20 + 3.51 + 20 + 1500 = 1543.51, where 3.51 is the throat
    // chamber's volume over its area. The scale is then 7722.6 / 1543.51, or about 5.003 twips per
    // cm.
    EXPECT_NEAR(thin.s, kLx / (20 + 3000 / 855.3 + 20 + 1500), 1e-9);

    const SchematicLayout wide = DrawScreen(DirectRadiator()).layout;
    EXPECT_NEAR(2 * wide.Rrc, kLy, 1e-6);  // the closed box is the largest diameter
    EXPECT_NEAR(wide.ya, kPageHeight / 2.0, 1e-9);
    // The rear chamber is 20 cm long, so its two ends confirm the scale that the height has set.
    EXPECT_NEAR(wide.B - wide.A, 20 * wide.s, 1e-9);
}

// The design is a function, so its field set is built while the test runs and not when the
// parameter list is put together.
struct DescriptionCase {
    const char *name;
    std::function<FieldSet()> design;
    const char *first;
    const char *second;
    // GoogleTest prints parameters in its messages; without this it would show the raw bytes of
    // the struct.
    friend void PrintTo(const DescriptionCase &c, std::ostream *os) { *os << c.name; }
};

class SegmentDescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(SegmentDescriptionTest, NamesTheFlare)
{
    const DescriptionCase &c = GetParam();
    const SchematicLayout layout = DrawScreen(c.design()).layout;
    // A single segment has no second description, and its case expects an empty string here.
    EXPECT_EQ(layout.descriptions[0], c.first);
    EXPECT_EQ(layout.descriptions[1], c.second);
}

// The throat is fixed at 150 sq cm and the length at 100 cm, so T and the mouth area alone select
// the kind of horn.
FieldSet Hyperbolic(double T, double S2)
{
    FieldSet fields = SingleSegment("HYP:", 150, S2, 100);
    Set(fields, field::FLA, T);
    return fields;
}

INSTANTIATE_TEST_SUITE_P(
    Flares, SegmentDescriptionTest,
    ::testing::Values(
        DescriptionCase{"SingleConical", [] { return SingleSegment("CON:", 150, 300, 20); }, "Conical flare horn", ""},
        DescriptionCase{"TwoSegmentsNumbered", [] { return DefaultRecordFields(); }, "Conical flare horn segment 1",
                        "Exponential flare horn segment 2"},
        DescriptionCase{"EqualAreasHaveZeroFlare", [] { return SingleSegment("EXP:", 300, 300, 50); },
                        "Cylindrical zero flare horn", ""},
        DescriptionCase{"OnlyTheLastSegmentIsInfinite", InfiniteThreeSegments, "Exponential flare horn segment 1",
                        "Exponential flare horn segment 2"},
        DescriptionCase{"Catenoidal", [] { return Hyperbolic(0, 3000); }, "Catenoidal flare hyperbolic-exponential horn", ""},
        DescriptionCase{"HypExponential", [] { return Hyperbolic(1, 3000); },
                        "Exponential flare hyperbolic-exponential horn", ""},
        DescriptionCase{"HypZeroFlare", [] { return Hyperbolic(1, 150); },
                        "Cylindrical zero flare hyperbolic-exponential horn", ""},
        DescriptionCase{"HypConical", [] { return Hyperbolic(99999.99, 3000); },
                        "Conical flare hyperbolic-exponential horn", ""},
        DescriptionCase{"HypCosine", [] { return Hyperbolic(0.5, 3000); }, "Hyperbolic cosine horn", ""},
        DescriptionCase{"HypSine", [] { return Hyperbolic(2, 3000); }, "Hyperbolic sine horn", ""},
        DescriptionCase{"InfiniteSmallInitial",
                        [] {
                            // T = 0.5 gives the cosine name, and the zero angle puts "Infinite" in
                            // front of it.
                            FieldSet fields = Hyperbolic(0.5, 3000);
                            fields.SetText(field::ANG, "0.0 x Pi");
                            return fields;
                        },
                        "Infinite hyperbolic cosine horn", ""},
        DescriptionCase{"FullMouthTractrix", FullMouthTractrix, "Full mouth tractrix flare horn", ""},
        DescriptionCase{"Tractrix",
                        [] {
                            FieldSet fields = FullMouthTractrix();
                            // Only CIR changes while the sizes still reach the full mouth, so it
                            // is this field that decides whether the name says "Full mouth".
                            Set(fields, field::CIR, 75);
                            return fields;
                        },
                        "Tractrix flare horn", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The parameterised cases compare two descriptions only, so the third segment is checked here.
TEST(SchematicDescriptions, LastInfiniteSegmentIsSoNamed)
{
    const SchematicLayout layout = DrawScreen(InfiniteThreeSegments()).layout;
    EXPECT_EQ(layout.N, 3);
    EXPECT_EQ(layout.descriptions[2], "Infinite exponential flare horn segment 3");
}

// The point is computed from the finished layout, so a case names a spot in the design and stays
// valid if the scale changes.
struct PointCase {
    const char *name;
    std::function<FieldSet()> design;
    std::function<std::pair<double, double>(const SchematicLayout &)> point;
    // An empty string is a different result: it clears the caption, as for a point outside the
    // drawing.
    std::optional<std::string> caption;  // nothing: the caption stays as it was
    friend void PrintTo(const PointCase &c, std::ostream *os) { *os << c.name; }
};

class IdentifyComponentTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(IdentifyComponentTest, NamesWhatIsUnderThePointer)
{
    const PointCase &c = GetParam();
    const SchematicLayout layout = DrawScreen(c.design()).layout;
    const auto [X, Y] = c.point(layout);
    EXPECT_EQ(IdentifyComponent(layout, X, Y), c.caption);
}

using L = const SchematicLayout &;
using P = std::pair<double, double>;
const auto Default = [] { return DefaultRecordFields(); };

INSTANTIATE_TEST_SUITE_P(
    Components, IdentifyComponentTest,
    ::testing::Values(
        PointCase{"LiningInsideTheChamber", Default, [](L l) { return P{l.A + l.t / 2, l.ya}; }, "Acoustic lining"},
        PointCase{"LiningOnTheTopWall", Default, [](L l) { return P{(l.A + l.B) / 2, l.ya - l.Rrc + l.t / 2}; },
                  "Acoustic lining"},
        PointCase{"LiningBesideTheDriver", Default, [](L l) { return P{l.B - l.t / 2, l.ya - l.Rrc + 2 * l.t}; },
                  "Acoustic lining"},
        PointCase{"Diaphragm", Default, [](L l) { return P{l.B, l.ya + l.Rd / 2}; }, "Driver diaphragm"},
        PointCase{"DiaphragmDrawnOverTheLining",
                  [] {
                      FieldSet fields = DefaultRecordFields();
                      Set(fields, field::SD, 2000);  // reaches into the lining of the top wall
                      return fields;
                  },
                  [](L l) { return P{l.B, l.ya - l.Rrc + l.t / 2}; }, "Driver diaphragm"},
        PointCase{"DiaphragmPixelIsAPixelWide", Default,
                  [](L l) { return P{std::round(l.B / 15) * 15 + 7.4, l.ya}; }, "Driver diaphragm"},
        PointCase{"NextPixelIsTheThroatChamber", Default,
                  [](L l) { return P{std::round(l.B / 15) * 15 + 15, l.ya}; }, "Throat chamber"},
        PointCase{"RearChamber", Default, [](L l) { return P{(l.A + l.B) / 2, l.ya}; }, "Rear compression chamber"},
        PointCase{"ClosedBox", DirectRadiator, [](L l) { return P{(l.A + l.B) / 2, l.ya}; },
                  "Direct radiator closed-box enclosure"},
        PointCase{"ThroatChamber", Default, [](L l) { return P{(l.B + l.C) / 2, l.ya + l.Rtc / 2}; }, "Throat chamber"},
        PointCase{"Throat", Default, [](L l) { return P{l.C + 14, l.ya}; }, "Throat"},
        PointCase{"FirstSegment", Default, [](L l) { return P{(l.C + l.E[0]) / 2, l.ya}; }, "Conical flare horn segment 1"},
        PointCase{"JunctionLeavesTheCaption", Default, [](L l) { return P{l.E[0], l.ya}; }, std::nullopt},
        PointCase{"SecondSegment", Default, [](L l) { return P{(l.E[0] + l.E[1]) / 2, l.ya - l.r[0]}; },
                  "Exponential flare horn segment 2"},
        PointCase{"BeyondTheWall", Default, [](L l) { return P{(l.E[0] + l.E[1]) / 2, l.ya - 0.9 * l.r[1]}; }, ""},
        PointCase{"Mouth", Default, [](L l) { return P{l.E[1] - 10, l.ya}; }, "Mouth"},
        PointCase{"FullMouth", FullMouthTractrix, [](L l) { return P{l.E[0], l.ya + l.r[0] / 2}; }, "Full mouth"},
        PointCase{"InsideTheTractrix", FullMouthTractrix, [](L l) { return P{(l.C + l.E[0]) / 2, l.ya}; },
                  "Full mouth tractrix flare horn"},
        PointCase{"InfiniteSegment", InfiniteThreeSegments, [](L l) { return P{(l.E[1] + l.E[2]) / 2, l.ya}; },
                  "Infinite exponential flare horn segment 3"},
        PointCase{"InfiniteEndLeavesTheCaption", InfiniteThreeSegments, [](L l) { return P{l.E[2], l.ya}; },
                  std::nullopt},
        PointCase{"Outside", Default, [](L l) { return P{l.A - 100, l.ya}; }, ""},
        PointCase{"PastTheMouth", Default, [](L l) { return P{l.E[1] + 100, l.ya}; }, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SchematicPlanes, InfiniteHornHasNoMouthPlane)
{
    // The default record has two segments, so its planes stand at the throat, the junction and the
    // mouth, with two lines each, one to either side of the axis.
    const Drawn finite = DrawScreen(DefaultRecordFields());
    std::vector<double> xs;
    for (const DrawCall &line : Dotted(finite.page)) {
        EXPECT_EQ(line.colour, palette::LightGrey);
        EXPECT_DOUBLE_EQ(line.y1, finite.layout.ya);  // drawn out from the axis
        xs.push_back(line.x1);
    }
    EXPECT_EQ(xs, (std::vector<double>{finite.layout.C, finite.layout.C, finite.layout.E[0], finite.layout.E[0],
                                       finite.layout.E[1], finite.layout.E[1]}));

    // Three segments would have four planes; the one at E[2] is absent, so again three planes give
    // six lines.
    const Drawn infinite = DrawScreen(InfiniteThreeSegments());
    xs.clear();
    for (const DrawCall &line : Dotted(infinite.page)) {
        xs.push_back(line.x1);
    }
    const SchematicLayout &l = infinite.layout;
    EXPECT_EQ(xs, (std::vector<double>{l.C, l.C, l.E[0], l.E[0], l.E[1], l.E[1]}));
}

TEST(SchematicGuards, DesignWithoutAnyRadiusDrawsOnlyBoxTitleAndComment)
{
    FieldSet fields = DefaultRecordFields();
    // With these fields at zero no part has an area or a volume left, so there is no radius from
    // which a scale could be worked out.
    for (int i = 4; i <= 33; ++i) {
        Set(fields, i, 0);
    }
    const Drawn d = DrawScreen(fields);
    std::vector<DrawCall::Kind> kinds;
    for (const DrawCall &call : d.page.Calls()) {
        kinds.push_back(call.kind);
    }
    // The exact order is compared, so a stray axis, wall or plane would show up as an additional
    // entry.
    EXPECT_EQ(kinds, (std::vector<DrawCall::Kind>{DrawCall::Clear, DrawCall::Rect, DrawCall::Rect, DrawCall::Text,
                                                  DrawCall::Text}));
    EXPECT_EQ(d.page.TextsEqual("Schematic Diagram - Axisymmetric Design").size(), 1u);
    EXPECT_EQ(d.page.TextsEqual("Default horn loudspeaker parameters").size(), 1u);
    // IdentifyComponent must answer for such a layout too, even in the middle of the page.
    EXPECT_FALSE(d.layout.drawn);
    EXPECT_EQ(IdentifyComponent(d.layout, kPageWidth / 2.0, kPageHeight / 2.0), "");
}

TEST(SchematicGuards, NoLengthDrawsTheAxisAndTheCrossAtTheCentre)
{
    FieldSet fields = DirectRadiator();
    // Taking the volume away removes the last part with a length, so what remains collapses onto
    // one vertical line at the centre of the page.
    Set(fields, field::VRC, 0);  // no box either
    const Drawn d = DrawScreen(fields);
    const std::vector<DrawCall> lines = d.page.CallsOf(DrawCall::Line);
    // The lines come in drawing order: the axis, the blue upright and the light red diaphragm on
    // top of it.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].style, LineStyle::DashDot);
    // The axis keeps the full permitted length although the design itself has none.
    EXPECT_NEAR(lines[0].x2 - lines[0].x1, kLx, 1e-9);
    const double centre = kPageWidth / 2.0;
    const double ya = kPageHeight / 2.0;
    EXPECT_EQ(lines[1].colour, palette::Blue);
    EXPECT_DOUBLE_EQ(lines[1].x1, centre);
    EXPECT_NEAR(lines[1].y1, ya - kLy / 2, 1e-9);
    EXPECT_NEAR(lines[1].y2, ya + kLy / 2, 1e-9);
    EXPECT_EQ(lines[2].colour, palette::LightRed);
    EXPECT_NEAR(lines[2].y1, ya - kLy / 4, 1e-9);
    EXPECT_EQ(IdentifyComponent(d.layout, centre, ya), "Driver diaphragm");
}

struct HostileCase {
    const char *name;
    std::function<FieldSet()> design;
    friend void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.name; }
};

// These designs cannot be drawn sensibly, so the test asks only for finite coordinates and no
// exceptions, not for a particular picture.
class SchematicHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(SchematicHostileTest, NeverThrowsNorDrawsNonNumbers)
{
    const FieldSet fields = GetParam().design();
    // Declared outside the assertion, because the page and layout are needed after it.
    Drawn d;
    ASSERT_NO_THROW(d = DrawScreen(fields));
    EXPECT_TRUE(testpages::AllFinite(d.page));
    // The steps of 97 and 101 are no multiples of the 15-twip pixel, so the points fall at varying
    // places within the pixels while covering the whole page.
    for (double X = 0; X < kPageWidth; X += 97) {
        for (double Y = 0; Y < kPageHeight; Y += 101) {
            ASSERT_NO_THROW(IdentifyComponent(d.layout, X, Y));
        }
    }
}

// Several hyperbolic and tractrix cases have no real solution. With T = 0.5 and S2 = 75 against S1
// = 150, the radius ratio is 0.707, but cosh x + 0.5 sinh x does not fall below 0.866.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SchematicHostileTest,
    ::testing::Values(
        HostileCase{"TractrixWithInvalidCutoff",
                    [] {
                        FieldSet fields = FullMouthTractrix();
                        fields.SetText(field::F12, " INVALID");
                        return fields;
                    }},
        HostileCase{"TractrixMouthBeyondFullMouth",
                    [] {
                        FieldSet fields = FullMouthTractrix();
                        // 5000 sq cm means a radius of 39.9 cm, beyond the full mouth's 18.25 cm,
                        // so the tractrix formula would take the root of a negative number.
                        Set(fields, field::S2, 5000);
                        return fields;
                    }},
        HostileCase{"HyperbolicWithoutRoot", [] { return Hyperbolic(0.5, 75); }},
        HostileCase{"HyperbolicOfMinusOne", [] { return Hyperbolic(-1, 3000); }},
        HostileCase{"ExponentialWithoutLength", [] { return SingleSegment("EXP:", 150, 3000, 0); }},
        HostileCase{"ExponentialFromNoThroat", [] { return SingleSegment("EXP:", 0, 3000, 50); }},
        HostileCase{"NegativeAndGarbage",
                    [] {
                        FieldSet fields = DefaultRecordFields();
                        fields.SetText(field::LRC, "  -20.00");
                        fields.SetText(field::VRC, "abc");
                        fields.SetText(field::ATC, "");
                        fields.SetText(field::ANG, "x");
                        return fields;
                    }},
        HostileCase{"OverflowingLengths",
                    [] {
                        FieldSet fields = DefaultRecordFields();
                        // Each length still fits in a double, but their sum of 2E+308 exceeds the
                        // largest one and becomes infinity.
                        fields.SetText(field::L12, "1.0E+308");
                        fields.SetText(field::L23, "1.0E+308");
                        return fields;
                    }},
        HostileCase{"OverflowingChamber",
                    [] {
                        FieldSet fields = DefaultRecordFields();
                        // Here it is the division that overflows: 1E+307 / 1E-300 is far beyond
                        // the range of a double.
                        fields.SetText(field::VRC, "1.0E+307");
                        fields.SetText(field::LRC, "1.0E-300");
                        return fields;
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SchematicPrinted, OutlineOnlyBoxAndSingleLinePlanesWithoutTexts)
{
    RecordingCanvas printer(12240, 15840);
    const double screenAspect = kBoxWidth / kBoxHeight;
    const SchematicFrame frame = SchematicFrame::Printed(printer, screenAspect, 6000, 6, 15);
    const double cw = 120, ch = 240;  // Courier New 10 on the recording metrics
    // The box is 78 characters wide, 78 * 120 = 9360 twips, which leaves (12240 - 9360) / 2 = 1440
    // on either side. Its height follows from the screen's proportions, less 0.38 of a line.
    EXPECT_DOUBLE_EQ(frame.boxWidth, 78 * cw);
    EXPECT_DOUBLE_EQ(frame.boxHeight, 78 * cw / screenAspect - 0.38 * ch);
    EXPECT_DOUBLE_EQ(frame.boxLeft, (12240 - 78 * cw) / 2);
    EXPECT_DOUBLE_EQ(frame.axisY, 6000 + frame.boxHeight / 2);

    const SchematicLayout layout = DrawSchematic(printer, DefaultRecordFields(), frame);
    // The printed frame neither clears the page nor writes the title and comment, which the screen
    // version does.
    EXPECT_TRUE(printer.CallsOf(DrawCall::Clear).empty());
    EXPECT_TRUE(printer.CallsOf(DrawCall::Text).empty());
    const std::vector<DrawCall> rects = printer.CallsOf(DrawCall::Rect);
    ASSERT_FALSE(rects.empty());
    EXPECT_FALSE(rects[0].filled);
    EXPECT_EQ(rects[0].colour, palette::Black);
    int lining = 0;
    for (const DrawCall &rect : rects) {
        // Adds 1 for each filled rectangle in the lining's colour; the unfilled outline of the box
        // is not counted.
        lining += rect.colour == palette::LightCyan && rect.filled;
    }
    EXPECT_EQ(lining, 5);
    const std::vector<DrawCall> planes = Dotted(printer);
    // One line per plane, from wall to wall, where the screen draws two lines out from the axis.
    ASSERT_EQ(planes.size(), 3u);
    EXPECT_DOUBLE_EQ(planes[0].y1, layout.ya - layout.r0);
    EXPECT_DOUBLE_EQ(planes[0].y2, layout.ya + layout.r0);
    EXPECT_NEAR(layout.E[1] - layout.A, 0.915 * frame.boxWidth, 1e-6);  // the same scale rule
}

// The label selects the flare and FLA is the hyperbolic parameter; it is 0 in the cases whose
// label is not "HYP:".
struct ProfileCase {
    const char *name;
    const char *label;
    double FLA;
    int lines;  // wall lines drawn
    friend void PrintTo(const ProfileCase &c, std::ostream *os) { *os << c.name; }
};

class HornProfileTest : public ::testing::TestWithParam<ProfileCase> {};

// A segment of 100 to 400 sq cm at 10 twips per cm over 2000 twips, whose tractrix has a
// full-mouth radius of 200 twips and whose mouth lies where the tractrix reaches 150.
TEST_P(HornProfileTest, WallsJoinTheEndsAndBoundTheSegment)
{
    const ProfileCase &c = GetParam();
    FlareContext flare{10, 100, 400, c.FLA, 200};
    // The radii follow from the areas at 10 twips per cm: 56.4 at the throat and 112.8 at the
    // mouth.
    HornSegment seg{1000, std::sqrt(100 / kPi) * 10, 3000, std::sqrt(400 / kPi) * 10, c.label};
    // Distance along the axis from the full mouth back to where the tractrix has radius r. It is 0
    // at r = 200 and grows as r shrinks.
    const auto tractrixX = [&](double r) {
        const double root = std::sqrt(200.0 * 200 - r * r);
        return 200 * std::log((200 + root) / r) - root;
    };
    if (std::string(c.label) == "TRA:") {
        seg.re = 150;
        // The mouth must lie on the same curve as the throat for the walls to meet it: 195.7 -
        // 26.8 puts it about 169 twips from xs, not 2000.
        seg.xe = seg.xs + tractrixX(seg.rs) - tractrixX(seg.re);
    }
    RecordingCanvas page(kPageWidth, kPageHeight);
    SchematicFrame frame;
    const double ya = 3000;
    DrawHornSegment(page, seg, flare, ya, frame);
    const std::vector<DrawCall> walls = page.CallsOf(DrawCall::Line);
    ASSERT_EQ(static_cast<int>(walls.size()), c.lines);
    const std::vector<DrawCall> dots = page.CallsOf(DrawCall::Dot);
    // The two edge points of the mouth are drawn for every flare, even where there are no walls.
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_DOUBLE_EQ(dots[0].x1, seg.xe);
    EXPECT_DOUBLE_EQ(dots[0].y1, ya - seg.re);
    // Without walls the vector is empty, and front() below would be undefined.
    if (c.lines == 0) {
        return;
    }
    // Walls are recorded in pairs, upper then lower, so the first entry starts the upper wall and
    // the last but one ends it. For a straight wall both are the same line.
    EXPECT_DOUBLE_EQ(walls.front().x1, seg.xs);
    EXPECT_DOUBLE_EQ(walls.front().y1, ya - seg.rs);
    EXPECT_DOUBLE_EQ(walls[1].y1, ya + seg.rs);
    // The wall has to end at the mouth itself, although 133 steps of 15 twips cover only 1995 of
    // the 2000.
    EXPECT_NEAR(walls[walls.size() - 2].x2, seg.xe, 1e-6);
    EXPECT_NEAR(walls[walls.size() - 2].y2, ya - seg.re, 1e-6);

    // Halfway out, the wall lies between two drawn points; half a twip inside it is in the
    // segment, half a twip outside is not (inwards is down for the upper wall, and towards the
    // mouth for the tractrix, whose wall is a function of the radius).
    double X = (seg.xs + seg.xe) / 2;
    double r = (seg.rs + seg.re) / 2;
    double inX = 0, inY = 0.5;
    // An exponential wall has the geometric mean of the end radii at half its length: 79.8 twips
    // here, against 84.6 for the straight wall. The difference far exceeds the half twip tested
    // below.
    if (std::string(c.label) == "EXP:" || c.FLA == 1) {
        r = std::sqrt(seg.rs * seg.re);
    } else if (std::string(c.label) == "TRA:") {
        // For the tractrix the mean radius is chosen first and X is worked out from it, since the
        // curve gives X as a function of r.
        X = seg.xs + tractrixX(seg.rs) - tractrixX(r);
        inX = 0.5;
        inY = 0;
    }
    EXPECT_TRUE(PointInSegment(X + inX, ya - r + inY, seg, flare, ya));
    EXPECT_FALSE(PointInSegment(X - inX, ya - r - inY, seg, flare, ya));
}

// The line counts follow from the 15-twip step, for two walls: 2000 / 15 gives 133 steps along the
// axis. The tractrix steps by radius, and (150 - 56.4) / 15 gives 6. Straight walls need one line
// each.
INSTANTIATE_TEST_SUITE_P(Flares, HornProfileTest,
                         ::testing::Values(ProfileCase{"Conical", "CON:", 0, 2},
                                           ProfileCase{"Exponential", "EXP:", 0, 2 * 133},
                                           ProfileCase{"HyperbolicAsExponential", "HYP:", 1, 2 * 133},
                                           ProfileCase{"HyperbolicAsConical", "HYP:", 99999.99, 2},
                                           ProfileCase{"Tractrix", "TRA:", 0, 2 * 6},
                                           ProfileCase{"NoFlareDrawsOnlyTheMouthEdge", "L23:", 0, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HornProfile, PrintedWallsStepByThePrinterPixel)
{
    FlareContext flare{10, 100, 400, 0, 0};
    const HornSegment seg{1000, std::sqrt(100 / kPi) * 10, 3000, std::sqrt(400 / kPi) * 10, "EXP:"};
    RecordingCanvas printer(12240, 15840);
    const SchematicFrame frame = SchematicFrame::Printed(printer, 1.7, 6000, 6, 15);
    DrawHornSegment(printer, seg, flare, 3000, frame);
    // The printer's pixel is 6 twips in this frame, so each wall takes 2000 / 6, cut to 333 steps,
    // in place of the screen's 133.
    EXPECT_EQ(printer.CallsOf(DrawCall::Line).size(), 2u * 333);
}

}  // namespace
}  // namespace flarecal
