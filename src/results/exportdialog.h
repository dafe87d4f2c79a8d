#pragma once
// The export dialog frmExport without its widgets: the user names a text file in the export
// folder and saves the horn data (from the schematic diagram) or the chart data (from a chart)
// into it, or deletes files there. The Qt dialog forwards its events here and mirrors the state
// back: caption, text, file list, enabled buttons, focus, closing.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/dialogs.h"
#include "window/twiprect.h"

namespace flarecal {

/// Where frmExport and its controls stand once the dialog has loaded. `dialog` is the outer
/// window on a screen of the given size; the controls are relative to its client area.
struct ExportLayout {
    TwipRect dialog;
    TwipRect lblFileName, txtFileBox, filFileListBox, lblFolderPath;
    TwipRect cmdSave, cmdDelete, cmdCancel;
};

/// The designed layout with the adjustments made at load time for a screen of `screenWidth` by
/// `screenHeight` twips with `tppy` twips per pixel vertically: the name label 2 pixels higher,
/// the name field and the list 2 pixels narrower, the buttons and the width fitted to them, the
/// dialog centred and 1 pixel above the vertical centre.
ExportLayout ExportDialogLayout(int tppy, int screenWidth, int screenHeight);

/// The file name a name-field text gives: its characters up to the first "." but at most 8,
/// with ".TXT" appended, in small letters. "Horn1" -> "horn1.txt", "ab.c.d" -> "ab.txt",
/// "verylongname" -> "verylong.txt", "*" -> "*.txt".
std::string ExportFileName(std::string_view text);

/// The first character of `text` that a file name may not contain, looking for them in the
/// order " + , / : ; < = > ? [ \ ] |; nothing when there is none.
std::optional<char> ForbiddenCharacter(std::string_view text);

class ExportDialog {
public:
    /// Writes the content of the export file; it may throw CalculationError.
    using ContentWriter = std::function<void(std::ostream &)>;

    /// Opens the dialog on `folder` for the window `currentWindow` (2 schematic, 3 to 6 charts):
    /// the name field reads "*.txt", the list holds the folder's text files, Save is disabled
    /// and Delete enabled when the list is not empty. `writer` produces what Save writes.
    ExportDialog(std::filesystem::path folder, int currentWindow, Dialogs &dialogs, ContentWriter writer);

    /// "Export Horn Data" for the schematic diagram, "Export Chart Data" otherwise.
    std::string Caption() const;
    /// The caption of lblFolderPath: "Folder:  " and the export folder.
    std::string FolderCaption() const;

    const std::string &Text() const { return m_text; }
    const std::vector<std::string> &Files() const { return m_files; }
    bool SaveEnabled() const { return m_saveEnabled; }
    bool DeleteEnabled() const { return m_deleteEnabled; }
    /// True once Save has written the file or Cancel was pressed: the dialog closes.
    bool Closed() const { return m_closed; }

    /// True once after a command asked for the focus to go back to the name field (which then
    /// selects its whole text, as it does whenever it gets the focus); the Qt layer applies it.
    bool TakeFocusRequest();

    /// Called around the writing of a file: true shows the busy pointer, false the normal one.
    void SetBusyHandler(std::function<void(bool)> busy) { m_busy = std::move(busy); }

    /// Whether the name field takes a typed character: a blank is never typed.
    static bool AcceptsKey(char c) { return c != ' '; }

    /// Every change of the name field's text, typed or made by the program.
    void TextChanged(std::string text);
    /// A click on entry `index` of the file list copies its name into the name field.
    void ClickFile(std::size_t index);

    void Save();
    void Delete();
    void Cancel() { m_closed = true; }

private:
    void RefreshFiles();
    // The listed file whose name is `name` in small letters: the exact name first, so that of
    // two files differing only in case the one typed is taken.
    std::optional<std::string> ListedFile(const std::string &name) const;
    void Stop(const std::string &text, const std::string &title);
    bool Write(const std::string &name, const std::filesystem::path &target);

    std::filesystem::path m_folder;
    int m_currentWindow;
    Dialogs &m_dialogs;
    ContentWriter m_writer;
    std::function<void(bool)> m_busy;

    std::string m_text = "*.txt";
    std::vector<std::string> m_files;
    bool m_saveEnabled = false;
    bool m_deleteEnabled = false;
    bool m_closed = false;
    bool m_focusRequested = false;
};

}  // namespace flarecal
