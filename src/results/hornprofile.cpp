/*
 * Joins the segments of a horn into one list of points in millimetres and renders that list as
 * plain text, DXF or SVG. HornProfile builds the list from HornSegments and HornSegmentRows; the
 * three renderers take it as it stands and know nothing of segments or the velocity of sound. Both
 * drawings close the profile through Outline and return early for fewer than two points, since the
 * helpers read the first or widest point unchecked. The DXF text is collected in memory through
 * dxflib, in the order the format sets: header, tables, blocks, entities, objects.
 */
#include "results/hornprofile.h"

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <sstream>

#include "model/fieldtext.h"
#include "results/horndata.h"
#include "window/svgcanvas.h"
#include "window/text.h"

namespace flarecal {
namespace {

constexpr double kMillimetresPerCentimetre = 10;

// dxflib writes through DL_WriterA, which knows only files; this one keeps the group codes and
// values in a string instead. The base class is given /dev/null, which it opens and never uses.
class StringWriter : public DL_WriterA {
public:
    // Holds a reference to `out`, so the stream must outlive the writer.
    explicit StringWriter(std::ostringstream &out) : DL_WriterA("/dev/null", DL_VERSION_2000), m_out(out) {}

    void dxfReal(int gc, double value) const override
    {
        char buffer[64];
        // Without a precision to_chars gives the shortest digits that read back as the same
        // double, whatever the locale. A whole number comes out without a point, so 2 is completed
        // to "2.0" below to stay recognisable as a real.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
        std::string text(buffer, end);
        if (text.find('.') == std::string::npos) {
            text += ".0";
        }
        dxfString(gc, text);
    }
    void dxfInt(int gc, int value) const override { dxfString(gc, std::to_string(value)); }
    void dxfHex(int gc, int value) const override
    {
        char buffer[16];
        // The cast makes a negative value print as its two's complement, without a sign; to_chars
        // writes lower-case digits, hence the upper-casing: 255 -> "ff" -> "FF".
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<unsigned>(value), 16).ptr;
        std::string text(buffer, end);
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' ? c - 'a' + 'A' : c; });
        dxfString(gc, text);
    }
    void dxfString(int gc, const char *value) const override { dxfString(gc, std::string(value)); }
    void dxfString(int gc, const std::string &value) const override
    {
        // Pads the group code to three columns: "  0", " 70", "100". Code and value stand on a
        // line each, and the other overrides end up here, so this is the one place that sets the
        // layout.
        m_out << (gc < 10 ? "  " : gc < 100 ? " " : "") << gc << '\n' << value << '\n';
    }

private:
    std::ostringstream &m_out;
};

// The half section: along the axis from throat to mouth, up to the mouth, back along the
// profile to the throat; closing it returns down to the axis.
std::vector<ProfilePoint> Outline(const std::vector<ProfilePoint> &profile)
{
    // The profile must not be empty. n points give n + 2: (0, 5), (10, 8) becomes (0, 0), (10, 0),
    // (10, 8), (0, 5). The first point is not repeated at the end, as both drawings close the path
    // themselves.
    std::vector<ProfilePoint> outline{{profile.front().x, 0}, {profile.back().x, 0}};
    outline.insert(outline.end(), profile.rbegin(), profile.rend());
    return outline;
}

double MaximumRadius(const std::vector<ProfilePoint> &profile)
{
    // Looks at every point because the mouth need not be the widest one. Dereferencing the result
    // requires a profile that is not empty.
    return std::max_element(profile.begin(), profile.end(), [](auto a, auto b) { return a.r < b.r; })->r;
}

// Formats only; the value must already be in millimetres.
std::string Mm(double value, int decimals = 4) { return FormatFixed(value, decimals); }

}  // namespace

std::vector<ProfilePoint> HornProfile(const FieldSet &fields, double velocity)
{
    std::vector<ProfilePoint> profile;
    double start = 0;  // cm from the throat to this segment's throat
    for (const HornSegmentShape &shape : HornSegments(fields)) {
        const std::vector<HornRow> rows = HornSegmentRows(shape, velocity);
        for (const HornRow &row : rows) {
            // The segment ends at its mouth area exactly. Its rows stand along the length as the
            // field holds it, to 0.01 cm; where the wall turns to 90 degrees (a full-mouth
            // tractrix) the radius at a length cut short lies up to 1.5 mm inside the mouth.
            const double r = &row == &rows.back() ? std::sqrt(shape.S2 / std::numbers::pi) : row.r;
            // A row counts from its own segment's throat, so the lengths before it are added while
            // still in cm: start 30 and row.x 2 give x = 320 mm.
            const ProfilePoint point{(start + row.x) * kMillimetresPerCentimetre, r * kMillimetresPerCentimetre};
            if (!profile.empty() && point.x <= profile.back().x) {
                // The joint, already there as the previous segment's mouth: its radius, worked
                // out from the other segment's flare, may differ in the last bits.
                continue;
            }
            profile.push_back(point);
        }
        // Adds the same length the last row stands at, so the next segment's row 0 works out to
        // the same x as the mouth just stored, and the test above drops it.
        start += shape.L;
    }
    return profile;
}

