/*
 * Shows a drawn page as a cached image that is rendered again only when it is out of date, and
 * lays light moving parts over it: marker, crosshair, readout and component label. Drawings and
 * callbacks work in page twips; Transform gives the fit of the page to the widget, ToWidget leads
 * from page to pixels and PagePoint back. Invalidate or a change of size makes the image due, and
 * the next use of Image renders it through m_painter. Mouse events are handed on through optional
 * callbacks, with m_dragging deciding whether they move a legend or a crosshair.
 */
#include "app/resultpage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "window/linepixels.h"
#include "results/resultpages.h"
#include "window/ui/qtcanvas.h"
#include "window/windowframe.h"

namespace flarecal {
namespace {

constexpr int kReadoutHeight = 330;  // twips at the default size: the input page's status panel

QString ReadoutText(const ChartReadout &readout)
{
    QStringList parts;
    for (const ReadoutValue &value : readout.values) {
        // A curve's colour, darkened where it is too light for text on white.
        QColor colour = ToQColor(value.colour);
        // Pure green has lightness 127 and is darkened: darker(140) divides its brightness by 1.4,
        // so 255 becomes about 182. Pure blue, also at 127, is treated the same, while a dark red
        // of 160 has lightness 80 and stays.
        if (colour.lightness() > 110) {
            colour = colour.darker(140);
        }
        // A value is never broken; the line wraps between values.
        parts << QStringLiteral("<span style=\"color:%1; white-space:nowrap\">%2</span>")
                     .arg(colour.name(), ToQString(value.text).toHtmlEscaped());
    }
    // The ordinary space after the two fixed ones is the place where the line may wrap.
    return parts.join(QStringLiteral("&nbsp;&nbsp; "));
}

}  // namespace

// Gives the schematic a component label and the other windows a marker and a readout. The members
// of the other kind stay null, which is why the methods that show or place them test for null
// first.
ResultPage::ResultPage(int window, const ScreenMetrics &metrics, QWidget *parent)
    : ResultPage(QStringLiteral("picChild%1").arg(window), kPageWidth, kPageHeight, metrics, parent)
{
    if (window == WindowFrame::kSchematic) {
        m_lblComponent = new QLabel(this);
        m_lblComponent->setObjectName(QStringLiteral("lblComponent"));
        m_lblComponent->setTextFormat(Qt::PlainText);
        m_lblComponent->setAttribute(Qt::WA_TransparentForMouseEvents);  // the pointer belongs to the diagram
        m_lblComponent->hide();
        return;
    }
    // The marker is a widget of its own, so moving it does not call for the page to be rendered
    // again.
    m_linMarker = new QWidget(this);
    m_linMarker->setObjectName(QStringLiteral("linMarker%1").arg(window));
    m_linMarker->setAutoFillBackground(true);
    QPalette colour = m_linMarker->palette();
    colour.setColor(QPalette::Window, ToQColor(palette::Green));
    m_linMarker->setPalette(colour);
    m_linMarker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_linMarker->hide();
    AddReadout(QStringLiteral("lblReadout%1").arg(window));
}

ResultPage::ResultPage(const QString &name, int pageWidth, int pageHeight, const ScreenMetrics &metrics,
                       QWidget *parent)
    : QWidget(parent),
      m_metrics(metrics),
      m_pageWidth(pageWidth),
      m_pageHeight(pageHeight),
      m_image(NewPageImage(pageWidth, pageHeight, metrics))
{
    setObjectName(name);
    setFont(QtFont(SansFont()));
    setPalette(FixedPalette(ToQColor(palette::PageBackground)));
    setAttribute(Qt::WA_OpaquePaintEvent);  // the image covers the whole page
    // Without tracking, moves arrive only while a button is held, and neither the crosshair nor
    // the hand over the legend would follow the pointer.
    setMouseTracking(true);
}

void ResultPage::AddReadout(const QString &name)
{
    m_lblReadout = new QLabel(this);
    m_lblReadout->setObjectName(name);
    m_lblReadout->setTextFormat(Qt::RichText);
    m_lblReadout->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_lblReadout->setAutoFillBackground(true);
    m_lblReadout->setPalette(FixedPalette(Qt::white));
    m_lblReadout->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lblReadout->setWordWrap(true);  // as many lines as the values need at the page's width
    m_lblReadout->hide();
}

// The ratio is read afresh each time because it changes when the window moves to a screen of
// another density.
ScreenMetrics ResultPage::Metrics() const
{
    ScreenMetrics metrics = m_metrics;
    metrics.devicePixelRatio = devicePixelRatioF();
    return metrics;
}

// The widget's size is turned into twips first, as the page size is given in twips too.
PageTransform ResultPage::Transform() const
{
    return FitPage(width() * m_metrics.twipsPerPixelX, height() * m_metrics.twipsPerPixelY, m_pageWidth, m_pageHeight,
                   m_metrics.twipsPerPixelX);
}

// Both coordinates end on whole pixels, so overlaid parts meet the lines of the image.
QPointF ResultPage::ToWidget(double x, double y) const
{
    const PageTransform t = Transform();
    return {static_cast<double>(ToPixel(t.SurfaceX(x), m_metrics.twipsPerPixelX)),
            static_cast<double>(ToPixel(t.SurfaceY(y), m_metrics.twipsPerPixelY))};
}

// At a ratio of 1.5 a width of 401 needs 601.5, rounded to 602 device pixels. The rounding must
// agree with that of NewPageImage, or the image would count as due at every call. Without a
// painter nothing is ever due and the image stays as last rendered.
bool ResultPage::Due() const
{
    if (!m_painter) {
        return false;
    }
    const double ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
    return m_dirty || m_image.size() != pixels || m_image.devicePixelRatio() != ratio;
}

QImage ResultPage::Picture(const std::function<void(Canvas &)> &draw) const
{
    const ScreenMetrics metrics = Metrics();
    const PageTransform transform = Transform();
    QImage image = NewPageImage(metrics.TwipsX(width()), metrics.TwipsY(height()), metrics);
    {
        QtCanvas canvas(image, transform.scale);
        if (transform.Identity()) {
            draw(canvas);
        } else {
            ScaledCanvas page(canvas, m_pageWidth, m_pageHeight, transform);
            draw(page);
        }
    }
    return image;
}

void ResultPage::Render(const std::function<void(Canvas &)> &draw)
{
    // Picture draws into a new image, so a drawing that throws leaves both m_image and m_dirty as
    // they were.
    m_image = Picture(draw);
    m_dirty = false;
    // When the rendering was started from paintEvent, this asks for one more paint, which finds
    // the image up to date and ends there.
    update();
}

void ResultPage::DrawOver(const std::function<void(Canvas &)> &draw)
{
    // A rendering that is due has to happen now; later it would replace the image and wipe out
    // what is drawn here. The addition lasts until the next rendering.
    Image();
    const PageTransform transform = Transform();
    {
        QtCanvas canvas(m_image, transform.scale);
        ScaledCanvas page(canvas, m_pageWidth, m_pageHeight, transform);
        draw(page);
    }
    update();
}

void ResultPage::Measure(const std::function<void(const Canvas &)> &measure)
{
    // A pixel with the image's density measures as the image does; the image itself is left
    // alone (a painter on it would count as a change of it).
    const QImage &image = Image();
    QImage probe(1, 1, image.format());
    probe.setDotsPerMeterX(image.dotsPerMeterX());
    probe.setDotsPerMeterY(image.dotsPerMeterY());
    probe.setDevicePixelRatio(image.devicePixelRatio());
    const PageTransform transform = Transform();
    QtCanvas canvas(probe, transform.scale);
    const ScaledCanvas page(canvas, m_pageWidth, m_pageHeight, transform);
    measure(page);
}

// The key changes with the image's content, so two equal keys mean an unchanged picture. A due
// rendering is done first.
qint64 ResultPage::ImageKey() { return Image().cacheKey(); }

// Only marks the image, so several calls before the next paint cost a single rendering.
void ResultPage::Invalidate()
{
    m_dirty = true;
    update();
}

QImage &ResultPage::Image()
{
    if (Due()) {
        // Image is called from paintEvent, and exceptions must not pass through Qt's event
        // handling. After a failure at a new size the size test still reports the image as due, so
        // the next call tries again.
        try {
            Render(m_painter);
        } catch (const std::exception &) {
            m_dirty = false;  // what drew once draws again; should it not, the last image stays
        }
    }
    return m_image;
}

void ResultPage::ShowComponent(const QString &caption, double left, double top)
{
    if (m_lblComponent == nullptr) {
        return;
    }
    // The label is laid out again only when its text or place differs, which keeps repeated calls
    // for the same component cheap. An empty caption hides it.
    if (m_lblComponent->text() != caption || left != m_componentLeft || top != m_componentTop) {
        m_componentLeft = left;
        m_componentTop = top;
        m_lblComponent->setText(caption);
        PlaceComponent();
    }
    m_lblComponent->setVisible(!caption.isEmpty());
}

void ResultPage::PlaceComponent()
{
    if (m_lblComponent == nullptr) {
        return;
    }
    // The font follows the page's scale, and adjustSize has to come after it because the label's
    // size depends on the font.
    Font font = SansFont();
    font.points *= Transform().scale;
    m_lblComponent->setFont(QtFont(font));
    m_lblComponent->adjustSize();
    m_lblComponent->move(ToWidget(m_componentLeft, m_componentTop).toPoint());
}

// The marker is kept in page coordinates so that resizeEvent can place it again.
void ResultPage::ShowMarker(const std::optional<MarkerLine> &marker)
{
    m_marker = marker;
    PlaceMarker();
}

std::optional<int> ResultPage::MarkerScreenX() const
{
    // isHidden tells whether the marker itself was hidden; isVisible would also be false whenever
    // the page is not on the screen.
    if (m_linMarker == nullptr || !m_marker || m_linMarker->isHidden()) {
        return std::nullopt;
    }
    return m_linMarker->mapToGlobal(QPoint(0, 0)).x();
}

void ResultPage::PlaceMarker()
{
    if (m_linMarker == nullptr) {
        return;
    }
    if (!m_marker) {
        m_linMarker->hide();
        return;
    }
    const QPointF top = ToWidget(m_marker->x, m_marker->top);
    const QPointF bottom = ToWidget(m_marker->x, m_marker->bottom);
    // A scale of 0.4 rounds to 0 and is raised to 1, so the line never vanishes; 1.6 gives 2
    // pixels.
    const int width = std::max(1, static_cast<int>(std::lround(Transform().scale)));
    m_linMarker->setGeometry(static_cast<int>(top.x()), static_cast<int>(top.y()), width,
                             static_cast<int>(bottom.y() - top.y()));
    m_linMarker->show();
    m_linMarker->raise();
}

// Label and crosshair appear and go together. A repaint on hiding is requested only if a crosshair
// was there to remove.
void ResultPage::ShowReadout(const std::optional<ChartReadout> &readout, const PlotArea &plot)
{
    if (m_lblReadout == nullptr) {
        return;
    }
    if (!readout) {
        if (m_crosshair) {
            m_crosshair.reset();
            update();
        }
        m_lblReadout->hide();
        return;
    }
    // Kept in page coordinates and converted in paintEvent, so the crosshair stays on its point
    // when the page is resized.
    m_crosshair = std::pair{QPointF(readout->x, readout->y), QRectF(plot.X0, plot.Y0, plot.W, plot.H)};
    Font font = SansFont();
    font.points *= Transform().scale;
    m_lblReadout->setFont(QtFont(font));
    m_lblReadout->setText(ReadoutText(*readout));
    // Font and text must be set by now, since the height is worked out from them.
    PlaceReadout();
    m_lblReadout->show();
    update();
}

void ResultPage::PlaceReadout()
{
    // At scale 1 and 15 twips to a pixel the 330 twips are 22 pixels. That is the least height;
    // wrapped text makes the label taller, and it grows upwards from the page's bottom edge.
    const int height = std::max(m_lblReadout->heightForWidth(width()),
                                m_metrics.PixelsY(kReadoutHeight * Transform().scale));
    m_lblReadout->setGeometry(0, this->height() - height, width(), height);
}

void ResultPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), Image());
    // Painted over the image, not into it, so following the pointer needs no rendering. The half
    // pixel puts the line in the middle of its pixel.
    if (m_crosshair) {
        const auto &[point, plot] = *m_crosshair;
        const QPointF at = ToWidget(point.x(), point.y());
        const QPointF topLeft = ToWidget(plot.left(), plot.top());
        const QPointF bottomRight = ToWidget(plot.right(), plot.bottom());
        painter.setPen(QPen(QColor(0, 0, 0, 140), 1, Qt::DashLine));
        painter.drawLine(QPointF(at.x() + 0.5, topLeft.y()), QPointF(at.x() + 0.5, bottomRight.y()));
        painter.drawLine(QPointF(topLeft.x(), at.y() + 0.5), QPointF(bottomRight.x(), at.y() + 0.5));
    }
}

