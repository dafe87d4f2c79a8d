/*
 * Runs searches through the FrmOptimize window and compares its status line, tables and chart with
 * the result it holds. A test fills a Start, frees fields in the table, starts the search and then
 * polls, because the search goes on after StartSearch returns and needs the event loop to report
 * back. Evaluation counts are small where a search should finish and huge where the test has to
 * stop it. What leaves the window goes through callbacks: one for an added design, one for the
 * set-up kept at closing.
 */
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QSpinBox>
#include <QTableWidget>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/fieldtext.h"
#include "optimize/ui/frmoptimize.h"
#include "window/ui/qtsupport.h"
#include "tools/defaultrecord.h"

using namespace flarecal;

namespace {

// Records what the add callback received. The callback captures it by reference, so it has to be
// declared before the dialog in order to outlive it.
struct Added {
    int calls = 0;
    FieldSet design;
    std::vector<int> free;
    std::string comment;
};

FrmOptimize::Start DefaultStart()
{
    // The values are positional, so a member inserted into Start shifts them. Tests set xmax,
    // setup, keep and recaption by name afterwards.
    return {DefaultRecord(), FrequencyGrid{}, RunOptions{}, "Record 1 of 1: Default horn loudspeaker parameters",
            std::nullopt, std::nullopt, {}, {}};
}

// Checks the Free box of the row of field `name`.
void Free(QWidget &dialog, const QString &name)
{
    auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("tblFields"));
    for (int row = 0; row < table->rowCount(); ++row) {
        // Column 0 holds the field name, column 2 the Free box and column 3 the lowest bound.
        if (table->item(row, 0)->text() == name) {
            table->item(row, 2)->setCheckState(Qt::Checked);
            return;
        }
    }
    // QFAIL records the failure and returns from this helper only; the calling test carries on.
    QFAIL(qPrintable(QStringLiteral("no row for ") + name));
}

// Tests mostly match only the start or the end of this text, since the rest varies with the
// search.
QString Status(QWidget &dialog) { return dialog.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(); }

}  // namespace

class tst_FrmOptimize : public QObject {
    Q_OBJECT
private slots:
    void searchesAndAddsTheChosenDesign();
    void cancelKeepsTheBestSoFar();
    void saysWhatStopsTheSearch();
    void limitsTheExcursionToAKnownXmax();
    void returnStartsTheSearchAndNeverCloses();
    void keepsItsSetUp();
};

