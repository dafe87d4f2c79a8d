#include "results/hornprofile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "results/horndesign.h"
#include "support/tempfolder.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

constexpr double kVelocity = 34400;
constexpr double pi = std::numbers::pi;

// Radius of a circle of the given area in square centimetres; the factor 10 turns centimetres into
// millimetres. An area of 800 gives a radius of 15.958 cm, so 159.58 mm.
double RadiusMm(double area) { return std::sqrt(area / pi) * 10; }

std::vector<ProfilePoint> ParseText(const std::string &text)
{
    std::vector<ProfilePoint> points;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        ProfilePoint point;
        std::string rest;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return one. A bad row is reported and its point is still added, so the point count
        // stays the row count.
        EXPECT_TRUE(fields >> point.x >> point.r) << line;
        // A third column would be read here and reported, so a row holds exactly two numbers.
        EXPECT_FALSE(fields >> rest) << line;
        points.push_back(point);
    }
    return points;
}

struct ProfileCase {
    std::string name;
    FieldSet fields;
    // Number of points expected after adjoining segments have been joined: a joint is the last row
    // of one segment and the first of the next, but counts once. The default record gives 101 + 76
    // - 1 = 176.
    std::size_t points;
    double length;       // mm
    double mouthRadius;  // mm
};

class HornOutlineTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(HornOutlineTest, TextIsOneRisingPolylineFromThroatToMouth)
{
    const ProfileCase &c = GetParam();
    const std::string text = ProfileText(HornProfile(c.fields, kVelocity));
    // ASSERT, since the parsing below relies on lines that end in a bare newline, the last one
    // included.
    ASSERT_TRUE(text.ends_with("\n") && text.find('\r') == std::string::npos);
    const std::vector<ProfilePoint> points = ParseText(text);
    ASSERT_EQ(points.size(), c.points);
    EXPECT_EQ(points.front().x, 0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Strictly rising, so a joint written twice would fail here as well as in the point count.
        ASSERT_GT(points[i].x, points[i - 1].x) << "point " << i;
    }
    EXPECT_NEAR(points.back().x, c.length, 1e-4);
    EXPECT_NEAR(points.back().r, c.mouthRadius, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, HornOutlineTest,
    ::testing::Values(
        // 101 rows of the 20 cm cone and 76 of the 150 cm exponential segment, sharing their joint
        ProfileCase{"DefaultRecord", DefaultRecord(), 101 + 76 - 1, 1700, 378.4699},
        // 101 rows of 10 cm, 61 of 30 cm and 101 of 20 cm, joined twice
        ProfileCase{"ThreeSegments",
                    Design({{"CON:", 100, 200, 10}, {"EXP:", 200, 400, 30}, {"CON:", 400, 800, 20}}), 101 + 61 + 101 - 2, 600,
                    RadiusMm(800)},
        // 45 rows of 0.5 cm and the last at 22.37 cm, ending at the full mouth, whose area the
        // rules cut to two decimals
        ProfileCase{"FullMouthTractrix", Design({{"TRA:", 50, 1046.31, 22.37}}, 0, 300), 46, 223.7,
                    RadiusMm(1046.31)},
        // the rules' length 394.5249 cm shown as 394.52: the rows stop 0.05 mm short of the full
        // mouth, where the radius at 394.52 cm lies 1.44 mm inside it
        ProfileCase{"FullMouthTractrixLengthCutShort", Design({{"TRA:", 100, 58855.49, 394.52}}, 0, 40), 80, 3945.2,
                    RadiusMm(58855.49)}),
    [](const auto &info) { return info.param.name; });

// An exponential mouth and the next segment's throat meet at one point even where the two
// segments' formulas give radii that differ in the last bits.
TEST(HornOutline, JointsAreWrittenOnce)
{
    for (const double s2 : {123.45, 200.0, 317.3, 555.55, 1000.01}) {
        for (const double l12 : {17.0, 40.0, 93.3}) {
            const FieldSet fields = Design({{"EXP:", 50, s2, l12}, {"CON:", s2, 2 * s2, 20}, {"EXP:", 2 * s2, 5 * s2, 30}});
            const std::vector<ProfilePoint> points = HornProfile(fields, kVelocity);
            for (std::size_t i = 1; i < points.size(); ++i) {
                ASSERT_GT(points[i].x, points[i - 1].x) << "S2 " << s2 << ", L12 " << l12 << ", point " << i;
            }
        }
    }
}

TEST(HornOutline, DesignWithoutHornHasNoOutline)
{
    const std::vector<ProfilePoint> none = HornProfile(Design({}), kVelocity);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(ProfileText(none), "");
    EXPECT_EQ(ProfileDxf(none, "x"), "");
    EXPECT_EQ(ProfileSvg(none, "x"), "");
}

// What a command prints, and its exit status (-1 when it could not be started).
std::pair<std::string, int> Output(const std::string &command)
{
    FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {"", -1};
    }
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, n);
    }
    return {output, ::pclose(pipe)};
}

