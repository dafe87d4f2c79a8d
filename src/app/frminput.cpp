/*
 * Shows the main window and stands between Qt and the form that holds the program's state. User
 * events go through Forward, which runs them on the form and then calls Mirror to copy the form's
 * state back to title, pages, menus and cursor. In the other direction the form calls this window
 * to draw pages, ask questions and open tools. The flag m_mirroring keeps the window's own updates
 * from coming back as user events. Construction builds the pages, then the menus that refer to
 * them; Start then loads preferences and starts the form.
 */
#include "app/frminput.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>

#include "app/drivertools.h"
#include "app/exchangecommands.h"
#include "app/optimizecommand.h"
#include "app/tolerancecommand.h"
#include "app/phasewindow.h"
#include "app/preferences.h"
#include "app/resultmenus.h"
#include "app/resultpage.h"
#include "form/ui/frmtitle.h"
#include "form/ui/logo.h"
#include "records/datadir.h"
#include "io/fileio.h"
#include "results/resultpages.h"
#include "results/ui/exportdialog.h"
#include "window/ui/qtcanvas.h"
#include "tools/ui/optionsdialog.h"

namespace flarecal {
namespace {

using Tool = WindowFrame::Tool;

// Indexed by the value of Tool in BuildMenus, so names and separators must keep the order and
// number of that enumeration.
constexpr const char *kToolNames[] = {"mnuToolsWizard",   "mnuToolsConvert",  "mnuToolsSample",
                                      "mnuToolsCompare",  "mnuToolsExport",   "mnuToolsPrint",
                                      "mnuSeparatorBar1", "mnuToolsSchematic", "mnuSeparatorBar2",
                                      "mnuToolsOptions"};

// Rounds to whole twips and gives at least 1: 14.4 becomes 14, and 0.4 would round to 0 but
// becomes 1, so the result can be divided by.
int TwipsPerPixel(double twips) { return std::max(1, static_cast<int>(std::lround(twips))); }

// The keys the window sees before the focused control.
std::optional<Key> PreviewedKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Down:
        return Key::Down;
    case Qt::Key_PageUp:
        return Key::PageUp;
    case Qt::Key_PageDown:
        return Key::PageDown;
    case Qt::Key_Home:
        return Key::Home;
    case Qt::Key_End:
        return Key::End;
    case Qt::Key_F2:
        return Key::F2;
    case Qt::Key_Escape:
        return Key::Escape;
    default:
        // Other keys are not offered to the form's KeyDown and go on to the focused control,
        // unless they belong to a menu.
        return std::nullopt;
    }
}

// The stack of pages: every page fills it, whatever its size.
class PageStack : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Direct children are the pages; the controls inside them are left to their page. Pages
        // behind the front one are resized too, so one can be raised later without being fitted
        // first.
        for (QWidget *page : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            page->setGeometry(rect());
        }
    }
};

const QString kWindowSizeKey = QStringLiteral("mainWindow/size");
const QString kWindowMaximizedKey = QStringLiteral("mainWindow/maximized");

}  // namespace

