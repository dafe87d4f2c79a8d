#pragma once
// The schematic diagram: the loudspeaker as an axisymmetric longitudinal section drawn to scale
// from the input fields (rear chamber with its lining, driver diaphragm, throat chamber, up to
// four horn segments with their true flare profiles), and the naming of the component under
// the mouse pointer. The same code draws the screen page and the printed diagram.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/fieldset.h"
#include "window/canvas.h"
#include "results/chartgeometry.h"

namespace flarecal {

/// The drawing box of a diagram and the steps its profiles are drawn with, in twips.
struct SchematicFrame {
    bool printed = false;    ///< paper: outline-only box, single-line planes, no title, comment or label
    double boxLeft = 0;
    double boxTop = 0;
    double boxWidth = 0;     ///< Wb
    double boxHeight = 0;    ///< Hb
    double axisY = 0;        ///< ya, the horn axis
    double profileStep = 15; ///< x step of the exponential and hyperbolic-exponential walls
    double radiusStep = 15;  ///< radius step of the tractrix wall (always the screen's TPPY)
    double pixelX = 15;      ///< twips per pixel of the surface, for the component test
    double pixelY = 15;

    /// Page 2 of the screen: the box W + 4 cwC wide between Y0 and page height - Y0, centred,
    /// with the axis at half the page height.
    static SchematicFrame Screen(const ChartGeometry &geometry, const Canvas &page);

    /// The diagram on `printer` in Courier New 10 (cw, ch of "0"): a box 78 cw wide with the
    /// screen box's `screenAspect` (less 0.38 ch of height), centred, its top at `top`, the axis at
    /// its middle; walls stepped by the printer pixel `PX`, the tractrix by the screen's `TPPY`.
    static SchematicFrame Printed(const Canvas &printer, double screenAspect, double top, double PX, int TPPY);
};

/// One horn segment as drawn: throat point (xs, rs) and mouth point (xe, re), x along the page
/// and r from the axis, in twips; its flare label ("CON:", "EXP:", "HYP:", "TRA:" or plain).
struct HornSegment {
    double xs = 0, rs = 0, xe = 0, re = 0;
    std::string label;
};

/// What the flare profiles read besides a segment's end points.
struct FlareContext {
    double s = 1;       ///< scale, twips per cm
    double S1 = 0;      ///< field values S1 and S2 (sq cm) of the hyperbolic-exponential flare
    double S2 = 0;
    double FLA = 0;     ///< hyperbolic-exponential flare parameter T
    double rm = 0;      ///< scaled full-mouth radius of the tractrix, VEL / (2 pi F12) x s
};

/// A rectangle drawn in one colour, for the component test (corners in twips).
struct ShapeRect {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

/// What the mouse identification needs of the last drawing.
struct SchematicLayout {
    bool drawn = false;        ///< false when the design had no radius at all: only the box was drawn
    double s = 0;              ///< scale, twips per cm
    double ya = 0;             ///< axis height
    double A = 0, B = 0, C = 0;        ///< back wall, driver plane, throat
    std::array<double, 4> E{};         ///< mouths of segments 1 to 4
    double Rrc = 0, Rtc = 0, r0 = 0;   ///< scaled radii: rear chamber, throat chamber, throat
    std::array<double, 4> r{};         ///< scaled mouth radii r1 to r4
    double Rd = 0, t = 0;              ///< scaled driver radius and lining thickness
    int N = 0;                         ///< number of horn segments: the highest k with rk != 0
    std::array<std::string, 4> descriptions;
    std::array<HornSegment, 4> segments;
    FlareContext flare;
    bool infinite = false;             ///< ANG reads 0
    bool directRadiator = false;       ///< S2 is 0
    std::vector<ShapeRect> lining;     ///< light cyan rectangles
    std::optional<ShapeRect> diaphragm;///< the light red line
    double pixelX = 15, pixelY = 15;
    double labelLeft = 0, labelTop = 0;///< where lblComponent goes
    double boxAspect = 0;              ///< Wb / Hb, kept for printing
};

/// Draws the diagram of `fields` in `frame` and returns what the component test needs. Never
/// throws: a design whose radii are all 0 gets only the box, the title and the comment, and a
/// flare profile that cannot be formed from its values is drawn with straight walls.
SchematicLayout DrawSchematic(Canvas &canvas, const FieldSet &fields, const SchematicFrame &frame);

/// The upper and lower wall of one segment, in blue, with a dot at each mouth edge. The
/// exponential and hyperbolic-exponential walls step by `frame.profileStep` along the axis, the
/// tractrix by `frame.radiusStep` in radius; the tractrix ends where it reaches re.
void DrawHornSegment(Canvas &canvas, const HornSegment &segment, const FlareContext &flare, double ya,
                     const SchematicFrame &frame);

/// True when (X, Y) lies inside the flare of `segment` (strictly between its walls).
bool PointInSegment(double X, double Y, const HornSegment &segment, const FlareContext &flare, double ya);

/// The new caption of lblComponent when the mouse moves to (X, Y) over the diagram, or nothing
/// when the caption stays as it is (over the mouth of a segment that is not the last, or of an
/// infinite horn). Lining and diaphragm are tested on the shapes drawn, one pixel per twip
/// coordinate floor(v / pixel), so a one-pixel line counts a pixel wide; the diaphragm, drawn
/// last, wins over the lining.
std::optional<std::string> IdentifyComponent(const SchematicLayout &layout, double X, double Y);

}  // namespace flarecal