// The SVG drawn by an independent renderer (librsvg, as PDF) and its words read back with their
// boxes (poppler's pdftotext): every word lies on the page, the dimension line of a horn shorter
// than its text included.
TEST(HornOutline, SvgTextLiesOnThePageOfAShortHorn)
{
    if (std::system("command -v rsvg-convert >/dev/null && command -v pdftotext >/dev/null") != 0) {
        GTEST_SKIP() << "needs rsvg-convert (librsvg2-bin) and pdftotext (poppler-utils)";
    }
    const struct {
        FieldSet fields;
        std::string title;
    } cases[] = {
        {Design({{"CON:", 10, 40, 3}}), "Short throat adapter"},
        {Design({{"EXP:", 20, 200, 12}}), "Tweeter horn f\xFCr 2 kHz"},
        {DefaultRecord(), "Default horn loudspeaker parameters"},
    };
    testsupport::TempFolder folder;
    for (const auto &c : cases) {
        const std::vector<ProfilePoint> profile = HornProfile(c.fields, kVelocity);
        std::ofstream(folder / "horn.svg", std::ios::binary) << ProfileSvg(profile, c.title);
        const auto [words, status] =
            Output("rsvg-convert -f pdf -o '" + (folder / "horn.pdf").string() + "' '" + (folder / "horn.svg").string() +
                   "' && pdftotext -bbox '" + (folder / "horn.pdf").string() + "' -");
        ASSERT_EQ(status, 0) << words;
        double pageWidth = 0;
        double right = 0;
        std::vector<std::string> texts;  // the words on the page, in order
        std::istringstream in(words);
        for (std::string line; std::getline(in, line);) {
            double value = 0;
            if (std::sscanf(line.c_str(), " <page width=\"%lf\"", &value) == 1) {
                pageWidth = value;
            } else if (const auto at = line.find("xMax=\""); at != std::string::npos) {
                right = std::max(right, std::stod(line.substr(at + 6)));
                texts.push_back(line.substr(line.find('>') + 1, line.rfind("</word>") - line.find('>') - 1));
            }
        }
        // The dimension line ends with the mouth radius, the last word written.
        ASSERT_FALSE(texts.empty()) << c.title;
        EXPECT_EQ(texts.back(), FormatFixed(profile.back().r, 1)) << c.title << ": the line is cut";
        EXPECT_LT(right, pageWidth - 10) << c.title << ": a word ends beyond the page (" << right << " of "
                                         << pageWidth << " points)";
    }
}

TEST(HornOutline, DxfOpensInARealReaderAndHoldsTheOutline)
{
    const std::vector<ProfilePoint> profile = HornProfile(DefaultRecord(), kVelocity);
    testsupport::TempFolder folder;
    const auto file = folder / "horn.dxf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the script opens it. Binary mode keeps the line ends as ProfileDxf wrote them.
    std::ofstream(file, std::ios::binary) << ProfileDxf(profile, "Default horn loudspeaker parameters");

    const std::string script = std::string(FLARECAL_FIXTURES_DIR) + "/../reference/dxf_outline.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + file.string() + "' 2>&1";
    FILE *pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        // The output is read to its end before pclose, so the script cannot block on a full pipe,
        // and the text is at hand for the failure message.
        output.append(buffer, n);
    }
    ASSERT_EQ(::pclose(pipe), 0) << "ezdxf (Debian package python3-ezdxf) could not read the file:\n" << output;

    std::istringstream in(output);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "version AC1015");
    std::getline(in, line);
    EXPECT_EQ(line, "units 4");  // millimetres
    std::getline(in, line);
    EXPECT_EQ(line, "errors 0");
    std::getline(in, line);
    // The closed outline needs two points on the axis besides the profile: 176 + 2 = 178 for the
    // default record.
    const std::size_t vertices = profile.size() + 2;
    ASSERT_EQ(line, "polyline closed " + std::to_string(vertices));
    // Along the axis to the mouth, then back along the profile to the throat.
    std::vector<ProfilePoint> expected{{0, 0}, {profile.back().x, 0}};
    expected.insert(expected.end(), profile.rbegin(), profile.rend());
    for (const ProfilePoint &point : expected) {
        double x = 0, y = 0;
        ASSERT_TRUE(in >> x >> y);
        ASSERT_NEAR(x, point.x, 1e-9);
        ASSERT_NEAR(y, point.r, 1e-9);
    }
    // Reading numbers leaves the newline after the last one in the stream; skipping white space
    // first keeps getline from returning an empty line.
    std::getline(in >> std::ws, line);
    EXPECT_EQ(line, "text NOTES Default horn loudspeaker parameters");
}

TEST(HornOutline, SvgIsDrawnInMillimetresAtFullSize)
{
    const std::vector<ProfilePoint> profile = HornProfile(DefaultRecord(), kVelocity);
    const std::string svg = ProfileSvg(profile, "Tom & Jerry's <horn>");
    // 1700 mm of horn and 10 mm margins; the mouth radius, two margins and the text lines high
    EXPECT_NE(svg.find("width=\"1720.000mm\" height=\"414.470mm\" viewBox=\"0 0 1720.000 414.470\""),
              std::string::npos)
        << svg.substr(0, 300);
    // The ampersand and the angle brackets have to be escaped for the SVG to stay well-formed XML;
    // the apostrophe may stand as it is in element text.
    EXPECT_NE(svg.find("<title>Tom &amp; Jerry's &lt;horn&gt;</title>"), std::string::npos);
    // The outline starts on the axis at the throat: x = margin, y = margin + mouth radius.
    EXPECT_NE(svg.find("<path d=\"M 10.000,388.470 1710.000,388.470 1710.000,10.000"), std::string::npos);
    EXPECT_NE(svg.find(">100 mm</text>"), std::string::npos);
}

}  // namespace
}  // namespace flarecal
