#include "results/schematic.h"

#include "window/linepixels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/hypcutoff.h"

namespace flarecal {
namespace {

constexpr double kPi = std::numbers::pi;
// Compared for exact equality, so a value merely close to it is still treated as hyperbolic.
constexpr double kConicalFla = 99999.99;  // the FLA that makes a hyperbolic-exponential horn conical

// A field's number; a text that is not a number (" INVALID") or a negative one reads as 0, so
// that no size below is undefined.
double FieldValue(const FieldSet &fields, int index) { return std::max(0.0, ValueOr(fields.Text(index), 0)); }

// Radius of the circle with this area: 314.16 square centimetres give 10 cm. An area of 0 gives
// radius 0, which the drawing takes as "part not present".
double RadiusOfArea(double area) { return std::sqrt(std::max(0.0, area) / kPi); }

// How a segment's walls are formed once its values are known to allow it.
enum class Flare { None, Straight, Exponential, Hyperbolic, Tractrix };

// The outcome of ResolveProfile. `constant` is set for the exponential and hyperbolic kinds only
// and Lt for the tractrix only; None stands for an unknown label, whose walls are neither drawn
// nor hit.
struct Profile {
    Flare kind = Flare::None;
    double constant = 0;  // m of the exponential, k of the hyperbolic-exponential flare (1/twip)
    double Lt = 0;        // tractrix: axial distance from the throat radius to the full mouth
};

// Axial distance from radius r to the full mouth of a tractrix of full-mouth radius rm.
double TractrixX(double r, double rm)
{
    // A radius beyond the full mouth is held at it, which keeps the root real and gives distance
    // 0. The radius must be above 0 because of the division below; the callers see to that. For rm
    // = 10 and r = 6 the root is 8 and the distance 10 ln(18 / 6) - 8 = 2.99.
    const double held = std::min(r, rm);
    const double root = std::sqrt(rm * rm - held * held);
    return rm * std::log((rm + root) / held) - root;
}

// Number of steps over `span` at `step` a wall is drawn with: at least 1, and bounded so that
// a degenerate step cannot run away.
int StepCount(double span, double step)
{
    // Written as a negation so that a NaN step ends here too.
    if (!(step > 0)) {
        return 1;
    }
    // Rounded down, so a step is never shorter than asked for unless the upper bound of the span
    // forces a single one: 100 twips at 15 give 6 steps. A zero or negative span gives 1.
    return static_cast<int>(std::clamp(std::floor(span / step), 1.0, 100000.0));
}

// Chooses the wall curve and works out its constant. Each known label starts as Straight and is
// promoted only when its values allow the curve, so bad input still yields a drawable wall.
Profile ResolveProfile(const HornSegment &seg, const FlareContext &flare)
{
    const double length = seg.xe - seg.xs;
    Profile p;
    if (seg.label == "CON:") {
        p.kind = Flare::Straight;
    } else if (seg.label == "EXP:") {
        p.kind = Flare::Straight;
        if (seg.rs > 0 && seg.re > 0 && length > 0) {
            p.kind = Flare::Exponential;
            // Chosen so that rs * exp(m * length) is exactly re. With radii 10 and 20 over a
            // length of 100, m is 0.00693 and the radius halfway is 14.14.
            p.constant = std::log(seg.re / seg.rs) / length;
        }
    } else if (seg.label == "HYP:") {
        p.kind = Flare::Straight;
        if (flare.FLA != kConicalFla) {
            try {
                // The areas are unscaled while the length is in twips, so the constant comes out
                // per twip, as RadiusAt needs it. The kind is set only after the call, so that an
                // exception leaves it Straight.
                p.constant = HypFlareConstant(flare.S1, flare.S2, length, flare.FLA);
                p.kind = Flare::Hyperbolic;
            } catch (const CalculationError &) {
                // No positive root, a zero length or area: the walls are drawn straight.
            }
        }
    } else if (seg.label == "TRA:") {
        p.kind = Flare::Straight;
        if (seg.rs > 0 && flare.rm > 0) {
            p.kind = Flare::Tractrix;
            // The distance from the throat radius to the full mouth. A wall point of radius r then
            // lies Lt - TractrixX(r) behind the throat, which is 0 at the throat itself.
            p.Lt = TractrixX(seg.rs, flare.rm);
        }
    }
    return p;
}

double StraightRadius(const HornSegment &seg, double x)
{
    const double length = seg.xe - seg.xs;
    // A segment without length has no slope; its throat radius stands for the whole of it.
    return length > 0 ? seg.rs + x * (seg.re - seg.rs) / length : seg.rs;
}

// Wall radius at distance x from the throat for the flares that are functions of x.
double RadiusAt(const HornSegment &seg, const Profile &p, const FlareContext &flare, double x)
{
    double r = StraightRadius(seg, x);
    if (p.kind == Flare::Exponential) {
        r = seg.rs * std::exp(p.constant * x);
    } else if (p.kind == Flare::Hyperbolic) {
        const double T = flare.FLA;
        // At x = 0 the two terms add up to 2 for any T, so the area is S1 and the wall starts at
        // the throat. S1 is in square centimetres, hence the factor s that turns the radius into
        // twips.
        const double root = (1 + T) * std::exp(p.constant * x) + (1 - T) * std::exp(-p.constant * x);
        r = std::sqrt(flare.S1 / 4 * root * root / kPi) * flare.s;
    }
    // An exponential that overflows must not reach the canvas; the straight wall takes its place.
    return std::isfinite(r) ? r : StraightRadius(seg, x);
}

// The first letter comes apart from the rest so that it can be lowered after "Infinite": 'C' and
// "onical flare horn" make "Conical flare horn" or "Infinite conical flare horn". It has to be a
// capital from A to Z.
std::string Described(bool infinite, char initial, std::string_view body, std::string_view suffix)
{
    std::string text = infinite ? "Infinite " : "";
    text += infinite ? static_cast<char>(initial - 'A' + 'a') : initial;
    text += body;
    text += suffix;
    return text;
}

// The description of segment k (1 to 4), or nothing for a label without a known flare.
std::optional<std::string> SegmentDescription(const FieldSet &fields, int k, int N, bool infiniteHorn)
{
    const Segment segment(k);
    const std::string &label = fields.FlareLabel(segment.length);
    const std::string suffix = N > 1 ? " segment " + std::to_string(k) : "";
    const bool infinite = infiniteHorn && k == N;
    const double throat = FieldValue(fields, segment.throat);
    const double mouth = FieldValue(fields, segment.mouth);
    switch (label.empty() ? ' ' : label.front()) {
    case 'C':
        return Described(infinite, 'C', "onical flare horn", suffix);
    case 'E':
        if (throat == mouth) {
            return Described(infinite, 'C', "ylindrical zero flare horn", suffix);
        }
        return Described(infinite, 'E', "xponential flare horn", suffix);
    case 'H': {
        const double T = FieldValue(fields, field::FLA);
        if (T == 0) {
            return Described(infinite, 'C', "atenoidal flare hyperbolic-exponential horn", "");
        }
        if (T == 1) {
            if (throat == mouth) {
                return Described(infinite, 'C', "ylindrical zero flare hyperbolic-exponential horn", "");
            }
            return Described(infinite, 'E', "xponential flare hyperbolic-exponential horn", "");
        }
        if (T == kConicalFla) {
            return Described(infinite, 'C', "onical flare hyperbolic-exponential horn", "");
        }
        return Described(infinite, 'H', T < 1 ? "yperbolic cosine horn" : "yperbolic sine horn", "");
    }
    case 'T':
        return FieldValue(fields, field::CIR) == 90 ? "Full mouth tractrix flare horn" : "Tractrix flare horn";
    default:
        return std::nullopt;
    }
}

void DrawPlane(Canvas &canvas, const SchematicFrame &frame, double x, double ya, double radius)
{
    if (radius == 0) {
        return;
    }
    if (frame.printed) {
        canvas.Line(x, ya - radius, x, ya + radius, palette::LightGrey, LineStyle::Dot);
    } else {
        // Dotted outwards from the axis on both sides, so the pattern is symmetric.
        canvas.Line(x, ya, x, ya - radius, palette::LightGrey, LineStyle::Dot);
        canvas.Line(x, ya, x, ya + radius, palette::LightGrey, LineStyle::Dot);
    }
}

// A line between two points, left out when it has no length (it would draw nothing).
void DrawEdge(Canvas &canvas, double x1, double y1, double x2, double y2, Rgb colour)
{
    if (x1 != x2 || y1 != y2) {
        canvas.Line(x1, y1, x2, y2, colour);
    }
}

// A filled rectangle, kept for the component test; one without area is left out.
void FillRect(Canvas &canvas, std::vector<ShapeRect> &shapes, ShapeRect rect, Rgb colour)
{
    if (rect.x1 == rect.x2 || rect.y1 == rect.y2) {
        return;
    }
    canvas.Rect(rect.x1, rect.y1, rect.x2, rect.y2, colour, true);
    shapes.push_back(rect);
}

// Whether pixel (X, Y) is one of those a shape from (x1, y1) to (x2, y2) paints, corners included.
bool Covers(const ShapeRect &shape, double X, double Y, double pixelX, double pixelY)
{
    // The same twips-to-pixel rounding as the painted page, so the test matches every pixel drawn.
    const auto cell = [](double v, double pixel) { return ToPixel(v, pixel); };
    const double column = cell(X, pixelX);
    const double row = cell(Y, pixelY);
    // Both ends are included, so a shape with equal x values, such as the diaphragm line, still
    // covers one column of pixels. The corners may come in either order.
    return column >= cell(std::min(shape.x1, shape.x2), pixelX) && column <= cell(std::max(shape.x1, shape.x2), pixelX) &&
           row >= cell(std::min(shape.y1, shape.y2), pixelY) && row <= cell(std::max(shape.y1, shape.y2), pixelY);
}

}  // namespace

SchematicFrame SchematicFrame::Screen(const ChartGeometry &geometry, const Canvas &page)
{
    SchematicFrame frame;
    const double cwC = page.TextWidth("0", CourierFont(9.75));
    // The box is as wide as a chart plus four Courier characters and is centred. Its margin is Y0
    // above and below, which puts the axis at half the page height.
    frame.boxWidth = geometry.W() + 4 * cwC;
    frame.boxHeight = page.Height() - 2 * geometry.Y0;
    frame.boxLeft = (page.Width() - frame.boxWidth) / 2;
    frame.boxTop = geometry.Y0;
    frame.axisY = page.Height() / 2.0;
    // One pixel per step: along the axis for walls computed from x, and across it for the
    // tractrix, which is computed from the radius.
    frame.profileStep = geometry.TPPX;
    frame.radiusStep = geometry.TPPY;
    frame.pixelX = geometry.TPPX;
    frame.pixelY = geometry.TPPY;
    return frame;
}

SchematicFrame SchematicFrame::Printed(const Canvas &printer, double screenAspect, double top, double PX, int TPPY)
{
    SchematicFrame frame;
    frame.printed = true;
    const Font font = CourierFont(10);
    const double cw = printer.TextWidth("0", font);
    const double ch = printer.TextHeight(font);
    frame.boxWidth = 78 * cw;
    // Keeps the proportions of the screen's box, less a fraction of a line height. An aspect of 0
    // makes the height negative, and DrawSchematic then stops before it draws the horn.
    frame.boxHeight = (screenAspect > 0 ? frame.boxWidth / screenAspect : 0) - 0.38 * ch;
    frame.boxLeft = (printer.Width() - frame.boxWidth) / 2;
    frame.boxTop = top;
    frame.axisY = top + frame.boxHeight / 2;
    frame.profileStep = PX;
    frame.radiusStep = TPPY;
    frame.pixelX = PX;
    frame.pixelY = PX;
    return frame;
}

void DrawHornSegment(Canvas &canvas, const HornSegment &seg, const FlareContext &flare, double ya,
                     const SchematicFrame &frame)
{
    // The mouth's two edge points are set before the flare is looked at, so a segment with an
    // unknown label still shows them.
    canvas.Dot(seg.xe, ya - seg.re, palette::Blue);
    canvas.Dot(seg.xe, ya + seg.re, palette::Blue);
    const Profile p = ResolveProfile(seg, flare);
    if (p.kind == Flare::None) {
        return;
    }
    if (p.kind == Flare::Straight) {
        canvas.Line(seg.xs, ya - seg.rs, seg.xe, ya - seg.re, palette::Blue);
        canvas.Line(seg.xs, ya + seg.rs, seg.xe, ya + seg.re, palette::Blue);
        return;
    }
    double prevX = seg.xs;
    double prevR = seg.rs;
    // Carries both walls on from the point reached last, mirrored about the axis, so the pieces
    // join without gaps.
    const auto wallTo = [&](double x, double r) {
        canvas.Line(prevX, ya - prevR, x, ya - r, palette::Blue);
        canvas.Line(prevX, ya + prevR, x, ya + r, palette::Blue);
        prevX = x;
        prevR = r;
    };
    if (p.kind == Flare::Tractrix) {
        // The tractrix gives x as a function of the radius, so this loop steps through radii. With
        // rm = 10 and rs = 6, Lt is 2.99; at r = 8 TractrixX is 0.93, and the wall point lies 2.06
        // behind the throat.
        const int n = StepCount(seg.re - seg.rs, frame.radiusStep);
        const double dr = (seg.re - seg.rs) / n;
        for (int i = 1; i <= n; ++i) {  // i = 0 is the starting point itself
            const double r = seg.rs + i * dr;
            wallTo(seg.xs + p.Lt - TractrixX(r, flare.rm), r);
        }
        return;
    }
    const double length = seg.xe - seg.xs;
    const int n = StepCount(length, frame.profileStep);
    // The step is stretched to fit a whole number of times, so that the last point falls on the
    // mouth: 100 twips in 6 steps are 16.67 each.
    const double dx = length / n;
    for (int i = 1; i <= n; ++i) {
        const double x = i * dx;
        wallTo(seg.xs + x, RadiusAt(seg, p, flare, x));
    }
}

// Tells only whether the point is between the walls. Except for the tractrix's mouth end, X is not
// checked against the segment's ends here; IdentifyComponent does that first.
bool PointInSegment(double X, double Y, const HornSegment &seg, const FlareContext &flare, double ya)
{
    const Profile p = ResolveProfile(seg, flare);
    if (p.kind == Flare::None) {
        return false;
    }
    if (p.kind == Flare::Tractrix) {
        // The test is turned round for the tractrix: at the point's height above or below the
        // axis, the horn is open from the wall's x onwards. On the axis itself TractrixX would
        // divide by zero, and the point is inside anyway. Nearer the axis than the throat radius,
        // the wall's x lies before the throat, so only the mouth limits X.
        const double y = std::abs(Y - ya);
        if (y > flare.rm) {
            return false;
        }
        if (y == 0) {
            return true;
        }
        return seg.xs + p.Lt - TractrixX(y, flare.rm) < X && X < seg.xe;
    }
    const double r = RadiusAt(seg, p, flare, X - seg.xs);
    return ya - r < Y && Y < ya + r;
}

namespace {

// The box, and on the screen the page's background, the title and the comment.
void DrawBox(Canvas &canvas, const FieldSet &fields, const SchematicFrame &frame)
{
    const double Wb = frame.boxWidth;
    const double Hb = frame.boxHeight;
    if (frame.printed) {
        canvas.Rect(frame.boxLeft, frame.boxTop, frame.boxLeft + Wb, frame.boxTop + Hb, palette::Black, false);
        return;
    }
    const double pageWidth = canvas.Width();
    canvas.Clear(palette::PageBackground);
    canvas.Rect(frame.boxLeft, frame.boxTop, frame.boxLeft + Wb, frame.boxTop + Hb, palette::White, true);
    canvas.Rect(frame.boxLeft, frame.boxTop, frame.boxLeft + Wb, frame.boxTop + Hb, palette::Black, false);
    const Font sans = SansFont();
    const double ch = canvas.TextHeight(sans);
    const std::string_view title = "Schematic Diagram - Axisymmetric Design";
    canvas.Text((pageWidth - canvas.TextWidth(title, sans)) / 2, (frame.boxTop - ch) / 2, title, sans, palette::Black);
    const std::string &comment = fields.Text(kCommentField);
    canvas.Text((pageWidth - canvas.TextWidth(comment, sans)) / 2, canvas.Height() - (frame.boxTop + ch) / 2, comment,
                sans, palette::Black);
}

// The sizes of the design in centimetres, as the fields give them.
struct DesignSizes {
    double S2 = 0;
    double rearLength = 0, Rrc = 0;    // rear chamber
    double throatLength = 0, Rtc = 0;  // throat chamber
    double r0 = 0;                     // throat
    std::array<double, Segment::kCount> lengths{};
    std::array<double, Segment::kCount> r{};  // mouths of the segments
    double Rd = 0, t = 0;                     // driver, lining
    double Ltot = 0;
    double R = 0;                             // the largest radius
};

DesignSizes ReadSizes(const FieldSet &fields)
{
    DesignSizes d;
    const double VRC = FieldValue(fields, field::VRC);
    const double LRC = FieldValue(fields, field::LRC);
    const double VTC = FieldValue(fields, field::VTC);
    const double ATC = FieldValue(fields, field::ATC);
    d.S2 = FieldValue(fields, field::S2);
    const bool rearChamber = VRC != 0 && LRC != 0;
    const bool throatChamber = d.S2 != 0 && VTC != 0 && ATC != 0;
    d.rearLength = rearChamber ? LRC : 0;
    d.Rrc = rearChamber ? RadiusOfArea(VRC * 1000 / LRC) : 0;
    d.throatLength = throatChamber ? VTC / ATC : 0;
    d.Rtc = throatChamber ? RadiusOfArea(ATC) : 0;
    d.r0 = d.S2 != 0 ? RadiusOfArea(FieldValue(fields, field::S1)) : 0;
    for (int k = 1; k <= Segment::kCount; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        d.lengths[i] = FieldValue(fields, Segment(k).length);
        d.r[i] = RadiusOfArea(FieldValue(fields, Segment(k).mouth));
    }
    d.Rd = RadiusOfArea(FieldValue(fields, field::SD));
    d.t = FieldValue(fields, field::TAL);
    d.Ltot = d.rearLength + d.throatLength + d.lengths[0] + d.lengths[1] + d.lengths[2] + d.lengths[3];
    d.R = std::max({d.Rrc, d.Rtc, d.r0, d.r[0], d.r[1], d.r[2], d.r[3], d.Rd});
    return d;
}

// What kind of design it is, how many segments it has and what the component label says of them.
void DescribeDesign(SchematicLayout &L, const FieldSet &fields, const DesignSizes &d)
{
    L.directRadiator = d.S2 == 0;
    const std::optional<double> angle = AngleValue(fields.Text(field::ANG));
    L.infinite = angle.has_value() && *angle == 0;
    for (int k = 4; k >= 1; --k) {
        if (d.r[static_cast<std::size_t>(k - 1)] != 0) {
            L.N = k;
            break;
        }
    }
    for (int k = 1; k <= 4; ++k) {
        if (auto text = SegmentDescription(fields, k, L.N, L.infinite)) {
            L.descriptions[static_cast<std::size_t>(k - 1)] = *text;
        }
    }
}

// The sizes scaled by `s` twips per centimetre and laid out along the axis, centred on the page.
void PlaceDesign(SchematicLayout &L, DesignSizes &d, double s, double pageWidth, double ya, const FieldSet &fields)
{
    for (double *size : {&d.rearLength, &d.Rrc, &d.throatLength, &d.Rtc, &d.r0, &d.Rd, &d.t, &d.Ltot}) {
        *size *= s;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        d.lengths[k] *= s;
        d.r[k] *= s;
    }
    L.s = s;
    L.Rrc = d.Rrc;
    L.Rtc = d.Rtc;
    L.r0 = d.r0;
    L.r = d.r;
    L.Rd = d.Rd;
    L.t = d.t;

    L.ya = ya;
    L.A = (pageWidth - d.Ltot) / 2;
    L.B = L.A + d.rearLength;
    L.C = L.B + d.throatLength;
    L.E[0] = L.C + d.lengths[0];
    for (std::size_t k = 1; k < 4; ++k) {
        L.E[k] = L.E[k - 1] + d.lengths[k];
    }

    L.flare.s = s;
    L.flare.S1 = FieldValue(fields, field::S1);
    L.flare.S2 = d.S2;
    L.flare.FLA = FieldValue(fields, field::FLA);
    const double F12 = FieldValue(fields, field::F12);
    L.flare.rm = F12 > 0 ? FieldValue(fields, field::VEL) / (2 * kPi * F12) * s : 0;
    const std::array<double, 5> xs{L.C, L.E[0], L.E[1], L.E[2], L.E[3]};
    const std::array<double, 5> rs{d.r0, d.r[0], d.r[1], d.r[2], d.r[3]};
    for (std::size_t k = 0; k < 4; ++k) {
        L.segments[k] = {xs[k], rs[k], xs[k + 1], rs[k + 1], fields.FlareLabel(Segment(static_cast<int>(k) + 1).length)};
    }
}

// The throat plane and the mouth planes (an infinite horn has none: only the junctions before a
// further segment).
void DrawPlanes(Canvas &canvas, const SchematicFrame &frame, const SchematicLayout &L)
{
    DrawPlane(canvas, frame, L.C, L.ya, L.r0);
    for (std::size_t k = 0; k < 4; ++k) {
        const bool junction = k < 3 && L.r[k + 1] != 0;
        if (!L.infinite || junction) {
            DrawPlane(canvas, frame, L.E[k], L.ya, L.r[k]);
        }
    }
}

// The rear chamber's lining and walls (`rearLength` scaled), and the throat chamber (or without
// one the throat's edge at the driver plane).
void DrawChambers(Canvas &canvas, const FieldSet &fields, SchematicLayout &L, double rearLength)
{
    const double A = L.A, B = L.B, C = L.C, ya = L.ya, Rrc = L.Rrc, Rtc = L.Rtc, r0 = L.r0;
    if (FieldValue(fields, field::FR) != 0 && FieldValue(fields, field::TAL) != 0) {
        const double back = std::min(L.t, B - A);
        const double wall = std::min(L.t, Rrc);
        const double g = L.Rd > Rrc ? 0 : Rrc - L.Rd;
        FillRect(canvas, L.lining, {A, ya - Rrc, A + back, ya + Rrc}, palette::LightCyan);
        FillRect(canvas, L.lining, {A, ya - Rrc, B, ya - Rrc + wall}, palette::LightCyan);
        FillRect(canvas, L.lining, {A, ya + Rrc - wall, B, ya + Rrc}, palette::LightCyan);
        FillRect(canvas, L.lining, {B - back, ya - Rrc, B, ya - Rrc + g}, palette::LightCyan);
        FillRect(canvas, L.lining, {B - back, ya + Rrc - g, B, ya + Rrc}, palette::LightCyan);
    }
    if (rearLength != 0) {
        canvas.Rect(A, ya - Rrc, B, ya + Rrc, palette::Blue, false);
    }
    const std::array<std::array<double, 2>, 6> chamber{{{C, ya - r0}, {C, ya - Rtc}, {B, ya - Rtc},
                                                         {B, ya + Rtc}, {C, ya + Rtc}, {C, ya + r0}}};
    for (std::size_t i = 1; i < chamber.size(); ++i) {
        DrawEdge(canvas, chamber[i - 1][0], chamber[i - 1][1], chamber[i][0], chamber[i][1], palette::Blue);
    }
}

}  // namespace

SchematicLayout DrawSchematic(Canvas &canvas, const FieldSet &fields, const SchematicFrame &frame)
{
    SchematicLayout L;
    L.pixelX = frame.pixelX;
    L.pixelY = frame.pixelY;
    const double pageWidth = canvas.Width();
    const double Wb = frame.boxWidth;
    const double Hb = frame.boxHeight;
    L.boxAspect = Hb > 0 ? Wb / Hb : 0;
    L.labelLeft = frame.boxLeft + 7 * frame.pixelX;
    L.labelTop = frame.boxTop + 5 * frame.pixelY;
    DrawBox(canvas, fields, frame);
    const double Lx = 0.915 * Wb;
    const double Ly = Hb - (Wb - Lx);

    DesignSizes d = ReadSizes(fields);
    DescribeDesign(L, fields, d);
    // Nothing has a radius (or the page leaves no room): the scale would be undefined.
    if (d.R == 0 || !(Ly > 0) || !std::isfinite(d.R) || !std::isfinite(d.Ltot)) {
        return L;
    }
    L.drawn = true;
    const double s = d.Ltot / (2 * d.R) > Lx / Ly ? Lx / d.Ltot : Ly / (2 * d.R);
    const double ya = frame.axisY;
    PlaceDesign(L, d, s, pageWidth, ya, fields);

    canvas.Line((pageWidth - Lx) / 2, ya, (pageWidth - Lx) / 2 + Lx, ya, palette::LightGrey, LineStyle::DashDot);
    if (d.Ltot == 0) {
        // A direct radiator without a chamber: the diaphragm alone, in the middle.
        const double centre = pageWidth / 2;
        canvas.Line(centre, ya - Ly / 2, centre, ya + Ly / 2, palette::Blue);
        canvas.Line(centre, ya - Ly / 4, centre, ya + Ly / 4, palette::LightRed);
        L.diaphragm = ShapeRect{centre, ya - Ly / 4, centre, ya + Ly / 4};
        return L;
    }
    DrawPlanes(canvas, frame, L);
    DrawChambers(canvas, fields, L, d.rearLength);
    for (std::size_t k = 0; k < 4; ++k) {
        if (L.r[k] != 0) {
            DrawHornSegment(canvas, L.segments[k], L.flare, ya, frame);
        }
    }
    if (L.Rd != 0) {
        canvas.Line(L.B, ya - L.Rd, L.B, ya + L.Rd, palette::LightRed);
        L.diaphragm = ShapeRect{L.B, ya - L.Rd, L.B, ya + L.Rd};
    }
    return L;
}

// The tests run from the thin parts to the large ones, since a line or a lining lies within a
// chamber and would otherwise never be named. An empty string means that nothing is there;
// std::nullopt tells the caller to keep its present caption.
std::optional<std::string> IdentifyComponent(const SchematicLayout &L, double X, double Y)
{
    if (!L.drawn) {
        return std::string();
    }
    const auto within = [&](double radius) { return L.ya - radius < Y && Y < L.ya + radius; };
    if (L.diaphragm && Covers(*L.diaphragm, X, Y, L.pixelX, L.pixelY)) {
        return "Driver diaphragm";
    }
    for (const ShapeRect &shape : L.lining) {
        if (Covers(shape, X, Y, L.pixelX, L.pixelY)) {
            return "Acoustic lining";
        }
    }
    if (L.A < X && X < L.B && within(L.Rrc)) {
        return L.directRadiator ? "Direct radiator closed-box enclosure" : "Rear compression chamber";
    }
    if (L.B < X && X < L.C && within(L.Rtc)) {
        return "Throat chamber";
    }
    // The throat has no thickness, so it is given less than a pixel's width on either side. A
    // point already claimed by a chamber does not get here.
    if (L.C - L.pixelX < X && X < L.C + L.pixelX && within(L.r0)) {
        return "Throat";
    }
    // The mouths are tested before the segments, whose interiors take in part of the same narrow
    // bands.
    for (int k = 1; k <= 4; ++k) {
        const double E = L.E[static_cast<std::size_t>(k - 1)];
        if (E - L.pixelX < X && X < E + L.pixelX && within(L.r[static_cast<std::size_t>(k - 1)])) {
            // A junction between segments is not a mouth, and an infinite horn has none.
            if (L.N != k || L.infinite) {
                return std::nullopt;
            }
            return k == 1 && L.descriptions[0] == "Full mouth tractrix flare horn" ? "Full mouth" : "Mouth";
        }
    }
    for (std::size_t k = 0; k < 4; ++k) {
        const HornSegment &seg = L.segments[k];
        // The bounds are strict, so a segment without length never matches. A point beside the
        // horn but between its ends gets the empty caption.
        if (seg.xs < X && X < seg.xe) {
            return PointInSegment(X, Y, seg, L.flare, L.ya) ? L.descriptions[k] : std::string();
        }
    }
    return std::string();
}

}  // namespace flarecal
