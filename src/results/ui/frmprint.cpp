/*
 * Shows a line of text and a percentage bar while a long task keeps the thread busy. The
 * constructor measures the label in pixels, has the layout computed from that size in twips and
 * converts the result back to pixels. ShowNow then puts the window on the screen, and SetPercent
 * repaints the bar itself, because ordinary paint events wait for an event loop that the task does
 * not run.
 */
#include "results/ui/frmprint.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include "results/printlayout.h"
#include "window/ui/qtcanvas.h"
#include "window/ui/qtsupport.h"

namespace flarecal {

FrmPrint::FrmPrint(const std::string &text, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_lblText(new QLabel(ToQString(text), this)),
      m_pnlMessage(new QProgressBar(this))
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Printing"));
    setFont(QtFont(SansFont()));
    setPalette(FixedPalette(ToQColor(palette::LightGrey)));
    setAutoFillBackground(true);

    m_lblText->setObjectName(QStringLiteral("lblText"));
    m_lblText->adjustSize();
    m_pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
    m_pnlMessage->setRange(0, 100);
    m_pnlMessage->setValue(0);
    m_pnlMessage->setAlignment(Qt::AlignCenter);

    const ScreenMetrics metrics = MetricsOf(*this);
    // The label's size is an input here, so its font, text and adjustSize must be settled first.
    const PrintProgressLayout layout =
        LayoutPrintProgress(metrics.TwipsX(m_lblText->width()), metrics.TwipsY(m_lblText->height()));
    m_lblText->setGeometry(metrics.Pixels(layout.label));
    m_pnlMessage->setGeometry(metrics.Pixels(layout.panel));
    setFixedSize(metrics.PixelsX(layout.width), metrics.PixelsY(layout.height));
}

void FrmPrint::ShowNow()
{
    show();
    // The window manager maps the window and the first paint happens; typing and clicks wait.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void FrmPrint::SetPercent(double percent)
{
    // Rounds down after clamping: 99.9 shows 99, 100 appears only once it is reached, and -5 gives
    // 0.
    const int whole = static_cast<int>(std::floor(std::clamp(percent, 0.0, 100.0)));
    if (whole == m_pnlMessage->value()) {
        return;
    }
    m_pnlMessage->setValue(whole);
    m_pnlMessage->repaint();
}

void FrmPrint::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    CentreOnScreen(*this);
}

}  // namespace flarecal
