#pragma once
// The horn's outline for CAD programs, waveguide generators and printed cutting templates:
// the whole horn as one polyline of axial position and radius in millimetres, measured from
// the throat, as plain text, as a DXF half section and as an SVG drawing at 1:1.

#include <string>
#include <string_view>
#include <vector>

#include "model/fieldset.h"

namespace flarecal {

/// One point of the outline: axial distance from the throat and radius, both in mm.
struct ProfilePoint {
    double x = 0;
    double r = 0;
};

/// The whole horn from throat to mouth: the rows of every segment that the horn data file
/// holds (HornSegments), laid end to end with x running on from the previous segment's mouth,
/// in mm. The joint of two segments appears once. Empty for a design without a horn segment.
/// `velocity` (cm/s) is used by a tractrix only. CalculationError as HornSegmentRows.
std::vector<ProfilePoint> HornProfile(const FieldSet &fields, double velocity);

/// One "x y" line per point, mm with four decimals, separated by a blank, each line ending with
/// LF and nothing else in the file: the profile layout waveguide generators read.
std::string ProfileText(const std::vector<ProfilePoint> &profile);

/// The closed half section as a DXF drawing (AutoCAD 2000, units mm): one closed polyline on
/// layer "HORN" from the throat on the axis along the axis to the mouth, up to the mouth
/// radius, back along the profile to the throat radius and down to the axis; `title` as a text
/// on layer "NOTES" below it. y is the radius, x the axial distance. A profile of fewer than
/// two points gives an empty text.
std::string ProfileDxf(const std::vector<ProfilePoint> &profile, std::string_view title);

/// The same half section as an SVG drawing whose width and height are given in mm, so that it
/// prints at 1:1 as a cutting template: the outline, the axis as a dash-dot line, a 100 mm
/// scale bar (10 mm for a horn shorter than 100 mm) to check the printer's scale, and `title`
/// with the length and the throat and mouth radii. Empty for fewer than two points.
std::string ProfileSvg(const std::vector<ProfilePoint> &profile, std::string_view title);

}  // namespace flarecal
