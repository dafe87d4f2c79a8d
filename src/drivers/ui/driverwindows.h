#pragma once
// The driver library's windows: the library list (frmDrivers), the form of one driver
// (frmDriver), the data sheet paste box (frmDataSheet) and the driver limits view
// (frmDriverLimits). They show the core's drivers and limits and do what the user asks through
// DriverLibrary; messages go through Dialogs.

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QDialog>

#include "drivers/driver.h"
#include "drivers/library.h"
#include "drivers/librarywriter.h"
#include "drivers/limits.h"
#include "drivers/multiple.h"
#include "drivers/ui/driverlistmodel.h"

class QComboBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTableWidget;

namespace flarecal {

class Dialogs;

/// One driver's maker, model, notes and parameters, each with its unit; a "Paste Data Sheet..."
/// button fills them from a pasted data sheet. OK hands the entries to `store`, which stores
/// them or returns why not (the window then stays open).
class DriverEditor : public QDialog {
    Q_OBJECT
public:
    using Store = std::function<std::string(const Driver &driver)>;
    DriverEditor(const QString &title, const Driver &driver, Dialogs &dialogs, Store store, QWidget *parent = nullptr);

    void Fill(const Driver &driver);

private:
    void Accept();
    void Paste();

    Dialogs &m_dialogs;
    Store m_store;
    std::int64_t m_id = 0;
    QLineEdit *m_maker = nullptr;
    QLineEdit *m_model = nullptr;
    QLineEdit *m_notes = nullptr;
    std::array<QLineEdit *, kParamCount> m_values{};
};

/// The driver of a data sheet pasted as text, or nothing when cancelled. A sheet that cannot be
/// read is reported and stays in the box.
std::optional<Driver> AskDataSheet(Dialogs &dialogs, QWidget *parent);

/// Tools > Driver Library: the drivers with a search by maker and model; Add, Edit, Delete,
/// Import, Paste Data Sheet, Export, and Use Driver when `use` is given (edit mode), which closes
/// the window once the driver is in the record.
///
/// The window reads the library through `library`; its changes are written by a LibraryWriter
/// on a thread of its own, so that the window goes on answering while the disk is slow. A line
/// under the list says what is being written (an import with its progress and Cancel); the list
/// shows the file again when a write is done, and a write that fails is told. Closing while a
/// write is waiting closes the window once it is done.
class DriverLibraryWindow : public QDialog {
    Q_OBJECT
public:
    /// Puts `count` drivers like `driver` into the record (one, or several as Dri&vers and
    /// &Wiring say); true when it did.
    using Use = std::function<bool(const Driver &driver, const DriverCount &count)>;
    DriverLibraryWindow(DriverLibrary &library, Dialogs &dialogs, Use use, QWidget *parent = nullptr);
    ~DriverLibraryWindow() override;

    /// Reads the library again, as after a change made outside the window.
    void Reload() { Refill(true); }
    /// Queues `change` for the library's writer (as Add, Edit, Delete and Import do).
    void Write(LibraryChange change);
    /// Whether a change is queued or being written.
    bool Writing() const { return !m_kinds.empty(); }

    void accept() override;
    void reject() override;

signals:
    /// A change was written or refused, and the window shows its outcome.
    void written();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Written(LibraryOutcome outcome);
    void BuildSearchRow(QVBoxLayout &layout);
    void BuildListAndDetails(QVBoxLayout &layout);
    void BuildWritingRow(QVBoxLayout &layout);
    void BuildButtonRow(QVBoxLayout &layout);
    void BuildDriverCount(QHBoxLayout &buttons);
    void StartWriter();
    void ShowWriting();
    void ShowProgress();
    /// Shows the drivers the search finds; `changed` reads the library again first.
    void Refill(bool changed = false);
    void ShowSelected();
    std::optional<Driver> Selected() const;
    /// The driver form over `start`; OK checks what it holds and queues it for the writer as
    /// Add or Update (`kind`).
    void OpenEditor(const QString &title, const Driver &start, LibraryChange::Kind kind);
    void AddDriver(const Driver &start);
    void EditSelected();
    void DeleteSelected();
    void Import();
    void PasteSheet();
    void Export();
    void UseSelected();
    void Report(const std::string &text);

    DriverLibrary &m_library;
    Dialogs &m_dialogs;
    Use m_use;
    DriverListModel *m_list = nullptr;
    DriverListSorter *m_sorted = nullptr;
    QLineEdit *m_search = nullptr;
    QTableView *m_table = nullptr;
    QPlainTextEdit *m_details = nullptr;
    std::int64_t m_detailsId = 0;  // the driver whose details are shown, 0 for none
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_useButton = nullptr;
    QSpinBox *m_driverCount = nullptr;
    QComboBox *m_wiring = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    std::deque<LibraryChange::Kind> m_kinds;  // of the changes posted whose outcome is not shown yet
    std::deque<std::string> m_doings;         // and what each is
    std::optional<int> m_closeWhenDone;  // the result to close with once the writes are done
    std::atomic<int> m_done{0};  // the running import's progress, from the writer's thread
    std::atomic<int> m_total{0};
    std::atomic<bool> m_writingDrivers{false};  // checked before written
    std::atomic<bool> m_progressPosted{false};
    std::unique_ptr<LibraryWriter> m_writer;  // last, so gone first: its thread ends before the rest
};

/// Tools > Driver Limits: the maximum SPL chart and table of the last run for Xmax and Pe, which
/// the user can change; Apply recomputes and remembers them for the driver.
class DriverLimitsWindow : public QDialog {
    Q_OBJECT
public:
    using Compute = std::function<LimitTable(const LimitValues &values)>;
    using Remember = std::function<std::string(const DriverLimits &limits)>;  ///< empty, or why not
    DriverLimitsWindow(const QString &driverText, const DriverLimits &start, Compute compute, Remember remember,
                       Dialogs &dialogs, QWidget *parent = nullptr);

private:
    void Apply();
    void Show(const LimitTable &table);
    void SaveTable();

    Compute m_compute;
    Remember m_remember;
    Dialogs &m_dialogs;
    LimitTable m_table;
    QLineEdit *m_xmax = nullptr;
    QLineEdit *m_pe = nullptr;
    QLabel *m_chart = nullptr;
    QLabel *m_summary = nullptr;
    QTableWidget *m_rows = nullptr;
};

}  // namespace flarecal
