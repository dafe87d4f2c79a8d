/*
 * Runs whole print jobs through PrintResultWindow with no user and no printer: scripted dialogs
 * answer the questions, and the PDF written to a temporary folder is read back as text. Run
 * calculates the default record once and hands out the print source for a chosen result window.
 * The call returns only when the job is over, so the answers have to be queued, and the watcher
 * for the progress window started, before it is made. Besides good pages, the cases cover
 * refusals, a missing printer, a failing model and a path that cannot be written, and check what
 * the job leaves behind.
 */
#include <QtTest>

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "../support/scripteddialogs.h"
#include "model/calculation.h"
#include "results/printlayout.h"
#include "window/recordingcanvas.h"
#include "results/ui/printjob.h"
#include "window/ui/qtsupport.h"
#include "support/pdftext.h"
#include "tools/defaultrecord.h"

using namespace flarecal;
using flarecal::testing::ScriptedDialogs;

namespace {

// The run the main window keeps after Calculate on the default record.
struct Run {
    // Members are initialised in the order they are declared, whatever the order here. The state
    // needs the fields, and the tables need the grid count from the geometry, so `geometry` and
    // `fields` have to stay ahead of them.
    Run() : fields(DefaultRecord()), state(PrepareRun(fields, {}, 0)), tables(geometry.grid.count)
    {
        Sweep(state, fields, geometry.grid, tables, extremes);
    }
    PrintSource Source(int window) const { return {window, fields, state, extremes, geometry, 1.7}; }

    // A recording canvas is enough to measure the chart on, so this needs neither a window nor a
    // page image.
    ChartGeometry geometry = [] {
        const RecordingCanvas page(9480, 6450);
        return ComputeChartGeometry(15, 15, page);
    }();
    FieldSet fields;
    CalculationState state;
    ResultTables tables;
    ChartExtremes extremes;
};

// What the progress window looked like while the job ran, seen from a timer that fires when
// the job lets events through (frmPrint does, as it paints itself at once).
struct ProgressSeen {
    bool shown = false;
    QString caption;
    QString text;
};

void WatchProgress(ProgressSeen &seen)
{
    // A timer of 0 ms fires the next time events are processed, which may be inside the job or
    // after it. The lambda holds a reference, so `seen` has to live until the timer has fired.
    QTimer::singleShot(0, [&seen] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("frmPrint") && window->isVisible()) {
                seen.shown = true;
                seen.caption = window->windowTitle();
                if (auto *label = window->findChild<QLabel *>(QStringLiteral("lblText"))) {
                    seen.text = label->text();
                }
            }
        }
    });
}

bool ProgressWindowLeft()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Visibility is not asked for: a progress window that is merely hidden still counts as
        // left behind.
        if (window->objectName() == QLatin1String("frmPrint")) {
            return true;
        }
    }
    return false;
}

PrintEnvironment ToFile(const QString &path)
{
    PrintEnvironment environment;
    environment.outputPdf = path;
    return environment;
}

}  // namespace

class tst_PrintJob : public QObject {
    Q_OBJECT
private slots:
    void printsResultPage_data();
    void printsResultPage();
    void noAtTheQuestionPrintsNothing();
    void noPrinterOffersPdf();
    void noPrinterAndNoPdfWanted();
    void calculationErrorEndsTheJobCleanly();
    void unwritablePdfIsReported();
    void overlaysArePrintedWithTheirLegend();
};

void tst_PrintJob::printsResultPage_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("progress");
    // An empty progress text means that no progress window is expected, as for the schematic.
    QTest::newRow("schematic") << 2 << "SCHEMATIC DIAGRAM - AXISYMMETRIC DESIGN" << QString();
    QTest::newRow("impedance") << 3 << "ACOUSTICAL IMPEDANCE [OHMS] - MULTIPLY BY 0.2763 - PLANE W/F"
                               << "Now printing acoustical impedance chart.";
    QTest::newRow("spl") << 4 << "SPL RESPONSE [DB] - PLANE W/F - NOT MASKED" << "Now printing SPL response chart.";
    QTest::newRow("electrical") << 5 << "ELECTRICAL IMPEDANCE [OHMS] - PLANE W/F - NOT MASKED"
                                << "Now printing electrical impedance chart.";
    QTest::newRow("displacement") << 6 << "DIAPHRAGM DISPLACEMENT [MM] - DIVIDE BY 10 - PLANE W/F - NOT MASKED"
                                  << "Now printing diaphragm displacement chart.";
}

