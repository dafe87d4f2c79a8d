// The desktop commands of the main window end to end: File > Open, Save As, Recent Files and
// Import Records with their file choosers answered by the test, Edit > Undo and Redo from the
// keyboard, and the two shortcut tables with the clipboard keys in a field.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <QMap>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/frminput.h"
#include "app/toolwindows.h"
#include "app/preferences.h"
#include "records/datadir.h"
#include "records/record.h"
#include "support/modal.h"
#include "tools/defaultrecord.h"

using flarecal::FrmInput;
using flarecal::test::WhenModalOpens;

namespace {

// Binary mode keeps the bytes as stored, so the size can be compared with the record size. A file
// that cannot be opened gives an empty string.
std::string ReadBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path &file, const std::string &bytes)
{
    // Replaces what the file held. The stream is a temporary, so it is flushed and closed at the
    // end of this statement and the file can be read at once.
    std::ofstream(file, std::ios::binary) << bytes;
}

// The default record with `comment`, as stored.
std::string Stored(const std::string &comment)
{
    // The result is one whole record with nothing before or after it, so results joined with +
    // make the contents of a file of several records.
    flarecal::FieldSet fields = flarecal::DefaultRecord();
    fields.SetText(flarecal::kCommentField, comment);
    const flarecal::RecordBytes bytes = flarecal::EncodeRecord(flarecal::RecordFromFields(fields, ' '));
    return std::string(bytes.data(), bytes.size());
}

}  // namespace

// Each test gets a new window from init() and finds its controls by object name. A test that needs
// "the next run of the program" resets m_window and calls Open() again: the data folder and the
// preferences stay as the test left them, and what the window held in memory is gone.
class tst_DesktopCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menusHoldTheCommandsAndKeepTheAccessKeys();
    void openShowsTheFileInTheTitleAndTheRecentList();
    void saveAsAndImportAskForTheirFile();
    void undoAndRedoFromTheKeyboard();
    void clipboardKeysFollowTheShortcutTable();
    void noKeyBelongsToTwoCommands();
    void optimizeKeepsItsSetUpPerRecordFile();
    void optimizeStartsWithTheMaskingCalculateTakes();

