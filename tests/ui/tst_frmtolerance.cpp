// The Tolerances window: a run on its own thread to the ranked table and the callback, Cancel,
// a set-up that is wrong, and the keyboard.

#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>
#include <fstream>

#include "app/frminput.h"
#include "app/preferences.h"
#include "records/datadir.h"
#include "records/record.h"
#include "tolerance/ui/frmtolerance.h"
#include "tools/defaultrecord.h"

using namespace flarecal;

namespace {

// What the window's callback leaves behind. The number of calls is kept apart from the sample
// count, so a callback run twice, or run after a cancel, shows up.
struct Finished {
    int calls = 0;
    int calculated = 0;
};

// The callback keeps a reference to finished, so each test declares its Finished before the window
// and thereby lets it outlive the window.
FrmTolerance::Start StartOf(Finished &finished)
{
    return {DefaultRecord(), RunOptions{}, "Record 1 of 1: Default horn loudspeaker parameters",
            [&finished](const tolerance::Result &result, const tolerance::Request &) {
                ++finished.calls;
                finished.calculated = result.calculated;
            }};
}

// qFatal ends the whole test program and names the missing widget, so callers can use the pointer
// without a check of their own.
template <typename T>
T *Child(QWidget &window, const char *name)
{
    T *child = window.findChild<T *>(QLatin1String(name));
    if (child == nullptr) {
        qFatal("no %s", name);
    }
    return child;
}

QString Status(QWidget &window) { return Child<QLabel>(window, "lblStatus")->text(); }

}  // namespace

class tst_FrmTolerance : public QObject {
    Q_OBJECT
private slots:
    void runsBesideTheWindowToARankedTable();
    void cancelKeepsNothing();
    void aWrongSetupIsToldAndNothingRuns();
    void theToolsMenuRunsItAndClearsTheBands();
};

void tst_FrmTolerance::runsBesideTheWindowToARankedTable()
{
    Finished finished;
    FrmTolerance window(StartOf(finished));
    window.show();
    auto *spreads = Child<QTableWidget>(window, "tblSpreads");
    const int rows = spreads->rowCount();
    QVERIFY(rows > 4);
    // Delete in the table takes the current row away.
    spreads->setFocus();
    // The last row is the one deleted, so rows 0 and 1, which the steps below rely on, keep their
    // places.
    spreads->setCurrentCell(rows - 1, 1);
    QTest::keyClick(spreads, Qt::Key_Delete);
    QCOMPARE(spreads->rowCount(), rows - 1);
    // The arrows move through the table without changing a parameter; one chosen anew takes
    // its own default spread.
    spreads->setCurrentCell(0, 0);
    QTest::keyClick(spreads, Qt::Key_Down);
    QCOMPARE(spreads->item(1, 0)->text(), QStringLiteral("Qes"));
    // Setting the text of an item makes the table emit itemChanged, and the window has to refill
    // columns 1 and 2 from it: L23 gets 0.1 absolute, and Qes gets its 15 % back, which also
    // restores the set-up for the run.
    spreads->item(1, 0)->setText(QStringLiteral("L23"));
    QCOMPARE(spreads->item(1, 1)->text(), QStringLiteral("0.1"));
    QCOMPARE(spreads->item(1, 2)->text(), QStringLiteral("absolute"));
    spreads->item(1, 0)->setText(QStringLiteral("Qes"));
    QCOMPARE(spreads->item(1, 1)->text(), QStringLiteral("15"));
    QCOMPARE(spreads->item(1, 2)->text(), QStringLiteral("%"));

    Child<QLineEdit>(window, "txtSamples")->setText(QStringLiteral("200"));
    QTest::keyClick(&window, Qt::Key_Return);  // Return starts, and never closes the window
    QVERIFY(window.isVisible());
    QVERIFY(window.Running());
    QVERIFY(!Child<QPushButton>(window, "cmdStart")->isEnabled());
    QVERIFY(Child<QPushButton>(window, "cmdCancel")->isEnabled());
    // Waiting with the event loop running lets the end of the run reach the window. The minute is
    // a limit and not a fixed wait; polling stops as soon as Running() is false.
    QTRY_VERIFY_WITH_TIMEOUT(!window.Running(), 60000);
    QCOMPARE(finished.calls, 1);
    QCOMPARE(finished.calculated, 200);
    QVERIFY2(Status(window).startsWith(QStringLiteral("200 samples: 200 calculated")), qPrintable(Status(window)));
    auto *table = Child<QTableWidget>(window, "tblSensitivity");
    // One row of the result for each spread left in the set-up, which is one fewer than at the
    // start because of the row deleted above.
    QCOMPARE(table->rowCount(), rows - 1);
    for (int r = 1; r < table->rowCount(); ++r) {  // largest first
        // Ranks a row by the largest number in its columns from 1 on; column 0 is left out. Text
        // that is no number counts as 0. A row with 1.2, 3.4 and 0.8 gives 3.4, and the row below
        // it may not exceed that.
        const auto largest = [table](int row) {
            double most = 0;
            for (int c = 1; c < table->columnCount(); ++c) {
                most = std::max(most, table->item(row, c)->text().toDouble());
            }
            return most;
        };
        QVERIFY(largest(r - 1) >= largest(r));
    }
    QVERIFY(Child<QLabel>(window, "lblYield")->text().startsWith(QStringLiteral("Most sensitive:")));
    QVERIFY(Child<QPushButton>(window, "cmdCopy")->isEnabled());
    QVERIFY(Child<QPushButton>(window, "cmdSaveCsv")->isEnabled());
}

