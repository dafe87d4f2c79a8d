/*
 * Checks the SVG text written for drawing calls given in twips. Calls are collected on a canvas
 * and Document returns the whole text, in which the tests look for fragments; the order of the
 * elements is not checked, apart from the start and end of the document.
 */
#include "window/svgcanvas.h"

#include <gtest/gtest.h>

#include <string>

namespace flarecal {
namespace {

bool Contains(const std::string &haystack, const std::string &needle)
{
    return haystack.find(needle) != std::string::npos;
}

TEST(SvgCanvas, MapsTwipsToPixelsOfFifteen)
{
    SvgCanvas canvas(9480, 6450);
    canvas.Clear(Rgb{255, 255, 224});
    // Coordinates are cut down to a pixel, not rounded: 1019 / 15 is 67.93 and still gives 67. The
    // half added in the output puts the stroke on the middle of that pixel.
    canvas.Line(1005, 750, 1019, 5400, palette::Blue, LineStyle::Solid);  // both ends in pixel column 67
    canvas.Line(0, 0, 150, 0, palette::LightGrey, LineStyle::Dot);
    canvas.Rect(150, 150, 300, 450, palette::LightCyan, true);
    canvas.Rect(150, 150, 300, 450, palette::Black, false);
    canvas.Dot(31, 44, palette::LightRed);
    const std::string svg = canvas.Document();
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_TRUE(Contains(svg, "width=\"632\" height=\"430\" viewBox=\"0 0 632 430\""));
    EXPECT_TRUE(Contains(svg, "fill=\"rgb(255,255,224)\""));
    EXPECT_TRUE(Contains(svg, "<line x1=\"67.5\" y1=\"50.5\" x2=\"67.5\" y2=\"360.5\" stroke=\"rgb(0,0,128)\""));
    EXPECT_TRUE(Contains(svg, "stroke-dasharray"));
    // A filled rectangle paints both corner pixels, as its outline does.
    EXPECT_TRUE(Contains(svg, "<rect x=\"10\" y=\"10\" width=\"11\" height=\"21\" fill=\"rgb(0,255,255)\""));
    // The outline runs between pixel centres, 10.5 to 20.5, so it is one less in width and height
    // than the filled area.
    EXPECT_TRUE(Contains(svg, "<rect x=\"10.5\" y=\"10.5\" width=\"10\" height=\"20\" fill=\"none\""));
    EXPECT_TRUE(Contains(svg, "<rect x=\"2\" y=\"2\" width=\"1\" height=\"1\" fill=\"rgb(255,0,0)\""));
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(SvgCanvas, SetsTextInLiberationFontsWithTheirMetrics)
{
    SvgCanvas canvas(9480, 6450);
    const Font courier = CourierFont(9.75);
    const Font sans = SansFont();
    // 9.75 points are 195 twips at 20 to the point, and each character of the fixed-pitch font is
    // 0.6 of that, or 117 twips.
    EXPECT_DOUBLE_EQ(canvas.TextWidth("0000", courier), 4 * 0.6 * 195);
    EXPECT_NEAR(canvas.TextWidth("0", sans), 0.556 * 165, 1e-9);
    EXPECT_LT(canvas.TextWidth("il", sans), canvas.TextWidth("MW", sans));
    EXPECT_GT(canvas.TextHeight(courier), 195);

    // Leading blanks of a right-aligned label move the text instead of being collapsed.
    canvas.Text(300, 600, "  85", courier, palette::Black);
    canvas.Text(0, 0, "R&D <\xe9>", sans, palette::Black);
    const std::string svg = canvas.Document();
    EXPECT_TRUE(Contains(svg, "x=\"35.6\""));  // (300 + 2 x 117) / 15
    EXPECT_TRUE(Contains(svg, "font-family=\"Liberation Mono\" font-size=\"13\""));
    EXPECT_TRUE(Contains(svg, ">85</text>"));
    EXPECT_TRUE(Contains(svg, "font-family=\"Liberation Sans\" font-size=\"11\""));
    // Markup characters are escaped, and the Latin-1 byte e9 becomes the numeric reference 233, so
    // it does not depend on the encoding of the file.
    EXPECT_TRUE(Contains(svg, ">R&amp;D &lt;&#233;&gt;</text>"));
}

}  // namespace
}  // namespace flarecal
