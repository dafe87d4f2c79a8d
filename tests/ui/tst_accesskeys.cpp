// Every menu and dialog of the program gives each access key to one command or control: two
// with one key make Alt+key (or the key in an open menu) only move between them.

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../support/scripteddialogs.h"
#include "app/frminput.h"
#include "app/preferences.h"
#include "drivers/limits.h"
#include "drivers/library.h"
#include "drivers/ui/driverwindows.h"
#include "help/ui/frmhelp.h"
#include "model/calculation.h"
#include "optimize/ui/frmoptimize.h"
#include "tolerance/ui/frmtolerance.h"
#include "records/datadir.h"
#include "records/record.h"
#include "tools/defaultrecord.h"
#include "window/ui/frminputbox.h"
#include "tools/ui/optionsdialog.h"

using namespace flarecal;
using flarecal::testing::ScriptedDialogs;

namespace {

// The access key of a caption ("Save &As..." -> 'a'), or nothing; "&&" is a plain "&".
std::optional<QChar> KeyOf(const QString &text)
{
    // Stopping one short of the end keeps text[i + 1] in range, so a trailing "&" gives no key and
    // an empty caption skips the loop.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] == QLatin1Char('&')) {
                // Steps over the second "&" as well, or it would be taken for a marker itself: in
                // "R&&D &x" the pair at 1 and 2 is passed and the key is 'x', not 'd'.
                ++i;
                continue;
            }
            return text[i + 1].toLower();
        }
    }
    return std::nullopt;
}

// "where: 'o' is the key of A and B" for every key two of `captions` share.
QStringList Clashes(const QString &where, const QStringList &captions)
{
    // Maps a key to the first caption that used it. A clash leaves that entry alone, so three
    // captions with one key give two lines, both naming the first.
    QMap<QChar, QString> owner;
    QStringList clashes;
    for (const QString &caption : captions) {
        if (const std::optional<QChar> key = KeyOf(caption)) {
            if (owner.contains(*key)) {
                clashes << QStringLiteral("%1: '%2' is the key of %3 and %4").arg(where, *key, owner[*key], caption);
            } else {
                owner[*key] = caption;
            }
        }
    }
    return clashes;
}

// The clashes of a menu's visible entries, and of its submenus'.
QStringList MenuClashes(const QString &where, const QMenu &menu)
{
    QStringList captions;
    QStringList clashes;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible()) {
            continue;
        }
        captions << action->text();
        // A submenu's own caption competes with its neighbours here, while its entries are
        // compared among themselves in the recursive call, since their keys work once that submenu
        // is open.
        if (action->menu() != nullptr) {
            clashes << MenuClashes(where + QStringLiteral(" > ") + action->text(), *action->menu());
        }
    }
    return Clashes(where + QStringLiteral(" > ") + menu.title(), captions) + clashes;
}

// The titles on the bar are one group of keys, reached with Alt, and each menu below is a group of
// its own. A key may therefore occur both on the bar and inside a menu without being reported.
QStringList MenuBarClashes(const QString &where, const QMainWindow &window)
{
    QStringList titles;
    QStringList clashes;
    for (const QAction *action : window.menuBar()->actions()) {
        if (!action->isVisible() || action->menu() == nullptr) {
            continue;
        }
        titles << action->text();
        clashes << MenuClashes(where, *action->menu());
    }
    return Clashes(where + QStringLiteral(" menu bar"), titles) + clashes;
}

// The clashes of a dialog: its buttons, its group boxes and tabs, and the labels that give
// their key to a field.
QStringList DialogClashes(const QString &where, const QWidget &dialog)
{
    QStringList captions;
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        // isVisibleTo() asks whether the control would appear if the dialog were shown.
        // isVisible() would be false throughout, because the dialogs checked here are built but
        // not shown by the test.
        if (button->isVisibleTo(&dialog)) {
            captions << button->text();
        }
    }
    for (const QGroupBox *group : dialog.findChildren<QGroupBox *>()) {
        if (group->isVisibleTo(&dialog)) {
            captions << group->title();
        }
    }
    for (const QTabWidget *tabs : dialog.findChildren<QTabWidget *>()) {
        // Every tab caption counts, whichever page is in front. Controls on the pages behind are
        // hidden by the tab widget, so the isVisibleTo() tests leave them out.
        for (int i = 0; i < tabs->count(); ++i) {
            captions << tabs->tabText(i);
        }
    }
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        // A label without a buddy has no field to pass its key to, and Qt then shows its "&" as
        // plain text.
        if (label->buddy() != nullptr && label->isVisibleTo(&dialog)) {
            captions << label->text();
        }
    }
    return Clashes(where, captions);
}

}  // namespace

// Qt Test calls init() before each test and cleanup() after it, so both tests start with a new
// window on a new data folder.
class tst_AccessKeys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyMenuOfTheMainWindowInEveryState();
    void everyDialog();

