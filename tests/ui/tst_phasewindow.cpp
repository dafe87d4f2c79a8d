// Tools > Phase and Group Delay, end to end: the window opens on the last calculation, follows
// the next one and the overlays, reads the curves under the pointer, and saves, prints and
// previews its page.

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/exchangecommands.h"
#include "app/frminput.h"
#include "app/phasewindow.h"
#include "app/preferences.h"
#include "app/resultmenus.h"
#include "app/resultpage.h"
#include "model/calculation.h"
#include "model/fieldtext.h"
#include "model/minimumphase.h"
#include "records/datadir.h"
#include "records/record.h"
#include "results/exchangefiles.h"
#include "results/phasechart.h"
#include "results/resultpages.h"
#include "window/ui/qtcanvas.h"
#include "support/modal.h"
#include "support/pixels.h"
#include "support/pdftext.h"
#include "tools/defaultrecord.h"
#include "results/overlayfile.h"

using namespace flarecal;
using flarecal::test::PixelsIn;
using flarecal::test::WhenModalOpens;

namespace {

// Record 2 of the test's record file: the default design with another voice coil resistance,
// which changes the impedance phase.
FieldSet SecondRecord()
{
    // The rest of the record stays as DefaultRecord() gives it. The comment set below matters too,
    // because the window names its run after the record number and this text: "Record 2 - Lower
    // RE".
    FieldSet fields = DefaultRecord();
    fields.SetText(field::RE, FormatField(4, Pattern::Fixed2));
    fields.SetText(kCommentField, "Lower RE");
    return fields;
}

// The impedance phase a sweep of `fields` gives at entry k, as the exchange files carry it.
double ImpedancePhaseAt(const FieldSet &fields, int k)
{
    // A separate sweep, sharing no state with the window under test, so the readout is checked
    // against a value the window did not supply.
    CalculationState state = PrepareRun(fields, RunOptions{}, 0);
    const FrequencyGrid grid;
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    Sweep(state, fields, grid, tables, extremes);
    // Entries count from 1 and the vector from 0, so entry 200 is element 199. An entry of 0 would
    // wrap round to a huge index, so k must be at least 1.
    return ImpedanceCurve(tables).phase[static_cast<std::size_t>(k - 1)];
}

// For a file that says what it holds: nothing is asked.
class NoQuestions : public Dialogs {
public:
    Answer Message(const MessageRequest &) override { return Answer::Ok; }
    std::string Prompt(const std::string &, const std::string &) override { return {}; }
    std::string ChooseOption(const OptionRequest &) override { return {}; }
};

// The chart geometry the main window measures on this screen.
ChartGeometry Geometry()
{
    // The image is only something to measure on: nothing is drawn, and it goes away with the
    // canvas when the function returns. The geometry is computed for 15 twips per pixel both ways,
    // the same figure the tests pass to ToPixel.
    QImage probe = NewPageImage(kPageWidth, kPageHeight, MetricsOf(nullptr));
    const QtCanvas canvas(probe);
    return ComputeChartGeometry(15, 15, canvas);
}

}  // namespace

// Qt Test runs init() before and cleanup() after every test slot, so each test starts with its own
// data folder, its own main window and no results.
class tst_PhaseWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensOnTheLastCalculationAndFollowsTheNext();
    void drawsTheOverlaysPhases();
    void savesPrintsAndPreviewsItsPage();

private:
    void Calculate() { QTest::mouseClick(Child<QPushButton>(QStringLiteral("cmdCalculate")), Qt::LeftButton); }
    QAction *Action(const QString &name) const { return Child<QAction>(name); }
    // Goes through the menu entry, as a user would, so a calculation must have been made first.
    // QVERIFY cannot be used in a helper that returns a value, since it expands to a plain return;
    // qFatal ends the whole run instead.
    PhaseWindow *Open()
    {
        Action(QStringLiteral("mnuToolsPhase"))->trigger();
        auto *phase = m_window->findChild<PhaseWindow *>();
        if (phase == nullptr || !phase->isVisible()) {
            qFatal("no phase window");
        }
        if (!QTest::qWaitForWindowExposed(phase)) {
            qFatal("the phase window is not shown");
        }
        return phase;
    }
    template <class T>
    T *Child(const QString &name) const
    {
        // A missing child stops the program here, which is why callers use the pointer without a
        // check.
        T *child = m_window->findChild<T *>(name);
        if (child == nullptr) {
            qFatal("no child %s", qPrintable(name));
        }
        return child;
    }

    // Declared before the window, so if both are still alive at destruction the window goes first
    // and the folder it was started on after it.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<FrmInput> m_window;
};

