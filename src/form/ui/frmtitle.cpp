/*
 * Shows the title screen and later the About box as one dialog. A TitleWindow decides what
 * applies, and Mirror copies its state to the widgets after the timer or About has changed it. The
 * constructor starts the delay; DelayOver hides the dialog, and About runs it again as a modal
 * box. OK, Esc and closing all end in PressOk, which asks the state whether hiding is allowed.
 */
#include "form/ui/frmtitle.h"

#include <initializer_list>
#include <utility>

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "form/ui/logo.h"
#include "window/ui/qtsupport.h"

namespace flarecal {
namespace {

constexpr int kLogoSize = 1440;  // one inch

}  // namespace

FrmTitle::FrmTitle(std::function<void()> showMainWindow, int delayMs, QWidget *parent)
    : QDialog(parent),
      m_state(std::move(showMainWindow)),
      m_lblHeading(new QLabel(QStringLiteral("Flarecal"), this)),
      m_imgLogo(new QLabel(this)),
      m_lblText(new QLabel(this)),
      m_cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      m_tmrDelay(new QTimer(this))
{
    setObjectName(QStringLiteral("frmTitle"));
    setFont(QtFont(SansFont()));
    // Dark texts on the light grey of a dialog (and on white later), in any theme.
    setPalette(FixedPalette(QColor(240, 240, 240)));
    m_lblHeading->setObjectName(QStringLiteral("lblHeading"));
    m_lblHeading->setFont(QtFont({"Times New Roman", 26, true}));
    QPalette headingPalette = m_lblHeading->palette();
    headingPalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    m_lblHeading->setPalette(headingPalette);
    m_imgLogo->setObjectName(QStringLiteral("imgLogo"));
    m_lblText->setObjectName(QStringLiteral("lblText"));
    m_lblText->setTextFormat(Qt::PlainText);
    m_lblText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblText->setText(ToQString(IdentificationText()));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, &FrmTitle::PressOk);

    m_tmrDelay->setObjectName(QStringLiteral("tmrDelay"));
    m_tmrDelay->setSingleShot(true);
    m_tmrDelay->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire up to 5 % late
    m_tmrDelay->setInterval(delayMs);
    connect(m_tmrDelay, &QTimer::timeout, this, &FrmTitle::DelayOver);

    // Layout measures the labels and the button, so fonts and texts must be set before it. Mirror
    // then hides OK and sets caption and pointer before the dialog is first shown, and the timer
    // starts last.
    Layout();
    Mirror();
    m_tmrDelay->start();
}

// Measures in pixels, converts to twips for LayoutTitleWindow, and converts the rectangles back. A
// twip is 1/1440 inch, so at 96 pixels per inch the logo is 96 pixels wide.
void FrmTitle::Layout()
{
    const ScreenMetrics metrics = MetricsOf(*this);
    const int logoPixels = metrics.PixelsX(kLogoSize);
    m_imgLogo->setPixmap(FlarecalLogo(logoPixels, metrics.devicePixelRatio));
    TitleSizes sizes;
    sizes.logoSize = kLogoSize;
    sizes.headingWidth = metrics.TwipsX(m_lblHeading->sizeHint().width());
    sizes.headingHeight = metrics.TwipsY(m_lblHeading->sizeHint().height());
    sizes.textWidth = metrics.TwipsX(m_lblText->sizeHint().width());
    sizes.textHeight = metrics.TwipsY(m_lblText->sizeHint().height());
    const ButtonTwips button = ButtonSize(*m_cmdOK, metrics);
    sizes.buttonWidth = button.width;
    sizes.buttonHeight = button.height;
    const TitleLayout layout = LayoutTitleWindow(sizes);
    m_imgLogo->setGeometry(metrics.Pixels(layout.logo));
    m_lblHeading->setGeometry(metrics.Pixels(layout.heading));
    m_lblText->setGeometry(metrics.Pixels(layout.text));
    m_cmdOK->setGeometry(metrics.Pixels(layout.ok));
    setFixedSize(metrics.PixelsX(layout.width), metrics.PixelsY(layout.height));
}

void FrmTitle::Mirror()
{
    setWindowTitle(ToQString(m_state.Caption()));
    if (m_state.BusyPointer()) {
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
    }
    // There is no way back to grey, because the state never leaves white once it is set. The
    // labels need autoFillBackground to paint the new colour themselves.
    if (m_state.White()) {
        for (QWidget *widget : std::initializer_list<QWidget *>{this, m_lblHeading, m_lblText}) {
            QPalette white = widget->palette();
            white.setColor(QPalette::Window, Qt::white);
            widget->setPalette(white);
            widget->setAutoFillBackground(true);
        }
    }
    m_cmdOK->setVisible(m_state.OkVisible());
}

void FrmTitle::DelayOver()
{
    m_tmrDelay->stop();
    // The main window is shown from within this call, so it is up before the title screen is
    // hidden below.
    m_state.TimerFired();
    Mirror();
    hide();
}

void FrmTitle::About()
{
    m_state.ShowAbout();
    Mirror();
    m_cmdOK->setFocus();
    // Blocks in its own event loop until PressOk calls done().
    exec();
}

void FrmTitle::PressOk()
{
    if (m_state.Ok()) {
        done(QDialog::Accepted);
    }
}

// QDialog calls reject() on Esc. Sending it through PressOk makes Esc do nothing while the title
// screen is up; done() does not call reject(), so there is no loop.
void FrmTitle::reject() { PressOk(); }

void FrmTitle::closeEvent(QCloseEvent *event)
{
    // The title screen cannot be closed before its time is up; the About box closes like OK.
    if (m_state.OkVisible()) {
        QDialog::closeEvent(event);  // through reject(), as OK
    } else {
        event->ignore();
    }
}

void FrmTitle::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred at every showing, because the raise differs: 0 for the title screen, 285 twips for
    // the About box.
    CentreOnScreen(*this, m_state.CentringRaise());
}

}  // namespace flarecal
