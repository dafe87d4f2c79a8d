// The driver library's windows wired to a real library: the search filters the list, Use
// Driver hands over the selected driver, the editor stores what is typed or says why not, and
// the limits view recomputes for the Xmax and Pe typed.

#include <QtTest>

#include <QScrollBar>

#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QDialogButtonBox>
#include <QMessageBox>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/scripteddialogs.h"
#include "drivers/exchange.h"
#include "drivers/ui/driverwindows.h"
#include "model/calculation.h"
#include "records/record.h"
#include "app/frminput.h"
#include "support/modal.h"

using namespace flarecal;
using flarecal::test::WhenModalOpens;
using flarecal::testing::ScriptedDialogs;

namespace {

// Tests the library, editor and limits windows one by one, and then the start of the whole program
// on a damaged library file. There is no common set-up: each test builds its own objects. The
// first three tests hand their window a ScriptedDialogs, which keeps the messages for reading
// back, and lambdas that record what the window passes out; an empty string returned from a
// storing lambda means success. The last test uses the main window and answers real modal boxes.
// This table supplies the search test with three drivers of different makers, so that one word can
// single out a row.
const char *kCsv = "maker,model,fs (Hz),Qes,Qms,Vas (L),Sd (cm2),Re (ohm),Le (mH),Xmax (mm),Pe (W)\n"
                   "Harbor,HB12-200,42,0.38,6.1,75,522,6.2,1.1,5,200\n"
                   "Kestrel,KS10-100,55,0.45,4.8,28,330,5.8,0.9,3.5,100\n"
                   "Northwind,NW15-400,35,0.32,5.2,180,855,5.6,1.6,7.5,400\n";

}  // namespace

class tst_DriverWindows : public QObject {
    Q_OBJECT
private slots:
    void searchAndUse();
    void listSortsAndKeepsTheSelection();
    void editorRefusesAndStores();
    void limitsRecomputeForWhatIsTyped();
    void damagedLibraryAtStartUp();
    void writesWaitNotTheWindow();
    void failedWriteIsToldAndTheListShowsTheFile();
    void importShowsProgressAndCancels();
    void readOnlyLibraryIsUsedNotChanged();
    void lockedLibraryAtStartUpIsTriedAgain();
};

void tst_DriverWindows::searchAndUse()
{
    QTemporaryDir folder;
    DriverLibrary library(DriverLibrary::PathIn(folder.path().toStdString()));
    ImportError error;
    library.Import(*ParseDriversCsv(kCsv, error));
    ScriptedDialogs dialogs;
    std::string used;
    DriverCount several;
    DriverLibraryWindow window(library, dialogs, [&](const Driver &driver, const DriverCount &count) {
        used = driver.Name();
        several = count;
        return true;
    });
    auto *table = window.findChild<QTableView *>(QStringLiteral("tblDrivers"));
    QCOMPARE(table->model()->rowCount(), 3);
    QTest::keyClicks(window.findChild<QLineEdit *>(QStringLiteral("txtSearch")), QStringLiteral("kest"));
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("KS10-100"));
    // Two of them in series: the wiring is chosen once there is more than one.
    auto *wiring = window.findChild<QComboBox *>(QStringLiteral("cboWiring"));
    QVERIFY(!wiring->isEnabled());
    window.findChild<QSpinBox *>(QStringLiteral("spnDrivers"))->setValue(2);
    QVERIFY(wiring->isEnabled());
    // Another wiring of the same driver keeps the place read in its details (it jumped to the top).
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QScrollBar *scroll = window.findChild<QPlainTextEdit *>(QStringLiteral("txtDetails"))->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    const int scrolled = scroll->value();
    QVERIFY(scrolled > 0);
    wiring->setCurrentIndex(static_cast<int>(Wiring::Series));
    QCOMPARE(scroll->value(), scrolled);
    // The details show the fields the two make together, which are what Use Driver types in.
    const QString details = window.findChild<QPlainTextEdit *>(QStringLiteral("txtDetails"))->toPlainText();
    QVERIFY2(details.contains(QStringLiteral("\nFields of 2 drivers in series:\n")), qPrintable(details));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdUse")), Qt::LeftButton);
    QCOMPARE(used, std::string("Kestrel/KS10-100"));
    QCOMPARE(several.count, 2);
    QCOMPARE(static_cast<int>(several.wiring), static_cast<int>(Wiring::Series));
    QCOMPARE(window.result(), int(QDialog::Accepted));

    // Without a way to use a driver (outside edit mode) the button is not there.
    DriverLibraryWindow browse(library, dialogs, {});
    QVERIFY(!browse.findChild<QPushButton *>(QStringLiteral("cmdUse"))->isVisibleTo(&browse));
}