void tst_PhaseWindow::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // The variable has to be set before DataDirectory() is asked on the next line, so that the
    // record file and settings land in this test's temporary folder.
    qputenv("FLARECAL_HOME", QFile::encodeName(m_root->filePath(QStringLiteral("Flarecal"))));
    const std::filesystem::path folder = DataDirectory();
    std::filesystem::create_directories(folder);
    const RecordBytes first = EncodeRecord(RecordFromFields(DefaultRecord(), ' '));
    const RecordBytes second = EncodeRecord(RecordFromFields(SecondRecord(), ' '));
    // The two records go back to back with nothing between them, and the order makes the default
    // design record 1. Binary mode keeps the bytes as encoded on platforms that translate line
    // ends. The stream is a temporary, so the file is flushed and closed at the end of the
    // statement, before FrmInput looks at the folder.
    std::ofstream(folder / std::string(kRecordFileName), std::ios::binary)
        .write(first.data(), first.size())
        .write(second.data(), second.size());
    std::ofstream(folder / std::string(kSettingsFileName), std::ios::binary) << "010";  // no question
    // Preferences outlive a test: the one that closes the window with Esc leaves a size of 800 x
    // 780 behind. They are removed before the main window exists, so later tests do not start from
    // that size.
    Preferences::Remove(QStringLiteral("phaseWindow"));
    Preferences::Remove(QStringLiteral("exchange"));
    m_window = std::make_unique<FrmInput>(folder);
    QVERIFY(m_window->Start());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_PhaseWindow::cleanup()
{
    // Destroys the phase window as well, since it is a child of the main window. The check that
    // follows fails a test that left a modal dialog open.
    m_window.reset();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void tst_PhaseWindow::opensOnTheLastCalculationAndFollowsTheNext()
{
    QAction *entry = Action(QStringLiteral("mnuToolsPhase"));
    QVERIFY(!entry->isEnabled());  // no results yet
    // Triggering a disabled action does nothing, so no phase window may exist afterwards.
    entry->trigger();
    QVERIFY(m_window->findChild<PhaseWindow *>() == nullptr);

    Calculate();
    QVERIFY(entry->isEnabled());
    PhaseWindow *phase = Open();
    QCOMPARE(phase->windowTitle(), QStringLiteral("Flarecal - Phase and Group Delay"));
    auto *page = phase->findChild<ResultPage *>(QStringLiteral("picPhase"));
    QVERIFY(page != nullptr);
    QCOMPARE(page->Image().size(), QSize(640, 640));  // the page at its own size
    QVERIFY(PixelsIn(page->Image(), palette::Blue) > 500);
    QCOMPARE(phase->Run()->calculation, std::string("Record 1 - Default horn loudspeaker parameters"));

    // The readout over the impedance phase at entry k of the sweep reads that entry.
    auto *readout = phase->findChild<QLabel *>(QStringLiteral("lblPhaseReadout"));
    // Counted from 1, like the argument of ImpedancePhaseAt().
    const int k = 200;
    const auto moveToEntry = [&] {
        // The layout is worked out anew on each call, from the run shown at that moment, so the
        // same lambda serves both records. Entry 200 lies 199 steps right of the plot's left edge;
        // the page transform takes that from page to widget twips, and ToPixel then to pixels.
        const PlotArea area = LayoutPhasePage(Geometry(), *phase->Run()).frames[kImpedancePhase].area;
        const PageTransform t = page->Transform();
        const QPointF at(ToPixel(t.SurfaceX(area.X0 + (k - 1) * area.step), 15),
                         ToPixel(t.SurfaceY(area.Y0 + area.H / 2), 15));
        // Sent to the page itself: the offscreen platform lays both windows at one place and
        // gives a moving pointer to the main window.
        QMouseEvent move(QEvent::MouseMove, at, page->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(page, &move);
    };
    const auto expected = [k](const FieldSet &fields) {
        return QStringLiteral("Ze phase = ") + ToQString(FormatFixed(ImpedancePhaseAt(fields, k), 2)) +
               QStringLiteral(" deg");
    };
    // Guards the test itself: if both records gave the same text, a readout still showing the
    // first run would pass the later check.
    QVERIFY(expected(DefaultRecord()) != expected(SecondRecord()));
    moveToEntry();
    // The text is polled while events are processed, so the readout need not be up to date at the
    // moment the move has been delivered.
    QTRY_VERIFY2(readout->isVisible() && readout->text().contains(expected(DefaultRecord())),
                 qPrintable(readout->text()));

    // A calculation of the next record: the window shows it.
    Action(QStringLiteral("mnuChild1"))->trigger();
    QTest::mouseClick(Child<QPushButton>(QStringLiteral("cmdNext")), Qt::LeftButton);
    // Stepping to record 2 alone changes nothing here; the phase window keeps the last calculated
    // run until Calculate is clicked.
    QCOMPARE(phase->Run()->calculation, std::string("Record 1 - Default horn loudspeaker parameters"));
    Calculate();
    QCOMPARE(phase->Run()->calculation, std::string("Record 2 - Lower RE"));
    moveToEntry();
    QTRY_VERIFY2(readout->text().contains(expected(SecondRecord())), qPrintable(readout->text()));

    // Esc closes it; it opens again at the size it had.
    phase->resize(800, 780);
    // Closing is what stores the size, so the preference is read only after the key.
    QTest::keyClick(phase, Qt::Key_Escape);
    QVERIFY(!phase->isVisible());
    QCOMPARE(Preferences::Value(QStringLiteral("phaseWindow/size")).toSize(), QSize(800, 780));
}

void tst_PhaseWindow::drawsTheOverlaysPhases()
{
    Calculate();
    PhaseWindow *phase = Open();
    auto *page = phase->findChild<ResultPage *>(QStringLiteral("picPhase"));
    auto *menus = m_window->findChild<ResultMenus *>();
    // The first overlay added is expected to get the first colour. The page has none of it
    // beforehand, so pixels found later can only come from the overlay.
    const Rgb colour = OverlaySet::Colours().front();
    QCOMPARE(PixelsIn(page->Image(), colour), 0);
    NoQuestions none;
    std::string error;
    std::optional<Overlay> measured =
        FileOverlay(std::filesystem::path(FLARECAL_FIXTURES_DIR) / "overlay.frd", "overlay.frd", none, error);
    // An empty result means the file was not read, and the reason is then in `error`.
    QVERIFY2(measured, error.c_str());
    QVERIFY(menus->AddOverlay(std::move(*measured)));
    QVERIFY(PixelsIn(page->Image(), colour) > 100);

    // Its legend goes where View > Legend Position or the mouse puts it, in the upper plot.
    const QImage automatic = page->Image().copy();
    phase->findChild<QAction *>(QStringLiteral("mnuLegendHidden"))->trigger();
    QVERIFY(page->Image() != automatic);
    phase->findChild<QAction *>(QStringLiteral("mnuLegendTopLeft"))->trigger();
    // A deep copy, so that the redraws below cannot touch the picture the dragged legend is
    // compared with.
    const QImage topLeft = page->Image().copy();
    phase->findChild<QAction *>(QStringLiteral("mnuLegendTopRight"))->trigger();
    QVERIFY(page->Image() != topLeft);
    static QImage probe = NewPageImage(kPageWidth, kPageHeight, MetricsOf(nullptr));
    static const QtCanvas canvas(probe);
    const PlotArea area = LayoutPhasePage(ComputeChartGeometry(15, 15, canvas), *phase->Run()).frames[0].area;
    const PageTransform t = page->Transform();
    const auto at = [&t](double x, double y) { return QPoint(ToPixel(t.SurfaceX(x), 15), ToPixel(t.SurfaceY(y), 15)); };
    // The grab point is 150 twips in from the right edge and 120 below the top, 10 and 8 pixels at
    // 15 twips each. This proves the legend is there; a press beside it would drag nothing.
    QVERIFY(page->draggableAt(area.X0 + area.W - 150, area.Y0 + 120));
    QTest::mousePress(page, Qt::LeftButton, {}, at(area.X0 + area.W - 150, area.Y0 + 120));
    // The pointer ends one plot width left of the plot and one height above it. Even so the legend
    // must settle in the top left corner, pixel for pixel as if the menu had put it there.
    QTest::mouseMove(page, at(area.X0 - area.W, area.Y0 - area.H));
    QTest::mouseRelease(page, Qt::LeftButton, {}, at(area.X0 - area.W, area.Y0 - area.H));
    QVERIFY(phase->findChild<QAction *>(QStringLiteral("mnuLegendTopLeft"))->isChecked());
    QCOMPARE(page->Image(), topLeft);

    Action(QStringLiteral("mnuChild4"))->trigger();
    Action(QStringLiteral("mnuOverlay1"))->trigger();  // hidden
    // The count covers the whole page, so hiding the overlay has to remove its legend entry along
    // with its curve.
    QCOMPARE(PixelsIn(page->Image(), colour), 0);
}

void tst_PhaseWindow::savesPrintsAndPreviewsItsPage()
{
    Calculate();
    PhaseWindow *phase = Open();
    QTemporaryDir folder;

    const QString png = folder.filePath(QStringLiteral("phase.png"));
    auto *commands = m_window->findChild<ExchangeCommands *>();
    QString proposed;
    // Replaces the file dialog, which would otherwise wait for a user. The name it would have
    // started with is kept for the check below.
    commands->chooseFile = [&](const QString &, const QStringList &, const QString &start, int) {
        proposed = start;
        return std::optional<ExchangeCommands::Choice>({png, 0});
    };
    commands->chooseScale = [] { return std::optional<int>(2); };
    Child<QAction>(QStringLiteral("mnuPhaseSaveImage"))->trigger();
    QVERIFY(proposed.endsWith(QStringLiteral("/Phase and Group Delay.png")));
    // The size offered is that of the unscaled page; the chosen scale of 2 shows only in the file,
    // 2 x 640 = 1280 pixels a side.
    QCOMPARE(commands->ImageSize(), QSize(640, 640));
    const QImage image(png);
    QCOMPARE(image.size(), QSize(1280, 1280));
    QVERIFY(PixelsIn(image, palette::Blue) > 1000);

    const QString pdf = folder.filePath(QStringLiteral("phase.pdf"));
    // With a path set here the job writes a PDF file and needs no printer.
    phase->printEnvironment.outputPdf = pdf;
    QString question;
    // Must be registered before the action is triggered: trigger() does not return while the
    // question is open, so only this callback can answer it.
    WhenModalOpens([&question](QWidget *box) {
        question = qobject_cast<QMessageBox *>(box)->text();
        qobject_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click();
    });
    Child<QAction>(QStringLiteral("mnuPhasePrint"))->trigger();
    QCOMPARE(question, QStringLiteral("Are you sure you want to print the phase and group delay chart?"));
    const QStringList pages = test::PdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pages.front().contains(QStringLiteral("PHASE AND GROUP DELAY - PLANE W/F - NOT MASKED")),
             qPrintable(pages.front()));
    QVERIFY(pages.front().contains(QStringLiteral("SPL Group Delay (ms)")));
    QVERIFY(pages.front().contains(QStringLiteral("DEFAULT HORN LOUDSPEAKER PARAMETERS")));

    QString opened;
    WhenModalOpens([&opened](QWidget *dialog) {
        // Another kind of dialog leaves `opened` empty and fails the comparison. The close() is
        // what lets the trigger below return.
        opened = qobject_cast<QPrintPreviewDialog *>(dialog) != nullptr ? dialog->windowTitle() : QString();
        dialog->close();
    });
    Child<QAction>(QStringLiteral("mnuPhasePrintPreview"))->trigger();
    QCOMPARE(opened, QStringLiteral("Print Preview - Flarecal - Phase and Group Delay"));
}

// The moc output is included after this line because the Q_OBJECT class is defined in a source
// file and not in a header; without it the class's meta-object would be missing at link time.
QTEST_MAIN(tst_PhaseWindow)
#include "tst_phasewindow.moc"
