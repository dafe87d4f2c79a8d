/*
 * Draws on a Qt paint device in twips and creates the page images to draw on. Setup derives the
 * twips per pixel from the device's logical resolution, and the drawing calls use these factors to
 * reach whole pixels. Lines and rectangles are filled as pixel blocks from LinePixels and
 * RectPixels instead of being stroked with a pen. NewPageImage stores the screen's resolution in
 * the image, so that a canvas opened on it arrives at matching factors.
 */
#include "results/ui/qtcanvas.h"

#include <cmath>

#include <QFontMetricsF>

#include "results/linepixels.h"

namespace flarecal {
namespace {

constexpr double kMetresPerInch = 0.0254;

}  // namespace

QtCanvas::QtCanvas(QPaintDevice &device) : m_ownPainter(std::make_unique<QPainter>(&device)), m_painter(m_ownPainter.get())
{
    Setup();
}

// Borrows a painter, which must already be active because Setup reads its device, and must outlive
// the canvas. m_ownPainter stays empty, so destroying the canvas does not end the painter.
QtCanvas::QtCanvas(QPainter &painter) : m_painter(&painter) { Setup(); }

QtCanvas::~QtCanvas() = default;

void QtCanvas::Setup()
{
    const QPaintDevice *device = m_painter->device();
    // An inch has 1440 twips: 96 dpi gives 15 twips per pixel, 300 dpi gives 4.8.
    m_twipsPerPixelX = 1440.0 / device->logicalDpiX();
    m_twipsPerPixelY = 1440.0 / device->logicalDpiY();
    // Pixels are filled whole; smoothing would blur their edges. Text keeps its own smoothing.
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
}

int QtCanvas::Width() const
{
    const QPaintDevice *device = m_painter->device();
    // The device reports physical pixels, while the factor applies to logical ones. At 96 dpi,
    // 1600 pixels with a ratio of 2 are 800 logical pixels, or 12000 twips.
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
    const double ratio = device->devicePixelRatioF();
    // The painter works in logical pixels, so the device's size is divided by the ratio here too.
    m_painter->fillRect(QRectF(0, 0, device->width() / ratio, device->height() / ratio), ToQColor(background));
}

void QtCanvas::Line(double x1, double y1, double x2, double y2, Rgb colour, LineStyle style)
{
    const QColor color = ToQColor(colour);
    for (const PixelRect &block : LinePixels(ToPixel(x1, m_twipsPerPixelX), ToPixel(y1, m_twipsPerPixelY),
                                             ToPixel(x2, m_twipsPerPixelX), ToPixel(y2, m_twipsPerPixelY), style)) {
        m_painter->fillRect(QRect(block.x, block.y, block.width, block.height), color);
    }
}

void QtCanvas::Dot(double x, double y, Rgb colour)
{
    m_painter->fillRect(QRect(ToPixel(x, m_twipsPerPixelX), ToPixel(y, m_twipsPerPixelY), 1, 1), ToQColor(colour));
}

void QtCanvas::Rect(double x1, double y1, double x2, double y2, Rgb colour, bool filled)
{
    const QColor color = ToQColor(colour);
    for (const PixelRect &block : RectPixels(ToPixel(x1, m_twipsPerPixelX), ToPixel(y1, m_twipsPerPixelY),
                                             ToPixel(x2, m_twipsPerPixelX), ToPixel(y2, m_twipsPerPixelY), filled)) {
        m_painter->fillRect(QRect(block.x, block.y, block.width, block.height), color);
    }
}

void QtCanvas::Text(double x, double y, std::string_view text, const Font &font, Rgb colour)
{
    const QFont qfont = QtFont(font);
    m_painter->setFont(qfont);
    m_painter->setPen(ToQColor(colour));
    // Measured for the painter's device, since the same font has a different pixel size on a
    // screen and on a printer.
    const QFontMetricsF metrics(qfont, m_painter->device());
    // `y` is the top of the text, but drawText expects the baseline: a top at pixel 40 with an
    // ascent of 12 puts the baseline at 52.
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
    // The image is allocated in physical pixels: 300 logical pixels at a ratio of 2 need 600.
    QImage page(static_cast<int>(std::lround(metrics.PixelsX(widthTwips) * ratio)),
                static_cast<int>(std::lround(metrics.PixelsY(heightTwips) * ratio)), QImage::Format_RGB32);
    page.setDevicePixelRatio(ratio);
    // The image's resolution carries the screen's twips per pixel to the canvas and the fonts.
    page.setDotsPerMeterX(static_cast<int>(std::lround(1440.0 / metrics.twipsPerPixelX / kMetresPerInch)));
    // Qt stores dots per metre as an integer: 15 twips per pixel is 96 dpi, and 96 / 0.0254 rounds
    // to 3780.
    page.setDotsPerMeterY(static_cast<int>(std::lround(1440.0 / metrics.twipsPerPixelY / kMetresPerInch)));
    // A new QImage has undefined contents, so it must be filled before anything is drawn on it.
    page.fill(ToQColor(palette::PageBackground));
    return page;
}

QImage NewPageImage(int widthTwips, int heightTwips) { return NewPageImage(widthTwips, heightTwips, MetricsOf(nullptr)); }

QColor ToQColor(Rgb colour) { return QColor(colour.r, colour.g, colour.b); }

}  // namespace flarecal
