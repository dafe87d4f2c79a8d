#pragma once
// The record browser of the input window: loading and storing the record shown, the save
// prompt, Previous, Next, the jumps to the first and last record, Add, Edit and Delete, and the
// buttons and counter that follow the position (BrowserState, in the form's state).

#include "form/formcore.h"
#include "window/keymodifiers.h"

namespace flarecal {

class FieldEntry;
class FileCommands;
class FocusChain;
class UndoCommands;

class RecordBrowser {
public:
    RecordBrowser(FormCore &core, FocusChain &focus, FieldEntry &entry, UndoCommands &undo, FileCommands &files);

    /// The command buttons; each acts only in window 1 while its button is enabled.
    void Previous();
    void Next();
    void Edit();
    void Add();
    void Delete();
    /// PgUp and PgDn (with one modifier: the first and the last record), Home and End.
    void PageKey(bool pageDown, KeyModifiers modifiers);
    void First();
    void Last();

    /// The record `currentRecord` of the file into the fields, and the rules run on it.
    void Load();
    /// The fields into record `currentRecord`.
    void Store();
    /// The save prompt for a changed record: Yes stores it, No reloads it; false on Cancel.
    bool ConfirmChanges();
    /// Edit mode on, as Edit enters it.
    void EnterEditMode();
    /// Record `record` shown, browsing, on page 1, with the buttons and counter of its place.
    void ShowBrowsing(int record);
    /// `content` in the fields of the record being edited.
    void ShowEdited(const Record &content);
    /// The N of the counter for the live record `record`.
    int LivePosition(int record) const;
    /// The nearest live record beyond `from` in direction `step`, or 0.
    int NearestLive(int from, int step) const;

private:
    bool ButtonCommandAllowed(FocusTarget::Kind button) const;
    int FindLive(int from, int step) const;
    bool EndEditBySaving(bool pageDown);

    FormCore &m_core;
    FormState &m_s;
    FocusChain &m_focus;
    FieldEntry &m_entry;
    UndoCommands &m_undo;
    FileCommands &m_files;
};

}  // namespace flarecal
