/*
 * Turns the events of the export dialog into file operations and keeps the state that the widgets
 * mirror. The typed text decides which commands are enabled, and Save and Delete derive a short
 * lower-case file name from it. Both reread the folder before they look that name up, so their
 * questions rest on the files present at that moment. Save lets the content writer fill a buffer
 * and then replaces the file in one go. Refusals and failures end in a message box, after which
 * the focus is requested back for the name field.
 */
#include "results/exportdialog.h"
#include "io/utf8text.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "model/checked.h"
#include "results/exportfolder.h"

namespace flarecal {
namespace {

// "*" and "." are absent because other code deals with them: TextChanged disables Save for a text
// with "*" or a leading ".", and ExportFileName cuts the text at its first ".".
constexpr std::string_view kForbidden = "\"+,/:;<=>?[\\]|";  // in the order they are looked for
constexpr std::size_t kBaseLength = 8;

constexpr const char *kNameError = "File Name Error";
constexpr const char *kSaveError = "Error Saving File";
constexpr const char *kDeleteError = "Error Deleting File";
constexpr const char *kInUse = "  Access is denied.\nMake sure that the file is currently not in use.";

// Blanks cannot be typed, but a pasted text may still hold one, or a control character.
bool HasBlankOrControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char ch) {
        // Without the cast, a platform with signed char would see letters such as 0xE9 as negative
        // numbers and refuse them as control characters.
        const auto c = static_cast<unsigned char>(ch);
        return c <= ' ' || c == 0x7F;
    });
}

std::string SaveFailure(const std::string &name, FileFault fault)
{
    // There is no default label, so a compiler can warn here when FileFault gains a value. None
    // shares the general text, but Write does not call this function after a success.
    switch (fault) {
    case FileFault::AccessDenied:
        return "Cannot replace '" + name + "'." + kInUse;
    case FileFault::FolderMissing:
        return "Cannot save '" + name + "'.  The export folder does not exist.";
    case FileFault::DiskFull:
        return "Cannot save '" + name + "'.  The disk is full.";
    case FileFault::None:
    case FileFault::Failed:
        break;
    }
    return "Cannot save '" + name + "'.  The file could not be written.";
}

}  // namespace

ExportLayout ExportDialogLayout(int tppy, int screenWidth, int screenHeight)
{
    constexpr int kTextLeft = 240;
    constexpr int kDesignedTextWidth = 2415;
    constexpr int kButtonWidth = 975;
    constexpr int kButtonHeight = 375;
    constexpr int kDialogHeight = 3615;

    ExportLayout layout;
    layout.lblFileName = {kTextLeft, 240 - 2 * tppy, kDesignedTextWidth, 255};
    // The buttons' left edge and the dialog's width both follow from this width. With 15 twips per
    // pixel it is 2415 - 30 = 2385, so the buttons start at 2385 + 480 = 2865 and the dialog is
    // 2385 + 975 + 720 + 60 = 4140 wide.
    const int textWidth = kDesignedTextWidth - 2 * tppy;
    layout.txtFileBox = {kTextLeft, 600, textWidth, 285};
    layout.filFileListBox = {kTextLeft, 1080, textWidth, 1980};
    layout.lblFolderPath = {kTextLeft, 3240, kDesignedTextWidth, 255};
    const int buttonLeft = textWidth + 2 * kTextLeft;
    layout.cmdSave = {buttonLeft, 240, kButtonWidth, kButtonHeight};
    layout.cmdDelete = {buttonLeft, 720, kButtonWidth, kButtonHeight};
    layout.cmdCancel = {buttonLeft, 1200, kButtonWidth, kButtonHeight};
    const int width = textWidth + kButtonWidth + 3 * kTextLeft + 4 * tppy;
    layout.dialog = {(screenWidth - width) / 2, (screenHeight - kDialogHeight) / 2 - tppy, width, kDialogHeight};
    return layout;
}

