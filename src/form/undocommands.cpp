// Undo and Redo of the input form: recording the steps as the commands run, and applying them
// to the record file and the window again.

#include "form/undocommands.h"
#include "io/utf8text.h"

#include <utility>

#include "form/filecommands.h"
#include "form/focuschain.h"
#include "form/recordbrowser.h"

namespace flarecal {

UndoCommands::UndoCommands(FormCore &core, FocusChain &focus, RecordBrowser &browser, FileCommands &files)
    : m_core(core), m_s(core.s), m_focus(focus), m_browser(browser), m_files(files)
{
}

UndoCommands::EditStep::EditStep(UndoCommands &undo, std::string name) : m_undo(undo)
{
    if (m_undo.m_stepDepth++ == 0) {
        m_undo.m_stepName = std::move(name);
    }
}

UndoCommands::EditStep::~EditStep()
{
    if (--m_undo.m_stepDepth == 0) {
        m_undo.CheckpointEdit(m_undo.m_stepName);
    }
}

// ---- Recording ----------------------------------------------------------------------------------

Record UndoCommands::Snapshot() const { return RecordFromFields(m_s.fields, ' '); }

Record UndoCommands::StoredRecord(int record) const { return DecodeRecord(m_files.File().Read(record)); }

void UndoCommands::NoteStored(const Record &file)
{
    m_s.undo.storedFile = file;
    m_s.undo.storedFile.deleteFlag = ' ';
    m_s.undo.storedContent = Snapshot();
    m_s.undo.base = m_s.undo.storedContent;
    m_s.undo.typedField = -1;
}

void UndoCommands::PushStep(UndoStep step)
{
    if (!m_replaying && m_files.HasFile()) {
        m_s.undo.history.Push(std::move(step));
    }
}

void UndoCommands::CheckpointEdit(const std::string &name)
{
    if (m_replaying || !m_core.started || !m_core.EditMode()) {
        return;
    }
    Record now = Snapshot();
    if (m_s.undo.typedField >= 0 && m_s.undo.base) {
        // A field still being typed into has not changed yet: its entry is no part of the step.
        if (m_s.undo.typedField == kCommentField) {
            now.comment = m_s.undo.base->comment;
        } else {
            const auto typed = static_cast<std::size_t>(m_s.undo.typedField);
            now.fields.at(typed) = m_s.undo.base->fields.at(typed);
        }
    }
    if (m_s.undo.base && !SameContent(now, *m_s.undo.base)) {
        PushStep({UndoStep::Kind::Edit, name, m_s.browser.currentRecord, *m_s.undo.base, now, {}, 0});
    }
    m_s.undo.base = std::move(now);
}

void UndoCommands::PushDiscard()
{
    if (m_core.EditMode() && m_s.undo.base && !SameContent(*m_s.undo.base, m_s.undo.storedContent)) {
        PushStep({UndoStep::Kind::Discard, "Discard Changes", m_s.browser.currentRecord, *m_s.undo.base,
                  m_s.undo.storedFile, {}, 0});
    }
}

void UndoCommands::KeepHistory(const std::filesystem::path &file)
{
    m_histories[file.string()] = std::move(m_s.undo.history);
}

void UndoCommands::ResumeHistory(const std::filesystem::path &file)
{
    const auto kept = m_histories.find(file.string());
    m_s.undo.history = kept != m_histories.end() ? std::move(kept->second) : UndoStack();
    if (kept != m_histories.end()) {
        m_histories.erase(kept);
    }
}

// ---- Commands -----------------------------------------------------------------------------------

bool UndoCommands::CanUndo() const
{
    return m_core.Accepting() && m_files.HasFile() && m_core.OnInputWindow() &&
           (m_s.undo.typedField >= 0 || m_s.undo.history.CanUndo());
}

bool UndoCommands::CanRedo() const
{
    // Text being typed is a change of its own: Redo would have to throw it away.
    return m_core.Accepting() && m_files.HasFile() && m_core.OnInputWindow() && m_s.undo.typedField < 0 &&
           m_s.undo.history.CanRedo();
}

std::string UndoCommands::UndoCaption() const
{
    if (m_s.undo.typedField >= 0) {
        return "&Undo Typing";
    }
    return m_s.undo.history.CanUndo() ? "&Undo " + m_s.undo.history.ToUndo().name : "&Undo";
}

std::string UndoCommands::RedoCaption() const
{
    return m_s.undo.typedField < 0 && m_s.undo.history.CanRedo() ? "&Redo " + m_s.undo.history.ToRedo().name : "&Redo";
}

void UndoCommands::RevertTyping()
{
    const int f = std::exchange(m_s.undo.typedField, -1);
    if (m_s.undo.base) {
        m_s.fields.SetText(f, f == kCommentField ? m_s.undo.base->comment
                                                 : m_s.undo.base->fields.at(static_cast<std::size_t>(f)));
    } else {
        m_s.fields.SetText(f, m_s.edit.entryText);
    }
    m_s.edit.fieldPending = false;
    m_s.recordChanged = !SameContent(Snapshot(), m_s.undo.storedContent);
    m_focus.SelectAll(f);
}

void UndoCommands::Replay(bool redo)
{
    if (!(redo ? CanRedo() : CanUndo())) {
        return;
    }
    m_s.edit.fieldRejected = false;
    if (m_s.undo.typedField >= 0) {
        RevertTyping();
        m_focus.Settle();
        return;
    }
    struct Replaying {
        bool &flag;
        ~Replaying() { flag = false; }
    } replaying{m_replaying = true};
    FormTransaction transaction(m_core);
    try {
        const UndoStep step = redo ? m_s.undo.history.ToRedo() : m_s.undo.history.ToUndo();
        switch (ApplyStep(step, redo)) {
        case StepResult::Applied:
            redo ? m_s.undo.history.Redone() : m_s.undo.history.Undone();
            break;
        case StepResult::Cancelled:
            break;
        case StepResult::Refused:
            m_core.dialogs.Error(std::string("The change cannot be ") + (redo ? "redone" : "undone") + ": record " +
                            std::to_string(step.record) + " of the record file " + ShownPath(m_files.File().Path()) +
                            " no longer holds what it did.");
            m_s.undo.history.Clear();
            break;
        }
    } catch (const FileError &error) {
        transaction.Restore();
        m_core.ReportFileError(error);
    }
    m_focus.Settle();
}

// ---- Applying a step ----------------------------------------------------------------------------

UndoCommands::StepResult UndoCommands::ApplyStep(const UndoStep &step, bool redo)
{
    switch (step.kind) {
    case UndoStep::Kind::Edit:
        return redo ? SetContent(step.record, step.after, step.before, false)
                    : SetContent(step.record, step.before, step.after, false);
    case UndoStep::Kind::Discard:
        return redo ? SetContent(step.record, step.after, step.before, true)
                    : ReopenEdit(step.record, step.before, step.after);
    case UndoStep::Kind::Append:
        return SetLive(step, redo);
    case UndoStep::Kind::Delete:
        return SetLive(step, !redo);
    }
    return StepResult::Refused;
}

// Record `record` goes from `expected` to `target`. While it is being edited that happens in the
// window (unless `endEdit`: the edit then ends as Esc ends it); otherwise in the file.
UndoCommands::StepResult UndoCommands::SetContent(int record, const Record &target, const Record &expected,
                                                 bool endEdit)
{
    if (record < 1 || record > m_files.File().Count() || !IsLive(m_files.File().Read(record))) {
        return StepResult::Refused;
    }
    const bool editing = record == m_s.browser.currentRecord && m_core.EditMode();
    if (editing ? !SameContent(Snapshot(), expected) : !SameStored(StoredRecord(record), expected)) {
        return StepResult::Refused;
    }
    if (editing && !endEdit) {
        m_browser.ShowEdited(target);
        return StepResult::Applied;
    }
    if (editing) {
        m_core.SetEditMode(false);
        m_s.status.text.clear();
    } else if (!EndEditUnless(record)) {
        return StepResult::Cancelled;
    }
    if (!SameStored(StoredRecord(record), target)) {
        m_files.File().Write(record, EncodeRecord(target));
    }
    m_browser.ShowBrowsing(record);
    return StepResult::Applied;
}

// The edit `edit` of `record`, thrown away while the file held `stored`, is shown again.
UndoCommands::StepResult UndoCommands::ReopenEdit(int record, const Record &edit, const Record &stored)
{
    if (record < 1 || record > m_files.File().Count() || !IsLive(m_files.File().Read(record)) ||
        !SameStored(StoredRecord(record), stored)) {
        return StepResult::Refused;
    }
    const bool editing = record == m_s.browser.currentRecord && m_core.EditMode();
    if (editing && !SameContent(Snapshot(), m_s.undo.storedContent)) {
        return StepResult::Refused;  // the record has been changed again since
    }
    if (!editing) {
        if (!EndEditUnless(record)) {
            return StepResult::Cancelled;
        }
        m_browser.ShowBrowsing(record);
        m_browser.EnterEditMode();
    }
    m_browser.ShowEdited(edit);
    return StepResult::Applied;
}

// The records of an Append or a Delete step become live (`live`) or deleted.
UndoCommands::StepResult UndoCommands::SetLive(const UndoStep &step, bool live)
{
    const std::vector<Record> records =
        step.kind == UndoStep::Kind::Append ? step.appended : std::vector<Record>{step.after};
    const int first = step.record;
    const int last = first + static_cast<int>(records.size()) - 1;
    if (first < 2 || last > m_files.File().Count()) {
        return StepResult::Refused;
    }
    const bool shownAmong = m_s.browser.currentRecord >= first && m_s.browser.currentRecord <= last;
    std::vector<RecordBytes> stored;
    for (int n = first; n <= last; ++n) {
        const Record &expected = records[static_cast<std::size_t>(n - first)];
        RecordBytes bytes = m_files.File().Read(n);
        // The record being edited holds what the window shows, which the file gets only when
        // the edit is saved: the steps of the edit were made, and taken back, in the window.
        const bool edited = n == m_s.browser.currentRecord && m_core.EditMode();
        if (IsLive(bytes) == live ||
            !(edited ? SameContent(Snapshot(), expected) : SameStored(DecodeRecord(bytes), expected))) {
            return StepResult::Refused;
        }
        if (edited) {
            bytes = EncodeRecord(expected);
        }
        bytes[kDeleteFlagOffset] = live ? ' ' : kDeletedFlag;
        stored.push_back(bytes);
    }
    if (shownAmong) {
        m_core.SetEditMode(false);  // the record was left as stored: its steps since have been undone
    } else if (!EndEditUnless(m_s.browser.currentRecord)) {
        return StepResult::Cancelled;
    }
    for (int n = first; n <= last; ++n) {
        m_files.File().Write(n, stored[static_cast<std::size_t>(n - first)]);
    }
    const int count = last - first + 1;
    m_s.browser.liveCount += live ? count : -count;

    const bool added = step.kind == UndoStep::Kind::Append;
    int show = first;
    if (added && !live) {
        show = step.shown >= 1 && step.shown <= m_files.File().Count() && IsLive(m_files.File().Read(step.shown))
                   ? step.shown
                   : m_browser.NearestLive(first, -1);
    } else if (!added && !live) {
        // As Delete goes on: to the next live record, or back when it was the last.
        const int next = m_browser.NearestLive(first, +1);
        show = next != 0 ? next : m_browser.NearestLive(first, -1);
    }
    m_browser.ShowBrowsing(show);
    if (added && live && count == 1) {
        m_browser.EnterEditMode();  // as Add left it
    }
    return StepResult::Applied;
}

// Ends the edit of the record shown, unless it is `record`; false when the user cancels the save
// prompt for changes that no step holds.
bool UndoCommands::EndEditUnless(int record)
{
    if (record == m_s.browser.currentRecord || !m_core.EditMode()) {
        return true;
    }
    if (!SameContent(Snapshot(), m_s.undo.storedContent) && !m_browser.ConfirmChanges()) {
        return false;
    }
    m_core.SetEditMode(false);
    return true;
}

}  // namespace flarecal
