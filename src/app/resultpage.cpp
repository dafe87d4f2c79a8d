#include "app/resultpage.h"

#include <utility>

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "results/canvas.h"
#include "results/linepixels.h"
#include "results/resultpages.h"
#include "results/ui/qtcanvas.h"
#include "results/windowframe.h"

namespace flarecal {

ResultPage::ResultPage(int window, const ScreenMetrics &metrics, QWidget *parent)
    : QWidget(parent), m_metrics(metrics), m_image(NewPageImage(kPageWidth, kPageHeight, metrics))
{
    setObjectName(QStringLiteral("picChild%1").arg(window));
    setFont(QtFont(SansFont()));
    setAttribute(Qt::WA_OpaquePaintEvent);  // the image covers the whole page
    if (window == WindowFrame::kSchematic) {
        m_lblComponent = new QLabel(this);
        m_lblComponent->setObjectName(QStringLiteral("lblComponent"));
        m_lblComponent->setTextFormat(Qt::PlainText);
        m_lblComponent->setAttribute(Qt::WA_TransparentForMouseEvents);  // the pointer belongs to the diagram
        m_lblComponent->hide();
        setMouseTracking(true);
    } else {
        m_linMarker = new QWidget(this);
        m_linMarker->setObjectName(QStringLiteral("linMarker%1").arg(window));
        m_linMarker->setAutoFillBackground(true);
        QPalette colour = m_linMarker->palette();
        colour.setColor(QPalette::Window, ToQColor(palette::Green));
        m_linMarker->setPalette(colour);
        m_linMarker->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_linMarker->hide();
    }
}

void ResultPage::SetImage(QImage image)
{
    m_image = std::move(image);
    update();
}

void ResultPage::ShowComponent(const QString &caption, double left, double top)
{
    if (m_lblComponent == nullptr) {
        return;
    }
    const QPoint position(ToPixel(left, m_metrics.twipsPerPixelX), ToPixel(top, m_metrics.twipsPerPixelY));
    if (m_lblComponent->text() != caption || m_lblComponent->pos() != position) {
        m_lblComponent->setText(caption);
        m_lblComponent->adjustSize();
        m_lblComponent->move(position);
    }
    m_lblComponent->setVisible(!caption.isEmpty());
}

void ResultPage::ShowMarker(const std::optional<MarkerLine> &marker)
{
    if (m_linMarker == nullptr) {
        return;
    }
    if (!marker) {
        m_linMarker->hide();
        return;
    }
    const int x = ToPixel(marker->x, m_metrics.twipsPerPixelX);
    const int top = ToPixel(marker->top, m_metrics.twipsPerPixelY);
    const int bottom = ToPixel(marker->bottom, m_metrics.twipsPerPixelY);
    m_linMarker->setGeometry(x, top, 1, bottom - top);
    m_linMarker->show();
    m_linMarker->raise();
}

void ResultPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_image);
}

void ResultPage::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (pointerMoved) {
        const QPoint at = event->position().toPoint();
        // The twips of the pixel's top-left corner: the pixel a drawing put at those twips.
        pointerMoved(at.x() * m_metrics.twipsPerPixelX, at.y() * m_metrics.twipsPerPixelY);
    }
}

}  // namespace flarecal