// The reverse of ToWidget, used for pointer positions before they reach the callbacks.
QPointF ResultPage::PagePoint(QPointF widget) const
{
    const QPoint at = widget.toPoint();
    const PageTransform t = Transform();
    // The twips of the pixel's top-left corner: the pixel a drawing put at those twips.
    return {t.PageX(at.x() * m_metrics.twipsPerPixelX), t.PageY(at.y() * m_metrics.twipsPerPixelY)};
}

bool ResultPage::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && tipAt) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QPointF at = PagePoint(help->pos());
        const QString tip = m_dragging ? QString() : tipAt(at.x(), at.y());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void ResultPage::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || m_dragging || !dragStarts) {
        return;
    }
    const QPointF at = PagePoint(event->position());
    if (dragStarts(at.x(), at.y())) {
        m_dragging = true;
        QToolTip::hideText();
        setCursor(Qt::ClosedHandCursor);
        // The filter sits on the application, so Escape is seen whichever widget has the focus.
        // EndDrag must remove it again, so a drag may end only through there.
        qApp->installEventFilter(this);
        if (pointerLeft) {
            pointerLeft();  // no readout while the legend moves
        }
    }
}

// A running drag comes first and keeps the move to itself, then the hand over something draggable,
// and only then the crosshair.
void ResultPage::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    const QPointF at = PagePoint(event->position());
    if (m_dragging) {
        if (dragged) {
            dragged(at.x(), at.y());
        }
        return;
    }
    if (draggableAt && draggableAt(at.x(), at.y())) {
        // Over the legend the pointer is a hand that can move it, no crosshair.
        setCursor(Qt::OpenHandCursor);
        if (pointerLeft) {
            pointerLeft();
        }
        return;
    }
    // A page without draggableAt keeps a cursor that was set from elsewhere.
    if (draggableAt) {
        unsetCursor();
    }
    if (pointerMoved) {
        // The last argument is half a screen pixel in page twips: at scale 0.5 it covers twice as
        // much of the page as at scale 1.
        pointerMoved(at.x(), at.y(), m_metrics.twipsPerPixelX / 2 / Transform().scale);
    }
}

