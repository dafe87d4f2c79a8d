#pragma once
// Tools > Phase and Group Delay: a window of its own beside the main window that shows the
// phase and group delay page of the last calculation (results/phasechart), follows every new
// calculation and the overlays, reads the curves under the pointer, and saves, prints and
// previews its page as the result windows do.

#include <optional>

#include <QMainWindow>

#include "results/phasechart.h"
#include "results/ui/printjob.h"
#include "window/ui/qtsupport.h"
#include "window/ui/qtdialogs.h"

class QAction;
class QMenu;

namespace flarecal {

class ExchangeCommands;
class FrmInput;
class InputForm;
class ResultPage;
class LegendPositionMenu;
class ResultViews;

class PhaseWindow : public QMainWindow {
    Q_OBJECT
public:
    /// The window over the chart geometry and overlays of `views`, saving images through
    /// `images`, owned by `parent` (the main window), empty until ShowRun.
    PhaseWindow(const ResultViews &views, ExchangeCommands &images, QWidget *parent);

    /// Shows the page of `run`.
    void ShowRun(PhaseRun run);
    /// Draws the page again, with the overlays as they are now.
    void Redraw();
    const std::optional<PhaseRun> &Run() const { return m_run; }

    void SaveImage();
    void Print();
    void PrintPreview();

    /// Where Print sends its page; tests write it to a PDF file.
    PrintEnvironment printEnvironment;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Draw(Canvas &canvas) const;
    void ShowReadout(double x, double y, double snap);
    /// The overlays as the page draws them, with its legend's place.
    ChartOverlays PageOverlays() const;

    const ResultViews &m_views;
    ExchangeCommands &m_images;
    QtDialogs m_dialogs;
    ResultPage *m_page = nullptr;
    std::optional<PhaseRun> m_run;
    std::optional<PhaseLayout> m_layout;
    LegendPlace m_legendPlace;  // kept while the program runs, as the charts keep theirs
    LegendPositionMenu *m_legendPosition = nullptr;
};

/// The Tools menu's "Phase and Group Delay" of `window`: enabled while there are results to show;
/// it opens the window (or brings it to the front) on the last calculation, which it then
/// follows. Its actions are added at the end of `tools`.
class PhaseCommand : public QObject {
    Q_OBJECT
public:
    PhaseCommand(FrmInput &window, InputForm &form, const ResultViews &views, ExchangeCommands &images, QMenu &tools);

    void Open();

private:
    bool Available() const;
    PhaseRun LastRun() const;

    FrmInput &m_window;
    InputForm &m_form;
    const ResultViews &m_views;
    ExchangeCommands &m_images;
    QAction *m_mnuToolsPhase = nullptr;
    PhaseWindow *m_phase = nullptr;
};

}  // namespace flarecal