// The form is built from m_metrics, so m_metrics must be declared before m_form in the class:
// members are initialised in order of declaration, whatever the order written here.
FrmInput::FrmInput(std::filesystem::path dataFolder, QWidget *parent)
    : QMainWindow(parent),
      m_metrics(MetricsOf(nullptr)),
      m_dialogs(this),
      m_form(std::move(dataFolder), *this, *this, TwipsPerPixel(m_metrics.twipsPerPixelX))
{
    setObjectName(QStringLiteral("frmInput"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("org.flarecal.Flarecal"), QIcon(FlarecalLogo(64))));
    m_tools = StandardToolWindows(*this);
    setFont(QtFont(SansFont()));

    auto *stack = new PageStack(this);
    stack->setObjectName(QStringLiteral("pageStack"));
    const QSize page(m_metrics.PixelsX(kPageWidth), m_metrics.PixelsY(kPageHeight));
    stack->setMinimumSize(page);
    stack->resize(page);
    setCentralWidget(stack);
    for (int window = WindowFrame::kSchematic; window <= WindowFrame::kDisplacement; ++window) {
        auto *result = new ResultPage(window, m_metrics, stack);
        result->setGeometry(QRect(QPoint(0, 0), page));
        // The page keeps this painter, so `window` is captured by value; a reference to the loop
        // variable would dangle.
        result->SetPainter([this, window](Canvas &canvas) { m_views.DrawShown(canvas, window); });
        m_pages[static_cast<std::size_t>(window)] = result;
        // The chart pages get a readout that follows the pointer and is cleared when it leaves.
        // The schematic gets its own handler below.
        if (window != WindowFrame::kSchematic) {
            result->pointerMoved = [this, window](double x, double y, double snap) {
                ShowReadout(window, m_views.Readout(window, x, y, snap));
            };
            result->pointerLeft = [this, window] { ShowReadout(window, std::nullopt); };
        }
    }
    // This goes to the views rather than the form, so it does not use Forward and needs the same
    // guard itself. Mirror then shows the component's caption.
    m_pages[WindowFrame::kSchematic]->pointerMoved = [this](double x, double y, double) {
        if (!m_mirroring) {
            m_views.MouseOverSchematic(x, y);
            Mirror();
        }
    };
    // Made after the result pages, so Qt stacks it on top of them and it is in front at first.
    m_input = new InputPage(*this, m_metrics, stack);
    m_input->setGeometry(QRect(QPoint(0, 0), page));

    // The chart geometry is measured once, on a page surface of this screen.
    QImage probe = NewPageImage(kPageWidth, kPageHeight, m_metrics);
    {
        const QtCanvas canvas(probe);
        m_views.Setup(TwipsPerPixel(m_metrics.twipsPerPixelX), TwipsPerPixel(m_metrics.twipsPerPixelY), canvas);
    }

    // Comes after the pages because ExchangeCommands finds them by name, and before the size below
    // because that includes the height of the menu bar.
    BuildMenus();
    // The pages are drawn at any size; the window opens at the size it had when it was closed.
    const QSize designed(page.width(), menuBar()->sizeHint().height() + page.height());
    setMinimumSize(designed);
    resize(designed);
    // Must follow setMinimumSize, since the restored size is raised to that minimum.
    RestoreWindowSize();
    // Installed on the application because keys are delivered to the focused control, not to this
    // window; eventFilter sorts out those that concern it.
    qApp->installEventFilter(this);
}

FrmInput::~FrmInput()
{
    qApp->removeEventFilter(this);
    // The pages go while the form they forward to is still there, and tell it nothing more.
    m_mirroring = true;
    // Left to the base class, the pages would be deleted after m_form, since members are destroyed
    // before bases. takeCentralWidget hands over ownership, so the delete here is the one that
    // frees them.
    delete takeCentralWidget();
}

bool FrmInput::Start()
{
    // Both preferences are handed over before the form starts, so that it starts with them in
    // force.
    m_form.SetSweepThreads(SweepThreadsPreference());
    m_form.SetHardLinkChoice(KeepHardLinksPreference() ? HardLinkChoice::Keep : HardLinkChoice::Break);
    const bool started = m_form.Start();
    // The library lies in the data folder, so it is opened once the form has started there. Mirror
    // runs either way, to show what the form has come to.
    if (started) {
        m_drivers->OpenLibrary(m_form.DataFolder());
    }
    Mirror();
    return started;
}

// ---- Menus ----------------------------------------------------------------------------------------