void ResultPage::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (m_dragging && event->button() == Qt::LeftButton) {
        const QPointF at = PagePoint(event->position());
        if (dragged) {
            // The place of the release is reported before the drag ends, as it may differ from
            // that of the last move.
            dragged(at.x(), at.y());
        }
        EndDrag(false);
    }
}

bool ResultPage::eventFilter(QObject *watched, QEvent *event)
{
    // Escape during a drag puts back what was dragged, wherever the keyboard focus is.
    if (m_dragging && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        EndDrag(true);
        // The key is consumed, so Escape does not also reach the focused widget.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The state is reset before dragEnded is called, so a callback that hides the page does not end
// the same drag a second time through hideEvent.
void ResultPage::EndDrag(bool cancelled)
{
    m_dragging = false;
    qApp->removeEventFilter(this);
    unsetCursor();
    if (dragEnded) {
        dragEnded(cancelled);
    }
}

void ResultPage::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (pointerLeft) {
        pointerLeft();
    }
}

void ResultPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_dragging) {
        EndDrag(true);  // another page took its place: the drag has nothing left to move
    }
}

void ResultPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_painter) {
        // The image waits for the next use, while the small parts below are moved at once. A
        // hidden readout is left out, as ShowReadout places it before showing it.
        m_dirty = true;
    }
    PlaceComponent();
    PlaceMarker();
    if (m_lblReadout != nullptr && m_lblReadout->isVisible()) {
        PlaceReadout();
    }
}

}  // namespace flarecal
