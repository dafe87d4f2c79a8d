// Export to File..., Save Image... and Copy Data of the main window, wired to the real window
// after a calculation, with the file dialogs answered by the test.

#include <QtTest>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/exchangecommands.h"
#include "app/frminput.h"
#include "app/preferences.h"
#include "records/datadir.h"
#include "results/resultpages.h"
#include "support/modal.h"

using namespace flarecal;

// Drives the main window's file export, image export and copy commands from menu entry to finished
// output. Each test gets its own window on a scratch folder, with one calculation already run. A
// test brings a page to the front with Show(), plants the reply of the file chooser with Answer(),
// then triggers the menu action and reads back the file or the clipboard. The reply has to be
// planted before the trigger, because the action asks for it while it runs.
class tst_ExchangeCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entriesFollowTheWindowInFront();
    void exportToFileWritesTheTypeChosen();
    void saveImageDrawsThePageAgain();
    void copyDataPutsTheChartOnTheClipboard();
    void aFailedWriteSaysWhy();

private:
    // Finds a menu entry by object name; a name that matches nothing gives null, which the callers
    // dereference unchecked.
    QAction *Action(const char *name) const { return m_window->findChild<QAction *>(QLatin1String(name)); }
    ExchangeCommands &Commands() const { return *m_window->findChild<ExchangeCommands *>(); }
    void Show(int window) const { Action(qPrintable(QStringLiteral("mnuChild%1").arg(window)))->trigger(); }
    /// The next file dialog answers `file` (in the scratch folder) of type `type`; keeps the start.
    void Answer(const QString &file, int type);
    QString File(const QString &name) const { return m_root->filePath(name); }
    // A file that cannot be opened reads as empty, so a missing export fails the content checks.
    static QByteArray Read(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Declared before the window so that, destroyed in reverse order, the folder outlives the
    // window using it.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<FrmInput> m_window;
    QString m_start;  // what the last file dialog was started on
};

void tst_ExchangeCommands::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // Must be set before DataDirectory() is called for the window below.
    qputenv("FLARECAL_HOME", QFile::encodeName(m_root->filePath(QStringLiteral("Flarecal"))));
    // Preferences outlast a single test: the export test leaves its own scratch folder remembered,
    // which would otherwise change the start name another test sees.
    Preferences::Remove(QStringLiteral("exchange"));
    m_window = std::make_unique<FrmInput>(DataDirectory());
    QVERIFY(m_window->Start());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    bool asked = false;
    // Planted before the click, since the question is modal and could otherwise hold up the click
    // with nobody to answer it.
    test::WhenModalOpens([&asked](QWidget *dialog) {
        asked = true;
        qobject_cast<QMessageBox *>(dialog)->button(QMessageBox::No)->click();  // resonances not masked
    });
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("cmdCalculate")), Qt::LeftButton);
    QTRY_VERIFY(asked);
    // The schematic is in front after a calculation; tests that don't call Show() first start from
    // it.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Flarecal - Schematic Diagram"));
}