private:
    std::unique_ptr<QTemporaryDir> m_root;
    std::filesystem::path m_folder;
    std::unique_ptr<FrmInput> m_window;
};

// The order matters: FLARECAL_HOME has to be set before DataDirectory() is asked, and the record
// and settings files are written before the window is built on that folder. The stored
// "mainWindow" preference goes too, so an earlier run does not carry over.
void tst_AccessKeys::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    qputenv("FLARECAL_HOME", QFile::encodeName(m_root->filePath(QStringLiteral("Flarecal"))));
    m_folder = DataDirectory();
    std::filesystem::create_directories(m_folder);
    const RecordBytes first = EncodeRecord(RecordFromFields(DefaultRecord(), ' '));
    std::ofstream(m_folder / std::string(kRecordFileName), std::ios::binary).write(first.data(), first.size());
    std::ofstream(m_folder / std::string(kSettingsFileName), std::ios::binary) << "010";
    Preferences::Remove(QStringLiteral("mainWindow"));
    m_window = std::make_unique<FrmInput>(m_folder);
    QVERIFY(m_window->Start());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// The window goes first, then the check finds a modal dialog left open, which would block input to
// the next test's window.
void tst_AccessKeys::cleanup()
{
    m_window.reset();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// Takes one window through its states in order: viewing, editing, the result pages after a
// calculation, then the phase window. The clashes are gathered and checked at the end, so one run
// reports them together.
void tst_AccessKeys::everyMenuOfTheMainWindowInEveryState()
{
    QStringList clashes = MenuBarClashes(QStringLiteral("input page"), *m_window);
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    clashes << MenuBarClashes(QStringLiteral("input page, editing"), *m_window);
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("cmdCalculate")), Qt::LeftButton);
    for (int window = 2; window <= 6; ++window) {
        m_window->findChild<QAction *>(QStringLiteral("mnuChild%1").arg(window))->trigger();
        clashes << MenuBarClashes(QStringLiteral("page %1").arg(window), *m_window);
    }
    m_window->findChild<QAction *>(QStringLiteral("mnuToolsPhase"))->trigger();
    auto *phase = m_window->findChild<QMainWindow *>(QStringLiteral("frmPhase"));
    QVERIFY(phase != nullptr);
    clashes << MenuBarClashes(QStringLiteral("phase window"), *phase);
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
}

// Builds each dialog without running it, with callbacks that do next to nothing, since just the
// captions are read. As in the menu test, one check at the end lists the clashes of every dialog.
void tst_AccessKeys::everyDialog()
{
    QStringList clashes;
    const FrmOptimize::Start start{DefaultRecord(), FrequencyGrid{}, RunOptions{},
                                   "Record 1 of 1: Default horn loudspeaker parameters", std::nullopt, std::nullopt, {}, {}};
    FrmOptimize optimize(start, [](const FieldSet &, const std::vector<int> &, const std::string &) { return std::string(); });
    clashes << DialogClashes(QStringLiteral("Optimize"), optimize);
    FrmTolerance tolerances({DefaultRecord(), RunOptions{}, "Record 1 of 1: Default horn loudspeaker parameters", {}});
    clashes << DialogClashes(QStringLiteral("Tolerances"), tolerances);

    ScriptedDialogs dialogs;
    QTemporaryDir folder;
    // The library lives in a temporary folder, which keeps the test away from the user's own
    // driver library.
    DriverLibrary library(DriverLibrary::PathIn(folder.path().toStdString()));
    DriverLibraryWindow drivers(library, dialogs, [](const Driver &, const DriverCount &) { return true; });
    clashes << DialogClashes(QStringLiteral("Driver Library"), drivers);
    DriverEditor editor(QStringLiteral("Driver"), Driver{}, dialogs, [](const Driver &) { return std::string(); });
    clashes << DialogClashes(QStringLiteral("driver editor"), editor);
    // The lambda given to DriverLimitsWindow below holds fields and state by reference, so both
    // must be declared before the window and outlive it.
    const FieldSet fields = DefaultRecordFields();
    const CalculationState state = PrepareRun(fields, RunOptions{}, 0);
    DriverLimitsWindow limits(
        QStringLiteral("driver"), {"1", ""},
        [&](const LimitValues &values) { return DriverLimitTable(state, fields, FrequencyGrid{}, values); },
        [](const DriverLimits &) { return std::string(); }, dialogs);
    clashes << DialogClashes(QStringLiteral("Driver Limits"), limits);

    OptionsDialog options(m_folder / std::string(kSettingsFileName), dialogs);
    clashes << DialogClashes(QStringLiteral("Options"), options);
    FrmInputBox box("Title", "Prompt");
    clashes << DialogClashes(QStringLiteral("input box"), box);
    FrmHelp help;
    clashes << DialogClashes(QStringLiteral("Help"), help);
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_AccessKeys)
#include "tst_accesskeys.moc"