void FrmInput::BuildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    m_mnuFileExit = file->addAction(QStringLiteral("E&xit"));
    m_mnuFileExit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(m_mnuFileExit, &QAction::triggered, this, [this] {
        // FileExit merely answers whether to close. close() is called after Forward has returned
        // because it leads to closeEvent, which forwards an event of its own. If Forward ignores
        // the event, the answer stays false.
        bool close = false;
        Forward([&close](InputForm &form) { close = form.FileExit(); });
        if (close) {
            this->close();
        }
    });

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    for (int t = 0; t < static_cast<int>(Tool::Count); ++t) {
        const auto tool = static_cast<Tool>(t);
        // Separators are kept in m_mnuTools like the commands, so MirrorMenus can go through the
        // whole array by tool number and hide them too.
        QAction *action = tool == Tool::Separator1 || tool == Tool::Separator2
                              ? tools->addSeparator()
                              : tools->addAction(ToQString(WindowFrame::ToolCaption(tool)));
        action->setObjectName(QLatin1String(kToolNames[t]));
        action->setShortcut(QKeySequence(ToQString(WindowFrame::ToolShortcut(tool))));
        connect(action, &QAction::triggered, this,
                [this, tool] { Forward([tool](InputForm &form) { form.ToolCommand(tool); }); });
        m_mnuTools[static_cast<std::size_t>(t)] = action;
    }
    // The lambda reads m_drivers when it runs, not now: DriverTools is made a few lines further
    // down, and until then there is no Xmax to give.
    AddOptimizeCommand(
        *tools, *this, m_form, [this](const std::function<void(InputForm &)> &event) { Forward(event); },
        [this](const FieldSet &fields) { return m_drivers ? m_drivers->XmaxFor(fields) : std::nullopt; });
    AddToleranceCommand(
        *tools, *this, m_form, [this](const std::function<void(InputForm &)> &event) { Forward(event); }, m_views,
        [this] { RedrawCharts(); });
    // Xmax is drawn on the displacement chart, so a change redraws that page alone.
    m_drivers = new DriverTools(
        m_form, *this, [this](const std::function<void(InputForm &)> &event) { Forward(event); },
        [this] {
            m_form.RedrawPage(WindowFrame::kDisplacement);
        },
        this);
    m_drivers->AddToMenu(tools);
    // Takes its place directly after Export, which therefore has to be in m_mnuTools already.
    // PhaseCommand is given this object and so comes after it.
    auto *exchange =
        new ExchangeCommands(*this, m_form, m_views, *this, *tools, m_mnuTools[static_cast<std::size_t>(Tool::Export)]);
    new PhaseCommand(*this, m_form, m_views, *exchange, *tools);

    // File > Open, Save As, Recent Files, Import Records, the Edit menu and the shortcut table.
    m_desktop = new DesktopCommands(*this, *this, m_form);
    m_desktop->Build(menuBar(), file, m_mnuFileExit, tools->menuAction());
    // Applied after the loop above has filled m_mnuTools, because the chosen shortcut table also
    // covers the Tools entries.
    m_desktop->ApplyShortcuts(DesktopCommands::DesktopShortcutsChosen(), m_mnuTools);

    QMenu *windows = menuBar()->addMenu(QStringLiteral("&Window"));
    windows->setObjectName(QStringLiteral("mnuWindow"));
    for (int window = WindowFrame::kInput; window <= WindowFrame::kDisplacement; ++window) {
        QAction *action = windows->addAction(ToQString(WindowFrame::WindowEntryCaption(window)));
        action->setObjectName(QStringLiteral("mnuChild%1").arg(window));
        // A click makes Qt toggle the check mark by itself; the Mirror that ends Forward sets it
        // back to what the frame says.
        action->setCheckable(true);
        connect(action, &QAction::triggered, this,
                [this, window] { Forward([window](InputForm &form) { form.WindowMenu(window); }); });
        m_mnuChild[static_cast<std::size_t>(window)] = action;
    }

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *contents = help->addAction(QStringLiteral("Flarecal &Help"));
    contents->setObjectName(QStringLiteral("mnuHelpHelp"));
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    connect(contents, &QAction::triggered, this, [this] { Forward([](InputForm &form) { form.HelpCommand(); }); });
    help->addSeparator();
    QAction *about = help->addAction(QStringLiteral("&About Flarecal"));
    about->setObjectName(QStringLiteral("mnuHelpAbout"));
    connect(about, &QAction::triggered, this, [this] { Forward([](InputForm &form) { form.AboutCommand(); }); });

    m_resultMenus = new ResultMenus(*this, m_form, m_views, m_form.MessageDialogs(), [this] { RedrawCharts(); });
}