// Follows one design the whole way: free two fields, search, add the best design, then check that
// the header and chart were brought up to date.
void tst_FrmOptimize::searchesAndAddsTheChosenDesign()
{
    Added added;
    FrmOptimize::Start start = DefaultStart();
    // Derived from the number of adds: "1 of 1" before the first add, "1 of 2" after it.
    start.recaption = [&added] { return "Record 1 of " + std::to_string(1 + added.calls) + ": Default horn loudspeaker parameters"; };
    FrmOptimize dialog(start, [&](const FieldSet &design, const std::vector<int> &free, const std::string &comment) {
        ++added.calls;
        added.design = design;
        added.free = free;
        added.comment = comment;
        return std::string();
    });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *add = dialog.findChild<QPushButton *>(QStringLiteral("cmdAdd"));
    // Nothing can be added before a search has found a design.
    QVERIFY(!add->isEnabled());
    Free(dialog, QStringLiteral("S2"));
    Free(dialog, QStringLiteral("L23"));
    // The evaluations are a total shared by the starts: with 80 evaluations and 2 starts the
    // status reports 80, not 160.
    dialog.findChild<QSpinBox *>(QStringLiteral("spnEvaluations"))->setValue(80);
    dialog.findChild<QSpinBox *>(QStringLiteral("spnStarts"))->setValue(2);

    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdStart")), Qt::LeftButton);
    // Both conditions are needed, because Running() is also false before a search has begun. The
    // 20 seconds are only an upper limit.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running() && dialog.Result(), 20000);
    QVERIFY2(Status(dialog).startsWith(QStringLiteral("Done: 80 evaluations")), qPrintable(Status(dialog)));
    auto *designs = dialog.findChild<QTableWidget *>(QStringLiteral("tblDesigns"));
    QVERIFY(designs->rowCount() >= 1);
    // The deviation comes first, then one column for each free field in table order, which is why
    // item(0, 2) further down is the L23 value.
    QCOMPARE(designs->horizontalHeaderItem(0)->text(), QStringLiteral("RMS deviation (dB)"));
    QCOMPARE(designs->horizontalHeaderItem(1)->text(), QStringLiteral("S2"));
    QCOMPARE(designs->horizontalHeaderItem(2)->text(), QStringLiteral("L23"));
    QVERIFY(add->isEnabled());

    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(added.calls, 1);
    const FoundDesign &best = *dialog.Result()->best;
    QCOMPARE(added.design.Text(field::L23), best.fields.Text(field::L23));
    QCOMPARE(added.free, (std::vector<int>{field::S2, field::L23}));
    // rfind with position 0 tests for a prefix; the RMS figure after it is left open.
    QVERIFY2(added.comment.rfind("Optimized: flattest 100-1000 Hz, RMS ", 0) == 0, added.comment.c_str());
    QCOMPARE(designs->item(0, 2)->text(), ToQString(Trim(best.fields.Text(field::L23))));
    // The header stayed "Record 1 of 1" though the file holds one more record now.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblStart"))->text(),
             QStringLiteral("Start: Record 1 of 2: Default horn loudspeaker parameters"));

    // An entry left (the focus went to the input window) drew the start's level in place of the best's.
    auto *bandLow = dialog.findChild<QLineEdit *>(QStringLiteral("txtBandLow"));
    // Emits the signal by name, as leaving the entry would, without changing the text or moving
    // the focus.
    QMetaObject::invokeMethod(bandLow, "editingFinished");
    const SearchChart &chart = dialog.ShownChart();
    QCOMPARE(chart.best, best.spl);
    // The reference for a flat target is the mean level of the best design: levels of 94 and 96 dB
    // would put it at 95.
    double mean = 0;
    for (const double spl : best.spl) {
        mean += spl / static_cast<double>(best.spl.size());
    }
    QVERIFY(!chart.reference.empty());
    // Compared with a tolerance because the window may add up in another order and round
    // differently.
    QVERIFY(std::fabs(chart.reference.front() - mean) < 1e-9);
}

// The window forgot its set-up when it was opened again: what it shows at the close comes back.
void tst_FrmOptimize::keepsItsSetUp()
{
    // Lives outside the inner block so that it survives the first dialog, whose closing fills it.
    std::optional<SearchSetup> kept;
    FrmOptimize::Start start = DefaultStart();
    start.keep = [&kept](const SearchSetup &setup) { kept = setup; };
    {
        FrmOptimize dialog(start, {});
        dialog.show();
        Free(dialog, QStringLiteral("L23"));
        auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("tblFields"));
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 0)->text() == QStringLiteral("L23")) {
                table->item(row, 3)->setText(QStringLiteral("60"));
            }
        }
        dialog.findChild<QLineEdit *>(QStringLiteral("txtBandHigh"))->setText(QStringLiteral("2000"));
        dialog.findChild<QRadioButton *>(QStringLiteral("optMostSpl"))->setChecked(true);
        dialog.findChild<QLineEdit *>(QStringLiteral("txtRipple"))->setText(QStringLiteral("2"));
        dialog.findChild<QCheckBox *>(QStringLiteral("chkMaxMouth"))->setChecked(true);
        dialog.findChild<QSpinBox *>(QStringLiteral("spnEvaluations"))->setValue(123);
        // With no search running Esc closes the window, which hands the set-up to keep. During a
        // search the same key only stops the search.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }
    QVERIFY(kept);
    QCOMPARE(kept->settings.evaluations, 123);
    // Start gets its own copy, so the later close, which overwrites kept, does not change it.
    start.setup = kept;
    FrmOptimize again(start, {});
    // Comparing the set-ups as text covers all that SetupText writes out in one check.
    QCOMPARE(ToQString(SetupText(again.Setup())), ToQString(SetupText(*kept)));
    QVERIFY(again.findChild<QRadioButton *>(QStringLiteral("optMostSpl"))->isChecked());
    QCOMPARE(again.Setup().free.size(), std::size_t(1));
    QCOMPARE(again.Setup().free[0].lowest, std::string("60"));

    // Bounds left as they were are this record's defaults, not numbers for every record.
    Free(again, QStringLiteral("S2"));
    // Closing delivers the set-up even though this dialog was never shown.
    again.close();
    QCOMPARE(kept->free.size(), std::size_t(2));
    // Name, lowest and highest joined by slashes: "S2//" means that both bounds are empty. S2
    // comes before L23 although it was freed later, so the order is that of the table.
    QCOMPARE(kept->free[0].name + "/" + kept->free[0].lowest + "/" + kept->free[0].highest, std::string("S2//"));
    QCOMPARE(kept->free[1].lowest, std::string("60"));
}

