/*
 * Builds the phase page window and the Tools entry that opens and feeds it. PhaseCommand gathers
 * the form's tables, options and fields into a PhaseRun and hands it to PhaseWindow::ShowRun,
 * which keeps the run and its layout as the state that drawing, readout, legend and printing work
 * from. The overlays are not kept: PageOverlays fetches them from the result views at each use, so
 * a change of overlays needs only Redraw. Until the first ShowRun the page is blank, and saving
 * and printing do nothing.
 */
#include "app/phasewindow.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include "app/exchangecommands.h"
#include "app/legendmover.h"
#include "app/frminput.h"
#include "app/preferences.h"
#include "app/resultpage.h"
#include "app/toolwindows.h"
#include "form/inputform.h"
#include "form/ui/logo.h"
#include "results/resultviews.h"
#include "results/windowfit.h"

namespace flarecal {
namespace {

const QString kSizeKey = QStringLiteral("phaseWindow/size");
const QString kTitle = QStringLiteral("Flarecal - Phase and Group Delay");

}  // namespace

PhaseWindow::PhaseWindow(const ResultViews &views, ExchangeCommands &images, QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_views(views), m_images(images), m_dialogs(this)
{
    setObjectName(QStringLiteral("frmPhase"));
    setWindowTitle(kTitle);
    setWindowIcon(QIcon(FlarecalLogo(64)));
    setFont(QtFont(SansFont()));
    // A window beside the main one: the program ends when the main window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Print reads this at each call, so a replacement set after construction takes effect.
    printEnvironment = ProgramPrintEnvironment();

    const ScreenMetrics metrics = parent != nullptr ? MetricsOf(*parent) : MetricsOf(nullptr);
    m_page = new ResultPage(QStringLiteral("picPhase"), kPhasePageWidth, kPhasePageHeight, metrics, this);
    m_page->AddReadout(QStringLiteral("lblPhaseReadout"));
    m_page->SetPainter([this](Canvas &canvas) { Draw(canvas); });
    m_page->pointerMoved = [this](double x, double y, double snap) { ShowReadout(x, y, snap); };
    m_page->pointerLeft = [this] { m_page->ShowReadout(std::nullopt, {}); };
    setCentralWidget(m_page);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuPhaseFile"));
    // The shortcuts work only while this window is the active one, so the same keys can serve
    // other windows. Close is built apart from these entries because it takes two shortcuts and
    // QWidget::close returns bool, which does not fit `run`.
    const auto entry = [this, file](const QString &caption, const char *name, const QKeySequence &shortcut,
                                    void (PhaseWindow::*run)()) {
        QAction *action = file->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    QAction *save = entry(QStringLiteral("Save &Image..."), "mnuPhaseSaveImage",
                          QKeySequence(QStringLiteral("Ctrl+Shift+I")), &PhaseWindow::SaveImage);
    QAction *print = entry(QStringLiteral("&Print..."), "mnuPhasePrint", QKeySequence(QStringLiteral("Ctrl+P")),
                           &PhaseWindow::Print);
    QAction *preview = entry(QStringLiteral("Print Pre&view..."), "mnuPhasePrintPreview", QKeySequence(),
                             &PhaseWindow::PrintPreview);
    file->addSeparator();
    QAction *close = file->addAction(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("mnuPhaseClose"));
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence::Close});
    connect(close, &QAction::triggered, this, &QWidget::close);
    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuPhaseView"));
    // m_legendPlace is the one copy of the legend's place: this menu, the mover below and
    // PageOverlays read it, and the first two write it.
    m_legendPosition = new LegendPositionMenu(
        *view, [this] { return m_legendPlace; },
        [this](const LegendPlace &place) {
            m_legendPlace = place;
            Redraw();
        });
    LegendHooks hooks;
    // Lays the legend out afresh with the overlays of the moment; nullopt means there is no legend
    // to take hold of, as before the first run.
    hooks.legend = [this](const Canvas &canvas) {
        const ChartOverlays overlays = PageOverlays();
        return m_run && m_layout ? LayoutPhaseLegend(canvas, *m_layout, *m_run, &overlays) : std::nullopt;
    };
    // The legend belongs to the first frame of the page; before a run there is no layout, hence
    // the empty area.
    hooks.area = [this] { return m_layout ? m_layout->frames[0].area : PlotArea{}; };
    hooks.place = [this] { return m_legendPlace; };
    hooks.setPlace = [this](const LegendPlace &place) { m_legendPlace = place; };
    hooks.moved = [this] { m_legendPosition->Mirror(!m_views.Overlays().Empty()); };
    // No member keeps the mover; it is handed this window as its parent instead.
    new LegendMover(*m_page, std::move(hooks), this);
    // Qt builds the page's context menu from the actions added to it, so a right click offers the
    // very QAction objects of the File menu.
    m_page->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_page->addActions({save, print, preview});

    // As large as the page at its own size, or as it was when last closed, within the screen.
    const QScreen *display =
        parent != nullptr && parent->screen() != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = display != nullptr ? display->availableSize() : QSize();
    const WindowFit fit =
        FitWindow({metrics.PixelsX(kPhasePageWidth), metrics.PixelsY(kPhasePageHeight)},
                  {0, menuBar()->sizeHint().height()}, {room.width(), room.height()});
    setMinimumSize(fit.minimum.width, fit.minimum.height);
    resize(fit.size.width, fit.size.height);
    // With nothing stored, toSize gives an invalid size and the fitted one above stands. A stored
    // size is cut to the screen first and raised to the minimum second, so the minimum wins where
    // the two conflict: 2000 x 1500 on a screen with 1920 x 1040 free becomes 1920 x 1040, if the
    // minimum is no larger.
    const QSize stored = Preferences::Value(kSizeKey).toSize();
    if (stored.isValid()) {
        resize(room.isValid() ? stored.boundedTo(room).expandedTo(minimumSize()) : stored);
    }
    if (display != nullptr) {
        // Beside the main window where there is room, always wholly on its screen.
        const QRect area = display->availableGeometry();
        QPoint at = parent != nullptr ? parent->window()->geometry().topRight() + QPoint(8, 0) : area.topLeft();
        // QRect::right() is the last pixel inside, hence the + 1: with an area from 0 to 1919 and
        // a width of 800 the largest x is 1120, so a wished 1508 becomes 1120. The inner max keeps
        // the upper bound from falling below the lower one, which std::clamp does not allow, when
        // the window is wider than the area.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
        move(at);
    }
}

void PhaseWindow::ShowRun(PhaseRun run)
{
    // The layout must be made before `run` is moved from. Run and layout change together, since
    // the readout looks up one through the other.
    m_layout = LayoutPhasePage(m_views.Geometry(), run);
    m_run = std::move(run);
    // A readout still on show would give values of the previous run's curves.
    m_page->ShowReadout(std::nullopt, {});
    Redraw();
}

void PhaseWindow::Redraw()
{
    m_legendPosition->Mirror(!m_views.Overlays().Empty());
    m_page->Invalidate();
}

// Before the first run the calculation text is empty.
ChartOverlays PhaseWindow::PageOverlays() const
{
    return {m_views.Overlays(), m_run ? m_run->calculation : std::string(), false, m_legendPlace};
}

// Serves both the screen and SaveImage, so a saved image shows the same page with the same
// overlays.
void PhaseWindow::Draw(Canvas &canvas) const
{
    if (!m_run) {
        canvas.Clear(palette::PageBackground);
        return;
    }
    const ChartOverlays overlays = PageOverlays();
    DrawPhasePage(canvas, m_views.Geometry(), *m_run, &overlays);
}

void PhaseWindow::ShowReadout(double x, double y, double snap)
{
    if (!m_run || !m_layout) {
        return;
    }
    const ChartOverlays overlays = PageOverlays();
    const std::optional<PhaseReadout> read = ReadPhasePage(*m_layout, *m_run, &overlays, x, y, snap);
    if (read) {
        m_page->ShowReadout(read->readout, read->area);
    } else {
        // No curve is near enough to read, so the last readout is cleared rather than left
        // standing.
        m_page->ShowReadout(std::nullopt, {});
    }
}

void PhaseWindow::SaveImage()
{
    if (m_run) {
        // The page's own dimensions are passed, not the window's, so resizing the window does not
        // alter the size asked for.
        m_images.SavePageImage("Phase and Group Delay", kPhasePageWidth, kPhasePageHeight,
                               [this](Canvas &canvas) { Draw(canvas); }, m_page);
    }
}

void PhaseWindow::Print()
{
    // Without a run the confirmation is not even asked.
    if (!m_run || m_dialogs.Message(PhasePrintConfirmation()) != Answer::Yes) {
        return;
    }
    const ChartOverlays overlays = PageOverlays();
    // The lambda holds `overlays` by reference, so it may be used only while this call lasts.
    RunPrintJob(this, m_dialogs, printEnvironment, kTitle, [&](PrintPages &pages) {
        DrawPhasePrintPage(pages.Page(), *m_run, &overlays, pages.PixelTwips());
    });
}

// Unlike Print, this asks for no confirmation and does not use printEnvironment.
void PhaseWindow::PrintPreview()
{
    if (!m_run) {
        return;
    }
    const ChartOverlays overlays = PageOverlays();
    PreviewPrintJob(this, m_dialogs, kTitle, [&](PrintPages &pages) {
        DrawPhasePrintPage(pages.Page(), *m_run, &overlays, pages.PixelTwips());
    });
}

void PhaseWindow::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window, as WA_DeleteOnClose is not set: PhaseCommand's pointer stays
    // good, and the legend's place survives until the next Open. The stored size is read again
    // only when a window is constructed.
    Preferences::SetValue(kSizeKey, size());
    QMainWindow::closeEvent(event);
}