void tst_FrmTolerance::cancelKeepsNothing()
{
    Finished finished;
    FrmTolerance window(StartOf(finished));
    window.show();
    // Enough samples that the run should still be going when Esc arrives.
    Child<QLineEdit>(window, "txtSamples")->setText(QStringLiteral("100000"));
    QTest::mouseClick(Child<QPushButton>(window, "cmdStart"), Qt::LeftButton);
    QVERIFY(window.Running());
    // Waits for the first progress message, so the cancel meets a run that is already calculating
    // and not one that has barely started.
    QTRY_VERIFY(Status(window).startsWith(QStringLiteral("Calculated ")));
    QTest::keyClick(&window, Qt::Key_Escape);  // Esc cancels first
    QVERIFY(window.isVisible());
    // Esc asks for the end and the window stays open; the thread stops a little later, so its end
    // is waited for before the state is checked.
    QTRY_VERIFY_WITH_TIMEOUT(!window.Running(), 30000);
    QCOMPARE(Status(window), QStringLiteral("The tolerance analysis was cancelled."));
    QCOMPARE(finished.calls, 0);
    QVERIFY(!window.Result());
    QVERIFY(Child<QPushButton>(window, "cmdStart")->isEnabled());
    QVERIFY(!Child<QPushButton>(window, "cmdCopy")->isEnabled());
}

// The window is not shown, and StartRun is called directly. A refused set-up must be reported by
// the time it returns, so nothing is polled here.
void tst_FrmTolerance::aWrongSetupIsToldAndNothingRuns()
{
    Finished finished;
    FrmTolerance window(StartOf(finished));
    Child<QLineEdit>(window, "txtSeed")->setText(QStringLiteral("one"));
    window.StartRun();
    QVERIFY(!window.Running());
    QCOMPARE(Status(window), QStringLiteral("The seed is a whole number from 0."));
}

// From the Tools menu of the main window: the window on the record shown, its result handed to
// the result pages (Clear Tolerance Bands enabled), and Clear taking it away.
void tst_FrmTolerance::theToolsMenuRunsItAndClearsTheBands()
{
    QTemporaryDir root;
    // Set before DataDirectory() is called and the main window is built, so both work in the
    // temporary folder, which QTemporaryDir removes at the end. The variable stays set for the
    // rest of the process.
    qputenv("FLARECAL_HOME", QFile::encodeName(root.filePath(QStringLiteral("Flarecal"))));
    const std::filesystem::path folder = DataDirectory();
    std::filesystem::create_directories(folder);
    const RecordBytes first = EncodeRecord(RecordFromFields(DefaultRecord(), ' '));
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the main window reads it. Binary mode keeps the record's bytes free of newline
    // translation.
    std::ofstream(folder / std::string(kRecordFileName), std::ios::binary).write(first.data(), first.size());
    std::ofstream(folder / std::string(kSettingsFileName), std::ios::binary) << "010";
    // A stored entry from an earlier run could otherwise influence how the main window starts.
    Preferences::Remove(QStringLiteral("mainWindow"));
    FrmInput main(folder);
    QVERIFY(main.Start());
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    auto *tools = main.findChild<QMenu *>(QStringLiteral("mnuTools"));
    auto *clear = main.findChild<QAction *>(QStringLiteral("mnuToolsClearBands"));
    QVERIFY(tools != nullptr && clear != nullptr);
    // The menu is not opened; its signal is emitted by hand so that the enabled state is brought
    // up to date. This has to be repeated before each look at the Clear action.
    emit tools->aboutToShow();
    QVERIFY(!clear->isEnabled());

    main.findChild<QAction *>(QStringLiteral("mnuToolsTolerances"))->trigger();
    // The tolerance window is found as a named descendant of the main window, which therefore owns
    // it; the test must not delete it.
    auto *window = main.findChild<FrmTolerance *>(QStringLiteral("frmTolerance"));
    QVERIFY(window != nullptr);
    QVERIFY(Child<QLabel>(*window, "lblDesign")->text().startsWith(QStringLiteral("Record 1 of 1: Default horn")));
    Child<QLineEdit>(*window, "txtSamples")->setText(QStringLiteral("50"));
    window->StartRun();
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 60000);
    QVERIFY(window->Result());
    emit tools->aboutToShow();
    QVERIFY(clear->isEnabled());
    clear->trigger();
    emit tools->aboutToShow();
    QVERIFY(!clear->isEnabled());
    window->close();
}

QTEST_MAIN(tst_FrmTolerance)
#include "tst_frmtolerance.moc"
