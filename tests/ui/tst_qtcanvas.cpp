/*
 * Draws known shapes and text on page images and reads the pixels back, to pin down which ones
 * QtCanvas paints. Drawing positions are in twips; at 15 twips a pixel the expected pixels follow
 * by division. LogicalPixel and Painted reduce a page to its logical pixels, while the test for
 * fractional densities reads device pixels directly. Tests that draw keep the canvas in an inner
 * scope, so it is destroyed before the image is examined.
 */
#include <set>
#include <vector>
#include <utility>

#include <QtTest>

#include "window/ui/qtcanvas.h"

using namespace flarecal;

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The colour of logical pixel (x, y) of a page, or an invalid colour when its device pixels
// differ (a primitive that does not cover whole pixels).
QColor LogicalPixel(const QImage &page, int x, int y)
{
    // The cast drops fractions: a density of 1.5 would be read as 1. The helper is therefore meant
    // for whole densities only.
    const int ratio = static_cast<int>(page.devicePixelRatio());
    const QRgb first = page.pixel(x * ratio, y * ratio);
    for (int dx = 0; dx < ratio; ++dx) {
        for (int dy = 0; dy < ratio; ++dy) {
            if (page.pixel(x * ratio + dx, y * ratio + dy) != first) {
                return {};
            }
        }
    }
    return QColor(first);
}

// Every logical pixel that is not page background.
Pixels Painted(const QImage &page)
{
    Pixels painted;
    const int ratio = static_cast<int>(page.devicePixelRatio());
    for (int x = 0; x < page.width() / ratio; ++x) {
        for (int y = 0; y < page.height() / ratio; ++y) {
            // The invalid colour of a mixed pixel differs from the background as well, so a partly
            // covered pixel counts as painted.
            if (LogicalPixel(page, x, y) != ToQColor(palette::PageBackground)) {
                painted.insert({x, y});
            }
        }
    }
    return painted;
}

}  // namespace

class tst_QtCanvas : public QObject {
    Q_OBJECT
private slots:
    void pageImage_data();
    void pageImage();
    void primitivesCoverWholePixels();
    void finePagesDrawEvenBandsAndSmoothCurves_data();
    void finePagesDrawEvenBandsAndSmoothCurves();
    void textMetricsInTwips();
    void textStaysInItsBox();
};

void tst_QtCanvas::pageImage_data()
{
    QTest::addColumn<double>("twipsPerPixel");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("devicePixels");
    // 9600 x 7200 twips at 15 a pixel make 640 x 480. A density of 2 doubles both sides, and 12
    // twips a pixel give 800 x 600.
    QTest::newRow("96 dpi") << 15.0 << 1.0 << QSize(640, 480);
    QTest::newRow("96 dpi, double density") << 15.0 << 2.0 << QSize(1280, 960);
    QTest::newRow("120 dpi") << 12.0 << 1.0 << QSize(800, 600);
}

void tst_QtCanvas::pageImage()
{
    QFETCH(double, twipsPerPixel);
    QFETCH(double, ratio);
    QFETCH(QSize, devicePixels);
    QImage page = NewPageImage(9600, 7200, {twipsPerPixel, twipsPerPixel, ratio});
    QCOMPARE(page.size(), devicePixels);
    QCOMPARE(page.devicePixelRatio(), ratio);
    QCOMPARE(page.pixelColor(0, 0), QColor(255, 255, 224));
    // The opposite corner shows that the background fill reaches the last device pixel.
    QCOMPARE(page.pixelColor(devicePixels.width() - 1, devicePixels.height() - 1), QColor(255, 255, 224));
    QtCanvas canvas(page);
    // The canvas reports its size in twips, the same for all three rows whatever the number of
    // device pixels.
    QCOMPARE(canvas.Width(), 9600);
    QCOMPARE(canvas.Height(), 7200);
    QCOMPARE(canvas.TwipsPerPixelX(), twipsPerPixel);
}