// A cancelled search must still leave a result whose best design can be added.
void tst_FrmOptimize::cancelKeepsTheBestSoFar()
{
    FrmOptimize dialog(DefaultStart(), {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Free(dialog, QStringLiteral("S3"));
    Free(dialog, QStringLiteral("L12"));
    // Far more than can finish within the test, so the search is certain to be running when Esc
    // arrives.
    dialog.findChild<QSpinBox *>(QStringLiteral("spnEvaluations"))->setValue(10000000);
    dialog.StartSearch();
    // Already true when StartSearch returns, and the Start button is locked at once against a
    // second search.
    QVERIFY(dialog.Running());
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("cmdStart"))->isEnabled());
    // Some evaluations done, so that the cancelled search has a best design to keep.
    QTRY_VERIFY_WITH_TIMEOUT(Status(dialog).startsWith(QStringLiteral("Evaluations ")) &&
                                 !Status(dialog).startsWith(QStringLiteral("Evaluations 0 ")),
                             20000);
    QTest::keyClick(&dialog, Qt::Key_Escape);  // stops the search, leaves the window open
    // Esc only asks for the stop, so the end has to be awaited.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), 20000);
    QVERIFY(dialog.isVisible());
    QVERIFY2(Status(dialog).startsWith(QStringLiteral("Cancelled: ")), qPrintable(Status(dialog)));
    QVERIFY(dialog.Result()->best);
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("cmdAdd"))->isEnabled());
}