void tst_PrintJob::printsResultPage()
{
    QFETCH(int, window);
    QFETCH(QString, heading);
    QFETCH(QString, progress);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    const Run run;
    ScriptedDialogs dialogs;
    dialogs.AnswerMessage(Answer::Yes);
    ProgressSeen seen;
    WatchProgress(seen);

    QCOMPARE(PrintResultWindow(nullptr, dialogs, run.Source(window), ToFile(pdf)), PrintOutcome::Printed);
    // For the schematic this also uses up the pending timer while `seen` still exists.
    QCoreApplication::processEvents();  // the watcher fires here when the job let nothing through

    // Just the question whether to print; a second message would be an error report.
    QCOMPARE(dialogs.MessageTexts().size(), std::size_t{1});
    QCOMPARE(seen.shown, !progress.isEmpty());
    if (seen.shown) {
        QCOMPARE(seen.caption, QStringLiteral("Printing"));
        QCOMPARE(seen.text, progress);
    }
    QVERIFY(!ProgressWindowLeft());
    // A busy cursor set for the job must have been taken back by the time it returns.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

    const QStringList pages = test::PdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QString &text = pages.front();
    const QString rule(80, QLatin1Char('-'));
    // QString::count also counts overlapping matches, so a rule of 81 dashes would count twice.
    // Six therefore checks the length of the rules along with their number.
    QCOMPARE(text.count(rule), 6);
    QVERIFY2(text.contains(heading), qPrintable(text));
    // The parameter list in its columns, a length under its flare label.
    const QStringList rows = {
        QStringLiteral(R"(ANG : 0\.5 x Pi +VEL : 34400\.00 +DEN : 0\.001205 +CIR : +0\.97)"),
        QStringLiteral(R"(S1 +: +150\.00 +S2 +: +300\.00 +CON : +20\.00 +F12 : +0\.00)"),
        QStringLiteral(R"(SD +: +855\.30 +CMS : 3\.31E-04 +MMD : +83\.40 +RE +: +7\.10)"),
        QStringLiteral(R"(LRC : +20\.00 +TAL : +4\.00 +ATC : +855\.30)")};
    // Where a pattern has " +" it takes one or more spaces, so the rows are checked for their
    // values and order but not for the exact width of the padding.
    for (const QString &row : rows) {
        QVERIFY2(text.contains(QRegularExpression(row)), qPrintable(row));
    }
    QVERIFY(text.contains(QStringLiteral("DEFAULT HORN LOUDSPEAKER PARAMETERS")));
    // The comment comes after the drawing, between the last two rules.
    QVERIFY(text.indexOf(QStringLiteral("DEFAULT HORN")) > text.indexOf(QStringLiteral("ATC :")));
    // The charts carry a logarithmic frequency axis, labelled 10, 2, 4, 6, 8, 100, 2 and so on.
    // The schematic, window 2, has none.
    if (window >= 3) {
        QVERIFY(text.contains(QRegularExpression(QStringLiteral(R"(10 +2 +4 +6 +8 +100 +2)"))));
    }
}

void tst_PrintJob::noAtTheQuestionPrintsNothing()
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    const Run run;
    ScriptedDialogs dialogs;
    dialogs.AnswerMessage(Answer::No);
    QCOMPARE(PrintResultWindow(nullptr, dialogs, run.Source(5), ToFile(pdf)), PrintOutcome::Cancelled);
    // Comparing the whole list also shows that nothing else was asked or reported after the No.
    QCOMPARE(dialogs.MessageTexts(), std::vector<std::string>{"Are you sure you want to print the electrical impedance chart?"});
    QVERIFY(!QFile::exists(pdf));
}

void tst_PrintJob::noPrinterOffersPdf()
{
    QTemporaryDir folder;
    const Run run;
    ScriptedDialogs dialogs;
    dialogs.AnswerMessage(Answer::Yes);  // print the chart
    dialogs.AnswerMessage(Answer::Yes);  // as a PDF file
    PrintEnvironment environment;
    // No output path is set in this environment, so the job has to look for a printer, finds none
    // and falls back to offering a file.
    environment.printerAvailable = [] { return false; };
    QString proposed;
    environment.choosePdfPath = [&](QWidget *, const QString &suggested) {
        proposed = suggested;
        // The name is returned without an extension, yet the page is read from spl.pdf below: the
        // job has to add it.
        return folder.filePath(QStringLiteral("spl"));
    };

    QCOMPARE(PrintResultWindow(nullptr, dialogs, run.Source(4), environment), PrintOutcome::Printed);
    const auto &asked = dialogs.AskedList();
    QCOMPARE(asked.size(), std::size_t{2});
    QCOMPARE(asked[1].message.text, printtext::NoPrinterQuestion().text);
    QCOMPARE(asked[1].message.buttons, Buttons::YesNo);
    QCOMPARE(proposed, QStringLiteral("Flarecal - SPL Response.pdf"));
    const QStringList pages = test::PdfPages(folder.filePath(QStringLiteral("spl.pdf")));
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.front().contains(QStringLiteral("SPL RESPONSE [DB]")));
}

