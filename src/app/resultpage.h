#pragma once
// picChild2 to picChild6, the result pages of frmInput, and the page of a result window of its
// own (the phase and group delay window): each shows its page image as it was drawn. The page is laid out for the default window; in a larger or smaller one it is drawn
// again at the window's size and density (not stretched), with the same proportions, centred.
// The schematic page holds the component label lblComponent; each chart page the sample marker
// linMarker, and the crosshair and status line of the cursor readout.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QImage>
#include <QWidget>

#include "window/canvas.h"
#include "results/chartgeometry.h"
#include "results/chartreadout.h"
#include "window/pagescale.h"
#include "window/ui/qtsupport.h"

class QLabel;

namespace flarecal {

class ResultPage : public QWidget {
    Q_OBJECT
public:
    /// Page `window` (2 schematic diagram, 3 to 6 charts) for the screen of `metrics`, empty.
    ResultPage(int window, const ScreenMetrics &metrics, QWidget *parent = nullptr);
    /// A page of `pageWidth` by `pageHeight` design twips named `name`, empty, without the
    /// marker and the component label; AddReadout gives it a readout.
    ResultPage(const QString &name, int pageWidth, int pageHeight, const ScreenMetrics &metrics,
               QWidget *parent = nullptr);
    /// The status line of the cursor readout, lblReadout for a chart page, called `name`.
    void AddReadout(const QString &name);

    /// How the page is drawn on a page of its design size (kPageWidth by kPageHeight twips for
    /// the result pages). The
    /// page draws itself again with it whenever its size or density changes, and after Invalidate.
    void SetPainter(std::function<void(Canvas &)> painter) { m_painter = std::move(painter); }
    /// Draws the page now with `draw` on a new image of the page's size. The image takes the old
    /// one's place when `draw` returns; an exception leaves the page as it was and goes on.
    void Render(const std::function<void(Canvas &)> &draw);
    /// What `draw` draws as the page would show it now: at the page's size and density.
    QImage Picture(const std::function<void(Canvas &)> &draw) const;
    /// Draws with `draw` over the image shown (Compare).
    void DrawOver(const std::function<void(Canvas &)> &draw);
    /// Draws the page again with its painter before it is next shown.
    void Invalidate();

    /// The image shown, drawn first when it is due.
    QImage &Image();
    /// Where the page's design twips fall on the widget (its twips).
    PageTransform Transform() const;

    /// lblComponent (page 2 only): its caption, at (left, top) page twips.
    void ShowComponent(const QString &caption, double left, double top);
    /// linMarker (chart pages only): shown at `marker` (page twips), or hidden.
    void ShowMarker(const std::optional<MarkerLine> &marker);
    /// The marker's column on the screen (global pixels) while it is shown.
    std::optional<int> MarkerScreenX() const;
    /// The cursor readout of a chart page over `plot` (page twips): the crosshair at the readout's
    /// point and its values in the status line lblReadout, or neither. The line wraps between
    /// values and grows upwards when they do not fit the page's width.
    void ShowReadout(const std::optional<ChartReadout> &readout, const PlotArea &plot);

    /// Called with the pointer's position in page twips when it moves over the page, and when it
    /// leaves it. `snap` is half a pixel of the screen, in page twips.
    std::function<void(double x, double y, double snap)> pointerMoved;
    std::function<void()> pointerLeft;

    /// Dragging what lies under the pointer (a chart's legend), in page twips: `draggableAt`
    /// says whether a left press at (x, y) would drag something (the pointer shows an open hand
    /// there), `dragStarts` is asked on the press and takes the drag by returning true,
    /// `dragged` follows the pointer until the button is released, and `dragEnded` ends it,
    /// `cancelled` when Escape was pressed during it.
    std::function<bool(double x, double y)> draggableAt;
    std::function<bool(double x, double y)> dragStarts;
    std::function<void(double x, double y)> dragged;
    std::function<void(bool cancelled)> dragEnded;
    /// The tooltip at (x, y) page twips; none when empty.
    std::function<QString(double x, double y)> tipAt;

    /// Calls `measure` with a canvas that measures texts as the page's image is drawn.
    void Measure(const std::function<void(const Canvas &)> &measure);
    /// Changes whenever the image shown is drawn again (drawn first when it is due).
    qint64 ImageKey();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointF PagePoint(QPointF widget) const;
    void EndDrag(bool cancelled);
    ScreenMetrics Metrics() const;
    bool Due() const;
    void PlaceComponent();
    void PlaceMarker();
    void PlaceReadout();
    QPointF ToWidget(double x, double y) const;

    ScreenMetrics m_metrics;
    int m_pageWidth;
    int m_pageHeight;
    QImage m_image;
    std::function<void(Canvas &)> m_painter;
    bool m_dirty = false;
    QLabel *m_lblComponent = nullptr;
    double m_componentLeft = 0, m_componentTop = 0;
    QWidget *m_linMarker = nullptr;
    std::optional<MarkerLine> m_marker;
    QLabel *m_lblReadout = nullptr;
    std::optional<std::pair<QPointF, QRectF>> m_crosshair;  // page twips: the point, the plot
    bool m_dragging = false;
};

}  // namespace flarecal