// Visibility, enabling and check marks are copied from the frame and not decided here, so a rule
// about when an entry applies belongs in WindowFrame.
void FrmInput::MirrorMenus()
{
    const WindowFrame &frame = m_form.Frame();
    for (int t = 0; t < static_cast<int>(Tool::Count); ++t) {
        QAction *action = m_mnuTools[static_cast<std::size_t>(t)];
        action->setVisible(frame.ToolVisible(static_cast<Tool>(t)));
        action->setEnabled(frame.ToolEnabled(static_cast<Tool>(t)));
    }
    for (int window = WindowFrame::kInput; window <= WindowFrame::kDisplacement; ++window) {
        QAction *action = m_mnuChild[static_cast<std::size_t>(window)];
        action->setVisible(frame.WindowEntryVisible(window));
        action->setChecked(frame.WindowEntryChecked(window));
    }
    // BuildMenus makes the result menus last, so they may still be missing when this runs.
    if (m_resultMenus != nullptr) {
        m_resultMenus->Mirror();
    }
}

// Hidden and disabled entries count as well, which eventFilter relies on. findChildren goes by
// parent, so it sees the actions the menus own; one that has another parent and was just inserted
// into a menu is not looked at.
bool FrmInput::IsMenuKey(const QKeyEvent &event) const
{
    const QKeySequence pressed(event.keyCombination());
    for (const QAction *action : menuBar()->findChildren<QAction *>()) {
        if (action->shortcuts().contains(pressed)) {
            return true;
        }
    }
    return false;
}

// ---- Events ---------------------------------------------------------------------------------------

void FrmInput::Forward(const std::function<void(InputForm &)> &event)
{
    if (m_mirroring) {
        return;  // the echo of the window's own setText or setFocus
    }
    // m_mirroring is not set while the event runs, so the form can open a box or ask for a refresh
    // halfway through, and the window is brought up to date for it. The Mirror afterwards shows
    // the final state.
    event(m_form);
    Mirror();
}

// Returning true stops the event here. Other kinds of event pass straight through, which matters
// because this sees the events of the whole application.
bool FrmInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    // Dialogs are windows of their own, so their keys are left alone.
    if (widget == nullptr || widget->window() != this) {
        return false;
    }
    // A key goes to the focused control first and then, unless taken, to its parents: the window
    // looks at it once, on its way to the focused control.
    QWidget *focused = QApplication::focusWidget();
    // Lets through just the first stop of the key: the focused control or, with no focus in this
    // window, the window itself. Without this a key passed up to parent widgets would reach the
    // form several times.
    if (widget != (focused != nullptr && focused->window() == this ? focused : this)) {
        return false;
    }
    auto &key = static_cast<QKeyEvent &>(*event);
    // A key does one thing in one table: a field would keep Ctrl+V (paste) and the like for
    // itself, but a menu command's key is the command's, and does nothing while the command
    // can't run (a hidden or disabled entry) rather than what the field would do with it.
    if (event->type() == QEvent::ShortcutOverride) {
        // Qt asks with this event whether the control wants the key for itself. Stopping it here
        // unaccepted means the control cannot claim it, and Qt goes on to match shortcuts.
        return IsMenuKey(key);
    }
    // The form is asked first. A menu key that still arrives as a key press was not taken by a
    // shortcut, and it is swallowed so that the field does not act on it.
    return PreviewKey(key) || IsMenuKey(key);
}

// Returns whether the form used the key; if not, the focused control gets it as usual. While the
// window is mirroring, Forward does nothing and the answer is false.
bool FrmInput::PreviewKey(QKeyEvent &event)
{
    const std::optional<Key> key = PreviewedKey(event.key());
    if (!key) {
        return false;
    }
    const Qt::KeyboardModifiers held = event.modifiers();
    const KeyModifiers modifiers{(held & Qt::ShiftModifier) != 0, (held & Qt::ControlModifier) != 0,
                                 (held & Qt::AltModifier) != 0};
    bool handled = false;
    Forward([&](InputForm &form) { handled = form.KeyDown(*key, modifiers); });
    return handled;
}

