/*
 * Runs the help window: buttons and keys move the pager, and after a move the page is drawn into
 * an image that paint events only copy to the screen. Keys pressed on a button pass through the
 * event filter first, so paging works wherever the focus is. Printing asks for the extent, builds
 * all sheets and then hands a drawing callback to the print job. The owner at the end keeps at
 * most one window and starts afresh once the last one was closed.
 */
#include "help/ui/frmhelp.h"

#include <cmath>

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include "help/helplayout.h"
#include "help/helpprint.h"
#include "help/helpscreen.h"
#include "window/ui/qtcanvas.h"
#include "window/ui/qtsupport.h"
#include "window/optionchooser.h"
#include "window/ui/qtdialogs.h"

namespace flarecal {
namespace {

QPushButton *NewButton(const char *name, const char *caption, QWidget *parent)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

// Members are initialised in the order of their declaration: m_ownDialogs has to stay declared
// before m_dialogs, which reads it.
FrmHelp::FrmHelp(Dialogs *dialogs, PrintEnvironment environment, QWidget *parent)
    : QDialog(parent),
      m_ownDialogs(dialogs == nullptr ? std::make_unique<QtDialogs>(this) : nullptr),
      m_dialogs(dialogs == nullptr ? m_ownDialogs.get() : dialogs),
      m_environment(std::move(environment)),
      m_cmdPrevious(NewButton("cmdPrevious", "&Previous", this)),
      m_cmdNext(NewButton("cmdNext", "&Next", this)),
      m_cmdPrint(NewButton("cmdPrint", "P&rint", this)),
      m_cmdExit(NewButton("cmdExit", "E&xit", this))
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Flarecal Help"));
    setModal(false);
    // The font is set before the buttons are measured, because they inherit it and their size
    // decides the layout.
    setFont(QtFont(SansFont()));

    const ScreenMetrics metrics = MetricsOf(*this);
    const ButtonTwips button = ButtonSize(*m_cmdPrevious, metrics);
    const HelpWindowLayout layout = LayoutHelpWindow(button.width, button.height);
    // Same order as the rectangles in layout.buttons, which are matched by index.
    const std::array<QPushButton *, 4> buttons = {m_cmdPrevious, m_cmdNext, m_cmdPrint, m_cmdExit};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i]->setGeometry(metrics.Pixels(layout.buttons[i]));
        buttons[i]->installEventFilter(this);
    }
    setFixedSize(metrics.PixelsX(layout.width), metrics.PixelsY(layout.height));
    // The image must exist before the first ShowPage, which draws into it.
    m_page = NewPageImage(layout.width, layout.height, metrics);

    connect(m_cmdPrevious, &QPushButton::clicked, this, [this] {
        if (m_pager.Previous()) {
            ShowPage();
        }
    });
    connect(m_cmdNext, &QPushButton::clicked, this, [this] {
        if (m_pager.Next()) {
            ShowPage();
        }
    });
    connect(m_cmdPrint, &QPushButton::clicked, this, &FrmHelp::Print);
    connect(m_cmdExit, &QPushButton::clicked, this, &QWidget::close);
    ShowPage();
}

// Defined here, where QtDialogs is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
FrmHelp::~FrmHelp() = default;

void FrmHelp::ShowPage()
{
    {
        QtCanvas canvas(m_page);
        DrawHelpPage(canvas, m_pager.Page());
    }
    // Both buttons get their enabled state before the focus is set, since Qt gives no focus to a
    // disabled button.
    m_cmdPrevious->setEnabled(m_pager.PreviousEnabled());
    m_cmdNext->setEnabled(m_pager.NextEnabled());
    (m_pager.Focus() == HelpPager::Button::Next ? m_cmdNext : m_cmdPrevious)->setFocus(Qt::OtherFocusReason);
    update();
}

