// The result windows on today's screens, end to end: pages drawn at the window's size, the size
// kept between runs, the cursor readout, overlays from the Overlays menu, fixed colours under a
// dark theme and the print preview.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/exchangecommands.h"
#include "app/frminput.h"
#include "app/preferences.h"
#include "app/resultmenus.h"
#include "app/resultpage.h"
#include "model/calculation.h"
#include "model/fieldtext.h"
#include "records/datadir.h"
#include "records/record.h"
#include "window/recordingcanvas.h"
#include "results/resultpages.h"
#include "results/ui/printjob.h"
#include "results/resultviews.h"
#include "window/ui/qtcanvas.h"
#include "support/modal.h"
#include "support/pixels.h"
#include "tools/defaultrecord.h"

using namespace flarecal;
using flarecal::test::PixelsIn;
using flarecal::test::WhenModalOpens;

// Each test works on a real FrmInput over a temporary data folder that init() fills and cleanup()
// leaves behind with the window closed. Tests reach widgets and actions by object name through
// Child(), replace the choosers of ResultMenus and ExchangeCommands by lambdas, and judge charts
// by counting pixels of a colour or comparing whole images.
class tst_ResultWindows : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pagesAreDrawnAtTheWindowsSize();
    void windowSizeIsKeptBetweenRuns();
    void readoutShowsTheSweepAtItsFrequencies();
    void overlaysComeFromTheOverlaysMenu();
    void overlayRecordListsTheFileOpen();
    void fileOverlaysAreOnScreenInImagesAndInPrint();
    void eightOverlaysAreReadAndNamedInFull();
    void legendIsDraggedOrPutByTheMenuAndKeptPerChart();
    void saveImageOffersThePictureTheScreenShows();
    void darkThemeCannotHideTheTexts();
    void printPreviewOpensOnTheResultPage();
    void pdfDialogOpensWhereItWasLastUsed();

private:
    void Open();
    // A real click on the button, so the run goes through the form's own handling of it.
    void Calculate() { QTest::mouseClick(Child<QPushButton>(QStringLiteral("cmdCalculate")), Qt::LeftButton); }
    QAction *Action(const QString &name) const { return Child<QAction>(name); }
    // The window number is the one in the mnuChild and picChild names: 4 gives picChild4.
    ResultPage *Page(int window) const { return Child<ResultPage>(QStringLiteral("picChild%1").arg(window)); }
    template <class T>
    T *Child(const QString &name) const
    {
        // A missing child ends the whole test program with its name, so callers can use the result
        // unchecked. Where absence is the expected outcome, the tests call findChild themselves.
        T *child = m_window->findChild<T *>(name);
        if (child == nullptr) {
            qFatal("no child %s", qPrintable(name));
        }
        return child;
    }
    // The page size of the default window, in pixels.
    QSize Designed() const
    {
        // Taken from the metrics for no particular widget, the same ones the probe images of these
        // tests are made with.
        const ScreenMetrics metrics = MetricsOf(nullptr);
        return {metrics.PixelsX(kPageWidth), metrics.PixelsY(kPageHeight)};
    }
    // The screen plot area of the charts, in page twips.
    static PlotArea ScreenPlot()
    {
        // Both are static so the geometry is measured on one image for the whole run. The canvas
        // refers to the probe, so the probe is declared first and outlives it.
        static QImage probe = NewPageImage(kPageWidth, kPageHeight, MetricsOf(nullptr));
        static const QtCanvas canvas(probe);
        return PlotArea::Screen(ComputeChartGeometry(15, 15, canvas));
    }
    // Where page twips (x, y) of chart page `window` are on the widget.
    QPoint At(int window, double x, double y) const
    {
        // The transform is read at the time of the call, so a point worked out before a resize is
        // out of date after it. With an identity transform, 150 twips come to 150 / 15 = 10
        // pixels.
        const PageTransform t = Page(window)->Transform();
        return {ToPixel(t.SurfaceX(x), 15), ToPixel(t.SurfaceY(y), 15)};
    }
    void ResizePages(QSize pages)
    {
        // The window is higher than its pages by the menu bar. With a bar of 22 pixels, pages of
        // 640 x 480 need a window of 640 x 502.
        m_window->resize(pages.width(), m_window->menuBar()->height() + pages.height());
        // The layout may follow the resize only after events are handled, so this waits until the
        // pages have exactly the size asked for.
        QTRY_COMPARE(Child<QWidget>(QStringLiteral("pageStack"))->size(), pages);
    }

    // Members are destroyed in reverse order, so the window goes before the temporary folder it
    // works in is deleted.
    std::unique_ptr<QTemporaryDir> m_root;
    std::filesystem::path m_folder;
    std::unique_ptr<FrmInput> m_window;
};

