/*
 * Draws the program's pages through a QPainter, converting twips to pixels on the way. Setup runs
 * once from either constructor and fixes the scale, the line width and the mode that the drawing
 * methods then follow. In plain mode coordinates become logical pixels and shapes are filled as
 * whole pixels; in fine mode a world transform makes the painter count device pixels, and sloped
 * lines and curves are stroked with a pen instead. Text leaves that transform for its own drawing,
 * and the measuring methods return twips in both modes. NewPageImage makes images whose resolution
 * and pixel ratio Setup reads back.
 */
#include "window/ui/qtcanvas.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainterPath>


namespace flarecal {
namespace {

// Converts dots per inch to the dots per metre that QImage stores: 96 / 0.0254 rounds to 3780.
constexpr double kMetresPerInch = 0.0254;

}  // namespace

// The canvas owns this painter and ends it on destruction, so `device` must outlive the canvas.
QtCanvas::QtCanvas(QPaintDevice &device, double pixelScale)
    : m_ownPainter(std::make_unique<QPainter>(&device)), m_painter(m_ownPainter.get())
{
    Setup(pixelScale);
}

// The painter must already be active, because Setup asks it for its device. The render hints, and
// in fine mode the transform, stay set on the caller's painter.
QtCanvas::QtCanvas(QPainter &painter) : m_painter(&painter) { Setup(1); }

QtCanvas::~QtCanvas() = default;

void QtCanvas::Setup(double pixelScale)
{
    const QPaintDevice *device = m_painter->device();
    // A twip is 1/1440 inch, so 96 dpi gives 15 twips per logical pixel.
    m_twipsPerPixelX = 1440.0 / device->logicalDpiX();
    m_twipsPerPixelY = 1440.0 / device->logicalDpiY();
    m_ratio = device->devicePixelRatioF();
    // Written as a negation so that NaN falls back to 1 as well as zero and negative scales.
    if (!(pixelScale > 0)) {
        pixelScale = 1;
    }
    m_lineWidth = pixelScale * m_ratio;
    // Rounded to whole device pixels and never below 1: a line width of 1.25 gives a band of 1, a
    // width of 1.5 a band of 2.
    m_bandWidth = std::max(1, static_cast<int>(std::lround(m_lineWidth)));
    m_fine = m_lineWidth != 1;
    // Pixels are filled whole; smoothing would blur their edges. Text keeps its own smoothing,
    // and fine drawing smooths only what is sloped.
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    if (m_fine) {
        // Device pixels: the painter of a high-density page measures in logical pixels.
        m_painter->setWorldTransform(QTransform::fromScale(1 / m_ratio, 1 / m_ratio));
    }
}

// Divides by the twips of one device pixel: at 15 twips per logical pixel and a ratio of 1.5 that
// is 10, so 300 twips land on device pixel 30.
int QtCanvas::DeviceX(double twips) const { return ToPixel(twips, m_twipsPerPixelX / m_ratio); }

int QtCanvas::DeviceY(double twips) const { return ToPixel(twips, m_twipsPerPixelY / m_ratio); }

void QtCanvas::Fill(const std::vector<PixelRect> &blocks, const QColor &colour)
{
    for (const PixelRect &block : blocks) {
        m_painter->fillRect(QRect(block.x, block.y, block.width, block.height), colour);
    }
}

int QtCanvas::Width() const
{
    const QPaintDevice *device = m_painter->device();
    // An image reports its width in device pixels, so the ratio is taken out first: 1200 pixels at
    // 1.5 are 800 logical pixels, or 12000 twips at 15 each.
    return static_cast<int>(std::lround(device->width() / device->devicePixelRatioF() * m_twipsPerPixelX));
}

int QtCanvas::Height() const
{
    const QPaintDevice *device = m_painter->device();
    return static_cast<int>(std::lround(device->height() / device->devicePixelRatioF() * m_twipsPerPixelY));
}

void QtCanvas::Clear(Rgb background)
{
    const QPaintDevice *device = m_painter->device();
    // In fine mode the transform already cancels the ratio, so the device's full size is used as
    // it is; dividing again would leave part of the page unfilled.
    const double ratio = m_fine ? 1 : device->devicePixelRatioF();
    m_painter->fillRect(QRectF(0, 0, device->width() / ratio, device->height() / ratio), ToQColor(background));
}

void QtCanvas::Line(double x1, double y1, double x2, double y2, Rgb colour, LineStyle style)
{
    const QColor color = ToQColor(colour);
    if (!m_fine) {
        Fill(LinePixels(ToPixel(x1, m_twipsPerPixelX), ToPixel(y1, m_twipsPerPixelY), ToPixel(x2, m_twipsPerPixelX),
                        ToPixel(y2, m_twipsPerPixelY), style),
             color);
        return;
    }
    // Only exactly horizontal or vertical lines become bands; any difference in both coordinates
    // takes the antialiased path below.
    if (x1 == x2 || y1 == y2) {
        Fill(AxisLinePixels(DeviceX(x1), DeviceY(y1), DeviceX(x2), DeviceY(y2), m_bandWidth, m_lineWidth, style),
             color);
        return;
    }
    // A sloped line runs through the middle of the pixels it starts and ends on.
    QPen pen(color, m_lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    if (style != LineStyle::Solid) {
        // Qt measures dash patterns in pen widths, so the dashes grow with the line: at a width of
        // 2 the dots are 6 device pixels long with gaps of 6.
        pen.setDashPattern(style == LineStyle::Dot ? QList<qreal>{3, 3} : QList<qreal>{9, 6, 3, 6});
    }
    const double half = m_lineWidth / 2;
    // Saving and restoring keeps the smoothing from reaching later fills, which rely on hard
    // edges.
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setPen(pen);
    m_painter->drawLine(QPointF(x1 / m_twipsPerPixelX * m_ratio + half, y1 / m_twipsPerPixelY * m_ratio + half),
                        QPointF(x2 / m_twipsPerPixelX * m_ratio + half, y2 / m_twipsPerPixelY * m_ratio + half));
    m_painter->restore();
}

void QtCanvas::Curve(std::span<const Point> points, Rgb colour)
{
    if (!m_fine) {
        Canvas::Curve(points, colour);
        return;
    }
    // A single point or an empty span has no segment to stroke, and the check also protects the
    // access to points[0].
    if (points.size() < 2) {
        return;
    }
    const double half = m_lineWidth / 2;
    // One path for the whole curve lets the pen join the segments; separate lines with flat caps
    // would leave notches at the bends.
    QPainterPath path;
    path.moveTo(points[0].x / m_twipsPerPixelX * m_ratio + half, points[0].y / m_twipsPerPixelY * m_ratio + half);
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.lineTo(points[i].x / m_twipsPerPixelX * m_ratio + half, points[i].y / m_twipsPerPixelY * m_ratio + half);
    }
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setPen(QPen(ToQColor(colour), m_lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawPath(path);
    m_painter->restore();
}

void QtCanvas::Dot(double x, double y, Rgb colour)
{
    if (m_fine) {
        m_painter->fillRect(QRect(DeviceX(x), DeviceY(y), m_bandWidth, m_bandWidth), ToQColor(colour));
        return;
    }
    m_painter->fillRect(QRect(ToPixel(x, m_twipsPerPixelX), ToPixel(y, m_twipsPerPixelY), 1, 1), ToQColor(colour));
}

void QtCanvas::Rect(double x1, double y1, double x2, double y2, Rgb colour, bool filled)
{
    const QColor color = ToQColor(colour);
    if (m_fine) {
        Fill(RectPixels(DeviceX(x1), DeviceY(y1), DeviceX(x2), DeviceY(y2), filled, m_bandWidth), color);
        return;
    }
    Fill(RectPixels(ToPixel(x1, m_twipsPerPixelX), ToPixel(y1, m_twipsPerPixelY), ToPixel(x2, m_twipsPerPixelX),
                    ToPixel(y2, m_twipsPerPixelY), filled),
         color);
}

void QtCanvas::Text(double x, double y, std::string_view text, const Font &font, Rgb colour)
{
    const QFont qfont = QtFont(font);
    m_painter->setFont(qfont);
    m_painter->setPen(ToQColor(colour));
    // Measured against the device, so that the metrics match its resolution. The ascent is added
    // below because y is the top of the text while drawText expects the baseline.
    const QFontMetricsF metrics(qfont, m_painter->device());
    if (m_fine) {
        // Logical pixels for the font's size, the position on a device pixel.
        m_painter->save();
        // The font already has its size in logical pixels; under the fine transform it would
        // shrink by the ratio. Device pixel 30 at a ratio of 1.5 becomes logical position 20.
        m_painter->resetTransform();
        m_painter->drawText(QPointF(DeviceX(x) / m_ratio, DeviceY(y) / m_ratio + metrics.ascent()), ToQString(text));
        m_painter->restore();
        return;
    }
    const QPointF baseline(ToPixel(x, m_twipsPerPixelX), ToPixel(y, m_twipsPerPixelY) + metrics.ascent());
    m_painter->drawText(baseline, ToQString(text));
}

double QtCanvas::TextWidth(std::string_view text, const Font &font) const
{
    return QFontMetricsF(QtFont(font), m_painter->device()).horizontalAdvance(ToQString(text)) * m_twipsPerPixelX;
}

double QtCanvas::TextHeight(const Font &font) const
{
    return QFontMetricsF(QtFont(font), m_painter->device()).height() * m_twipsPerPixelY;
}

QImage NewPageImage(int widthTwips, int heightTwips, const ScreenMetrics &metrics)
{
    const double ratio = metrics.devicePixelRatio;
    // The image is allocated in device pixels: 800 logical pixels at a ratio of 1.25 need 1000.
    QImage page(static_cast<int>(std::lround(metrics.PixelsX(widthTwips) * ratio)),
                static_cast<int>(std::lround(metrics.PixelsY(heightTwips) * ratio)), QImage::Format_RGB32);
    page.setDevicePixelRatio(ratio);
    // The image's resolution carries the screen's twips per pixel to the canvas and the fonts.
    page.setDotsPerMeterX(static_cast<int>(std::lround(1440.0 / metrics.twipsPerPixelX / kMetresPerInch)));
    page.setDotsPerMeterY(static_cast<int>(std::lround(1440.0 / metrics.twipsPerPixelY / kMetresPerInch)));
    page.fill(ToQColor(palette::PageBackground));
    return page;
}

QImage NewPageImage(int widthTwips, int heightTwips) { return NewPageImage(widthTwips, heightTwips, MetricsOf(nullptr)); }

QColor ToQColor(Rgb colour) { return QColor(colour.r, colour.g, colour.b); }

}  // namespace flarecal
