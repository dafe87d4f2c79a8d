#pragma once
// picChild2 to picChild6, the result pages of frmInput: each shows its persistent page image as
// it was drawn. The schematic page holds the component label lblComponent, each chart page the
// sample marker linMarker.

#include <functional>
#include <optional>

#include <QImage>
#include <QWidget>

#include "results/chartgeometry.h"
#include "results/ui/qtsupport.h"

class QLabel;

namespace flarecal {

class ResultPage : public QWidget {
    Q_OBJECT
public:
    /// Page `window` (2 schematic diagram, 3 to 6 charts) for the screen of `metrics`, empty.
    ResultPage(int window, const ScreenMetrics &metrics, QWidget *parent = nullptr);

    /// The persistent image. Compare draws on it and then calls ImageChanged.
    QImage &Image() { return m_image; }
    void SetImage(QImage image);
    void ImageChanged() { update(); }

    /// lblComponent (page 2 only): its caption, at (left, top) twips.
    void ShowComponent(const QString &caption, double left, double top);
    /// linMarker (chart pages only): shown at `marker`, or hidden.
    void ShowMarker(const std::optional<MarkerLine> &marker);

    /// Called with the pointer's position in twips when it moves over the page.
    std::function<void(double x, double y)> pointerMoved;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    ScreenMetrics m_metrics;
    QImage m_image;
    QLabel *m_lblComponent = nullptr;
    QWidget *m_linMarker = nullptr;
};

}  // namespace flarecal