bool FrmHelp::WindowKey(const QKeyEvent &key)
{
    if (key.key() == Qt::Key_Escape) {
        m_cmdExit->click();
        return true;
    }
    // Left unset here: each case that goes on past the switch assigns it, and the default case
    // returns.
    HelpKey helpKey;
    switch (key.key()) {
    case Qt::Key_PageUp:
        helpKey = HelpKey::PageUp;
        break;
    case Qt::Key_PageDown:
        helpKey = HelpKey::PageDown;
        break;
    case Qt::Key_Home:
        helpKey = HelpKey::Home;
        break;
    case Qt::Key_End:
        helpKey = HelpKey::End;
        break;
    default:
        return false;
    }
    const Qt::KeyboardModifiers held = key.modifiers();
    if (m_pager.KeyDown(helpKey, {held.testFlag(Qt::ShiftModifier), held.testFlag(Qt::ControlModifier),
                                  held.testFlag(Qt::AltModifier)})) {
        ShowPage();
    }
    // A paging key counts as used even when the page stays the same, so it does not reach the
    // button or the dialog as well.
    return true;
}

bool FrmHelp::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees the keys before the focused button does.
    if (event->type() == QEvent::KeyPress && WindowKey(static_cast<const QKeyEvent &>(*event))) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmHelp::keyPressEvent(QKeyEvent *event)
{
    // Reached when the dialog itself has the focus, or when a button passed on a key it did not
    // use.
    if (!WindowKey(*event)) {
        QDialog::keyPressEvent(event);
    }
}

void FrmHelp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_page);
}

void FrmHelp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred at the first showing only, so a window the user has moved stays put when it is shown
    // again.
    if (!m_placed) {
        m_placed = true;
        CentreOnScreen(*this);
    }
}

void FrmHelp::Print()
{
    const int twipsPerPixel = static_cast<int>(std::lround(MetricsOf(*this).twipsPerPixelX));
    const std::optional<HelpPrintExtent> extent =
        HelpPrintExtentFromAnswer(m_dialogs->ChooseOption(PrintHelpQuestion(twipsPerPixel)));
    // Cancelling ends here, before a print job is started.
    if (!extent) {
        return;
    }
    const std::vector<HelpPrintSheet> sheets = HelpPrintSheets(*extent, m_pager.Page());
    RunPrintJob(this, *m_dialogs, m_environment, windowTitle(), [&sheets](PrintPages &pages) {
        // Rounded down, so that no line is cut at the foot: a height of 100 with lines of 15 gives
        // 6 lines.
        const int linesPerPage =
            static_cast<int>(std::floor(pages.Page().Height() / pages.Page().TextHeight(HelpPrintFont())));
        bool first = true;
        for (const HelpPrintSheet &sheet : sheets) {
            for (const HelpPrintSheet &page : HelpSheetPages(sheet, linesPerPage)) {
                // A new page is begun between two pages only, so no empty one comes out before the
                // first or after the last.
                if (!first) {
                    pages.NewPage();
                }
                first = false;
                DrawHelpSheet(pages.Page(), page);
            }
        }
    });
}

HelpWindowOwner::HelpWindowOwner(Dialogs *dialogs, PrintEnvironment environment)
    : m_dialogs(dialogs), m_environment(std::move(environment))
{
}

// The QPointer turns null when the window has deleted itself on closing, and deleting null does
// nothing.
HelpWindowOwner::~HelpWindowOwner() { delete m_window.data(); }

FrmHelp &HelpWindowOwner::Show()
{
    // A closed window can still exist for a moment, as Qt deletes it later from the event loop; it
    // is no longer visible then and is replaced below. A minimized window still counts as visible.
    if (m_window != nullptr && m_window->isVisible()) {
        if (m_window->isMinimized()) {
            m_window->showNormal();
        }
        m_window->raise();
        m_window->activateWindow();
        return *m_window;
    }
    delete m_window.data();
    // A window of its own, not one owned by the main window, so that either can be in front.
    m_window = new FrmHelp(m_dialogs, m_environment);
    // Closing deletes the window, so the next call builds a new one, back on page 1.
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->show();
    return *m_window;
}

}  // namespace flarecal
