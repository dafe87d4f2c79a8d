#pragma once
// The driver library in the desktop program: the Tools menu's Driver Library, Use Driver, Add
// Current Driver and Driver Limits, the library opened at start-up, and the Xmax the
// displacement chart draws.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>

#include "drivers/keptlibrary.h"

class QAction;
class QMenu;
class QWidget;

namespace flarecal {

class Dialogs;
class FieldSet;
class InputForm;

class DriverTools : public QObject {
    Q_OBJECT
public:
    /// Runs a form event the way the main window does: the event, then the window mirrors it.
    using Forward = std::function<void(const std::function<void(InputForm &)> &)>;

    /// `redraw` draws the displacement chart page again after Xmax changed.
    DriverTools(InputForm &form, Dialogs &dialogs, Forward forward, std::function<void()> redraw, QWidget *window);
    ~DriverTools() override;

    /// A separator and the four entries at the end of `tools`, enabled as they apply whenever the
    /// menu opens.
    void AddToMenu(QMenu *tools);

    /// Opens DRIVERS.DB of `dataFolder`, creating it when there is none. A file that cannot be
    /// used is reported now; every entry tries it again (a lock held at start-up goes away) and
    /// says why when it still cannot; records work as ever.
    void OpenLibrary(const std::filesystem::path &dataFolder);

    /// Xmax (mm) of the record's driver as the library knows it, for the displacement chart.
    /// A library that another program held locked is tried again (without waiting) by this look-up.
    std::optional<double> XmaxFor(const FieldSet &fields);

private:
    bool Available();
    void ShowLibrary(bool use);
    void AddCurrentDriver();
    void ShowLimits();
    void UpdateEntries();

    InputForm &m_form;
    Dialogs &m_dialogs;
    Forward m_forward;
    std::function<void()> m_redraw;
    QWidget *m_window;
    KeptLibrary m_kept;
    DriverLibrary *m_library = nullptr;  ///< m_kept's library as Available() last found it
    QAction *m_mnuLibrary = nullptr;
    QAction *m_mnuUse = nullptr;
    QAction *m_mnuAdd = nullptr;
    QAction *m_mnuLimits = nullptr;
};

}  // namespace flarecal