void FrmInput::closeEvent(QCloseEvent *event)
{
    bool close = false;
    Forward([&close](InputForm &form) {
        // Close is called only if QueryClose agrees, and both must say yes. If Forward ignores the
        // event, `close` stays false and the window remains open.
        close = form.QueryClose() && form.Close();
    });
    if (close) {
        // Saved here and not on a refused attempt, while the window still has its final size.
        SaveWindowSize();
        event->accept();
    } else {
        event->ignore();
    }
}

void FrmInput::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored; centring then would move a window the user has placed.
    if (!event->spontaneous()) {
        CentreOnScreen(*this);
    }
}

// ---- What the window shows -----------------------------------------------------------------------

void FrmInput::Mirror()
{
    // Setting text or focus below can set off signals that lead back here; the inner call returns
    // and the outer one finishes the work.
    if (m_mirroring) {
        return;
    }
    // The code below must reach the reset at the end: while this is set, Forward drops user
    // events.
    m_mirroring = true;
    const WindowFrame &frame = m_form.Frame();
    // The title comes as bytes in the encoding of file names, so it is decoded the way file names
    // are.
    setWindowTitle(QFile::decodeName(QByteArray::fromStdString(m_form.WindowTitle())));
    m_input->Mirror(m_form);
    const int front = frame.CurrentWindow();
    // Raising is done on a change of page alone, as Mirror runs after each forwarded event.
    if (front != m_pageInFront) {
        // Pages are raised, never hidden: the controls of page 1 keep the focus under a result page.
        QWidget *page = front == WindowFrame::kInput ? static_cast<QWidget *>(m_input)
                                                      : m_pages[static_cast<std::size_t>(front)];
        page->raise();
        if (m_pageInFront >= WindowFrame::kImpedance) {
            ShowReadout(m_pageInFront, std::nullopt);  // the pointer is over another page now
        }
        m_pageInFront = front;
    }
    m_pages[WindowFrame::kSchematic]->ShowComponent(ToQString(m_views.ComponentCaption()), m_views.ComponentLeft(),
                                                    m_views.ComponentTop());
    MirrorMenus();
    if (m_desktop != nullptr) {
        m_desktop->Mirror();
    }
    // Qt keeps override cursors on a stack, so a set and a restore must come in pairs. Acting on a
    // change alone keeps them balanced: two busy calls in a row push one cursor.
    if (m_form.Busy() != m_waitCursor) {
        m_waitCursor = m_form.Busy();
        if (m_waitCursor) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    }
    m_mirroring = false;
}

// ---- Dialogs --------------------------------------------------------------------------------------

Answer FrmInput::Message(const MessageRequest &request)
{
    // The form asks in the middle of an event, before Forward's own Mirror, so the window is
    // brought up to date first and shows what the question is about. Prompt and ChooseOption do
    // the same.
    Mirror();
    // Must come directly before the message, because the position is meant for the next box.
    PlaceBoxClearOfMarker();
    const Answer answer = m_dialogs.Message(request);
    BackInFront();
    return answer;
}

std::string FrmInput::Prompt(const std::string &title, const std::string &prompt)
{
    Mirror();
    std::string answer = m_dialogs.Prompt(title, prompt);
    BackInFront();
    return answer;
}

std::string FrmInput::ChooseOption(const OptionRequest &request)
{
    Mirror();
    std::string answer = m_dialogs.ChooseOption(request);
    BackInFront();
    return answer;
}

void FrmInput::PlaceBoxClearOfMarker()
{
    // The sample's answer box would stand over the marker it is about.
    const int shown = m_form.Frame().CurrentWindow();
    // Chart pages alone can carry a marker; for the input page and the schematic the box keeps its
    // usual place.
    const ResultPage *page = shown >= WindowFrame::kImpedance ? m_pages[static_cast<std::size_t>(shown)] : nullptr;
    const std::optional<int> marker = page != nullptr ? page->MarkerScreenX() : std::nullopt;
    if (!marker) {
        return;
    }
    const QRect window = frameGeometry();
    const QScreen *display = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    const QRect area = display != nullptr ? display->availableGeometry() : window;
    const int gap = m_metrics.PixelsX(240);
    // The box's size is not known yet, so a function is handed over that gets it later. It
    // captures by value because this method's variables are gone by then.
    m_dialogs.PlaceNextBox([=](QSize box) {
        const int usual = window.center().x() - box.width() / 2;
        // QRect::right() is the last pixel inside: an area from 0 that is 1920 wide gives 1919, so
        // 1 is added to get the edge itself.
        const int left = BoxLeftClearOf(*marker, box.width(), usual, area.left(), area.right() + 1, gap);
        // Centres the box on the window but keeps it in the screen area. With an area of 0 to
        // 1079, a box 200 high may start at 880 at most. One of 1200 would give -120, below the
        // lower limit, which std::clamp does not allow; the inner max makes it 0, so the top of
        // the box stays visible.
        const int top = std::clamp(window.center().y() - box.height() / 2, area.top(),
                                   std::max(area.top(), area.bottom() + 1 - box.height()));
        return QPoint(left, top);
    });
}