std::string ExportFileName(std::string_view text)
{
    // Without a "." find returns npos, the largest size, so the minimum is then the 8 characters.
    // An empty text would give ".txt", which is why both commands are disabled for it.
    const std::string base(text.substr(0, std::min(text.find('.'), kBaseLength)));
    return LowerCase(base + ".TXT");
}

std::optional<char> ForbiddenCharacter(std::string_view text)
{
    // The outer loop runs over the forbidden characters, so their order decides and not the
    // position in the text: "a?b:c" reports ":".
    for (const char c : kForbidden) {
        if (text.find(c) != std::string_view::npos) {
            return c;
        }
    }
    return std::nullopt;
}

ExportDialog::ExportDialog(std::filesystem::path folder, int currentWindow, Dialogs &dialogs, ContentWriter writer)
    : m_folder(std::move(folder)), m_currentWindow(currentWindow), m_dialogs(dialogs), m_writer(std::move(writer))
{
    // The list must be read before the Delete state is derived from it. The text "*.txt" and the
    // disabled Save come from the member initialisers, not from TextChanged. The dialog keeps a
    // reference to `dialogs`, which must outlive it.
    RefreshFiles();
    m_deleteEnabled = !m_files.empty();
}

std::string ExportDialog::Caption() const
{
    return m_currentWindow == 2 ? "Export Horn Data" : "Export Chart Data";
}

std::string ExportDialog::FolderCaption() const { return "Folder:  " + ShownPath(m_folder); }

// Reading the request also clears it, so one request moves the focus once.
bool ExportDialog::TakeFocusRequest() { return std::exchange(m_focusRequested, false); }

void ExportDialog::TextChanged(std::string text)
{
    m_text = std::move(text);
    if (m_text.empty()) {
        m_saveEnabled = false;
        m_deleteEnabled = false;
        return;
    }
    // A "*" anywhere disables Save, since such a text can stand for the whole list but not for one
    // file to write. Delete stays possible as long as the last listing found a file.
    m_saveEnabled = m_text.find('*') == std::string::npos && m_text.front() != '.';
    m_deleteEnabled = !m_files.empty();
}

void ExportDialog::ClickFile(std::size_t index)
{
    // An index beyond the list is ignored, for instance one from a list that has since become
    // shorter.
    if (index < m_files.size()) {
        TextChanged(m_files[index]);
    }
}

void ExportDialog::Save()
{
    // Save is enabled only for a text that is not empty and starts with neither "." nor "*",
    // so the name below always has 1 to 8 characters before ".txt"; with no "." in them and
    // "/" and "\" refused, it is one plain name inside the export folder.
    if (!m_saveEnabled) {
        return;
    }
    if (const auto c = ForbiddenCharacter(m_text)) {
        Stop("File name cannot contain " + std::string(1, *c) + " character.", kNameError);
        return;
    }
    if (HasBlankOrControl(m_text)) {
        Stop("File name cannot contain a blank or a control character.", kNameError);
        return;
    }
    const std::string name = ExportFileName(m_text);
    RefreshFiles();  // the folder as it is now, so that no file is replaced without asking
    const std::optional<std::string> listed = ListedFile(name);
    if (listed) {
        const Answer answer =
            m_dialogs.Message({"File '" + name + "' already exists.  Do you want to replace it?", "Confirm File Save",
                               Icon::Exclamation, Buttons::YesNo, Answer::No});
        if (answer != Answer::Yes) {
            m_focusRequested = true;
            return;
        }
    }
    // The name is already in small letters with its ending replaced, so "CON" and "Con.dat" are
    // both caught by this one comparison.
    if (name == "con.txt") {
        Stop("The file name 'con.txt' is a reserved device name.", kNameError);
        return;
    }
    // A file that differs only in case is the same file: replace it under its own name.
    if (Write(name, PathInFolder(m_folder, listed ? *listed : name))) {
        m_closed = true;
    } else {
        m_focusRequested = true;
    }
}

