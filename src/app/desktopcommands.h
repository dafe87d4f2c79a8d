#pragma once
// What a desktop program is expected to offer beyond the program's own menus: File > Open,
// Save As, Recent Files and Import Records, the Edit menu with Undo and Redo, and the choice
// between the program's own shortcut table and the desktop standard one (Tools > Options). The
// behaviour is the InputForm's; these menu entries ask for a file, forward the command and show
// the form's state.

#include <array>
#include <filesystem>
#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "window/windowframe.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace flarecal {

class FormEvents;
class InputForm;

class DesktopCommands : public QObject {
    Q_OBJECT
public:
    using ToolActions = std::array<QAction *, static_cast<std::size_t>(WindowFrame::Tool::Count)>;

    /// How the file of a command is chosen: the dialog is given the folder to start in and returns
    /// the file, or an empty text when cancelled. The window's tests answer without a dialog.
    struct FileChoosers {
        std::function<QString(QWidget *parent, const QString &folder)> open;
        std::function<QString(QWidget *parent, const QString &folder)> saveAs;
        std::function<QString(QWidget *parent, const QString &folder)> import;
    };

    /// The commands of `window`, whose events go through `events` to `form`. The recent files
    /// kept in the preferences are given to the form.
    DesktopCommands(QWidget &window, FormEvents &events, InputForm &form);

    /// Adds File > Open, Save As, Recent Files and Import Records, and a separator, to `file`
    /// before `exit`; the Edit menu with Undo and Redo to `bar` before `tools` (the Tools menu).
    void Build(QMenuBar *bar, QMenu *file, QAction *exit, QAction *tools);

    /// The program's own shortcut table, or the desktop standard one, for these commands, the
    /// Tools menu entries `toolActions` and File > Exit.
    void ApplyShortcuts(bool desktop, const ToolActions &toolActions);

    /// "Desktop standard shortcuts", as kept in the preferences.
    static bool DesktopShortcutsChosen();
    static void ChooseDesktopShortcuts(bool desktop);

    /// Opens `file` as File > Open would (a later start of Flarecal handed it over).
    void OpenHandedFile(const std::filesystem::path &file);

    /// Shows the form's state: the captions and enabled flags of Undo and Redo, and the recent
    /// files, which are kept in the preferences whenever they change.
    void Mirror();

    FileChoosers choosers;

private:
    void Run(const std::function<QString(QWidget *, const QString &)> &chooser,
             const std::function<void(InputForm &, const std::filesystem::path &)> &command);
    QString FolderToStart() const;
    void MirrorRecent();

    QWidget &m_window;
    FormEvents &m_events;
    InputForm &m_form;
    QAction *m_open = nullptr;
    QAction *m_saveAs = nullptr;
    QAction *m_import = nullptr;
    QAction *m_exit = nullptr;
    QMenu *m_recent = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QStringList m_recentShown;  // as last shown and kept
    bool m_recentBuilt = false;
};

}  // namespace flarecal