PhaseCommand::PhaseCommand(FrmInput &window, InputForm &form, const ResultViews &views, ExchangeCommands &images,
                           QMenu &tools)
    : QObject(&window), m_window(window), m_form(form), m_views(views), m_images(images)
{
    tools.addSeparator()->setObjectName(QStringLiteral("mnuSeparatorPhase"));
    m_mnuToolsPhase = tools.addAction(QStringLiteral("Phase and &Group Delay"));
    m_mnuToolsPhase->setObjectName(QStringLiteral("mnuToolsPhase"));
    connect(m_mnuToolsPhase, &QAction::triggered, this, &PhaseCommand::Open);
    const auto update = [this] { m_mnuToolsPhase->setEnabled(Available()); };
    connect(&tools, &QMenu::aboutToShow, this, update);
    connect(&window, &QWidget::windowTitleChanged, this, update);
    // The window follows each new calculation once it has finished, and the overlays.
    connect(&window, &FrmInput::calculationFinished, this, [this, update] {
        update();
        // A hidden window is left with its old run, because Open hands it the latest one before
        // showing it.
        if (m_phase != nullptr && m_phase->isVisible()) {
            m_phase->ShowRun(LastRun());
        }
    });
    connect(&window, &FrmInput::overlaysChanged, this, [this] {
        if (m_phase != nullptr) {
            m_phase->Redraw();
        }
    });
    update();
}

// The menu entry of the SPL window stands for "there are results"; during a calculation the tables
// are not to be read, so a busy form counts as unavailable.
bool PhaseCommand::Available() const
{
    return !m_form.Busy() && m_form.Frame().WindowEntryVisible(WindowFrame::kSpl);
}

PhaseRun PhaseCommand::LastRun() const
{
    return PhaseRunOf(m_form.Tables(), m_form.Options(), m_form.Fields(),
                      m_views.ChartOverlaysOf(WindowFrame::kSpl).calculation);
}

void PhaseCommand::Open()
{
    // Open is public and can be called without the menu entry, so the enabled state alone does not
    // guard it.
    if (!Available()) {
        return;
    }
    if (m_phase == nullptr) {
        m_phase = new PhaseWindow(m_views, m_images, &m_window);
    }
    // The run is set before show, so the window never appears with a blank page.
    m_phase->ShowRun(LastRun());
    m_phase->show();
    m_phase->raise();
    m_phase->activateWindow();
}

}  // namespace flarecal
