#pragma once
// frmInput, the main window: the menu bar over a stack of six pages, the input parameters page
// and the five result pages. The behaviour is the InputForm's and the ResultViews'; this window
// forwards every event to them, shows their state, and does what only a window can do for the
// form (FormHost): draw the result pages, repaint during a calculation, open the tool windows.

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include <QMainWindow>

#include "app/desktopcommands.h"
#include "app/inputpage.h"
#include "app/toolwindows.h"
#include "form/inputform.h"
#include "results/resultviews.h"
#include "window/ui/qtsupport.h"
#include "window/ui/qtdialogs.h"

class QAction;

namespace flarecal {

class DriverTools;
class FrmTitle;
class ResultMenus;
class ResultPage;

class FrmInput : public QMainWindow, public FormHost, private FormEvents, private Dialogs {
    Q_OBJECT
public:
    /// The window over the data folder `dataFolder`, for the primary screen. Nothing is read
    /// or written before Start.
    explicit FrmInput(std::filesystem::path dataFolder, QWidget *parent = nullptr);
    ~FrmInput() override;

    /// Loads the window (InputForm::Start) and shows its state. False when the program cannot
    /// start; the reason has been shown and the window must not be shown.
    bool Start();

    /// Before Start: the record file to open instead of the data folder's (`flarecal FILE`).
    void SetStartFile(std::filesystem::path file) { m_form.SetStartFile(std::move(file)); }
    /// File > Open, Save As, Recent Files, Import Records and Edit > Undo, Redo.
    DesktopCommands &Desktop() { return *m_desktop; }

    /// The title window, which serves as the About box once the program runs.
    void SetAboutBox(FrmTitle *about) { m_about = about; }
    /// The tool windows that live elsewhere in the program.
    void SetToolWindows(ToolWindows tools) { m_tools = std::move(tools); }

    // FormHost
    void DrawPage(int page, const ResultDrawing &drawing) override;
    void CalculationFinished() override { emit calculationFinished(); }
    void Refresh() override;
    void RunSweep(const std::function<void(const std::function<void(double)> &report)> &sweep,
                  const std::function<void(double)> &show) override;
    void OpenWizard() override;
    void ConvertParameter() override;
    void Sample(int window, const ResultDrawing &drawing) override;
    void Compare(const ResultDrawing &drawing) override;
    void Export() override;
    void Print() override;
    void Options() override;
    void Help() override;
    void About() override;

signals:
    /// Result page `page` (2 to 6) was drawn from the results; after a calculation all of them
    /// are, page 6 last.
    void pageDrawn(int page);
    /// A calculation ended with every page drawn.
    void calculationFinished();
    /// The overlays changed; the chart pages are drawn again.
    void overlaysChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // FormEvents: one event of a widget, then the form's state shown.
    void Forward(const std::function<void(InputForm &)> &event) override;
    // Dialogs: the window shows the form's state before every message box, so that the box
    // appears over what the form has done so far (the busy pointer off after a failed run).
    Answer Message(const MessageRequest &request) override;
    std::string Prompt(const std::string &title, const std::string &prompt) override;
    std::string ChooseOption(const OptionRequest &request) override;

    void BackInFront();
    void BuildMenus();
    // Sizes, the chart pages drawn again, the cursor readout.
    std::string CalculationLabel() const;
    void RedrawCharts();
    void ShowReadout(int window, const std::optional<ChartReadout> &readout);
    void RestoreWindowSize();
    void PlaceBoxClearOfMarker();
    void SaveWindowSize();
    void Mirror();
    void MirrorMenus();
    bool PreviewKey(QKeyEvent &event);
    /// The key is a menu command's in the shortcut table in force, whether the command can run now or not.
    bool IsMenuKey(const QKeyEvent &event) const;

    ScreenMetrics m_metrics;
    QtDialogs m_dialogs;
    InputForm m_form;
    ResultViews m_views;
    ToolWindows m_tools;
    FrmTitle *m_about = nullptr;
    DriverTools *m_drivers = nullptr;  // the driver library's menu entries and windows
    DesktopCommands *m_desktop = nullptr;

    InputPage *m_input = nullptr;
    std::array<ResultPage *, 7> m_pages{};  // 2 to 6
    int m_pageInFront = 0;

    ResultMenus *m_resultMenus = nullptr;
    QAction *m_mnuFileExit = nullptr;
    std::array<QAction *, static_cast<std::size_t>(WindowFrame::Tool::Count)> m_mnuTools{};
    std::array<QAction *, 7> m_mnuChild{};  // 1 to 6

    bool m_mirroring = false;  // and for good once the window is being destroyed
    bool m_waitCursor = false;
};

}  // namespace flarecal
