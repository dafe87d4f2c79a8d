/*
 * Paints the logo with QPainter from constants on a small square grid, which one scale call fits
 * to the requested size. The horn outline comes from an exponential radius function; driver and
 * wavefronts are placed relative to the same axis, throat and mouth.
 */
#include "form/ui/logo.h"

#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace flarecal {
namespace {

// The drawing works on a 96 by 96 grid around the horn's axis.
constexpr double kGrid = 96;
constexpr double kAxis = 48;
constexpr double kThroatX = 30, kThroatRadius = 6;
constexpr double kMouthX = 76, kMouthRadius = 34;

// Radius at `x` on an exponential curve through both ends: 6 at x = 30, 34 at x = 76 and about
// 14.3 halfway, at 53.
double HornRadius(double x)
{
    const double m = std::log(kMouthRadius / kThroatRadius) / (kMouthX - kThroatX);
    return kThroatRadius * std::exp(m * (x - kThroatX));
}

}  // namespace

QPixmap FlarecalLogo(int size, qreal devicePixelRatio)
{
    // The pixmap is allocated in device pixels, so size 96 at ratio 1.5 gives 144. Setting the
    // ratio on it lets the painter go on in logical pixels.
    QPixmap logo(static_cast<int>(std::lround(size * devicePixelRatio)), static_cast<int>(std::lround(size * devicePixelRatio)));
    logo.setDevicePixelRatio(devicePixelRatio);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kGrid, size / kGrid);

    const QColor darkBlue(0, 0, 128);
    QPainterPath horn;
    horn.moveTo(kThroatX, kAxis - kThroatRadius);
    // The upper edge runs from throat to mouth and the lower edge back, so the path encloses the
    // horn. The whole-number steps land exactly on both ends.
    for (double x = kThroatX; x <= kMouthX; x += 1) {
        horn.lineTo(x, kAxis - HornRadius(x));
    }
    for (double x = kMouthX; x >= kThroatX; x -= 1) {
        horn.lineTo(x, kAxis + HornRadius(x));
    }
    horn.closeSubpath();
    QLinearGradient body(kThroatX, 0, kMouthX, 0);
    body.setColorAt(0, darkBlue);
    body.setColorAt(1, QColor(90, 140, 220));
    painter.setPen(QPen(darkBlue, 1.5));
    painter.setBrush(body);
    painter.drawPath(horn);

    // The driver: magnet, diaphragm and throat chamber.
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(QColor(90, 90, 90));
    painter.drawRoundedRect(QRectF(6, kAxis - 14, 12, 28), 2, 2);
    painter.setBrush(QColor(184, 115, 51));
    painter.drawRect(QRectF(18, kAxis - 17, 4, 34));
    painter.setBrush(QColor(192, 192, 192));
    painter.drawRect(QRectF(22, kAxis - 9, kThroatX - 22, 18));

    // Wavefronts leaving the mouth.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 128, 128), 2.5, Qt::SolidLine, Qt::RoundCap));
    for (const double radius : {8.0, 14.0}) {
        const QRectF circle(kMouthX - radius + 2, kAxis - radius * 2.2, radius * 2, radius * 4.4);
        // Qt counts arc angles in sixteenths of a degree from three o'clock, so this spans -40 to
        // +40 degrees, facing away from the mouth.
        painter.drawArc(circle, -40 * 16, 80 * 16);
    }
    return logo;
}

}  // namespace flarecal