std::string ProfileText(const std::vector<ProfilePoint> &profile)
{
    std::string text;
    for (const ProfilePoint &point : profile) {
        text += Mm(point.x) + ' ' + Mm(point.r) + '\n';
    }
    return text;
}

std::string ProfileDxf(const std::vector<ProfilePoint> &profile, std::string_view title)
{
    if (profile.size() < 2) {
        return {};
    }
    std::ostringstream out;
    StringWriter dw(out);
    DL_Dxf dxf;
    // writeHeader leaves the header section open, so the two variables below still belong to it
    // until sectionEnd.
    dxf.writeHeader(dw);
    dw.dxfString(9, "$INSUNITS");
    dw.dxfInt(70, 4);  // millimetres
    dw.dxfString(9, "$MEASUREMENT");
    dw.dxfInt(70, 1);  // metric
    dw.sectionEnd();

    dw.sectionTables();
    dxf.writeVPort(dw);
    // The number announces how many entries follow; adding a linetype or a layer means raising it
    // here or at tableLayers.
    dw.tableLinetypes(3);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    dw.tableEnd();
    dw.tableLayers(3);
    dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", DL_Codes::black, 100, "CONTINUOUS", 1.0));
    dxf.writeLayer(dw, DL_LayerData("HORN", 0), DL_Attributes("", DL_Codes::black, 50, "CONTINUOUS", 1.0));
    dxf.writeLayer(dw, DL_LayerData("NOTES", 0), DL_Attributes("", DL_Codes::blue, 25, "CONTINUOUS", 1.0));
    dw.tableEnd();
    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);
    dw.tableAppid(1);
    dxf.writeAppid(dw, "ACAD");
    dw.tableEnd();
    // Has no tableEnd after it because writeDimStyle closes its own table, as do writeVPort,
    // writeView and writeUcs. writeBlockRecord leaves its table open, which the next tableEnd
    // closes.
    dxf.writeDimStyle(dw, 2.5, 1.25, 0.625, 0.625, 2.5);
    dxf.writeBlockRecord(dw);
    dw.tableEnd();
    dw.sectionEnd();

    dw.sectionBlocks();
    // The model and paper space blocks have to be defined even though they are empty; the horn
    // itself goes into the entities section.
    for (const char *block : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(dw, DL_BlockData(block, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(dw, block);
    }
    dw.sectionEnd();

    dw.sectionEntities();
    const std::vector<ProfilePoint> outline = Outline(profile);
    // Colour 256 and width -1 mean "by layer", so the look of the outline is set at the HORN layer
    // above.
    const DL_Attributes horn("HORN", 256, -1, "BYLAYER", 1.0);
    // The vertex count is written ahead of the vertices, so it must be that of the outline, not of
    // the profile, which has two points fewer.
    dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(outline.size()), 0, 0, 1 /* closed */), horn);
    for (const ProfilePoint &point : outline) {
        dxf.writeVertex(dw, DL_VertexData(point.x, point.r, 0.0, 0.0));
    }
    dxf.writePolylineEnd(dw);
    if (!title.empty()) {
        // A twentieth of the largest radius, but at least 2.5 mm: radius 300 gives 15, anything up
        // to 50 gives 2.5. With the baseline two heights below the axis, one height stays free
        // between the axis and the text.
        const double height = std::max(2.5, MaximumRadius(profile) / 20);
        const DL_Attributes notes("NOTES", 256, -1, "BYLAYER", 1.0);
        dxf.writeText(dw, DL_TextData(profile.front().x, -2 * height, 0.0, 0.0, 0.0, 0.0, height, 1.0, 0, 0, 0,
                                      std::string(title), "Standard", 0.0),
                      notes);
    }
    dw.sectionEnd();
    dxf.writeObjects(dw);
    dxf.writeObjectsEnd(dw);
    dw.dxfEOF();
    return out.str();
}