// QTest calls this before each test function, so no test sees the records, settings or window of
// the one before.
void tst_ResultWindows::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // Set before DataDirectory() is asked, so the records and settings land below the temporary
    // folder and not in the user's own data.
    qputenv("FLARECAL_HOME", QFile::encodeName(m_root->filePath(QStringLiteral("Flarecal"))));
    m_folder = DataDirectory();
    std::filesystem::create_directories(m_folder);
    // Two records, the second a louder drive; not masked and the schematic first, no question.
    FieldSet louder = DefaultRecord();
    louder.SetText(field::VIN, FormatField(5, Pattern::Fixed2));
    louder.SetText(kCommentField, "Louder drive");
    const RecordBytes first = EncodeRecord(RecordFromFields(DefaultRecord(), ' '));
    const RecordBytes second = EncodeRecord(RecordFromFields(louder, ' '));
    // write() returns the stream, so the two records follow each other with nothing between them.
    // The unnamed stream is closed at the end of the statement, which has the file complete on
    // disk before Open() reads it.
    std::ofstream(m_folder / std::string(kRecordFileName), std::ios::binary)
        .write(first.data(), first.size())
        .write(second.data(), second.size());
    std::ofstream(m_folder / std::string(kSettingsFileName), std::ios::binary) << "010";
    // A window size left by an earlier test would change the page size that the tests take as
    // Designed().
    Preferences::Remove(QStringLiteral("mainWindow"));
    Open();
}