// A heading click sorts by that column, numbers as numbers; the driver selected stays selected
// through sorting and searching, and a new query shows the library as it is now.
void tst_DriverWindows::listSortsAndKeepsTheSelection()
{
    QTemporaryDir folder;
    DriverLibrary library(DriverLibrary::PathIn(folder.path().toStdString()));
    ImportError error;
    library.Import(*ParseDriversCsv(kCsv, error));
    ScriptedDialogs dialogs;
    DriverLibraryWindow window(library, dialogs, {});
    auto *table = window.findChild<QTableView *>(QStringLiteral("tblDrivers"));
    QAbstractItemModel *rows = table->model();
    const auto column = [rows](int c) {
        QStringList texts;
        for (int r = 0; r < rows->rowCount(); ++r) {
            texts << rows->index(r, c).data().toString();
        }
        return texts;
    };
    QCOMPARE(column(0), (QStringList{"Harbor", "Kestrel", "Northwind"}));  // the library's order
    QCOMPARE(rows->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Vas (L)"));
    QCOMPARE(int(rows->index(0, 4).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight), int(Qt::AlignRight));

    table->selectRow(2);  // Northwind
    table->horizontalHeader()->setSortIndicator(4, Qt::AscendingOrder);  // as a click on "Vas (L)"
    QCOMPARE(column(4), (QStringList{"28", "75", "180"}));                // not "180", "28", "75"
    QCOMPARE(column(0), (QStringList{"Kestrel", "Harbor", "Northwind"}));
    auto *details = window.findChild<QPlainTextEdit *>(QStringLiteral("txtDetails"));
    QVERIFY(details->toPlainText().contains(QStringLiteral("NW15-400")));

    auto *search = window.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
    QTest::keyClicks(search, QStringLiteral("w"));  // Northwind only
    QCOMPARE(column(0), QStringList{"Northwind"});
    library.Remove(library.Find("Harbor", "HB12-200")->id);
    search->clear();
    window.Reload();
    QCOMPARE(column(0), (QStringList{"Kestrel", "Northwind"}));
    QVERIFY(details->toPlainText().contains(QStringLiteral("NW15-400")));
}

void tst_DriverWindows::editorRefusesAndStores()
{
    ScriptedDialogs dialogs;
    std::vector<Driver> stored;
    // Stands in for the library: it records the driver and returns an empty string, which the
    // editor takes as stored.
    DriverEditor editor(QStringLiteral("Add Driver"), Driver{}, dialogs, [&](const Driver &driver) -> std::string {
        stored.push_back(driver);
        return {};
    });
    editor.findChild<QLineEdit *>(QStringLiteral("txtMaker"))->setText(QStringLiteral("Acme"));
    editor.findChild<QLineEdit *>(QStringLiteral("txtModel"))->setText(QStringLiteral("W10"));
    auto *cms = editor.findChild<QLineEdit *>(QStringLiteral("txtCms"));
    cms->setText(QStringLiteral("0,09x"));
    QPushButton *ok = editor.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The message quotes the text as typed. The check comes before the storing lambda is called,
    // so nothing has been recorded yet.
    QCOMPARE(dialogs.LastMessage(), std::string("Cms '0,09x' is not a number."));
    QVERIFY(stored.empty());
    cms->setText(QStringLiteral("0,090"));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(stored.size(), std::size_t(1));
    // A decimal comma is accepted and stored as a point. The value is kept as text, so 0,090
    // becomes 0.090 with its last zero.
    QCOMPARE(stored[0].Value(Param::Cms), std::string("0.090"));
    QCOMPARE(editor.result(), int(QDialog::Accepted));
}

void tst_DriverWindows::limitsRecomputeForWhatIsTyped()
{
    const FieldSet fields = DefaultRecordFields();
    const CalculationState state = PrepareRun(fields, RunOptions{}, 0);
    ScriptedDialogs dialogs;
    std::vector<DriverLimits> remembered;
    // The first lambda makes the table for given limits and reads the state and the fields by
    // reference, so both must outlive the window. The second receives the limits to be remembered.
    DriverLimitsWindow window(
        QStringLiteral("driver"), {"1", ""},
        [&](const LimitValues &values) { return DriverLimitTable(state, fields, FrequencyGrid{}, values); },
        [&](const DriverLimits &limits) -> std::string {
            remembered.push_back(limits);
            return {};
        },
        dialogs);
    auto *summary = window.findChild<QLabel *>(QStringLiteral("lblSummary"));
    QVERIFY(summary->text().startsWith(QStringLiteral("At 2.83 V the peak excursion")));
    auto *pe = window.findChild<QLineEdit *>(QStringLiteral("txtPe"));
    pe->setText(QStringLiteral("-3"));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdApply")), Qt::LeftButton);
    // A refused value reaches neither lambda through Apply: the message appears and nothing is
    // remembered.
    QCOMPARE(dialogs.LastMessage(), std::string("Pe must be a number greater than 0."));
    QVERIFY(remembered.empty());
    pe->setText(QStringLiteral("100"));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdApply")), Qt::LeftButton);
    QCOMPARE(remembered.size(), std::size_t(1));
    QCOMPARE(remembered[0].pe, std::string("100"));
    // With Pe given, the summary speaks of the thermal limit instead of the peak excursion it
    // began with, so Apply recomputed the text and did not merely store the number.
    QVERIFY(summary->text().startsWith(QStringLiteral("The thermal limit is 26.65 V")));
    // One row is expected for each frequency of the default grid, the same grid the lambda above
    // passes on.
    QCOMPARE(window.findChild<QTableWidget *>(QStringLiteral("tblLimits"))->rowCount(), FrequencyGrid{}.count);
}

// A library file that is not one is reported once at start-up and left alone; the program starts
// on its records, and the driver entries say why they cannot work.
void tst_DriverWindows::damagedLibraryAtStartUp()
{
    QTemporaryDir folder;
    const std::filesystem::path data = folder.path().toStdString();
    const std::string garbage = "maker,model\nnot a database\n";
    std::ofstream(data / "DRIVERS.DB", std::ios::binary) << garbage;
    QStringList boxes;
    const auto answer = [&boxes] {
        WhenModalOpens([&boxes](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            boxes.append(box != nullptr ? box->text() : dialog->objectName());
            dialog->close();
        });
    };
    answer();
    FrmInput window(data);
    QVERIFY(window.Start());
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].contains(QStringLiteral("is damaged or is not a driver library. It has been left as it is")));
    QCOMPARE(std::filesystem::file_size(data / "FLARECAL.DAT"), std::uintmax_t(365));
    std::ifstream in(data / "DRIVERS.DB", std::ios::binary);
    QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), garbage);

    answer();
    window.findChild<QAction *>(QStringLiteral("mnuToolsDriverLibrary"))->trigger();
    QTRY_COMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1], boxes[0]);

    // Once the file can be used (here: the user moved it away; a lock held at start-up goes away
    // the same way) the library works without a restart; it stayed off until the program exited.
    std::filesystem::remove(data / "DRIVERS.DB");
    answer();
    window.findChild<QAction *>(QStringLiteral("mnuToolsDriverLibrary"))->trigger();
    QTRY_COMPARE(boxes.size(), 3);
    QCOMPARE(boxes[2], QStringLiteral("frmDrivers"));
}