void FrmInput::BackInFront()
{
    // Not every window system gives the keyboard back to the window a modal dialog came from.
    if (isVisible()) {
        activateWindow();
    }
}

// ---- FormHost -------------------------------------------------------------------------------------

void FrmInput::DrawPage(int page, const ResultDrawing &drawing)
{
    // Xmax is looked up for each drawing, so the page reflects the record and library as they are
    // now. This uses m_drivers, so BuildMenus must have run.
    const RunView run{drawing.tables, m_form.Extremes(), m_form.Options(), m_form.Fields(), CalculationLabel(),
                      m_drivers->XmaxFor(m_form.Fields())};
    // `run` and `drawing` are captured by reference, so this function is for use during Render
    // alone and must not be kept, unlike the painter set in the constructor.
    m_pages[static_cast<std::size_t>(page)]->Render(
        [&](Canvas &canvas) { m_views.Draw(canvas, page, run, drawing.frame); });
    setWindowTitle(QFile::decodeName(QByteArray::fromStdString(m_form.WindowTitle())));  // it follows the drawing
    emit pageDrawn(page);
}

std::string FrmInput::CalculationLabel() const
{
    const std::string record = "Record " + std::to_string(m_form.DisplayIndex());
    const std::string &comment = m_form.Fields().Text(kCommentField);
    // Record 3 with the comment "Midrange" gives "Record 3 - Midrange"; an empty comment or one of
    // spaces gives plain "Record 3", without a dangling dash.
    return comment.find_first_not_of(' ') == std::string::npos ? record : record + " - " + comment;
}

void FrmInput::RedrawCharts()
{
    // Starts at the impedance chart: the schematic and the input page are not touched.
    for (int window = WindowFrame::kImpedance; window <= WindowFrame::kDisplacement; ++window) {
        m_pages[static_cast<std::size_t>(window)]->Invalidate();
    }
    // Tells listeners outside these pages that what is drawn over the charts has changed.
    emit overlaysChanged();
}

void FrmInput::ShowReadout(int window, const std::optional<ChartReadout> &readout)
{
    // at() throws for a number outside the array, where plain indexing would be undefined. An
    // empty readout clears the one shown.
    m_pages.at(static_cast<std::size_t>(window))->ShowReadout(readout, PlotArea::Screen(m_views.Geometry()));
}