private:
    void Open();
    QLineEdit *Field(int index) const { return Child<QLineEdit>(QStringLiteral("txtHp%1").arg(index)); }
    QPushButton *Button(const char *name) const { return Child<QPushButton>(QLatin1String(name)); }
    QAction *Action(const char *name) const { return Child<QAction>(QLatin1String(name)); }
    // Ends the whole test program with the missing name, so callers can use the result without a
    // null check. Field(), Button() and Action() all come through here.
    template <class T>
    T *Child(const QString &name) const
    {
        T *child = m_window->findChild<T *>(name);
        if (child == nullptr) {
            qFatal("no child %s", qPrintable(name));
        }
        return child;
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The key goes to whichever widget has the focus, as from a real keyboard, not to a named
        // field. The tests thereby also depend on the focus being where a user would expect it.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
    void Type(int field, const QString &text) const
    {
        // Clicks the field first, so the text arrives through the focus. With an empty text this
        // does no more than focus the field, which some tests use before selectAll().
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::mouseClick(Field(field), Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    QString Counter() const { return Child<QLabel>(QStringLiteral("pnlCounter"))->text(); }
    /// The next file chooser of any command answers `file`.
    void Choose(const std::filesystem::path &file)
    {
        // The path is captured by value because the choosers are called long after Choose() has
        // returned. The answer stays in force until the next Choose() or until a chooser is
        // replaced.
        const auto answer = [file](QWidget *, const QString &) { return QFile::decodeName(file.c_str()); };
        m_window->Desktop().choosers = {answer, answer, answer};
    }

    // Declared before m_window and so destroyed after it: the folder outlives the window that
    // works in it.
    std::unique_ptr<QTemporaryDir> m_root;
    std::filesystem::path m_folder;
    std::filesystem::path m_other;
    std::unique_ptr<FrmInput> m_window;
};

void tst_DesktopCommands::init()
{
    // Preferences outlast a window, so without this the recent files, shortcut table or Optimize
    // set-ups of one test would show up in the next.
    for (const char *key : {"files/recent", "files/folder", "keyboard/desktopShortcuts", "optimize/setups"}) {
        flarecal::Preferences::Remove(QLatin1String(key));
    }
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    qputenv("FLARECAL_HOME", QFile::encodeName(m_root->filePath(QStringLiteral("Flarecal"))));
    m_folder = flarecal::DataDirectory();
    m_other = std::filesystem::path(m_root->path().toStdString()) / "horns.dat";
    // Three records, the first with the default comment and the others told apart by X and Y. This
    // file lies beside the data folder, which gets no record file here.
    WriteBytes(m_other, Stored("Default horn loudspeaker parameters") + Stored("X") + Stored("Y"));
    Open();
}

// Assigning to m_window builds the new window before it destroys an old one. Tests that open a
// second time therefore reset m_window first, so that two windows are never at work on one folder.
void tst_DesktopCommands::Open()
{
    m_window = std::make_unique<FrmInput>(m_folder);
    QVERIFY(m_window->Start());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_DesktopCommands::cleanup()
{
    m_window.reset();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void tst_DesktopCommands::menusHoldTheCommandsAndKeepTheAccessKeys()
{
    QStringList menus;
    for (const QAction *menu : m_window->menuBar()->actions()) {
        // The texts are compared with their "&", so moving an access key fails the test as much as
        // renaming a menu.
        menus.append(menu->text());
    }
    QCOMPARE(menus, (QStringList{QStringLiteral("&File"), QStringLiteral("Ed&it"), QStringLiteral("&Tools"),
                                 QStringLiteral("&Overlays"), QStringLiteral("&Window"), QStringLiteral("&Help")}));
    QStringList file;
    for (const QAction *entry : Child<QMenu>(QStringLiteral("mnuFile"))->actions()) {
        file.append(entry->isSeparator() ? QStringLiteral("-") : entry->text());
    }
    QCOMPARE(file, (QStringList{QStringLiteral("&Open..."), QStringLiteral("Save &As..."),
                                QStringLiteral("Recent &Files"), QStringLiteral("&Import Records..."),
                                QStringLiteral("-"), QStringLiteral("E&xit")}));
    // init() has cleared the stored list, so there is nothing to offer yet.
    QVERIFY(!Child<QMenu>(QStringLiteral("mnuFileRecent"))->isEnabled());

    // Alt+E stays the Edit button's, as Alt+D stays Delete's.
    m_window.reset();
    // Written between the two windows, so the new one reads these two records at its start.
    // cmdNext then moves on to the second, "A", before the Edit key is tried.
    WriteBytes(m_folder / std::string(flarecal::kRecordFileName), Stored("old") + Stored("A"));
    Open();
    QTest::mouseClick(Button("cmdNext"), Qt::LeftButton);
    Press(Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(Field(0)->isEnabled());  // the access key clicks after a short press
    QVERIFY(Field(0)->hasFocus());
}

void tst_DesktopCommands::openShowsTheFileInTheTitleAndTheRecentList()
{
    Choose(m_other);
    Action("mnuFileOpen")->trigger();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Flarecal - Input Parameters - horns.dat"));
    QCOMPARE(Counter(), QStringLiteral("Record 1 of 3"));
    // The newest file comes first, and the file that was left by opening horns.dat is listed
    // behind it although it was never chosen in a dialog.
    const QStringList kept = flarecal::Preferences::Value(QStringLiteral("files/recent")).toStringList();
    QCOMPARE(kept, (QStringList{QFile::decodeName(m_other.c_str()),
                                QFile::decodeName((m_folder / std::string(flarecal::kRecordFileName)).c_str())}));

    // The next run offers them; the second entry goes back to the data folder's file.
    m_window.reset();
    Open();
    QMenu *recent = Child<QMenu>(QStringLiteral("mnuFileRecent"));
    QVERIFY(recent->isEnabled());
    QCOMPARE(recent->actions().front()->text(),
             QStringLiteral("&1  horns.dat  (%1)").arg(m_root->path()));
    Action("mnuFileRecent1")->trigger();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Flarecal - Input Parameters - horns.dat"));
    // Opening the first entry again has left the order alone, so the second is still the data
    // folder's own record file. That one is shown without a file name in the title.
    Action("mnuFileRecent2")->trigger();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Flarecal - Input Parameters"));

    // A chooser that is cancelled changes nothing.
    m_window->Desktop().choosers.open = [](QWidget *, const QString &) { return QString(); };
    Action("mnuFileOpen")->trigger();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Flarecal - Input Parameters"));
}

void tst_DesktopCommands::saveAsAndImportAskForTheirFile()
{
    Choose(m_other);
    Action("mnuFileImport")->trigger();
    // One record was there and horns.dat holds three, yet the total is 3 and not 4: the default
    // record is already present and is not added again. X therefore becomes record 2, the one
    // shown.
    QCOMPARE(Counter(), QStringLiteral("Record 2 of 3"));
    QCOMPARE(Field(34)->text(), QStringLiteral("X"));

    const std::filesystem::path copy = std::filesystem::path(m_root->path().toStdString()) / "copy.dat";
    Choose(copy);
    Action("mnuFileSaveAs")->trigger();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Flarecal - Input Parameters - copy.dat"));
    // Save As writes the whole file and not just the record on show: 3 records of 365 bytes, 1095
    // in all.
    QCOMPARE(ReadBytes(copy).size(), 3 * flarecal::kRecordSize);

    // A file that is no record file: the message says why, the window stays on its file.
    const std::filesystem::path notes = std::filesystem::path(m_root->path().toStdString()) / "notes.txt";
    WriteBytes(notes, "bass horn, 40 Hz\n");
    QString shown;
    // Must be set up before the command is triggered: trigger() does not return while the message
    // box is open, and the box is closed from this callback. For the same reason the reference to
    // shown stays valid when it is used.
    WhenModalOpens([&shown](QWidget *dialog) {
        shown = static_cast<QMessageBox *>(dialog)->text();
        dialog->close();
    });
    Choose(notes);
    Action("mnuFileOpen")->trigger();
    QVERIFY2(shown.endsWith(QStringLiteral(" is not a Flarecal record file: its length, 17 bytes, is no whole number of "
                                           "365-byte records.")),
             qPrintable(shown));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Flarecal - Input Parameters - copy.dat"));
}

// The fault that made Undo wanted: Esc threw away an edit without a word.
void tst_DesktopCommands::undoAndRedoFromTheKeyboard()
{
    // Adding a record opens the fields for editing, and field 0 being enabled is how this test
    // tells editing from viewing. Escape leaves editing and throws away the 90, which makes the
    // discard itself the step that Undo names.
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    Type(22, QStringLiteral("90"));
    Press(Qt::Key_Tab);
    Press(Qt::Key_Escape);
    QVERIFY(!Field(0)->isEnabled());
    QCOMPARE(Field(22)->text(), QStringLiteral("   83.40"));
    QCOMPARE(Action("mnuEditUndo")->text(), QStringLiteral("&Undo Discard Changes"));

    Press(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(Field(0)->isEnabled());
    // The edit is open again with the value it had, now in the field's stored form: "90" has
    // become eight characters with two decimals.
    QCOMPARE(Field(22)->text(), QStringLiteral("   90.00"));
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!Field(0)->isEnabled());
    QCOMPARE(Field(22)->text(), QStringLiteral("   83.40"));

    // Ctrl+Z in a field being typed into takes the typing back, also in a line edit.
    Press(Qt::Key_Z, Qt::ControlModifier);
    // No Tab follows, so the 9 is still unfinished typing when Ctrl+Z arrives, unlike the 90
    // above.
    Type(25, QStringLiteral("9"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Field(25)->text(), QStringLiteral("    3.00"));
    QVERIFY(Field(25)->hasFocus());
}

void tst_DesktopCommands::clipboardKeysFollowTheShortcutTable()
{
    // The program's own table: Ctrl+V is View Schematic; Shift+Insert pastes.
    QTest::mouseClick(Button("cmdAdd"), Qt::LeftButton);
    QApplication::clipboard()->setText(QStringLiteral("120"));
    // Counts how often View Schematic runs. It must reach 1 under the program's own table and stay
    // there once Ctrl+V means Paste.
    QSignalSpy schematic(Action("mnuToolsSchematic"), &QAction::triggered);
    Type(25, QString());
    // With the old text selected, the paste replaces it. The field is not left before the
    // comparison, so it holds "120" just as pasted, without padding.
    Field(25)->selectAll();
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(Field(25)->text(), QStringLiteral("120"));
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(schematic.count(), 1);
    Press(Qt::Key_Escape);  // back to page 1

    // The desktop standard table, chosen in Tools > Options.
    WhenModalOpens([](QWidget *dialog) {
        dialog->findChild<QCheckBox *>(QStringLiteral("chkDesktopShortcuts"))->setChecked(true);
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    // Returns once the callback has clicked OK, so the checks below already see the new table, in
    // the same window and without a restart.
    Action("mnuToolsOptions")->trigger();
    QVERIFY(flarecal::Preferences::Value(QStringLiteral("keyboard/desktopShortcuts")).toBool());
    QCOMPARE(Action("mnuToolsSchematic")->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    QCOMPARE(Action("mnuFileOpen")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    // The help pages name the keys of the table in force.
    QCOMPARE(flarecal::HelpKeysOf(m_window.get()).open, std::string("Ctrl+O"));
    QCOMPARE(flarecal::HelpKeysOf(m_window.get()).undo, std::string("Ctrl+Z"));

    Type(24, QString());
    Field(24)->selectAll();
    Press(Qt::Key_C, Qt::ControlModifier);
    // The copy keeps the field's leading spaces, and the pastes below bring them along.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("   15.90"));
    Field(25)->setFocus();
    Field(25)->selectAll();
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Field(25)->text(), QStringLiteral("   15.90"));
    QCOMPARE(schematic.count(), 1);  // Ctrl+V pasted
    Field(22)->setFocus();
    Field(22)->selectAll();
    // Shift+Insert pastes under this table as well, so the key tried at the start has not been
    // lost by the switch.
    Press(Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(Field(22)->text(), QStringLiteral("   15.90"));
}

// A key that two actions share triggers neither (Qt calls it ambiguous), in either shortcut table.
void tst_DesktopCommands::noKeyBelongsToTwoCommands()
{
    // Reads the shortcuts in force at the moment of the call, so it is run once for each table,
    // with the Options dialog switching between them.
    const auto check = [this](const char *table) {
        QMap<QString, QString> owner;
        for (const QAction *action : m_window->findChildren<QAction *>()) {
            for (const QKeySequence &key : action->shortcuts()) {
                const QString name = key.toString();
                // Meeting a key again on an action of the same name is allowed; it fails when the
                // second action is named differently. The message names both.
                QVERIFY2(!owner.contains(name) || owner[name] == action->objectName(),
                         qPrintable(QStringLiteral("%1 table: %2 is both %3 and %4")
                                        .arg(QLatin1String(table), name, owner[name], action->objectName())));
                owner[name] = action->objectName();
            }
        }
    };
    check("program's own");
    WhenModalOpens([](QWidget *dialog) {
        dialog->findChild<QCheckBox *>(QStringLiteral("chkDesktopShortcuts"))->setChecked(true);
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    Action("mnuToolsOptions")->trigger();
    check("desktop standard");
}

// The Optimize window forgot its set-up when it was opened again: it is kept per record file,
// while the program runs and in the preferences.
// The window opened unmasked while Calculate, asking, takes masking by default: a search ran on
// another response than the pages showed.
void tst_DesktopCommands::optimizeStartsWithTheMaskingCalculateTakes()
{
    Action("mnuToolsOptimize")->trigger();
    // Stays null unless a visible Optimize window is found, so the last check also fails when the
    // command opened nothing.
    QCheckBox *masking = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Looks among the top-level widgets because Optimize is a window of its own. The
        // visibility test passes over one that is closed but not yet deleted.
        if (widget->objectName() == QStringLiteral("frmOptimize") && widget->isVisible()) {
            masking = widget->findChild<QCheckBox *>(QStringLiteral("chkMasking"));
            QVERIFY(masking != nullptr);
            QVERIFY(masking->isChecked());
            widget->close();
        }
    }
    QVERIFY(masking != nullptr);
}

void tst_DesktopCommands::optimizeKeepsItsSetUpPerRecordFile()
{
    const auto openOptimize = [this]() -> QWidget * {
        // The test does not go back to the event loop between windows, so deletions that were put
        // off are carried out here, before the command is triggered again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the window closed before
        Action("mnuToolsOptimize")->trigger();
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QStringLiteral("frmOptimize") && widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    };
    const auto bandHigh = [](QWidget *dialog) { return dialog->findChild<QLineEdit *>(QStringLiteral("txtBandHigh")); };
    const auto target = [](QWidget *dialog) { return dialog->findChild<QLineEdit *>(QStringLiteral("txtTargetFile")); };
    // A target file's name beyond ISO 8859-1 came back as question marks from the preferences.
    const QString targetFile = QStringLiteral("/tmp/Zielkurve f\u00fcr \u6e2c\u5b9a.frd");
    QWidget *dialog = openOptimize();
    QVERIFY(dialog != nullptr);
    QCOMPARE(bandHigh(dialog)->text(), QStringLiteral("1000"));
    bandHigh(dialog)->setText(QStringLiteral("2000"));
    dialog->findChild<QRadioButton *>(QStringLiteral("optTargetFile"))->setChecked(true);
    target(dialog)->setText(targetFile);
    // Closing the window is enough to keep its set-up; no search has been run. The second opening
    // reads 2000 back within the same run.
    dialog->close();
    dialog = openOptimize();
    QVERIFY(dialog != nullptr);
    QCOMPARE(bandHigh(dialog)->text(), QStringLiteral("2000"));
    dialog->close();

    // Another record file has a set-up of its own.
    Choose(m_other);
    Action("mnuFileOpen")->trigger();
    dialog = openOptimize();
    QVERIFY(dialog != nullptr);
    // The 2000 entered for the first file must not follow to horns.dat, which starts from the
    // usual 1000.
    QCOMPARE(bandHigh(dialog)->text(), QStringLiteral("1000"));
    dialog->close();

    // The next run of the program.
    m_window.reset();
    // The new window starts on the data folder's file again and not on horns.dat, so 2000 and the
    // target file are expected, now from the preferences alone.
    Open();
    dialog = openOptimize();
    QVERIFY(dialog != nullptr);
    QCOMPARE(bandHigh(dialog)->text(), QStringLiteral("2000"));
    QCOMPARE(target(dialog)->text(), targetFile);
    dialog->close();
}

QTEST_MAIN(tst_DesktopCommands)
#include "tst_desktopcommands.moc"