void tst_QtCanvas::primitivesCoverWholePixels()
{
    QImage page = NewPageImage(900, 450, {15, 15, 1});  // 60 x 30 pixels
    {
        QtCanvas canvas(page);
        // A line leaves out its end point: 30 / 15 = 2 is painted, 150 / 15 = 10 is not.
        canvas.Line(30, 15, 150, 15, palette::Blue, LineStyle::Solid);  // pixels 2 to 9 of row 1
        // Starts at pixel (18, 3) and goes one left and one down at a time to (15, 6); the end
        // point (14, 7) stays unpainted.
        canvas.Line(270, 45, 210, 105, palette::LightRed, LineStyle::Solid);  // up-left diagonal
        canvas.Dot(300, 150, palette::Green);
        // Rectangles, unlike lines, include their far edges: 450 to 495 twips is pixels 30 to 33,
        // and 180 to 210 is 12 to 14.
        canvas.Rect(450, 180, 495, 210, palette::Black, true);
        canvas.Rect(600, 300, 660, 345, palette::DarkGrey, false);
    }
    Pixels expected;
    for (int x = 2; x <= 9; ++x) {
        expected.insert({x, 1});
        QCOMPARE(LogicalPixel(page, x, 1), ToQColor(palette::Blue));
    }
    for (int i = 0; i < 4; ++i) {
        expected.insert({18 - i, 3 + i});
        QCOMPARE(LogicalPixel(page, 18 - i, 3 + i), ToQColor(palette::LightRed));
    }
    expected.insert({20, 10});
    QCOMPARE(LogicalPixel(page, 20, 10), ToQColor(palette::Green));
    for (int x = 30; x <= 33; ++x) {
        for (int y = 12; y <= 14; ++y) {
            expected.insert({x, y});
        }
    }
    for (int x = 40; x <= 44; ++x) {
        for (int y = 20; y <= 23; ++y) {
            // Only the border is expected, because the second rectangle is not filled.
            if (x == 40 || x == 44 || y == 20 || y == 23) {
                expected.insert({x, y});
                QCOMPARE(LogicalPixel(page, x, y), ToQColor(palette::DarkGrey));
            }
        }
    }
    // Comparing the complete sets also catches stray pixels outside the shapes.
    QCOMPARE(Painted(page), expected);
}

void tst_QtCanvas::finePagesDrawEvenBandsAndSmoothCurves_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("pixelScale");
    QTest::addColumn<int>("band");  // device pixels of a row or column line
    // In these rows the band is density times page scale, rounded to a whole pixel: 1.25 gives 1,
    // 1.5 gives 2, and 1.5 x 1.6 = 2.4 gives 2.
    QTest::newRow("density 1.25") << 1.25 << 1.0 << 1;
    QTest::newRow("density 1.5") << 1.5 << 1.0 << 2;
    QTest::newRow("double density") << 2.0 << 1.0 << 2;
    QTest::newRow("page drawn 2.3 times as large") << 1.0 << 2.3 << 2;
    QTest::newRow("density 1.5, page 1.6 times as large") << 1.5 << 1.6 << 2;
}