// Return with the focus outside the table closed the window and the set-up was lost.
void tst_FrmOptimize::returnStartsTheSearchAndNeverCloses()
{
    FrmOptimize dialog(DefaultStart(), {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Free(dialog, QStringLiteral("S3"));
    dialog.findChild<QSpinBox *>(QStringLiteral("spnEvaluations"))->setValue(10000000);
    // A button and a text entry, as each could treat Return in its own way: a focused Close button
    // must not be pressed by it.
    for (const char *name : {"cmdClose", "txtBandLow"}) {
        dialog.findChild<QWidget *>(QLatin1String(name))->setFocus();
        // Falls back to the dialog itself when no widget has the focus, for example while the
        // window is not active.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, Qt::Key_Return);
        QVERIFY2(dialog.isVisible(), name);
        QVERIFY2(dialog.Running(), name);
        QTest::keyClick(&dialog, Qt::Key_Return);  // while it runs: nothing
        QVERIFY2(dialog.isVisible() && dialog.Running(), name);
        dialog.CancelSearch();
        // The search must have ended before the next pass, whose first Return would otherwise do
        // nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running(), 20000);
    }
}

// A refused search leaves Running() false and puts the reason in the status line. Each step cures
// the previous complaint so that the next check is reached.
void tst_FrmOptimize::saysWhatStopsTheSearch()
{
    FrmOptimize dialog(DefaultStart(), {});
    dialog.show();
    dialog.StartSearch();
    QVERIFY(!dialog.Running());
    QCOMPARE(Status(dialog), QStringLiteral("No field is free: choose at least one field to change."));
    Free(dialog, QStringLiteral("S2"));
    dialog.findChild<QCheckBox *>(QStringLiteral("chkMaxMouth"))->setChecked(true);
    dialog.findChild<QLineEdit *>(QStringLiteral("txtMaxMouth"))->setText(QStringLiteral("big"));
    dialog.StartSearch();
    QVERIFY(!dialog.Running());
    QCOMPARE(Status(dialog), QStringLiteral("The largest mouth must be a number, not 'big'."));
    // Unticking the box is enough: the word "big" stays in the entry but no longer stops a search.
    dialog.findChild<QCheckBox *>(QStringLiteral("chkMaxMouth"))->setChecked(false);

    // A target file: none chosen, one that is not a response, then a flat FRD over the band.
    dialog.findChild<QRadioButton *>(QStringLiteral("optTargetFile"))->setChecked(true);
    dialog.StartSearch();
    QCOMPARE(Status(dialog), QStringLiteral("Choose the target file."));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("target.frd"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("* flat\n50 95\nhigh 95\n60 95\n");
    // Closing flushes the text to disk before the window reads it.
    file.close();
    dialog.findChild<QLineEdit *>(QStringLiteral("txtTargetFile"))->setText(path);
    dialog.StartSearch();
    QVERIFY(!dialog.Running());
    QVERIFY2(Status(dialog).endsWith(QStringLiteral("line 3: words between the lines of numbers, 'high 95'.")), qPrintable(Status(dialog)));
    // WriteOnly truncates, so the new content replaces the old under the same path. The window has
    // to read the file again at each start to notice.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two points suffice: 50 to 5000 Hz spans the default band of 100 to 1000 Hz.
    file.write("* flat\n50 95\n5000 95\n");
    file.close();
    dialog.findChild<QSpinBox *>(QStringLiteral("spnEvaluations"))->setValue(40);
    dialog.StartSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Running() && dialog.Result(), 20000);
    QVERIFY2(Status(dialog).startsWith(QStringLiteral("Done: 40 evaluations")), qPrintable(Status(dialog)));
}

// A known xmax ticks the limit and fills in its entry with two decimals, 7.5 becoming "7.50";
// without one the box stays clear and the entry empty.
void tst_FrmOptimize::limitsTheExcursionToAKnownXmax()
{
    FrmOptimize::Start start = DefaultStart();
    FrmOptimize unknown(start, {});
    QVERIFY(!unknown.findChild<QCheckBox *>(QStringLiteral("chkXmax"))->isChecked());
    QCOMPARE(unknown.findChild<QLineEdit *>(QStringLiteral("txtXmax"))->text(), QString());
    start.xmax = 7.5;
    FrmOptimize known(start, {});
    QVERIFY(known.findChild<QCheckBox *>(QStringLiteral("chkXmax"))->isChecked());
    QCOMPARE(known.findChild<QLineEdit *>(QStringLiteral("txtXmax"))->text(), QStringLiteral("7.50"));

    // Kept within the band, beyond it below the band: the end of the search says where.
    start.xmax = 0.5;
    FrmOptimize below(start, {});
    Free(below, QStringLiteral("S2"));
    below.findChild<QSpinBox *>(QStringLiteral("spnEvaluations"))->setValue(60);
    below.findChild<QSpinBox *>(QStringLiteral("spnStarts"))->setValue(2);
    below.StartSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!below.Running() && below.Result(), 20000);
    // The range lies below the band's lower edge of 100 Hz. A factor of 1.34 on 0.50 mm is a peak
    // of about 0.67 mm. These figures depend on the default record, the 60 evaluations and the 2
    // starts, and on the search repeating exactly, so changing any of these can move them.
    QVERIFY2(Status(below).endsWith(QStringLiteral("Outside the band the peak excursion exceeds Xmax 0.50 mm from 32.3 "
                                                   "to 47.5 Hz, up to 1.34 times Xmax at 42.4 Hz.")),
             qPrintable(Status(below)));
}

// Supplies main() with the application object that the widgets need before the first dialog is
// built.
QTEST_MAIN(tst_FrmOptimize)
#include "tst_frmoptimize.moc"