void tst_ResultWindows::Open()
{
    m_window = std::make_unique<FrmInput>(m_folder);
    QVERIFY(m_window->Start());
    m_window->show();
    // Key presses and focus depend on an active window, so no test goes on before it is one.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_ResultWindows::cleanup()
{
    // The window is closed down while its data folder still exists. A dialog left open by a test
    // is then reported against that test and not the next.
    m_window.reset();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void tst_ResultWindows::pagesAreDrawnAtTheWindowsSize()
{
    Calculate();
    Action(QStringLiteral("mnuChild4"))->trigger();
    // After a single run there is no earlier one, so Compare stays disabled. The same check after
    // the resize proves that redrawing does not count as another run.
    QVERIFY(!Action(QStringLiteral("mnuToolsCompare"))->isEnabled());  // the first SPL chart
    QCOMPARE(Page(4)->Image().size(), Designed());
    QVERIFY(Page(4)->Transform().Identity());

    const QSize twice = 2 * Designed();
    ResizePages(twice);
    QCOMPARE(Page(4)->Transform().scale, 2.0);
    QCOMPARE(Page(4)->Image().size(), twice);
    // Window 4 is in front; window 2 was not drawn by the resize check above but has to have the
    // new size when its image is asked for.
    QCOMPARE(Page(2)->Image().size(), twice);  // the page under it too, when it is looked at
    // Drawn again, not drawn anew: Compare has still nothing to compare.
    QVERIFY(!Action(QStringLiteral("mnuToolsCompare"))->isEnabled());
    // The plot's white is twice as wide and twice as high, with whole-pixel edges.
    const QImage page = Page(4)->Image();
    // Double width and height mean four times the area: 60,000 white pixels at the designed size
    // should be near 240,000 here. The 1 % of slack, 2,400 in that case, is for lines and texts
    // that do not grow in exact proportion.
    const int white = PixelsIn(page, palette::White);
    ResizePages(Designed());
    const int whiteBefore = PixelsIn(Page(4)->Image(), palette::White);
    QVERIFY2(std::abs(white - 4 * whiteBefore) < 0.01 * white, qPrintable(QStringLiteral("%1 %2").arg(white).arg(whiteBefore)));

    // The input page keeps its grid in the middle and its status panel along the bottom.
    Action(QStringLiteral("mnuChild1"))->trigger();
    // Noted before the resize. Half of the extra 200 x 100 pixels goes to each side, so the field
    // has to move by (100, 50).
    const QPoint designedField = Child<QLineEdit>(QStringLiteral("txtHp0"))->pos();
    ResizePages(Designed() + QSize(200, 100));
    QCOMPARE(Child<QLineEdit>(QStringLiteral("txtHp0"))->pos(), designedField + QPoint(100, 50));
    const QWidget *status = Child<QWidget>(QStringLiteral("pnlMessage"));
    QCOMPARE(status->width(), Designed().width() + 200);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the - 1.
    QCOMPARE(status->geometry().bottom(), Designed().height() + 100 - 1);
}

void tst_ResultWindows::windowSizeIsKeptBetweenRuns()
{
    const QSize larger = Designed() + QSize(100, 60);
    ResizePages(larger);
    // The size of the whole window, menu bar included, is what is kept; the pages are compared
    // separately after the restart.
    const QSize window = m_window->size();
    // Closing asks for confirmation. The handler has to be waiting before close() is called, as
    // close() does not return while the question is open.
    WhenModalOpens([](QWidget *box) { qobject_cast<QMessageBox *>(box)->button(QMessageBox::Yes)->click(); });
    m_window->close();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(Preferences::Value(QStringLiteral("mainWindow/size")).toSize(), window);
    // Destroyed before Open() builds the next one: an assignment alone would construct the new
    // window while the old one still lived.
    m_window.reset();
    Open();
    QCOMPARE(m_window->size(), window);
    // Window 3 is not in front, yet its page must have the restored size too.
    QCOMPARE(Page(3)->size(), larger);

    // One kept on a larger screen opens within this one.
    Preferences::SetValue(QStringLiteral("mainWindow/size"), QSize(5000, 4000));
    m_window.reset();
    Open();
    // The room left on the screen the window opened on, without task bars and the like, is the
    // upper limit; the designed width is the lower one.
    const QSize room = m_window->screen()->availableSize();
    QVERIFY(m_window->width() <= room.width() && m_window->height() <= room.height());
    QVERIFY(m_window->width() >= Designed().width());
}

// The expected numbers come from a sweep run here on the same default record the window opens
// with, so the readout is checked against the calculation and not against stored figures.
void tst_ResultWindows::readoutShowsTheSweepAtItsFrequencies()
{
    // What the run gives, and where the chart puts its entries.
    FieldSet fields = DefaultRecord();
    CalculationState state = PrepareRun(fields, RunOptions{}, 0);
    FrequencyGrid grid;
    // The tables are sized from the grid, so they have a place for each entry that Sweep() fills
    // in.
    ResultTables tables(grid.count);
    ChartExtremes extremes;
    Sweep(state, fields, grid, tables, extremes);
    QImage probe = NewPageImage(kPageWidth, kPageHeight, MetricsOf(nullptr));
    // Called on the spot, so the canvas on the probe is gone again as soon as the plot area is
    // known.
    const PlotArea area = [&probe] {
        const QtCanvas canvas(probe);
        return PlotArea::Screen(ComputeChartGeometry(15, 15, canvas));
    }();

    Calculate();
    Action(QStringLiteral("mnuChild4"))->trigger();
    auto *readout = Child<QLabel>(QStringLiteral("lblReadout4"));
    QVERIFY(!readout->isVisible());
    for (const QSize size : {Designed(), 2 * Designed()}) {
        ResizePages(size);
        const PageTransform t = Page(4)->Transform();
        // Entries count from 1, the first on the plot's left edge: entry 100 lies 99 steps to the
        // right of it. The first and last entries test both ends of the axis.
        for (const int k : {1, 100, 400, grid.count}) {
            const QPoint at(ToPixel(t.SurfaceX(area.X0 + (k - 1) * area.step), 15),
                            ToPixel(t.SurfaceY(area.Y0 + area.H / 2), 15));
            QTest::mouseMove(Page(4), at);
            // Four decimals for the level and one for the frequency, as the label shows them.
            // Looking for both keeps a neighbouring entry with the same level from passing.
            const QString spl = QStringLiteral("SPL = %1 dB").arg(ToQString(FormatFixed(tables.Value(ResultTables::Spl, k), 4)));
            const QString hz = ToQString(FormatFixed(tables.Value(ResultTables::Frequency, k), 1)) + QStringLiteral(" Hz");
            // The label is updated through events, so text and visibility are polled. The message
            // names entry and size, since many combinations pass through this one line.
            QTRY_VERIFY2(readout->isVisible() && readout->text().contains(spl) && readout->text().contains(hz),
                         qPrintable(QStringLiteral("entry %1 at %2x%3: %4").arg(k).arg(size.width()).arg(size.height()).arg(readout->text())));
        }
        // The readout has to vanish here, or the next size would start with a label left over from
        // this one.
        QTest::mouseMove(Page(4), QPoint(2, 2));  // off the plot
        QTRY_VERIFY(!readout->isVisible());
    }
}

void tst_ResultWindows::overlaysComeFromTheOverlaysMenu()
{
    QAction *menu = Child<QMenu>(QStringLiteral("mnuOverlays"))->menuAction();
    QVERIFY(!menu->isEnabled());  // the input window has no chart
    Calculate();
    QVERIFY(!menu->isEnabled());  // nor has the schematic diagram
    Action(QStringLiteral("mnuChild4"))->trigger();
    QVERIFY(menu->isEnabled());
    QVERIFY(!Action(QStringLiteral("mnuOverlaysRemoveAll"))->isEnabled());

    // Found by type alone, as the object is a child of the window without a name the test relies
    // on.
    auto *menus = m_window->findChild<ResultMenus *>();
    QVERIFY(menus != nullptr);
    std::vector<RecordListing> offered;
    // Stands in for the record dialog and notes what it was offered. Record numbers count from 1:
    // with record 1 current the answer is 2, which is offered[1] in the list.
    menus->chooseRecord = [&offered](QWidget *, const std::vector<RecordListing> &records, int current) {
        offered = records;
        return std::optional<int>(current + 1);
    };
    // Overlays take the colours in order, so the first one gets front(). Finding none of it
    // beforehand proves that the later pixels come from the overlay.
    const Rgb colour = OverlaySet::Colours().front();
    QCOMPARE(PixelsIn(Page(4)->Image(), colour), 0);
    Action(QStringLiteral("mnuOverlaysRecord"))->trigger();
    QCOMPARE(offered.size(), std::size_t(2));
    QCOMPARE(offered[1].comment, std::string("Louder drive"));
    QAction *entry = Action(QStringLiteral("mnuOverlay1"));
    QCOMPARE(entry->text(), QStringLiteral("&1  Record 2 - Louder drive"));
    QVERIFY(entry->isChecked());
    // A record is calculated in full, so it has a curve for each of the charts 3 to 6, unlike a
    // measurement, which belongs to one quantity.
    for (int window = 3; window <= 6; ++window) {
        QVERIFY2(PixelsIn(Page(window)->Image(), colour) > 100, qPrintable(Page(window)->objectName()));
    }
    QVERIFY(Action(QStringLiteral("mnuOverlaysRemoveAll"))->isEnabled());

    // Hidden, it leaves the charts; shown, it comes back.
    entry->trigger();
    QCOMPARE(PixelsIn(Page(4)->Image(), colour), 0);
    entry->trigger();
    QVERIFY(PixelsIn(Page(4)->Image(), colour) > 100);

    // A measurement read from a file joins them the same way, up to eight in all.
    for (int i = 0; i < 7; ++i) {
        // Seven more on top of the record make the eight that fit.
        QVERIFY(menus->AddOverlay(MeasuredOverlay("Measured", ResultTables::Spl, {20, 200, 2000}, {90, 100, 95})));
    }
    QVERIFY(!Action(QStringLiteral("mnuOverlaysRecord"))->isEnabled());
    QString refusal;
    // Waiting before the ninth is added, because AddOverlay() shows the refusal itself and returns
    // false only after it is closed.
    WhenModalOpens([&refusal](QWidget *box) {
        refusal = qobject_cast<QMessageBox *>(box)->text();
        qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
    });
    QVERIFY(!menus->AddOverlay(MeasuredOverlay("Ninth", ResultTables::Spl, {20, 200}, {90, 100})));
    QCOMPARE(refusal, QString::fromLatin1(kOverlaysFullText));
    // back() is the colour of the eighth overlay, which shows that the last one accepted is really
    // drawn.
    QVERIFY(PixelsIn(Page(4)->Image(), OverlaySet::Colours().back()) > 0);
    QCOMPARE(PixelsIn(Page(5)->Image(), OverlaySet::Colours().back()), 0);  // a response is no impedance

    Action(QStringLiteral("mnuOverlaysRemoveAll"))->trigger();
    // Asked of findChild directly, since Action() would end the program when the entry is gone as
    // it should be.
    QVERIFY(m_window->findChild<QAction *>(QStringLiteral("mnuOverlay1")) == nullptr);
    QCOMPARE(PixelsIn(Page(4)->Image(), colour), 0);
}

// A record file named at the start, not the data folder's FLARECAL.DAT, is the one listed.
void tst_ResultWindows::overlayRecordListsTheFileOpen()
{
    // The window from init() was started on the data folder's file, so it is dropped before one
    // with another start file is made.
    m_window.reset();
    const std::filesystem::path other = std::filesystem::path(m_root->path().toStdString()) / "horns.dat";
    FieldSet quiet = DefaultRecord();
    quiet.SetText(kCommentField, "Other file");
    const RecordBytes first = EncodeRecord(RecordFromFields(DefaultRecord(), ' '));
    const RecordBytes second = EncodeRecord(RecordFromFields(quiet, ' '));
    std::ofstream(other, std::ios::binary).write(first.data(), first.size()).write(second.data(), second.size());
    m_window = std::make_unique<FrmInput>(m_folder);
    // The start file has to be named before Start(), which opens the records.
    m_window->SetStartFile(other);
    QVERIFY(m_window->Start());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    Calculate();
    Action(QStringLiteral("mnuChild4"))->trigger();
    auto *menus = m_window->findChild<ResultMenus *>();
    QVERIFY(menus != nullptr);
    std::vector<RecordListing> offered;
    menus->chooseRecord = [&offered](QWidget *, const std::vector<RecordListing> &records, int) {
        offered = records;
        // No value means the chooser was cancelled; the list it was offered is all that this test
        // needs.
        return std::optional<int>();
    };
    Action(QStringLiteral("mnuOverlaysRecord"))->trigger();
    QCOMPARE(offered.size(), std::size_t(2));
    QCOMPARE(offered[1].comment, std::string("Other file"));
}

void tst_ResultWindows::fileOverlaysAreOnScreenInImagesAndInPrint()
{
    Calculate();
    Action(QStringLiteral("mnuChild4"))->trigger();
    auto *menus = m_window->findChild<ResultMenus *>();
    QString folderAsked;
    QString next;
    // Captures by reference, so each trigger returns whatever next holds at that moment and
    // records the folder it was asked to begin in.
    menus->chooseCurveFile = [&](QWidget *, const QString &folder) {
        folderAsked = folder;
        return next;
    };
    const QString fixtures = QStringLiteral(FLARECAL_FIXTURES_DIR);
    // The files are added in this order, response first, so they take the first and second colour.
    const Rgb response = OverlaySet::Colours()[0];
    const Rgb impedance = OverlaySet::Colours()[1];
    next = fixtures + QStringLiteral("/overlay.frd");
    Action(QStringLiteral("mnuOverlaysFile"))->trigger();
    next = fixtures + QStringLiteral("/overlay.zma");
    Action(QStringLiteral("mnuOverlaysFile"))->trigger();
    // The second call has overwritten the folder of the first, so this is the folder remembered
    // from overlay.frd.
    QCOMPARE(folderAsked, fixtures);  // where the last one was found
    QCOMPARE(Action(QStringLiteral("mnuOverlay1"))->text(), QStringLiteral("&1  overlay.frd"));
    QCOMPARE(Action(QStringLiteral("mnuOverlay2"))->text(), QStringLiteral("&2  overlay.zma"));
    // On screen: the response over the SPL chart, the impedance over the impedance chart.
    QVERIFY(PixelsIn(Page(4)->Image(), response) > 100);
    QCOMPARE(PixelsIn(Page(4)->Image(), impedance), 0);
    QVERIFY(PixelsIn(Page(5)->Image(), impedance) > 100);
    QCOMPARE(PixelsIn(Page(5)->Image(), response), 0);

    // In the image Save Image writes of each chart.
    QTemporaryDir images;
    auto *commands = m_window->findChild<ExchangeCommands *>();
    commands->chooseScale = [] { return std::optional<int>(1); };
    for (const int window : {4, 5}) {
        const QString file = images.filePath(QStringLiteral("chart%1.png").arg(window));
        // The path is captured by value: the lambda stays in commands after this pass of the loop,
        // when the local string is gone.
        commands->chooseFile = [file](const QString &, const QStringList &, const QString &, int) {
            return std::optional<ExchangeCommands::Choice>({file, 0});
        };
        Action(QStringLiteral("mnuChild%1").arg(window))->trigger();
        Action(QStringLiteral("mnuToolsSaveImage"))->trigger();
        // Read back from the disk, so the test covers the file written and not merely the picture
        // in memory.
        const QImage image(file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        // Each chart must hold its own curve, and the next line makes sure that the other file's
        // curve did not come along.
        QVERIFY(PixelsIn(image, window == 4 ? response : impedance) > 100);
        QCOMPARE(PixelsIn(image, window == 4 ? impedance : response), 0);
    }

    // On the printed page, with the legend, through Tools > Print of the window.
    int printedLines = 0;
    std::vector<std::string> printedTexts;
    ToolWindows tools;
    // Takes the place of the print dialog but uses the form and views the window passes in.
    // Drawing to a RecordingCanvas keeps the calls as a list that can be searched without a
    // printer.
    tools.print = [&](InputForm &form, const ResultViews &views, int window, QWidget *) {
        const ChartOverlays overlays = views.ChartOverlaysOf(window);
        RecordingCanvas printer(11520, 14400);
        DrawPrintPage(printer, ResultPrintSource(form, views, window, overlays), 4.8);
        for (const DrawCall &call : printer.Calls()) {
            // The comparison counts as 1 or 0, so only line calls in the colour of the response
            // add to the sum.
            printedLines += call.kind == DrawCall::Line && call.colour == response;
            if (call.kind == DrawCall::Text) {
                printedTexts.push_back(call.text);
            }
        }
    };
    // Handed over before Print is triggered. The lambda refers to locals of this test, which last
    // until cleanup() destroys the window only if nothing prints after the test ends.
    m_window->SetToolWindows(tools);
    Action(QStringLiteral("mnuChild4"))->trigger();
    Action(QStringLiteral("mnuToolsPrint"))->trigger();
    // The curve is drawn as many short lines; a legend sample by itself would give far fewer than
    // 30.
    QVERIFY(printedLines > 30);
    QVERIFY(std::find(printedTexts.begin(), printedTexts.end(), "1  overlay.frd") != printedTexts.end());

    // A file that cannot be read says which line, with the name as the user sees it.
    QTemporaryDir folder;
    next = folder.filePath(QStringLiteral("mesur\u00e9.frd"));
    QFile bad(next);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("100 90\n200 x\n");
    bad.close();
    QString refusal;
    WhenModalOpens([&refusal](QWidget *box) {
        refusal = qobject_cast<QMessageBox *>(box)->text();
        qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok)->click();
    });
    Action(QStringLiteral("mnuOverlaysFile"))->trigger();
    QCOMPARE(refusal, next + QStringLiteral(", line 2: 'x' is not a number."));
    // A file that fails part way adds nothing, not even its valid first line.
    QVERIFY(m_window->findChild<QAction *>(QStringLiteral("mnuOverlay3")) == nullptr);
}

void tst_ResultWindows::eightOverlaysAreReadAndNamedInFull()
{
    Calculate();
    Action(QStringLiteral("mnuChild3"))->trigger();
    auto *menus = m_window->findChild<ResultMenus *>();
    // Returns record 2 each time. The same record may be laid over the chart repeatedly, and each
    // time counts as an overlay of its own.
    menus->chooseRecord = [](QWidget *, const std::vector<RecordListing> &, int) { return std::optional<int>(2); };
    for (int i = 0; i < 8; ++i) {
        Action(QStringLiteral("mnuOverlaysRecord"))->trigger();
    }
    QVERIFY(m_window->findChild<QAction *>(QStringLiteral("mnuOverlay8")) != nullptr);

    // The readout of the impedance chart gives every overlay's Ra and Xa, on as many lines as
    // the page's width needs, none cut.
    auto *readout = Child<QLabel>(QStringLiteral("lblReadout3"));
    // The second size makes the whole window 1920 x 1080: the menu bar's height is taken off
    // because ResizePages() adds it again.
    for (const QSize size : {Designed(), QSize(1920, 1080 - m_window->menuBar()->height())}) {
        ResizePages(size);
        const PageTransform t = Page(3)->Transform();
        // The lambda hands the canvas out through std::cref, so it is not copied, and get() turns
        // that back into a reference. Its statics are set up on the first pass and reused on the
        // second.
        const PlotArea area = PlotArea::Screen(ComputeChartGeometry(15, 15, [] {
            static QImage probe = NewPageImage(kPageWidth, kPageHeight, MetricsOf(nullptr));
            static const QtCanvas canvas(probe);
            return std::cref(canvas);
        }().get()));
        QTest::mouseMove(Page(3), QPoint(ToPixel(t.SurfaceX(area.X0 + area.W / 2), 15),
                                         ToPixel(t.SurfaceY(area.Y0 + area.H / 3), 15)));
        QTRY_VERIFY(readout->isVisible());
        QVERIFY2(readout->text().contains(QStringLiteral("8: Ra = ")), qPrintable(readout->text()));
        // heightForWidth() is what the wrapped text needs at the label's present width. If it were
        // more than the label's height, the last overlays would be cut off.
        QVERIFY2(readout->heightForWidth(readout->width()) <= readout->height(),
                 qPrintable(QStringLiteral("%1 high, needs %2 at %3 wide")
                                .arg(readout->height())
                                .arg(readout->heightForWidth(readout->width()))
                                .arg(readout->width())));
        // The width is checked too, as a piece of text that cannot be wrapped would be cut at the
        // side even with height to spare.
        QVERIFY2(readout->minimumSizeHint().width() <= readout->width(),
                 qPrintable(QStringLiteral("%1 wide at least").arg(readout->minimumSizeHint().width())));
        // The label must end on the page's last pixel row, so extra lines make it grow upwards.
        QVERIFY(readout->geometry().bottom() == Page(3)->height() - 1);
        QTest::mouseMove(Page(3), QPoint(2, 2));
        QTRY_VERIFY(!readout->isVisible());
    }

    // Each entry shows whether its overlay is shown with a check mark on its colour.
    QAction *entry = Action(QStringLiteral("mnuOverlay1"));
    // Rendered to an image at a fixed size, because icons themselves cannot be compared for their
    // contents.
    const QImage shown = entry->icon().pixmap(16, 16).toImage();
    entry->trigger();
    QVERIFY(!entry->isChecked());
    const QImage hidden = entry->icon().pixmap(16, 16).toImage();
    QVERIFY(shown != hidden);
    // Hidden, the icon is nothing but the overlay's colour: 16 x 16 = 256 pixels. A check mark on
    // it would take some of them away.
    QCOMPARE(PixelsIn(hidden, OverlaySet::Colours()[0]), 16 * 16);

    // A file's name beyond ISO 8859-1 is named as it is.
    Action(QStringLiteral("mnuOverlaysRemoveAll"))->trigger();
    Action(QStringLiteral("mnuChild4"))->trigger();
    QTemporaryDir folder;
    const QString name = QStringLiteral("\u6e2c\u5b9a_\u30db\u30fc\u30f3.frd");
    QFile file(folder.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("100 90\n1000 95\n");
    file.close();
    // Holds a reference to file, which lives to the end of the test; its name stays available
    // after close().
    menus->chooseCurveFile = [&file](QWidget *, const QString &) { return file.fileName(); };
    Action(QStringLiteral("mnuOverlaysFile"))->trigger();
    QCOMPARE(Action(QStringLiteral("mnuOverlay1"))->text(), QStringLiteral("&1  ") + name);
}

void tst_ResultWindows::legendIsDraggedOrPutByTheMenuAndKeptPerChart()
{
    Calculate();
    Action(QStringLiteral("mnuChild4"))->trigger();
    auto *menus = m_window->findChild<ResultMenus *>();
    menus->chooseRecord = [](QWidget *, const std::vector<RecordListing> &, int) { return std::optional<int>(2); };
    QVERIFY(!Child<QMenu>(QStringLiteral("mnuLegendPosition"))->menuAction()->isEnabled());  // no overlay, no legend
    Action(QStringLiteral("mnuOverlaysRecord"))->trigger();
    Action(QStringLiteral("mnuOverlaysRecord"))->trigger();
    QVERIFY(Child<QMenu>(QStringLiteral("mnuLegendPosition"))->menuAction()->isEnabled());
    QVERIFY(Action(QStringLiteral("mnuLegendAutomatic"))->isChecked());

    // The picture of each corner as Legend Position puts the legend there.
    const auto put = [this](const char *entry) {
        // copy() makes a picture of its own, so later redrawing of the page cannot change what was
        // kept for comparison.
        Action(QString::fromLatin1(entry))->trigger();
        return Page(4)->Image().copy();
    };
    // Bottom right comes first so that the legend ends up at the top left, where the drag below
    // picks it up.
    const QImage bottomRight = put("mnuLegendBottomRight");
    const QImage topLeft = put("mnuLegendTopLeft");
    QVERIFY(Action(QStringLiteral("mnuLegendTopLeft"))->isChecked());
    QVERIFY(topLeft != bottomRight);

    // The legend now lies just inside the plot's top-left corner: drag it from there beyond the
    // plot's bottom-right corner, and it stops in that corner, as the menu puts it.
    const PlotArea area = ScreenPlot();
    // 150 and 120 twips in from the corner are 10 and 8 pixels at the designed size, enough to be
    // on the legend and not on its edge.
    const QPoint grip = At(4, area.X0 + 150, area.Y0 + 120);
    // A tip at this place shows that the legend is really there, so a failing drag cannot be
    // blamed on a missed grip.
    QVERIFY(!Page(4)->tipAt(area.X0 + 150, area.Y0 + 120).isEmpty());
    QTest::mousePress(Page(4), Qt::LeftButton, {}, grip);
    QTest::mouseMove(Page(4), At(4, area.X0 + area.W / 2, area.Y0 + area.H / 2));
    QCOMPARE(Page(4)->cursor().shape(), Qt::ClosedHandCursor);
    // Twice the plot's width and height from its origin is well outside, so the legend has to be
    // held back at the plot's edge.
    QTest::mouseMove(Page(4), At(4, area.X0 + 2 * area.W, area.Y0 + 2 * area.H));
    QTest::mouseRelease(Page(4), Qt::LeftButton, {}, At(4, area.X0 + 2 * area.W, area.Y0 + 2 * area.H));
    QVERIFY(Action(QStringLiteral("mnuLegendBottomRight"))->isChecked());
    // Being in the corner is not just a check mark: the whole page must equal the one the menu
    // produced, pixel for pixel.
    QCOMPARE(Page(4)->Image(), bottomRight);

    // Let go in the middle: a place of its own, no corner checked.
    const QPoint corner = At(4, area.X0 + area.W - 150, area.Y0 + area.H - 120);
    // Picked up near the opposite corner this time, as the first drag left the legend at the
    // bottom right.
    QTest::mousePress(Page(4), Qt::LeftButton, {}, corner);
    QTest::mouseMove(Page(4), At(4, area.X0 + area.W / 2, area.Y0 + area.H / 2));
    QTest::mouseRelease(Page(4), Qt::LeftButton, {}, At(4, area.X0 + area.W / 2, area.Y0 + area.H / 2));
    for (const char *entry : {"mnuLegendAutomatic", "mnuLegendTopLeft", "mnuLegendTopRight", "mnuLegendBottomLeft",
                              "mnuLegendBottomRight", "mnuLegendHidden"}) {
        QVERIFY2(!Action(QString::fromLatin1(entry))->isChecked(), entry);
    }
    const QImage middle = Page(4)->Image().copy();
    QVERIFY(middle != bottomRight && middle != topLeft);

    // Escape during a drag puts it back where it was.
    QTest::mousePress(Page(4), Qt::LeftButton, {}, At(4, area.X0 + area.W / 2, area.Y0 + area.H / 2));
    QTest::mouseMove(Page(4), At(4, area.X0 + area.W / 4, area.Y0 + area.H / 4));
    // The page follows the pointer during the drag, which proves there is something for Escape to
    // undo.
    QVERIFY(Page(4)->Image() != middle);
    QTest::keyClick(Page(4), Qt::Key_Escape);
    // The button is still down after Escape. Letting it go must not drop the legend at the pointer
    // after all.
    QTest::mouseRelease(Page(4), Qt::LeftButton, {}, At(4, area.X0 + area.W / 4, area.Y0 + area.H / 4));
    QCOMPARE(Page(4)->Image(), middle);

    // Each chart keeps its own place; Save Image draws it where the screen does.
    Action(QStringLiteral("mnuChild5"))->trigger();
    // Chart 5 was never touched, so it is still on Automatic although chart 4 has a place of its
    // own.
    QVERIFY(Action(QStringLiteral("mnuLegendAutomatic"))->isChecked());
    Action(QStringLiteral("mnuChild4"))->trigger();
    QCOMPARE(Page(4)->Image(), middle);
    QTemporaryDir images;
    const QString file = images.filePath(QStringLiteral("chart.png"));
    auto *commands = m_window->findChild<ExchangeCommands *>();
    commands->chooseFile = [file](const QString &, const QStringList &, const QString &, int) {
        return std::optional<ExchangeCommands::Choice>({file, 0});
    };
    commands->chooseScale = [] { return std::optional<int>(1); };
    Action(QStringLiteral("mnuToolsSaveImage"))->trigger();
    // Both are brought to one format, as an image loaded from a PNG may use another pixel format
    // than the page and would then compare unequal.
    QCOMPARE(QImage(file).convertToFormat(QImage::Format_RGB32), middle.convertToFormat(QImage::Format_RGB32));

    // Hidden: the page is drawn without it, and nothing is there to drag.
    Action(QStringLiteral("mnuLegendHidden"))->trigger();
    QVERIFY(Page(4)->Image() != middle);
    // The point is in page twips, like that of tipAt(), and is where the legend lay before it was
    // hidden.
    QVERIFY(!Page(4)->draggableAt(area.X0 + area.W / 2, area.Y0 + area.H / 2));
}

void tst_ResultWindows::saveImageOffersThePictureTheScreenShows()
{
    Calculate();
    Action(QStringLiteral("mnuChild4"))->trigger();
    ResizePages(QSize(1394, 1000));
    QTemporaryDir images;
    const QString file = images.filePath(QStringLiteral("chart.png"));
    auto *commands = m_window->findChild<ExchangeCommands *>();
    commands->chooseFile = [file](const QString &, const QStringList &, const QString &, int) {
        return std::optional<ExchangeCommands::Choice>({file, 0});
    };
    QStringList offered;
    // Called in place of the size dialog. It collects the captions a user would choose from and
    // answers 1, the first of them, which is the size on the screen.
    commands->chooseScale = [&] {
        for (const ImageSizeChoice &choice : commands->ImageSizes()) {
            offered << ToQString(choice.caption);
        }
        return std::optional<int>(1);
    };
    Action(QStringLiteral("mnuToolsSaveImage"))->trigger();
    // value() gives an empty string when the list is too short, so a missing choice fails the
    // comparison instead of stopping the program.
    QCOMPARE(offered.value(0), QStringLiteral("1394 x 1000 pixels (as on the screen)"));
    QCOMPARE(offered.value(1), QStringLiteral("%1 x %2 pixels (the page's own size)").arg(Designed().width()).arg(Designed().height()));
    const QImage saved(file);
    QCOMPARE(saved.size(), QSize(1394, 1000));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), Page(4)->Image().convertToFormat(QImage::Format_RGB32));
}

void tst_ResultWindows::darkThemeCannotHideTheTexts()
{
    // What a dark platform theme gives: light texts on dark windows, and palettes of its own for
    // fields and buttons.
    const QPalette light = QApplication::palette();
    QPalette dark(QColor(50, 50, 50), QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    QApplication::setPalette(dark);
    // Qt keeps palettes per widget class that go before the general one, so a theme that sets them
    // is imitated for these classes as well.
    QApplication::setPalette(dark, "QLineEdit");
    QApplication::setPalette(dark, "QPushButton");
    QApplication::setPalette(dark, "QLabel");
    // The window from init() was built under the light palette; it is built anew so that its
    // widgets are created under the dark one.
    m_window.reset();
    Open();
    Calculate();

    // Lightness runs from 0 to 255. The theme's text has 230 and its window 40, so a widget that
    // took over either colour fails these limits.
    const auto dark_ = [](const QColor &colour) { return colour.lightness() < 60; };
    const auto pale = [](const QColor &colour) { return colour.lightness() > 200; };
    for (const char *name : {"lblHp1", "lblMsg1", "pnlCounter", "pnlMessageText", "lblComponent"}) {
        const QWidget *label = Child<QWidget>(QLatin1String(name));
        QVERIFY2(dark_(label->palette().color(QPalette::WindowText)), name);
        QVERIFY2(pale(label->palette().color(QPalette::Window)), name);
    }
    const QLineEdit *field = Child<QLineEdit>(QStringLiteral("txtHp1"));
    // The Active group is named because a field may have other colours while it is disabled or its
    // window is inactive.
    QVERIFY(dark_(field->palette().color(QPalette::Active, QPalette::Text)));
    QVERIFY(pale(field->palette().color(QPalette::Active, QPalette::Base)));
    const QPushButton *button = Child<QPushButton>(QStringLiteral("cmdAdd"));
    QVERIFY(dark_(button->palette().color(QPalette::ButtonText)));
    QVERIFY(pale(button->palette().color(QPalette::Button)));
    const QLabel *readout = Child<QLabel>(QStringLiteral("lblReadout4"));
    QVERIFY(pale(readout->palette().color(QPalette::Window)));

    // The window goes first, so it never sees the palette change; cleanup() then finds an empty
    // pointer, which reset() accepts.
    m_window.reset();
    QApplication::setPalette(light);
    // Each class palette has to be put back by name, as setting the general one does not replace
    // it.
    for (const char *className : {"QLineEdit", "QPushButton", "QLabel"}) {
        QApplication::setPalette(light, className);
    }
}

void tst_ResultWindows::printPreviewOpensOnTheResultPage()
{
    QAction *preview = Action(QStringLiteral("mnuToolsPrintPreview"));
    QVERIFY(!preview->isVisible());  // there is nothing to print in the input window
    Calculate();
    Action(QStringLiteral("mnuChild4"))->trigger();
    QVERIFY(preview->isVisible() && preview->isEnabled());
    QString opened;
    WhenModalOpens([&opened](QWidget *dialog) {
        // Any other dialog leaves an empty title and fails below, and it is closed in either case
        // so that trigger() can return.
        opened = qobject_cast<QPrintPreviewDialog *>(dialog) != nullptr ? dialog->windowTitle() : QString();
        dialog->close();
    });
    preview->trigger();
    QCOMPARE(opened, QStringLiteral("Print Preview - Flarecal - SPL Response"));
}

void tst_ResultWindows::pdfDialogOpensWhereItWasLastUsed()
{
    if (DefaultPrinterAvailable()) {
        QSKIP("a printer is set up here: the job would go to it, not to a PDF file");
    }
    QTemporaryDir first;
    QTemporaryDir second;
    // Stands for the folder of an earlier print. The file is then saved in the second folder, so
    // the test can tell the folder read from the folder written.
    Preferences::SetValue(QStringLiteral("print/pdfFolder"), first.path());
    Calculate();
    Action(QStringLiteral("mnuChild2"))->trigger();
    QString opened;
    // "Are you sure ...?", "No printer is set up ...", then the file dialog.
    WhenModalOpens([&](QWidget *confirm) {
        qobject_cast<QMessageBox *>(confirm)->button(QMessageBox::Yes)->click();
        // The click only ends the first box; the next one opens after this handler has returned,
        // so registering for it here is in time. The third dialog is caught in the same way.
        WhenModalOpens([&](QWidget *noPrinter) {
            qobject_cast<QMessageBox *>(noPrinter)->button(QMessageBox::Yes)->click();
            WhenModalOpens([&](QWidget *dialog) {
                auto *files = qobject_cast<QFileDialog *>(dialog);
                opened = files != nullptr ? files->directory().absolutePath() : QStringLiteral("<not a file dialog>");
                if (files != nullptr) {
                    // Typed, as the dialog's own directory listing is still being read.
                    auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                    name->setText(QDir(second.path()).filePath(QStringLiteral("schematic.pdf")));
                    // Queued, so the dialog accepts after this handler is done. Going through the
                    // meta-object also reaches accept(), which QFileDialog declares protected.
                    QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
                } else {
                    dialog->close();
                }
            });
        });
    });
    Action(QStringLiteral("mnuToolsPrint"))->trigger();
    QTRY_VERIFY(!opened.isEmpty());
    QCOMPARE(opened, QDir(first.path()).absolutePath());
    // The file may be finished some time after the dialog closes, so its existence is waited for.
    QTRY_VERIFY(QFile::exists(QDir(second.path()).filePath(QStringLiteral("schematic.pdf"))));
    // The folder of the file just chosen replaces the first one and is where the next dialog would
    // start.
    QCOMPARE(Preferences::Value(QStringLiteral("print/pdfFolder")).toString(), QDir(second.path()).absolutePath());
}

QTEST_MAIN(tst_ResultWindows)
#include "tst_resultwindows.moc"