void FrmInput::RestoreWindowSize()
{
    const QSize stored = Preferences::Value(kWindowSizeKey).toSize();
    // Nothing stored yet gives an invalid size, and the window keeps its designed one.
    if (stored.isValid()) {
        const QScreen *display = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
        const QSize room = display != nullptr ? display->availableSize() : stored;
        // The order matters: the size is first cut to the screen and then raised to the minimum,
        // so the minimum wins on a small screen. A stored 3000 by 1000 with 1920 by 1040 available
        // becomes 1920 by 1000.
        resize(stored.boundedTo(room).expandedTo(minimumSize()));
    }
    // Done after the resize, so that leaving the maximised state has the stored size to go back
    // to.
    if (Preferences::Value(kWindowMaximizedKey, false).toBool()) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void FrmInput::SaveWindowSize()
{
    const bool maximized = isMaximized();
    Preferences::SetValue(kWindowMaximizedKey, maximized);
    // A maximised window's size is that of the screen. Leaving the stored size alone keeps the
    // last normal one for when the window is no longer maximised.
    if (!maximized) {
        Preferences::SetValue(kWindowSizeKey, size());
    }
}

void FrmInput::Refresh()
{
    // Comes before the events are processed, so that the paints let through show the new state.
    Mirror();
    // Paints and timers go on; the user's clicks and keys wait until the form takes them again.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmInput::OpenWizard()
{
    // A tool whose function is empty is passed over; calling an empty std::function would throw.
    // Convert, print and help are checked likewise.
    if (m_tools.wizard) {
        m_tools.wizard(m_form, this);
        BackInFront();
    }
}

void FrmInput::ConvertParameter()
{
    if (m_tools.convert) {
        m_tools.convert(m_form, this);
        BackInFront();
    }
}

void FrmInput::Sample(int window, const ResultDrawing &drawing)
{
    // Passing this window as the dialogs sends the questions through Message, which keeps the box
    // clear of the marker. The callback puts that marker on the chart, and an empty value takes it
    // away.
    m_views.Sample(window, drawing.calculation, m_form.Fields(), *this,
                   [this](int chart, std::optional<MarkerLine> marker) {
                       m_pages.at(static_cast<std::size_t>(chart))->ShowMarker(marker);
                   });
}

void FrmInput::Compare(const ResultDrawing &drawing)
{
    // Goes to the SPL page whichever page is in front, and uses DrawOver where DrawPage uses
    // Render. The references captured are good for the length of this call.
    m_pages[WindowFrame::kSpl]->DrawOver(
        [&](Canvas &canvas) { m_views.Compare(canvas, drawing.tables, drawing.frame); });
}

void FrmInput::Export()
{
    const int window = m_form.Frame().CurrentWindow();
    // The folder for exports lies inside the data folder. The window in front is passed along
    // because it decides what is being exported.
    ExportWindow dialog(m_form.DataFolder() / kExportFolderName, window, *this, m_form.ExportContent(), this);
    dialog.exec();
    BackInFront();
}

void FrmInput::Print()
{
    if (m_tools.print) {
        m_tools.print(m_form, m_views, m_form.Frame().CurrentWindow(), this);
        BackInFront();
    }
}

void FrmInput::Options()
{
    try {
        OptionsDialog dialog(m_form.DataFolder() / kSettingsFileName, *this, this);
        // These three are kept in the program's preferences, not in the settings file whose path
        // the dialog is given, so they are put in and read back here.
        dialog.SetCalculationThreads(SweepThreadsPreference());
        dialog.SetDesktopShortcuts(DesktopCommands::DesktopShortcutsChosen());
        dialog.SetKeepHardLinks(KeepHardLinksPreference());
        if (dialog.exec() == QDialog::Accepted) {
            // On acceptance each of the three is both stored and applied: Start reads the stored
            // values at the next start, and the calls on the form and the menus make them count at
            // once. Cancelling changes none of them.
            Preferences::SetValue(kKeepHardLinksKey, dialog.KeepHardLinks());
            m_form.SetHardLinkChoice(dialog.KeepHardLinks() ? HardLinkChoice::Keep : HardLinkChoice::Break);
            Preferences::SetValue(kSweepThreadsKey, dialog.CalculationThreads());
            m_form.SetSweepThreads(dialog.CalculationThreads());
            DesktopCommands::ChooseDesktopShortcuts(dialog.DesktopShortcuts());
            m_desktop->ApplyShortcuts(dialog.DesktopShortcuts(), m_mnuTools);
        }
        BackInFront();
    } catch (const FileError &error) {
        // A failure with the settings file is reported and the program goes on.
        Dialogs::Error(error.what());
    }
}

void FrmInput::Help()
{
    if (m_tools.help) {
        // BackInFront is left out here, since it would make this window the active one again.
        m_tools.help(this);
    }
}

void FrmInput::About()
{
    // The title window is made elsewhere and may not have been handed over, in which case the
    // command does nothing.
    if (m_about != nullptr) {
        // The title window was made before this one; without a window manager to raise it, it
        // would come up underneath.
        m_about->raise();
        m_about->About();
        BackInFront();
    }
}

}  // namespace flarecal
