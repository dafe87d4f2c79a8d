// Tools > Driver Library (frmDrivers): the list of drivers with their search, and what the user
// does to them there.

#include "drivers/ui/driverwindows.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "drivers/exchange.h"
#include "drivers/report.h"
#include "drivers/resolve.h"
#include "drivers/ui/utf8text.h"
#include "model/fieldtext.h"
#include "results/exportfolder.h"
#include "window/ui/qtsupport.h"
#include "window/dialogs.h"

namespace flarecal {

using utf8text::Utf8;

// The order matters: the rows create the widgets, the connections need them, the writer's
// callbacks and ShowWriting use the status row, and Refill(true) reads the library into the
// finished list. `library` and `dialogs` are held by reference and must outlive the window.
DriverLibraryWindow::DriverLibraryWindow(DriverLibrary &library, Dialogs &dialogs, Use use, QWidget *parent)
    : QDialog(parent), m_library(library), m_dialogs(dialogs), m_use(std::move(use))
{
    setObjectName(QStringLiteral("frmDrivers"));
    setWindowTitle(QStringLiteral("Driver Library"));
    auto *layout = new QVBoxLayout(this);
    if (m_library.ReadOnly()) {
        auto *notice = new QLabel(Utf8(m_library.ReadOnlyText()), this);
        notice->setObjectName(QStringLiteral("lblReadOnly"));
        notice->setWordWrap(true);
        notice->setStyleSheet(QStringLiteral("QLabel { background: #ffffe0; border: 1px solid #c0c0a0; padding: 4px; }"));
        layout->addWidget(notice);
    }
    BuildSearchRow(*layout);
    BuildListAndDetails(*layout);
    BuildWritingRow(*layout);
    BuildButtonRow(*layout);
    connect(m_search, &QLineEdit::textChanged, this, [this] { Refill(); });
    // The selection model belongs to the model set on the table, so this has to come after
    // BuildListAndDetails; setting another model later would lose the connection.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DriverLibraryWindow::ShowSelected);
    // A double click does the window's main job: it uses the driver when the window was opened
    // with a `use` callback, and otherwise edits it, unless the library can only be read.
    connect(m_table, &QTableView::doubleClicked, this, [this] {
        if (m_use) {
            UseSelected();
        } else if (!m_library.ReadOnly()) {
            EditSelected();
        }
    });
    StartWriter();
    ShowWriting();
    Refill(true);
}

void DriverLibraryWindow::BuildSearchRow(QVBoxLayout &layout)
{
    auto *searchRow = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("&Search maker or model:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_search->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_search);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search);
    layout.addLayout(searchRow);

}

void DriverLibraryWindow::BuildListAndDetails(QVBoxLayout &layout)
{
    auto *middle = new QHBoxLayout;
    m_list = new DriverListModel(this);
    // The table shows m_sorted, which filters and sorts m_list. A row number of the table is
    // therefore not one of m_list, and has to go through mapToSource or mapFromSource: row 0 in
    // view may be row 7 of the list.
    m_sorted = new DriverListSorter(m_list, this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tblDrivers"));
    m_table->setModel(m_sorted);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // Sized to the rows in view and a few more, never by reading every row of a long list.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setResizeContentsPrecision(64);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The library's order (maker, model) until a heading is clicked.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the current indicator, so the indicator has to be at -1
    // before this line.
    m_table->setSortingEnabled(true);
    m_table->setMinimumSize(640, 320);
    middle->addWidget(m_table, 3);
    m_details = new QPlainTextEdit(this);
    m_details->setObjectName(QStringLiteral("txtDetails"));
    m_details->setReadOnly(true);
    m_details->setFont(QtFont(CourierFont(8.25)));
    m_details->setMinimumWidth(300);
    middle->addWidget(m_details, 2);
    layout.addLayout(middle);

}

// What is being written, while it is: an import with its progress and a way to stop it.
void DriverLibraryWindow::BuildWritingRow(QVBoxLayout &layout)
{
    auto *writing = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblWriting"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("barImport"));
    // Room for the text with two seven-digit counts and half as much again. The multiplication
    // comes before the division, so the half is not lost to integer arithmetic.
    m_progress->setMinimumWidth(m_progress->fontMetrics().horizontalAdvance(Utf8(ImportProgressText(9999999, 9999999, false))) * 3 / 2);
    m_cancel = new QPushButton(QStringLiteral("&Cancel Import"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancelImport"));
    m_cancel->setAutoDefault(false);
    // m_writer is looked up at the click and not now: StartWriter creates it only after the rows
    // are built.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_writer->CancelImports(); });
    writing->addWidget(m_status, 1);
    writing->addWidget(m_progress);
    writing->addWidget(m_cancel);
    layout.addLayout(writing);

}

void DriverLibraryWindow::BuildButtonRow(QVBoxLayout &layout)
{
    auto *buttons = new QHBoxLayout;
    const auto button = [&](const QString &caption, const char *name, void (DriverLibraryWindow::*slot)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default, and Enter in the search box would click one
        // of them. Only Use Driver may take that role, further down.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    // Made by hand because the helper takes only member functions without arguments, and AddDriver
    // wants the driver to start from.
    auto *add = new QPushButton(QStringLiteral("&Add..."), this);
    add->setObjectName(QStringLiteral("cmdAdd"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { AddDriver(Driver{}); });
    buttons->addWidget(add);
    m_edit = button(QStringLiteral("&Edit..."), "cmdEdit", &DriverLibraryWindow::EditSelected);
    m_delete = button(QStringLiteral("&Delete"), "cmdDelete", &DriverLibraryWindow::DeleteSelected);
    QPushButton *import = button(QStringLiteral("&Import..."), "cmdImport", &DriverLibraryWindow::Import);
    QPushButton *paste = button(QStringLiteral("&Paste Data Sheet..."), "cmdPaste", &DriverLibraryWindow::PasteSheet);
    // A library that can only be read is listed, shown, exported and used, never changed.
    for (QPushButton *change : {add, import, paste}) {
        // Edit and Delete are missing from this loop because they depend on the selection as well;
        // ShowSelected sets them.
        change->setEnabled(!m_library.ReadOnly());
    }
    button(QStringLiteral("E&xport..."), "cmdExport", &DriverLibraryWindow::Export);
    buttons->addStretch();
    BuildDriverCount(*buttons);
    m_useButton = button(QStringLiteral("&Use Driver"), "cmdUse", &DriverLibraryWindow::UseSelected);
    // Without a `use` callback the button exists but is hidden, so ShowSelected can set its state
    // without asking first.
    m_useButton->setVisible(static_cast<bool>(m_use));
    m_useButton->setDefault(static_cast<bool>(m_use));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &DriverLibraryWindow::reject);
    buttons->addWidget(close);
    layout.addLayout(buttons);

}

void DriverLibraryWindow::BuildDriverCount(QHBoxLayout &buttons)
{
    // Several drivers like the one chosen, typed in as the one driver they make.
    auto *countLabel = new QLabel(QStringLiteral("Dri&vers:"), this);
    // Count and wiring are created even when there is no use for them and are then hidden, since
    // ShowSelected reads the wiring in either case.
    m_driverCount = new QSpinBox(this);
    m_driverCount->setObjectName(QStringLiteral("spnDrivers"));
    m_driverCount->setRange(1, kMaxDrivers);
    countLabel->setBuddy(m_driverCount);
    auto *wiringLabel = new QLabel(QStringLiteral("&Wiring:"), this);
    m_wiring = new QComboBox(this);
    m_wiring->setObjectName(QStringLiteral("cboWiring"));
    // The position in the box is cast to Wiring elsewhere, so kWiringNames must keep the order of
    // that enumeration.
    for (const char *name : kWiringNames) {
        m_wiring->addItem(QString::fromLatin1(name));
    }
    wiringLabel->setBuddy(m_wiring);
    m_wiring->setEnabled(false);
    // Wiring means something only from two drivers on. Going back to one disables the box but
    // keeps its choice for the next time the count rises.
    connect(m_driverCount, &QSpinBox::valueChanged, m_wiring, [this](int n) {
        m_wiring->setEnabled(n > 1);
        ShowSelected();
    });
    // Connected after the names are added: the first addItem changes the current index from -1 to
    // 0, and ShowSelected would then run before BuildButtonRow has created m_useButton.
    connect(m_wiring, &QComboBox::currentIndexChanged, this, [this] { ShowSelected(); });
    for (QWidget *w : std::initializer_list<QWidget *>{countLabel, m_driverCount, wiringLabel, m_wiring}) {
        buttons.addWidget(w);
        w->setVisible(static_cast<bool>(m_use));
    }
}

// The library's writes go on a thread of their own; their outcomes and progress come back as
// queued events of this window.
void DriverLibraryWindow::StartWriter()
{
    m_writer = std::make_unique<LibraryWriter>(
        m_library.File(),
        [this](LibraryOutcome outcome) {
            // This callback runs on the writer's thread, where widgets must not be touched. The
            // outcome is moved into an event that the window's own thread handles; Qt drops such
            // an event if the window is destroyed first.
            QMetaObject::invokeMethod(
                this, [this, outcome = std::move(outcome)]() mutable { Written(std::move(outcome)); }, Qt::QueuedConnection);
        },
        [this](int done, int total, bool writing) {
            // The figures are stored before the flag is tested. If an update is already waiting,
            // it will read these newer figures when it runs, so nothing has to be posted for them.
            m_done = done;
            m_total = total;
            m_writingDrivers = writing;
            // One update waiting at a time: a thousand drivers are not a thousand events.
            if (!m_progressPosted.exchange(true)) {
                QMetaObject::invokeMethod(this, [this] { ShowProgress(); }, Qt::QueuedConnection);
            }
        });
}

DriverLibraryWindow::~DriverLibraryWindow()
{
    // Reset explicitly, while the members that the writer's callbacks store into still exist.
    m_writer.reset();  // writes what is still queued; its outcomes are no longer shown
}

// Queues a change for the writer and notes its kind and description for the status row. The two
// queues run in step, and Written takes one entry off the front of both, so outcomes must come
// back one for one in the order posted. The notes are taken before the change is moved away.
void DriverLibraryWindow::Write(LibraryChange change)
{
    m_kinds.push_back(change.kind);
    m_doings.push_back(change.Doing());
    m_writer->Post(std::move(change));
    ShowWriting();
}

// Handles one finished change on the window's thread: takes it off the queues, shows the new list
// if one came, reports the result and closes the window if that was waiting for the last write.
void DriverLibraryWindow::Written(LibraryOutcome outcome)
{
    m_kinds.pop_front();
    m_doings.pop_front();
    // Read before m_list->Show replaces the rows, because the selection does not survive that.
    const std::optional<Driver> before = Selected();
    if (outcome.drivers) {
        m_list->Show(std::move(*outcome.drivers), true);
        Refill();
        // The driver just added, or the one selected before, where it is now.
        const std::int64_t id = outcome.id != 0 ? outcome.id : before ? before->id : 0;
        if (const int source = m_list->RowOf(id); source >= 0) {
            const QModelIndex shown = m_sorted->mapFromSource(m_list->index(source, 0));
            // A driver that the search hides has no row in view and maps to an invalid index; the
            // selection then stays as Refill left it.
            if (shown.isValid()) {
                m_table->selectRow(shown.row());
                m_table->scrollTo(shown);
            }
        }
    }
    ShowWriting();
    const LibraryChange::Kind kind = outcome.change.kind;
    if (!outcome.error.empty()) {
        m_closeWhenDone.reset();  // the user sees what failed, in the window
        m_dialogs.Error(Latin1Text(outcome.error));
        // A failed deletion or import has no form to return to, so for those the message is all.
        // OpenEditor gets the same kind again, so a second try is posted as the same sort of
        // change.
        if (kind == LibraryChange::Kind::Add || kind == LibraryChange::Kind::Update) {
            // What was typed is not lost: the form opens again on it.
            OpenEditor(kind == LibraryChange::Kind::Add ? QStringLiteral("Add Driver") : QStringLiteral("Edit Driver"),
                       outcome.change.drivers.front(), kind);
        }
    } else if (outcome.cancelled) {
        Report(std::string(kImportCancelledText));
    } else if (kind == LibraryChange::Kind::Import) {
        Report(ImportReport(outcome.summary));
    }
    // Tested apart from the branches above, so a trouble with the list is shown beside whatever
    // the change itself reported.
    if (!outcome.listError.empty()) {
        m_dialogs.Error(Latin1Text(outcome.listError));
    }
    emit written();
    // Waits until no change is left, not just this one. The request is cleared before done() runs,
    // and done() gets the result that accept or reject had noted.
    if (m_closeWhenDone && m_kinds.empty()) {
        done(*std::exchange(m_closeWhenDone, std::nullopt));
    }
}

void DriverLibraryWindow::ShowWriting()
{
    const bool writing = !m_kinds.empty();
    // The change at the front is the one being written and is not counted: with three in the
    // queue, two are waiting. For an empty queue this is -1, but then no text is made from it.
    const int waiting = static_cast<int>(m_kinds.size()) - 1;
    m_status->setText(writing ? Utf8(WritingText(m_doings.front(), waiting, m_closeWhenDone.has_value())) : QString());
    m_status->setVisible(writing);
    // The bar and Cancel while an import is among the changes waiting.
    const bool import = std::find(m_kinds.begin(), m_kinds.end(), LibraryChange::Kind::Import) != m_kinds.end();
    // Only when the bar is about to appear; otherwise a further change posted during an import
    // would throw its progress back to busy. isHidden asks about the bar itself, whereas isVisible
    // would also be false while the whole window is not shown.
    if (import && m_progress->isHidden()) {
        m_progress->setRange(0, 0);  // busy until its first driver is written
        m_progress->setFormat(QString());
    }
    m_progress->setVisible(import);
    m_cancel->setVisible(import);
}

void DriverLibraryWindow::ShowProgress()
{
    // Cleared before the figures are read. Should the writer store new ones in the meantime, it
    // finds the flag down and posts another update; cleared afterwards, the last figures could go
    // unshown.
    m_progressPosted = false;
    // A range from 0 to 0 is Qt's busy display, so a total of 0 is taken as 1.
    m_progress->setRange(0, std::max(1, m_total.load()));
    m_progress->setValue(m_done);
    m_progress->setFormat(Utf8(ImportProgressText(m_done, m_total, m_writingDrivers)));
}

// While changes are being written the closing is only noted, and Written carries it out after the
// last one. The latest request counts: a reject after this replaces the noted result, and a failed
// write withdraws it.
void DriverLibraryWindow::accept()
{
    if (Writing()) {
        m_closeWhenDone = QDialog::Accepted;  // Use Driver: the record has it; the library's write goes on
        ShowWriting();
        return;
    }
    QDialog::accept();
}

void DriverLibraryWindow::reject()
{
    if (Writing()) {
        m_closeWhenDone = QDialog::Rejected;  // nothing is left half written: the window goes once it is done
        ShowWriting();
        return;
    }
    QDialog::reject();
}

void DriverLibraryWindow::closeEvent(QCloseEvent *event)
{
    if (Writing()) {
        // The event is refused so that the window stays, and reject() notes the wish to close, the
        // same as for the Close button.
        event->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(event);
}

// Applies the search and restores the selection; with `changed` it first reads the drivers from
// the library again. The selected driver is remembered by id at the start, since both new rows and
// a new search can move it to another row.
void DriverLibraryWindow::Refill(bool changed)
{
    const std::optional<Driver> before = Selected();
    if (changed) {
        std::vector<Driver> drivers;
        try {
            drivers = m_library.List();
        } catch (const std::exception &e) {
            // When the library cannot be read the message is shown and the list becomes empty,
            // rather than keeping rows that may be out of date.
            Report(e.what());
        }
        m_list->Show(std::move(drivers), true);
    }
    m_sorted->SetSearch(Utf8(m_search->text()));
    // The driver selected before, where it is now; else the first row in view.
    const int source = before ? m_list->RowOf(before->id) : -1;
    const int row = source >= 0 ? m_sorted->mapFromSource(m_list->index(source, 0)).row() : 0;
    if (row < m_sorted->rowCount()) {
        m_table->selectRow(row);
        m_table->scrollTo(m_sorted->index(row, 0));
    }
    // Called directly because selecting the row that is already selected sends no
    // selectionChanged, though the driver in it or the number of rows may have changed.
    ShowSelected();
}

// Returns a copy of the selected driver, or nothing. Callers can keep it while a refresh replaces
// the rows of the list.
std::optional<Driver> DriverLibraryWindow::Selected() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return std::nullopt;
    }
    const QModelIndex source = m_sorted->mapToSource(rows.front());
    if (!source.isValid()) {
        return std::nullopt;
    }
    return m_list->At(source.row());
}

void DriverLibraryWindow::ShowSelected()
{
    const auto driver = Selected();
    m_edit->setEnabled(driver.has_value() && !m_library.ReadOnly());
    m_delete->setEnabled(driver.has_value() && !m_library.ReadOnly());
    m_useButton->setEnabled(driver.has_value());
    // In a window without a `use` callback the count box is hidden, so the details are those of
    // one driver.
    const DriverCount count{m_use ? m_driverCount->value() : 1, static_cast<Wiring>(m_wiring->currentIndex())};
    // The same driver shown again (another count or wiring) keeps the place read in its details.
    const bool same = driver && m_detailsId == driver->id;
    // Read before setPlainText, which puts the view back to the top.
    const int scrolled = m_details->verticalScrollBar()->value();
    m_details->setPlainText(driver ? Utf8(DriverDetails(*driver, count))
                                   : m_sorted->rowCount() == 0 ? QStringLiteral("No driver yet: Add, Import or Paste Data Sheet.")
                                                     : QString());
    if (same) {
        m_details->verticalScrollBar()->setValue(scrolled);
    }
    // 0 stands for no driver shown, so the next driver selected starts at the top of its details.
    m_detailsId = driver ? driver->id : 0;
}

void DriverLibraryWindow::Report(const std::string &text)
{
    m_dialogs.Message({Latin1Text(text), "Driver Library", Icon::Information, Buttons::Ok, Answer::Ok});
}

// Opens the form modally on `start`. Its OK only queues the change: the form closes as soon as the
// change is accepted for writing, and a failure of the write itself comes back through Written,
// which calls this again with what was typed.
void DriverLibraryWindow::OpenEditor(const QString &title, const Driver &start, LibraryChange::Kind kind)
{
    const bool add = kind == LibraryChange::Kind::Add;
    DriverEditor editor(title, start, m_dialogs,
                        [this, add](const Driver &driver) -> std::string {
                            // Refused at once when it can be told now; the writer checks again.
                            if (const std::string refusal = m_library.Refusal(driver, add); !refusal.empty()) {
                                // A text returned here keeps the form open with its entries and is
                                // shown as the error.
                                return refusal;
                            }
                            Write(add ? LibraryChange::Adding(driver) : LibraryChange::Updating(driver));
                            return {};
                        },
                        this);
    editor.exec();
}

void DriverLibraryWindow::AddDriver(const Driver &start)
{
    OpenEditor(QStringLiteral("Add Driver"), start, LibraryChange::Kind::Add);
}

void DriverLibraryWindow::EditSelected()
{
    // The form works on its own copy, so an outcome that refreshes the list while it is open does
    // not disturb it.
    if (const auto driver = Selected()) {
        OpenEditor(QStringLiteral("Edit Driver"), *driver, LibraryChange::Kind::Update);
    }
}

void DriverLibraryWindow::DeleteSelected()
{
    const auto driver = Selected();
    if (!driver) {
        return;
    }
    const Answer answer = m_dialogs.Message({Latin1Text("Are you sure you want to delete " + driver->Name() + " from the driver library?"),
                                             "Confirm Driver Delete", Icon::Question, Buttons::YesNo, Answer::No});
    if (answer != Answer::Yes) {
        return;
    }
    // Removes the driver the question named, even if another one has been selected since.
    Write(LibraryChange::Removing(*driver));
}

// Reads and parses the whole file before anything is queued, so a file with an error in it changes
// nothing in the library. A data sheet goes to the form for the user to complete; a list goes to
// the writer as one change.
void DriverLibraryWindow::Import()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import Drivers"), QString(),
        QStringLiteral("Driver lists and data sheets (*.csv *.json *.txt *.md);;All files (*)"));
    if (path.isEmpty()) {
        return;
    }
    std::string readError;
    const auto text = ReadDriverFile(SystemFileName(path), readError);
    if (!text) {
        m_dialogs.Error(Latin1Text(readError));
        return;
    }
    ImportError error;
    const auto drivers = ParseDrivers(*text, error);
    if (!drivers) {
        m_dialogs.Error(Latin1Text(Utf8(path) + ": " + error.Text()));
        return;
    }
    if (GuessKind(*text) == ExchangeKind::DataSheet) {
        AddDriver(drivers->front());  // a sheet rarely names maker and model: the user completes it
        return;
    }
    Write(LibraryChange::Importing(*drivers));
}

void DriverLibraryWindow::PasteSheet()
{
    if (const auto driver = AskDataSheet(m_dialogs, this)) {
        AddDriver(*driver);
    }
}

void DriverLibraryWindow::Export()
{
    QString filter;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export Drivers"), QStringLiteral("drivers.csv"),
                                                QStringLiteral("CSV (*.csv);;JSON (*.json)"), &filter);
    if (path.isEmpty()) {
        return;
    }
    // Either sign is enough for JSON: "LIST.JSON" is written as JSON under the CSV filter too, and
    // "drivers.csv" becomes JSON when that filter is chosen. Anything else is CSV.
    const bool json = path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive) || filter.startsWith(QStringLiteral("JSON"));
    // Taken from the sorter behind the table and not from the library, and the count reported
    // below is that of these drivers.
    const std::vector<Driver> shown = m_sorted->Shown();
    const std::string content = json ? DriversJson(shown) : DriversCsv(shown);
    if (ReplaceFile(SystemFileName(path), content) != FileFault::None) {
        m_dialogs.Error(Latin1Text("The drivers cannot be written to " + Utf8(path) + "."));
        return;
    }
    Report(std::to_string(shown.size()) + (shown.size() == 1 ? " driver" : " drivers") + " exported to " +
           Utf8(path) + ".");
}

void DriverLibraryWindow::UseSelected()
{
    const auto driver = Selected();
    const DriverCount count{m_driverCount->value(), static_cast<Wiring>(m_wiring->currentIndex())};
    // The callback decides: the window closes only when it returns true, so a driver it turns down
    // leaves the window open for another choice. An empty m_use is tested first and not called.
    if (m_use && driver && m_use(*driver, count)) {
        accept();
    }
}

}  // namespace flarecal