bool ExportDialog::Write(const std::string &name, const std::filesystem::path &target)
{
    const auto busy = [this](bool on) {
        if (m_busy) {
            m_busy(on);
        }
    };
    busy(true);
    // The content is collected in memory first: when the calculation fails halfway, the existing
    // file has not been touched yet.
    std::ostringstream content;
    try {
        m_writer(content);
    } catch (const CalculationError &) {
        busy(false);
        Stop("Cannot save '" + name + "'.  Invalid result.  Change input data.", kSaveError);
        return false;
    }
    const FileFault fault = ReplaceFile(target, content.str());
    // The normal pointer comes back before a message box can open, as in the handler above.
    busy(false);
    if (fault != FileFault::None) {
        Stop(SaveFailure(name, fault), kSaveError);
        return false;
    }
    return true;
}

void ExportDialog::Delete()
{
    if (!m_deleteEnabled) {
        return;
    }
    RefreshFiles();
    const std::string name = ExportFileName(m_text);
    // ExportFileName turns both "*" and "*.txt" into this name.
    const bool all = name == "*.txt";
    std::string question;
    std::vector<std::string> doomed;
    if (all) {
        question = m_files.size() == 1 ? "Are you sure you want to delete file '" + LowerCase(m_files[0]) + "'?"
                                       : "Are you sure you want to delete all files?";
        doomed = m_files;
    } else if (const auto listed = ListedFile(name)) {
        question = "Are you sure you want to delete file '" + name + "'?";
        doomed = {*listed};
    }
    // The question stays empty only when a single file was named and the fresh listing does not
    // hold it.
    if (question.empty()) {
        Stop("File '" + name + "' not found.", kDeleteError);
        return;
    }
    // Set before the question, so the focus returns to the name field whether the user confirms or
    // declines.
    m_focusRequested = true;
    if (m_dialogs.Message({question, "Confirm File Delete", Icon::Question, Buttons::YesNo, Answer::No}) != Answer::Yes) {
        return;
    }
    bool deleted = true;
    for (const std::string &file : doomed) {
        // RemoveFile stands to the left of &&, so the remaining files are still tried after one
        // has failed. With the operands swapped, the first failure would end the deleting.
        deleted = RemoveFile(PathInFolder(m_folder, file)) == FileFault::None && deleted;
    }
    if (deleted) {
        TextChanged("*.txt");
    }
    // Refreshed after a failure too: some files of "*.txt" may be gone already.
    RefreshFiles();
    // TextChanged above judged by the list from before the deletion, so the state is derived again
    // from the new one. After a failure the typed text is still in place.
    m_deleteEnabled = !m_text.empty() && !m_files.empty();
    if (!deleted) {
        if (!all) {
            Stop("Cannot delete '" + name + "'." + kInUse, kDeleteError);
        } else if (doomed.size() == 1) {
            Stop("Cannot delete '" + doomed[0] + "'." + kInUse, kDeleteError);
        } else {
            Stop("Cannot delete all files.  Access is denied.\nMake sure that a file is currently not in use.",
                 kDeleteError);
        }
    }
}

void ExportDialog::RefreshFiles() { m_files = ListTextFiles(m_folder); }

std::optional<std::string> ExportDialog::ListedFile(const std::string &name) const
{
    // `name` must already be in small letters. With "Horn1.txt" and "horn1.txt" both in the
    // folder, the listing puts "Horn1.txt" first, and without this exact pass the search below
    // would return that one.
    if (std::find(m_files.begin(), m_files.end(), name) != m_files.end()) {
        return name;
    }
    const auto it = std::find_if(m_files.begin(), m_files.end(),
                                 [&name](const std::string &file) { return LowerCase(file) == name; });
    return it == m_files.end() ? std::nullopt : std::optional<std::string>(*it);
}

void ExportDialog::Stop(const std::string &text, const std::string &title)
{
    m_dialogs.Message({text, title, Icon::Stop, Buttons::Ok, Answer::Ok});
    m_focusRequested = true;
}

}  // namespace flarecal