void tst_ExchangeCommands::cleanup()
{
    // The window goes first, while its folder still exists; the next init() replaces the folder.
    m_window.reset();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void tst_ExchangeCommands::Answer(const QString &file, int type)
{
    // The lambda copies file and type because it runs after this function has returned. It stays
    // in place until the next Answer(), so repeated triggers would get the same reply.
    Commands().chooseFile = [this, file, type](const QString &, const QStringList &, const QString &start, int) {
        m_start = start;
        return std::optional<ExchangeCommands::Choice>({file, type});
    };
}

void tst_ExchangeCommands::entriesFollowTheWindowInFront()
{
    QVERIFY(Action("mnuToolsExportToFile")->isVisible());
    QVERIFY(Action("mnuToolsSaveImage")->isVisible());
    QVERIFY(!Action("mnuToolsCopyData")->isVisible());  // the schematic has no data to copy
    Show(5);
    QVERIFY(Action("mnuToolsCopyData")->isVisible());
    Show(1);
    QVERIFY(!Action("mnuToolsExportToFile")->isVisible());
    QVERIFY(!Action("mnuToolsSaveImage")->isVisible());
    // They stand right after Tools > Export, and on the result pages' context menus.
    const QList<QAction *> tools = m_window->findChild<QMenu *>(QStringLiteral("mnuTools"))->actions();
    const qsizetype at = tools.indexOf(Action("mnuToolsExport"));
    // Without this check a missing entry (-1) would make the next line compare with entry 0.
    QVERIFY(at >= 0);
    QCOMPARE(tools.value(at + 1), Action("mnuToolsExportToFile"));
    QCOMPARE(m_window->findChild<QWidget *>(QStringLiteral("picChild4"))->actions().size(), 3);
}

void tst_ExchangeCommands::exportToFileWritesTheTypeChosen()
{
    Answer(File(QStringLiteral("horn outline.dxf")), 0);  // the name's extension chooses DXF
    Action("mnuToolsExportToFile")->trigger();
    QVERIFY(m_start.endsWith(QStringLiteral("/Default horn loudspeaker parameters.txt")));
    QVERIFY(Read(File(QStringLiteral("horn outline.dxf"))).contains("LWPOLYLINE"));

    Show(4);
    Answer(File(QStringLiteral("spl.frd")), 1);
    Action("mnuToolsExportToFile")->trigger();
    const QByteArray frd = Read(File(QStringLiteral("spl.frd")));
    QVERIFY(frd.startsWith("* Flarecal "));
    QVERIFY(frd.contains("minimum phase"));
    // Counts the data lines: each comparison adds 1 for a line that is neither blank nor a '*'
    // comment, otherwise 0.
    qsizetype points = 0;
    for (const QByteArray &line : frd.split('\n')) {
        points += !line.isEmpty() && !line.startsWith('*');
    }
    QCOMPARE(points, qsizetype(532));
    // The folder is remembered for the next file.
    QCOMPARE(Preferences::Value(QStringLiteral("exchange/folder")).toString(), m_root->path());
    Answer(File(QStringLiteral("spl.csv")), 3);
    Action("mnuToolsExportToFile")->trigger();
    // The start name is made before the reply is given, so it reflects the previous export: its
    // folder and its .frd type, not the .csv chosen now.
    QVERIFY(m_start.startsWith(m_root->path() + QLatin1Char('/')));
    QVERIFY(m_start.endsWith(QStringLiteral(".frd")));  // the type last chosen for a chart
    QVERIFY(Read(File(QStringLiteral("spl.csv"))).startsWith("Freq (hertz),Ra (normalised),"));
}

void tst_ExchangeCommands::saveImageDrawsThePageAgain()
{
    Show(4);
    Answer(File(QStringLiteral("spl.png")), 0);
    // Scale 2 must give twice the page's pixel size in both directions; an unreadable image would
    // have size 0 by 0 and fail. The hook also serves the later saves in this test.
    Commands().chooseScale = [] { return std::optional<int>(2); };
    Action("mnuToolsSaveImage")->trigger();
    const QImage png(File(QStringLiteral("spl.png")));
    const ScreenMetrics screen = MetricsOf(*m_window);
    QCOMPARE(png.size(), QSize(2 * screen.PixelsX(kPageWidth), 2 * screen.PixelsY(kPageHeight)));

    // Type 0 is the same one that produced the PNG above, yet the .svg name must yield SVG text.
    Answer(File(QStringLiteral("spl.svg")), 0);  // the extension wins over the type
    Action("mnuToolsSaveImage")->trigger();
    QVERIFY(Read(File(QStringLiteral("spl.svg"))).contains("SPL Response (dB)"));
    Answer(File(QStringLiteral("spl.pdf")), 2);
    Action("mnuToolsSaveImage")->trigger();
    QVERIFY(Read(File(QStringLiteral("spl.pdf"))).startsWith("%PDF"));
}

void tst_ExchangeCommands::copyDataPutsTheChartOnTheClipboard()
{
    Show(6);
    Action("mnuToolsCopyData")->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY(text.startsWith(QStringLiteral("Freq (hertz)\tXd (mm)\n10.000000\t")));
    // One heading line plus the 532 frequencies also counted in the FRD export make 533 line ends.
    QCOMPARE(text.count(QLatin1Char('\n')), 533);
}

void tst_ExchangeCommands::aFailedWriteSaysWhy()
{
    // The folder "missing" is never created, so the write has to fail.
    Answer(File(QStringLiteral("missing/horn.svg")), 3);
    QString message;
    test::WhenModalOpens([&message](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        message = box->windowTitle() + QLatin1Char('|') + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    Action("mnuToolsExportToFile")->trigger();
    QTRY_VERIFY(!message.isEmpty());
    QCOMPARE(message, QStringLiteral("Error Saving File|Cannot write '") + File(QStringLiteral("missing/horn.svg")) +
                          QStringLiteral("': the folder does not exist."));
    // The failed export must not have created the folder itself.
    QVERIFY(!QFileInfo::exists(File(QStringLiteral("missing"))));
}

// Supplies main() and runs the slots in order of declaration, with init() and cleanup() around
// each test. The moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_ExchangeCommands)
#include "tst_exchangecommands.moc"