void tst_PrintJob::noPrinterAndNoPdfWanted()
{
    const Run run;
    ScriptedDialogs dialogs;
    dialogs.AnswerMessage(Answer::Yes);
    // Declines the PDF file. The chooser must then not open at all, and the job counts as
    // cancelled, not failed.
    dialogs.AnswerMessage(Answer::No);
    PrintEnvironment environment;
    environment.printerAvailable = [] { return false; };
    bool asked = false;
    environment.choosePdfPath = [&](QWidget *, const QString &) {
        asked = true;
        return QString();
    };
    QCOMPARE(PrintResultWindow(nullptr, dialogs, run.Source(2), environment), PrintOutcome::Cancelled);
    QVERIFY(!asked);
    QCOMPARE(dialogs.MessageTexts().size(), std::size_t{2});
}

void tst_PrintJob::calculationErrorEndsTheJobCleanly()
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    {
        QFile earlier(pdf);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier printout");
    }
    Run run;
    // Changed after the constructor has made its sweep, so the fault can only arise when the job
    // calculates for itself.
    run.state.parameters.CMS = 0;  // the model cannot form 1 / (omega CMS) at any frequency
    ScriptedDialogs dialogs;
    dialogs.AnswerMessage(Answer::Yes);

    QCOMPARE(PrintResultWindow(nullptr, dialogs, run.Source(6), ToFile(pdf)), PrintOutcome::Failed);
    QCOMPARE(dialogs.LastMessage(), std::string(printtext::kCalculationFault));
    QCOMPARE(dialogs.AskedList().back().message.title, std::string("Error"));
    QVERIFY(!ProgressWindowLeft());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QFile earlier(pdf);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    // The earlier file has to survive a failed job byte for byte, which a job that opened its
    // target before calculating would break. The next check allows no half-written file beside it
    // either.
    QCOMPARE(earlier.readAll(), QByteArray("an earlier printout"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("page.pdf")});
}

void tst_PrintJob::unwritablePdfIsReported()
{
    QTemporaryDir folder;
    // The folder "missing" is never created, so opening the file fails whatever the rights of the
    // user running the test.
    const QString pdf = folder.filePath(QStringLiteral("missing/page.pdf"));
    const Run run;
    ScriptedDialogs dialogs;
    dialogs.AnswerMessage(Answer::Yes);
    QCOMPARE(PrintResultWindow(nullptr, dialogs, run.Source(2), ToFile(pdf)), PrintOutcome::Failed);
    const std::string expected = "The PDF file " + FromQString(QDir::toNativeSeparators(pdf)) + " cannot be written: ";
    // rfind with position 0 matches only at the start, which makes this a prefix test. The reason
    // after the colon comes with the failure and is left open.
    QVERIFY2(dialogs.LastMessage().rfind(expected, 0) == 0, dialogs.LastMessage().c_str());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void tst_PrintJob::overlaysArePrintedWithTheirLegend()
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("overlaid.pdf"));
    const Run run;
    OverlaySet set;
    // Three points, paired by position: 90 at 20, 100 at 200 and 95 at 2000.
    set.Add(MeasuredOverlay("Measured horn", ResultTables::Spl, {20, 200, 2000}, {90, 100, 95}));
    const ChartOverlays overlays{set, "Record 1 - Default"};
    PrintSource source = run.Source(4);
    // The source keeps only a pointer, so `overlays` has to outlive the print call.
    source.overlays = &overlays;
    ScriptedDialogs dialogs;
    dialogs.AnswerMessage(Answer::Yes);
    QCOMPARE(PrintResultWindow(nullptr, dialogs, source, ToFile(pdf)), PrintOutcome::Printed);
    const QStringList pages = test::PdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    // The legend gives the overlay its number and name, and the check below looks for the
    // calculated curve's name too.
    QVERIFY2(pages.front().contains(QRegularExpression(QStringLiteral("1 +Measured horn"))), qPrintable(pages.front()));
    QVERIFY(pages.front().contains(QStringLiteral("Record 1 - Default")));
}

QTEST_MAIN(tst_PrintJob)
#include "tst_printjob.moc"
