#pragma once
// What the parts of the input form share: the state a failed file command puts back, the
// window's services, and the few steps every part takes (the rules, the buttons, edit mode).
// The parts (focus chain, field entry, record browser, undo, file commands, calculation) each
// keep the rest of their state to themselves; InputForm composes them.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "form/formhost.h"
#include "form/statusnotes.h"
#include "form/undostack.h"
#include "io/fileio.h"
#include "model/fieldset.h"
#include "records/record.h"
#include "tools/hornrules.h"
#include "window/canvas.h"
#include "window/dialogs.h"
#include "window/editstate.h"
#include "window/windowframe.h"

namespace flarecal {

/// Where the record browser stands in the record file, and its buttons and counter.
struct BrowserState {
    std::array<bool, 5> buttons{};  // Previous, Next, Edit, Add, Delete
    std::string counter;
    int recordCount = 0;    // records in the file, live and deleted
    int liveCount = 0;
    int displayIndex = 0;   // position of the record shown among the live ones
    int currentRecord = 0;  // physical number of the record shown
    RecordBytes buffer{};
};

/// What Undo compares the record shown with, and the history of the file open.
struct UndoState {
    UndoStack history;
    std::optional<Record> base;  // the record shown as the last step left it
    Record storedContent;        // the record shown as loaded or stored, after the rules
    Record storedFile;           // ... and as the file holds it
    int typedField = -1;         // a field typed into and not yet committed
};

/// What a command that reads or writes the record file puts back when the file fails it: the
/// window as it was, so that the counters, the buttons and the record shown keep agreeing with
/// the file. Every part's share of it is here, and a transaction copies it whole, in one
/// assignment.
struct FormState {
    FieldSet fields;
    RuleState rules;
    StatusNotes notes;
    StatusPanel status;
    WindowFrame frame;
    EditState edit;
    bool recordChanged = false;
    std::string entryMode;  // "Add", "Edit" or empty: how edit mode was last entered
    Rgb commentColour = palette::Black;
    FocusTarget focus = FocusTarget::On(FocusTarget::PicDummy);
    BrowserState browser;
    UndoState undo;
};

/// The state and services every part of the form works with.
struct FormCore {
    FormCore(std::filesystem::path folder, Dialogs &asker, FormHost &window, int twips)
        : dataFolder(std::move(folder)), dialogs(asker), host(window), twipsPerPixel(twips)
    {
        s.browser.buffer.fill(' ');
    }
    FormCore(const FormCore &) = delete;
    FormCore &operator=(const FormCore &) = delete;

    const std::filesystem::path dataFolder;
    Dialogs &dialogs;
    FormHost &host;
    const int twipsPerPixel;
    FormState s;
    bool started = false;
    bool closed = false;
    bool running = false;  // a calculation runs: every event is refused
    bool busy = false;     // the hourglass pointer

    /// Events are taken: started, not closed, and no calculation running.
    bool Accepting() const { return started && !closed && !running; }
    bool OnInputWindow() const { return s.frame.CurrentWindow() == WindowFrame::kInput; }
    bool EditMode() const { return s.fields.Enabled(field::ANG); }

    bool ButtonEnabled(FocusTarget::Kind button) const;
    void SetButton(FocusTarget::Kind button, bool enabled);
    /// pnlCounter from the position.
    void UpdateCounter();

    /// The results no longer match the fields: the result windows go.
    void InvalidateResults() { s.frame.InvalidateResults(s.rules.calculateEnabled); }
    /// View Schematic follows Calculate after the rules ran without a fault.
    void SyncCalculatePermission(RuleOutcome outcome);
    /// A fault shows "Invalid entry.  Change input data."; then the permission is followed.
    RuleOutcome AfterRules(RuleOutcome outcome);
    RuleOutcome RunRules() { return AfterRules(RunHornRules(s.fields, s.rules)); }
    void SetEditMode(bool enable);
    void ShowFieldNote(int index);
    /// Window `window` in front (the input window's layout follows the S2 field).
    void ShowWindow(int window);
    void ReportFileError(const FileError &error) { dialogs.Error(error.what()); }
};

/// The form as it was before a command that reads or writes the record file. A file error puts
/// it all back (without change events: assigning the fields keeps their change listener).
class FormTransaction {
public:
    explicit FormTransaction(FormCore &core) : m_core(core), m_saved(core.s) {}
    void Restore() { m_core.s = m_saved; }

private:
    FormCore &m_core;
    FormState m_saved;
};

/// Runs `command`; a file failure puts the form back as it was and is reported.
template <class Command>
void WithRollback(FormCore &core, Command command)
{
    FormTransaction transaction(core);
    try {
        command();
    } catch (const FileError &error) {
        transaction.Restore();
        core.ReportFileError(error);
    }
}

/// True when `text` is a number equal to zero.
bool IsZeroText(std::string_view text);

}  // namespace flarecal
