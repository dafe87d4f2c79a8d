#pragma once
// The main window's commands for the result windows beyond the Tools menu: the Overlays menu of
// the chart windows (Overlay Record..., Overlay File..., each overlay shown or hidden, Legend
// Position, Remove All Overlays), the legend dragged with the mouse and its names in tooltips,
// and Tools > Print Preview... next to Print.

#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "results/overlays.h"
#include "tools/overlayrecord.h"

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace flarecal {

class Dialogs;
class InputForm;
class LegendPositionMenu;
class ResultViews;

/// Asks which live record to overlay: the list of `records`, `current` selected. Nothing when
/// cancelled.
std::optional<int> ChooseOverlayRecord(QWidget *parent, const std::vector<RecordListing> &records, int current);

/// Asks for the curve file to overlay, starting in `folder` (the home folder when it is empty or
/// gone). Empty when cancelled.
QString ChooseCurveFile(QWidget *parent, const QString &folder);

class ResultMenus : public QObject {
    Q_OBJECT
public:
    /// The commands of `window`'s menu bar, working on `form` and `views`; messages go to
    /// `dialogs`; `chartsChanged` draws the chart pages again after the overlays changed.
    ResultMenus(QMainWindow &window, InputForm &form, ResultViews &views, Dialogs &dialogs,
                std::function<void()> chartsChanged);

    /// Shows the state of the form and the overlays: the Overlays menu is enabled in the chart
    /// windows, Print Preview is there where Print is.
    void Mirror();

    /// Lays `overlay` over the charts (a measurement read from a file, for one), in the next free
    /// colour. False, and said so, when eight overlays are held already.
    bool AddOverlay(Overlay overlay);

    /// The record chooser of Overlay Record; tests replace it.
    std::function<std::optional<int>(QWidget *parent, const std::vector<RecordListing> &records, int current)>
        chooseRecord = ChooseOverlayRecord;
    /// The file chooser of Overlay File; tests replace it.
    std::function<QString(QWidget *parent, const QString &folder)> chooseCurveFile = ChooseCurveFile;

private:
    void OverlayRecord();
    /// Overlay File...: a curve file over the chart of its quantity (see FileOverlay); the
    /// folder is remembered.
    void OverlayFile();
    void RebuildEntries();
    void SetLegendPlace(const LegendPlace &place);

    QMainWindow &m_window;
    InputForm &m_form;
    ResultViews &m_views;
    Dialogs &m_dialogs;
    std::function<void()> m_chartsChanged;
    QMenu *m_mnuOverlays = nullptr;
    QAction *m_mnuOverlaysRecord = nullptr;
    QAction *m_mnuOverlaysFile = nullptr;
    QAction *m_entriesEnd = nullptr;  // the separator after the overlays' entries
    QAction *m_mnuOverlaysRemoveAll = nullptr;
    LegendPositionMenu *m_legendPosition = nullptr;
    std::vector<QAction *> m_entries;
    QAction *m_mnuToolsPrintPreview = nullptr;
};

}  // namespace flarecal
