/*
 * Adds the file and undo commands to the menus and connects them to the form. Entries that need a
 * file go through Run, which asks a chooser, remembers the folder and forwards the command; apart
 * from clearing the recent list, commands reach the form through FormEvents::Forward. State comes
 * back through Mirror, which copies the undo state and the recent files into the menus. Build has
 * to run before ApplyShortcuts and Mirror, because both use the actions it creates.
 */
#include "app/desktopcommands.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>

#include "app/inputpage.h"
#include "app/preferences.h"
#include "form/inputform.h"
#include "form/shortcuts.h"
#include "window/ui/qtsupport.h"

namespace flarecal {
namespace {

// Stored preferences are found under these names, so renaming one leaves the users' earlier values
// unread.
const QString kRecentKey = QStringLiteral("files/recent");
const QString kFolderKey = QStringLiteral("files/folder");
const QString kShortcutsKey = QStringLiteral("keyboard/desktopShortcuts");
const QString kFilter = QStringLiteral("Record files (*.dat *.DAT);;All files (*)");

// Paths are the file system's bytes (UTF-8 on Linux), not the single-byte texts of the records.
QString FromPath(const std::filesystem::path &path) { return QFile::decodeName(QByteArray::fromStdString(path.string())); }
std::filesystem::path ToPath(const QString &path) { return QFile::encodeName(path).toStdString(); }

// An empty list is a valid result: passed to setShortcuts it takes the action's shortcuts away.
QList<QKeySequence> Keys(const std::vector<std::string> &keys)
{
    QList<QKeySequence> sequences;
    for (const std::string &key : keys) {
        sequences.append(QKeySequence(QString::fromStdString(key)));
    }
    return sequences;
}

QString ChooseOpen(QWidget *parent, const QString &folder, const QString &title)
{
    return QFileDialog::getOpenFileName(parent, title, folder, kFilter);
}

// The static getSaveFileName has no setting for a default suffix, so the dialog is built by hand:
// "horn" comes back as "horn.dat". Cancelling gives an empty text, which Run takes as no choice.
QString ChooseSave(QWidget *parent, const QString &folder)
{
    QFileDialog dialog(parent, QStringLiteral("Save Record File As"), folder, kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("dat"));  // asks before it replaces a file
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front()
                                                                                    : QString();
}

}  // namespace

// `window` becomes the QObject parent and so deletes this object. `events` and `form` are kept as
// references and must outlive it.
DesktopCommands::DesktopCommands(QWidget &window, FormEvents &events, InputForm &form)
    : QObject(&window), m_window(window), m_events(events), m_form(form)
{
    // The menu entries read these members when triggered, so a chooser replaced after Build still
    // takes effect.
    choosers.open = [](QWidget *parent, const QString &folder) {
        return ChooseOpen(parent, folder, QStringLiteral("Open Record File"));
    };
    choosers.saveAs = ChooseSave;
    choosers.import = [](QWidget *parent, const QString &folder) {
        return ChooseOpen(parent, folder, QStringLiteral("Import Records"));
    };
    // The stored list must reach the form before the first Mirror: that call writes nothing back,
    // but the next change stores the form's whole list over the old one.
    std::vector<std::filesystem::path> kept;
    for (const QString &file : Preferences::Value(kRecentKey).toStringList()) {
        kept.push_back(ToPath(file));
    }
    m_form.Recent() = RecentFiles(kept);
}

void DesktopCommands::Build(QMenuBar *bar, QMenu *file, QAction *exit, QAction *tools)
{
    m_exit = exit;
    // Each entry goes directly before `exit`, so the order of the calls is the order in the menu.
    const auto add = [&](const char *name, const char *caption) {
        auto *action = new QAction(QString::fromLatin1(caption), file);
        action->setObjectName(QString::fromLatin1(name));
        file->insertAction(exit, action);
        return action;
    };
    m_open = add("mnuFileOpen", "&Open...");
    connect(m_open, &QAction::triggered, this, [this] {
        Run(choosers.open, [](InputForm &form, const std::filesystem::path &path) { form.OpenFile(path); });
    });
    m_saveAs = add("mnuFileSaveAs", "Save &As...");
    connect(m_saveAs, &QAction::triggered, this, [this] {
        Run(choosers.saveAs, [](InputForm &form, const std::filesystem::path &path) { form.SaveAs(path); });
    });
    m_recent = new QMenu(QStringLiteral("Recent &Files"), file);
    m_recent->setObjectName(QStringLiteral("mnuFileRecent"));
    file->insertMenu(exit, m_recent);
    m_import = add("mnuFileImport", "&Import Records...");
    connect(m_import, &QAction::triggered, this, [this] {
        Run(choosers.import, [](InputForm &form, const std::filesystem::path &path) { form.ImportRecords(path); });
    });
    file->insertSeparator(exit);

    // Alt+E is the Edit button's (and Alt+D Delete's): the menu takes Alt+I.
    QMenu *edit = new QMenu(QStringLiteral("Ed&it"), bar);
    edit->setObjectName(QStringLiteral("mnuEdit"));
    bar->insertMenu(tools, edit);
    m_undo = edit->addAction(QStringLiteral("&Undo"));
    m_undo->setObjectName(QStringLiteral("mnuEditUndo"));
    connect(m_undo, &QAction::triggered, this, [this] { m_events.Forward([](InputForm &form) { form.Undo(); }); });
    m_redo = edit->addAction(QStringLiteral("&Redo"));
    m_redo->setObjectName(QStringLiteral("mnuEditRedo"));
    connect(m_redo, &QAction::triggered, this, [this] { m_events.Forward([](InputForm &form) { form.Redo(); }); });
}

void DesktopCommands::ApplyShortcuts(bool desktop, const ToolActions &toolActions)
{
    // The position in the array is taken as the WindowFrame::Tool value, so `toolActions` must
    // follow the order of that enumeration and hold no null pointer.
    for (std::size_t t = 0; t < toolActions.size(); ++t) {
        toolActions[t]->setShortcut(
            QKeySequence(QString::fromStdString(ToolShortcut(static_cast<WindowFrame::Tool>(t), desktop))));
    }
    m_open->setShortcuts(Keys(CommandShortcuts(MenuCommand::Open, desktop)));
    m_saveAs->setShortcuts(Keys(CommandShortcuts(MenuCommand::SaveAs, desktop)));
    m_import->setShortcuts(Keys(CommandShortcuts(MenuCommand::Import, desktop)));
    m_exit->setShortcuts(Keys(CommandShortcuts(MenuCommand::Exit, desktop)));
    m_undo->setShortcuts(Keys(CommandShortcuts(MenuCommand::Undo, desktop)));
    m_redo->setShortcuts(Keys(CommandShortcuts(MenuCommand::Redo, desktop)));
}

// Without a stored choice the program's own table applies.
bool DesktopCommands::DesktopShortcutsChosen() { return Preferences::Value(kShortcutsKey, false).toBool(); }

// Stores the choice but leaves the current shortcuts alone; ApplyShortcuts has to be called to
// change them.
void DesktopCommands::ChooseDesktopShortcuts(bool desktop) { Preferences::SetValue(kShortcutsKey, desktop); }

void DesktopCommands::Run(const std::function<QString(QWidget *, const QString &)> &chooser,
                          const std::function<void(InputForm &, const std::filesystem::path &)> &command)
{
    // A chooser that is not set counts as cancelled, as calling an empty std::function would
    // throw.
    const QString chosen = chooser ? chooser(&m_window, FolderToStart()) : QString();
    if (chosen.isEmpty()) {
        return;
    }
    const std::filesystem::path path = ToPath(chosen);
    // Stored before the command runs, so the folder is remembered even if the command then fails.
    Preferences::SetValue(kFolderKey, FromPath(path.parent_path()));
    // The lambda refers to the local `path` and to `command`, so Forward must have run it by the
    // time it returns.
    m_events.Forward([&](InputForm &form) { command(form, path); });
}

// Until a folder has been remembered, dialogs start beside the form's current record file.
QString DesktopCommands::FolderToStart() const
{
    const QString last = Preferences::Value(kFolderKey).toString();
    return last.isEmpty() ? FromPath(m_form.RecordFilePath().parent_path()) : last;
}

// The path is already known, so this bypasses Run and leaves the remembered folder unchanged.
void DesktopCommands::OpenHandedFile(const std::filesystem::path &file)
{
    m_events.Forward([&file](InputForm &form) { form.OpenFile(file); });
}

void DesktopCommands::Mirror()
{
    m_undo->setText(ToQString(m_form.UndoCaption()));
    m_undo->setEnabled(m_form.CanUndo());
    m_redo->setText(ToQString(m_form.RedoCaption()));
    m_redo->setEnabled(m_form.CanRedo());
    MirrorRecent();
}

void DesktopCommands::MirrorRecent()
{
    QStringList files;
    for (const std::filesystem::path &file : m_form.Recent().Entries()) {
        files.append(FromPath(file));
    }
    // An unchanged list returns here, which avoids rebuilding the menu and writing the preferences
    // on every Mirror. The first call gets through even with an empty list, since m_recentBuilt is
    // still false.
    if (m_recentBuilt && files == m_recentShown) {
        return;
    }
    // On the first call the list has just come from the preferences, so it is not written back.
    if (m_recentBuilt) {
        Preferences::SetValue(kRecentKey, files);
    }
    m_recentBuilt = true;
    m_recentShown = files;
    m_recent->clear();
    const auto &entries = m_form.Recent().Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A copy for the connection below to keep: the form's list may have changed by the time
        // the entry is chosen, and an index or reference into it could then mean another file.
        const std::filesystem::path file = entries[i];
        QAction *action = m_recent->addAction(FromPath(RecentFiles::Caption(i, file)));
        action->setObjectName(QStringLiteral("mnuFileRecent%1").arg(i + 1));
        action->setToolTip(FromPath(file));
        connect(action, &QAction::triggered, this,
                [this, file] { m_events.Forward([&file](InputForm &form) { form.OpenFile(file); }); });
    }
    if (!entries.empty()) {
        m_recent->addSeparator();
        QAction *clear = m_recent->addAction(QStringLiteral("&Clear List"));
        clear->setObjectName(QStringLiteral("mnuFileRecentClear"));
        // This changes the form's list without Forward, so it calls Mirror itself, which sees the
        // difference, stores the empty list and disables the submenu.
        connect(clear, &QAction::triggered, this, [this] {
            m_form.Recent().Clear();
            Mirror();
        });
    }
    m_recent->setEnabled(!entries.empty());
}

}  // namespace flarecal