void tst_QtCanvas::finePagesDrawEvenBandsAndSmoothCurves()
{
    QFETCH(double, ratio);
    QFETCH(double, pixelScale);
    QFETCH(int, band);
    QImage page = NewPageImage(3000, 4500, {15, 15, ratio});
    const QColor blue = ToQColor(palette::Blue);
    const QColor background = ToQColor(palette::PageBackground);
    {
        QtCanvas canvas(page, pixelScale);
        // Ten columns and ten rows at uneven distances, as a chart's grid falls on the pixels.
        for (int i = 0; i < 10; ++i) {
            // Steps of 97 and 83 twips are about 6.5 and 5.5 logical pixels, so the lines fall at
            // changing fractions of a pixel. Bands of uneven width would show up here.
            canvas.Line(300 + 97 * i, 100, 300 + 97 * i, 1000, palette::Blue, LineStyle::Solid);
            canvas.Line(100, 1200 + 83 * i, 1500, 1200 + 83 * i, palette::Blue, LineStyle::Solid);
        }
        const std::vector<Point> curve = {{200, 2500}, {1400, 3300}, {2600, 2700}};
        canvas.Curve(curve, palette::Blue);
    }
    // Every band across a row (columns) and down a column (rows) is `band` pixels of pure blue.
    const auto runs = [&](bool across, int at, int from, int to) {
        std::vector<int> lengths;
        int run = 0;
        for (int i = from; i < to; ++i) {
            const QColor colour = across ? page.pixelColor(i, at) : page.pixelColor(at, i);
            if (colour == blue) {
                ++run;
                continue;
            }
            if (colour != background) {
                // No real run has length -1, so a single blended pixel is enough to fail the
                // comparison.
                lengths.push_back(-1);  // a blurred edge
            }
            if (run > 0) {
                lengths.push_back(run);
            }
            run = 0;
        }
        // A run that reaches `to` would not be recorded, so a scan must end on background. The
        // last column is at 1173 twips and the last row at 1947, short of the ends 1500 and 2100.
        return lengths;
    };
    // The page scale does not enter: it widens the lines but leaves their positions alone. At
    // density 1.5, 550 twips is device pixel 55.
    const auto device = [ratio](double twips) { return static_cast<int>(twips / 15 * ratio); };
    // Row 550 crosses the columns only, as the rows begin at 1200. The scan below runs down at 800
    // from 1100, past the columns' end at 1000.
    QCOMPARE(runs(true, device(550), 0, device(1500)), std::vector<int>(10, band));
    QCOMPARE(runs(false, device(800), device(1100), device(2100)), std::vector<int>(10, band));

    // The curve is smooth: some of its pixels are blended with the background, and none lies
    // outside the band around its points.
    int blended = 0;
    for (int x = 0; x < page.width(); ++x) {
        // Starting at 2300 twips leaves out the grid, so whatever is not background from here on
        // belongs to the curve.
        for (int y = device(2300); y < page.height(); ++y) {
            const QColor colour = page.pixelColor(x, y);
            if (colour == background) {
                continue;
            }
            // The slack of four bands to the right and below leaves room for the width of the
            // stroke; on the left a single pixel is allowed.
            QVERIFY2(y <= device(3300) + 4 * band && x >= device(200) - 1 && x <= device(2600) + 4 * band,
                     qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            blended += colour != blue ? 1 : 0;
        }
    }
    QVERIFY(blended > 20);
}

void tst_QtCanvas::textMetricsInTwips()
{
    QImage standard = NewPageImage(1500, 1500, {15, 15, 1});
    QImage dense = NewPageImage(1500, 1500, {15, 15, 2});
    const QtCanvas canvas(standard);
    const QtCanvas denseCanvas(dense);
    // 9.75 points are 13 pixels at 96 dpi; 0.6 of that is 7.8 pixels, or 117 twips at 15 a pixel.
    const Font courier = CourierFont(9.75);
    const Font sans = SansFont();

    // The stand-in for Courier New has its character width: 0.6 em, 7.8 pixels at 9.75 points.
    QVERIFY(std::abs(canvas.TextWidth("0", courier) - 117) < 0.5);
    QCOMPARE(canvas.TextWidth("0000", courier), 2 * canvas.TextWidth("00", courier));
    const double sansWidth = canvas.TextWidth("Flarecal", sans);
    QVERIFY(sansWidth > 0);
    // A proportional font may be off by a fraction of a twip when the text is doubled, so this
    // allows a tolerance where the fixed-pitch check above is exact.
    QVERIFY(std::abs(canvas.TextWidth("FlarecalFlarecal", sans) - 2 * sansWidth) < 1);
    QVERIFY(canvas.TextWidth("W", sans) > canvas.TextWidth("i", sans));
    QVERIFY(canvas.TextHeight(sans) > 150 && canvas.TextHeight(sans) < 250);
    QVERIFY(canvas.TextHeight(courier) > canvas.TextHeight(sans));
    QCOMPARE(canvas.TextWidth("", sans), 0.0);

    // Twips do not depend on the density of the page.
    QCOMPARE(denseCanvas.TextWidth("Flarecal", sans), sansWidth);
    QCOMPARE(denseCanvas.TextHeight(courier), canvas.TextHeight(courier));
}

void tst_QtCanvas::textStaysInItsBox()
{
    QImage page = NewPageImage(3000, 1500, {15, 15, 1});
    double width = 0, height = 0;
    {
        QtCanvas canvas(page);
        canvas.Text(300, 300, "20 kHz", CourierFont(), palette::Black);
        // Measured with the same font on the same canvas as the drawing, since these figures are
        // the box the painted pixels must stay in.
        width = canvas.TextWidth("20 kHz", CourierFont());
        height = canvas.TextHeight(CourierFont());
    }
    const Pixels painted = Painted(page);
    QVERIFY(painted.size() > 20);
    // The page is 200 x 100 pixels, so 1000 lies beyond every pixel and the first one painted
    // replaces it.
    int left = 1000, top = 1000, right = 0, bottom = 0;
    for (const auto &[x, y] : painted) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    QVERIFY2(left >= 20 && top >= 20, "text starts at its top-left corner");
    // Glyphs need not touch the corner of their box, which is at 300 / 15 = 20 both ways. Up to 2
    // pixels are allowed at the left, and 6 above for the space over the digits.
    QVERIFY(left <= 22 && top <= 26);
    QVERIFY(right < 20 + width / 15 && bottom < 20 + height / 15);
}

QTEST_MAIN(tst_QtCanvas)
#include "tst_qtcanvas.moc"