std::string ProfileSvg(const std::vector<ProfilePoint> &profile, std::string_view title)
{
    if (profile.size() < 2) {
        return {};
    }
    constexpr double kMargin = 10;  // mm around the drawing
    constexpr double kTextSize = 4;
    const double x0 = profile.front().x;
    const double length = profile.back().x - x0;
    const double radius = MaximumRadius(profile);
    // A length of exactly 100 still gets the long bar; 99.9 gets 10.
    const double bar = length >= 100 ? 100 : 10;
    const std::string barText = Mm(bar, 0) + " mm";
    const std::string dimensions = " scale 1:1, mm: length " + Mm(length, 1) + ", throat radius " +
                                   Mm(profile.front().r, 1) + ", mouth radius " + Mm(profile.back().r, 1);
    // The view box holds the text lines too, which on a short horn are wider than the drawing.
    std::u32string line = TextCharacters(title);
    // Rebuilds the caption drawn at the end, only to measure it. The dash here is the &#8212;
    // there, so a change to one belongs in the other too.
    line += U" —";
    // Copying char by char into UTF-32 is right only while `dimensions` stays plain ASCII; the
    // title goes through TextCharacters instead.
    line.append(dimensions.begin(), dimensions.end());
    const double textWidth = std::max(SansTextWidth(line, kTextSize),
                                      bar + 3 + SansTextWidth(std::u32string(barText.begin(), barText.end()), kTextSize));
    const double width = std::max(length, textWidth) + 2 * kMargin;
    // Radius 100 gives 136: the axis lies at 110, the scale bar at 120 and the caption's baseline
    // at 130, which leaves 6 mm below it.
    const double height = radius + 2 * kMargin + 4 * kTextSize;
    const double axisY = kMargin + radius;
    // X puts the throat at the left margin; Y is turned over because SVG counts y downwards, so a
    // larger radius gives a smaller y.
    const auto X = [&](double x) { return Mm(kMargin + x - x0, 3); };
    const auto Y = [&](double r) { return Mm(axisY - r, 3); };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The view box repeats the width and height in mm, which makes one drawing unit one
    // millimetre. The 1:1 scale rests on these pairs staying equal.
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Mm(width, 3) + "mm\" height=\"" + Mm(height, 3) +
           "mm\" viewBox=\"0 0 " + Mm(width, 3) + " " + Mm(height, 3) + "\">\n";
    svg += "<title>" + SvgEscaped(title) + "</title>\n";
    svg += "<path d=\"M";
    for (const ProfilePoint &point : Outline(profile)) {
        svg += " " + X(point.x) + "," + Y(point.r);
    }
    svg += " Z\" fill=\"none\" stroke=\"black\" stroke-width=\"0.25\"/>\n";
    svg += "<line x1=\"" + Mm(kMargin / 2, 3) + "\" y1=\"" + Y(0) + "\" x2=\"" + Mm(width - kMargin / 2, 3) +
           "\" y2=\"" + Y(0) + "\" stroke=\"black\" stroke-width=\"0.18\" stroke-dasharray=\"8,1.5,1,1.5\"/>\n";
    const std::string barY = Mm(axisY + kMargin, 3);
    // The end ticks start 1.5 above the bar and run 3 down, so they are centred on it.
    svg += "<path d=\"M " + X(x0) + "," + barY + " h " + Mm(bar, 3) + " M " + X(x0) + "," + Mm(axisY + kMargin - 1.5, 3) +
           " v 3 M " + X(x0 + bar) + "," + Mm(axisY + kMargin - 1.5, 3) +
           " v 3\" fill=\"none\" stroke=\"black\" stroke-width=\"0.25\"/>\n";
    // Inserts `content` as markup, so that the dash entity survives; text from outside must pass
    // through SvgEscaped first, as the title does below.
    const auto text = [&](double x, double y, const std::string &content) {
        return "<text x=\"" + Mm(x, 3) + "\" y=\"" + Mm(y, 3) + "\" font-family=\"Liberation Sans, Arial, sans-serif\" "
               "font-size=\"" + Mm(kTextSize, 1) + "\">" + content + "</text>\n";
    };
    svg += text(kMargin + bar + 3, axisY + kMargin + 1.5, barText);
    svg += text(kMargin, axisY + kMargin + 2.5 * kTextSize, SvgEscaped(title) + " &#8212;" + dimensions);
    svg += "</svg>\n";
    return svg;
}

}  // namespace flarecal