namespace {

QStringList Makers(const QTableView *table)
{
    QStringList texts;
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        texts << table->model()->index(r, 0).data().toString();
    }
    return texts;
}

}  // namespace

// A write goes to the library's writer: the window goes on at once, says what is being written,
// and shows the list of the file when it is done. Closing meanwhile waits for the write.
void tst_DriverWindows::writesWaitNotTheWindow()
{
    QTemporaryDir folder;
    DriverLibrary library(DriverLibrary::PathIn(folder.path().toStdString()));
    ImportError error;
    library.Import(*ParseDriversCsv(kCsv, error));
    ScriptedDialogs dialogs;
    DriverLibraryWindow window(library, dialogs, {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *table = window.findChild<QTableView *>(QStringLiteral("tblDrivers"));
    auto *status = window.findChild<QLabel *>(QStringLiteral("lblWriting"));
    QVERIFY(!status->isVisible());
    table->selectRow(1);  // Kestrel
    dialogs.AnswerMessage(Answer::Yes);
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdDelete")), Qt::LeftButton);
    QVERIFY(window.Writing());
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("Deleting Kestrel/KS10-100..."));
    QCOMPARE(Makers(table).size(), 3);  // until the file has it

    QSignalSpy written(&window, &DriverLibraryWindow::written);
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QVERIFY(status->text().endsWith(QStringLiteral("The window closes when the library has stored it.")));
    QVERIFY(written.wait(10000));
    QCOMPARE(Makers(table), (QStringList{"Harbor", "Northwind"}));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QCOMPARE(library.List().size(), std::size_t(2));
}

// A write the file refuses (here: another program stored the same driver meanwhile) is told, the
// form opens again on what was typed, and the list shows what the file holds.
void tst_DriverWindows::failedWriteIsToldAndTheListShowsTheFile()
{
    QTemporaryDir folder;
    const auto file = DriverLibrary::PathIn(folder.path().toStdString());
    DriverLibrary library(file);
    ImportError error;
    library.Import(*ParseDriversCsv(kCsv, error));
    ScriptedDialogs dialogs;
    DriverLibraryWindow window(library, dialogs, {});
    auto *table = window.findChild<QTableView *>(QStringLiteral("tblDrivers"));
    Driver osprey = library.List().front();
    osprey.id = 0;
    osprey.maker = "Osprey";
    {
        DriverLibrary other(file);
        other.Add(osprey);
    }
    QString reopened;
    WhenModalOpens([&reopened](QWidget *dialog) {
        reopened = dialog->windowTitle() + " " + dialog->findChild<QLineEdit *>(QStringLiteral("txtMaker"))->text();
        dialog->close();
    });
    QSignalSpy written(&window, &DriverLibraryWindow::written);
    window.Write(LibraryChange::Adding(osprey));
    QVERIFY(written.wait(10000));
    QCOMPARE(dialogs.LastMessage(), std::string("The library already holds Osprey/HB12-200."));
    QCOMPARE(reopened, QStringLiteral("Add Driver Osprey"));
    QCOMPARE(Makers(table), (QStringList{"Harbor", "Kestrel", "Northwind", "Osprey"}));
    QVERIFY(!window.Writing());
}

// An import shows its progress and can be cancelled: nothing of it is in the file then.
void tst_DriverWindows::importShowsProgressAndCancels()
{
    QTemporaryDir folder;
    DriverLibrary library(DriverLibrary::PathIn(folder.path().toStdString()));
    ImportError error;
    library.Import(*ParseDriversCsv(kCsv, error));
    ScriptedDialogs dialogs;
    DriverLibraryWindow window(library, dialogs, {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::vector<Driver> batch;
    for (int i = 0; i < 1000; ++i) {
        Driver driver = library.List().front();
        driver.maker = "Batch";
        driver.model = "B" + std::to_string(i);
        batch.push_back(driver);
    }
    QSignalSpy written(&window, &DriverLibraryWindow::written);
    window.Write(LibraryChange::Importing(batch));
    auto *cancel = window.findChild<QPushButton *>(QStringLiteral("cmdCancelImport"));
    QVERIFY(window.findChild<QProgressBar *>(QStringLiteral("barImport"))->isVisible());
    QVERIFY(cancel->isVisible());
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblWriting"))->text(), QStringLiteral("Importing 1000 drivers..."));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(written.wait(10000));
    QCOMPARE(dialogs.LastMessage(), std::string(kImportCancelledText));
    QCOMPARE(library.List().size(), std::size_t(3));
    QVERIFY(!cancel->isVisible());

    window.Write(LibraryChange::Importing(batch));
    QVERIFY(written.wait(10000));
    QCOMPARE(dialogs.LastMessage(), std::string("1000 drivers imported."));
    QCOMPARE(window.findChild<QTableView *>(QStringLiteral("tblDrivers"))->model()->rowCount(), 1003);
}

// A library that cannot be written (here its folder) was refused ("attempt to write a readonly
// database"): it is listed and used, the window says that changes can't be saved, and nothing
// offers one.
void tst_DriverWindows::readOnlyLibraryIsUsedNotChanged()
{
    QTemporaryDir folder;
    const auto file = DriverLibrary::PathIn(folder.path().toStdString());
    {
        DriverLibrary library(file);
        ImportError error;
        library.Import(*ParseDriversCsv(kCsv, error));
    }
    ::chmod(folder.path().toLocal8Bit().constData(), 0555);
    const bool wasRoot = ::geteuid() == 0;
    if (wasRoot && ::seteuid(65534) != 0) {
        QSKIP("root cannot give up its rights here");
    }
    {
        DriverLibrary library(file);
        ScriptedDialogs dialogs;
        std::string used;
        DriverLibraryWindow window(library, dialogs, [&](const Driver &driver, const DriverCount &) {
            used = driver.Name();
            return true;
        });
        auto *notice = window.findChild<QLabel *>(QStringLiteral("lblReadOnly"));
        QVERIFY(notice != nullptr);
        QCOMPARE(notice->text(), QString::fromStdString(library.ReadOnlyText()));
        QVERIFY(notice->text().endsWith(QStringLiteral("is read-only: its drivers can be used, but changes can't be saved.")));
        QCOMPARE(window.findChild<QTableView *>(QStringLiteral("tblDrivers"))->model()->rowCount(), 3);
        for (const char *name : {"cmdAdd", "cmdEdit", "cmdDelete", "cmdImport", "cmdPaste"}) {
            QVERIFY2(!window.findChild<QPushButton *>(QLatin1String(name))->isEnabled(), name);
        }
        QVERIFY(window.findChild<QPushButton *>(QStringLiteral("cmdExport"))->isEnabled());
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdUse")), Qt::LeftButton);
        QCOMPARE(used, std::string("Harbor/HB12-200"));
    }
    if (wasRoot && ::seteuid(0) != 0) {
        std::abort();
    }
    ::chmod(folder.path().toLocal8Bit().constData(), 0700);
}

// A lock held at start-up by another program is no fault of the file: nothing is said then; an
// entry says the library is busy while it is, and opens it once the lock is gone.
void tst_DriverWindows::lockedLibraryAtStartUpIsTriedAgain()
{
    QTemporaryDir folder;
    const std::filesystem::path data = folder.path().toStdString();
    const std::string file = (data / "DRIVERS.DB").string();
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // A first-schema library, which must be brought up to date, held in a write transaction.
    std::string columns;
    for (const ParamInfo &info : Params()) {
        columns += ", p_" + std::string(info.name) + " TEXT";
    }
    const std::string v1 = "PRAGMA application_id = 1181500530; PRAGMA user_version = 1; CREATE TABLE drivers (id "
                           "INTEGER PRIMARY KEY, maker TEXT NOT NULL COLLATE NOCASE, model TEXT NOT NULL COLLATE "
                           "NOCASE, notes TEXT NOT NULL DEFAULT ''" +
                           columns + ", UNIQUE (maker, model)); BEGIN IMMEDIATE;";
    QCOMPARE(sqlite3_exec(other, v1.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    QStringList boxes;
    const auto answer = [&boxes] {
        WhenModalOpens([&boxes](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            boxes.append(box != nullptr ? box->text() : dialog->objectName());
            dialog->close();
        });
    };
    FrmInput window(data);
    QVERIFY(window.Start());
    QCOMPARE(boxes.size(), 0);

    answer();
    window.findChild<QAction *>(QStringLiteral("mnuToolsDriverLibrary"))->trigger();
    QTRY_COMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains(QStringLiteral("another program is writing to it for now. Try again when it has finished.")),
             qPrintable(boxes[0]));

    sqlite3_close(other);
    // A calculation's pages look the library up for the chart's Xmax line: that opens it (bringing
    // it up to date) without a driver entry; it waited for an entry before.
    const auto schema = [&file] {
        sqlite3 *look = nullptr;
        sqlite3_open_v2(file.c_str(), &look, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *version = nullptr;
        sqlite3_prepare_v2(look, "PRAGMA user_version", -1, &version, nullptr);
        const int value = sqlite3_step(version) == SQLITE_ROW ? sqlite3_column_int(version, 0) : -1;
        sqlite3_finalize(version);
        sqlite3_close(look);
        return value;
    };
    QCOMPARE(schema(), 1);
    WhenModalOpens([](QWidget *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            box->button(QMessageBox::No)->click();  // resonances not masked
        }
    });
    window.findChild<QPushButton *>(QStringLiteral("cmdCalculate"))->click();
    QTRY_COMPARE(schema(), 2);
    answer();
    window.findChild<QAction *>(QStringLiteral("mnuToolsDriverLibrary"))->trigger();
    QTRY_COMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1], QStringLiteral("frmDrivers"));
}

QTEST_MAIN(tst_DriverWindows)
#include "tst_driverwindows.moc"
