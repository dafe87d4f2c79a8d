// Undo and Redo of the input form: recording the steps as the commands run, and applying them
// to the record file and the window again.

#include "form/inputformdetail.h"
#include "io/utf8text.h"

namespace flarecal {

using Kind = FocusTarget::Kind;

// ---- Recording ----------------------------------------------------------------------------------

Record InputForm::Snapshot() const { return RecordFromFields(m_s.fields, ' '); }

Record InputForm::StoredRecord(int record) const { return DecodeRecord(m_file->Read(record)); }

void InputForm::NoteStored(const Record &file)
{
    m_s.storedFile = file;
    m_s.storedFile.deleteFlag = ' ';
    m_s.storedContent = Snapshot();
    m_s.base = m_s.storedContent;
    m_s.typedField = -1;
}

void InputForm::PushStep(UndoStep step)
{
    if (!m_replaying && m_file) {
        m_s.history.Push(std::move(step));
    }
}

void InputForm::CheckpointEdit(const std::string &name)
{
    if (m_replaying || !m_started || !EditMode()) {
        return;
    }
    Record now = Snapshot();
    if (m_s.typedField >= 0 && m_s.base) {
        // A field still being typed into has not changed yet: its entry is no part of the step.
        if (m_s.typedField == kCommentField) {
            now.comment = m_s.base->comment;
        } else {
            now.fields.at(static_cast<std::size_t>(m_s.typedField)) = m_s.base->fields.at(static_cast<std::size_t>(m_s.typedField));
        }
    }
    if (m_s.base && !SameContent(now, *m_s.base)) {
        PushStep({UndoStep::Kind::Edit, name, m_s.currentRecord, *m_s.base, now, {}, 0});
    }
    m_s.base = std::move(now);
}

void InputForm::PushDiscard()
{
    if (EditMode() && m_s.base && !SameContent(*m_s.base, m_s.storedContent)) {
        PushStep({UndoStep::Kind::Discard, "Discard Changes", m_s.currentRecord, *m_s.base, m_s.storedFile, {}, 0});
    }
}

// ---- Commands -----------------------------------------------------------------------------------

bool InputForm::CanUndo() const
{
    return Accepting() && m_file && m_s.frame.CurrentWindow() == WindowFrame::kInput &&
           (m_s.typedField >= 0 || m_s.history.CanUndo());
}

bool InputForm::CanRedo() const
{
    // Text being typed is a change of its own: Redo would have to throw it away.
    return Accepting() && m_file && m_s.frame.CurrentWindow() == WindowFrame::kInput && m_s.typedField < 0 &&
           m_s.history.CanRedo();
}

std::string InputForm::UndoCaption() const
{
    if (m_s.typedField >= 0) {
        return "&Undo Typing";
    }
    return m_s.history.CanUndo() ? "&Undo " + m_s.history.ToUndo().name : "&Undo";
}

std::string InputForm::RedoCaption() const
{
    return m_s.typedField < 0 && m_s.history.CanRedo() ? "&Redo " + m_s.history.ToRedo().name : "&Redo";
}

void InputForm::Undo() { Replay(false); }

void InputForm::Redo() { Replay(true); }

void InputForm::RevertTyping()
{
    const int f = std::exchange(m_s.typedField, -1);
    if (m_s.base) {
        m_s.fields.SetText(f, f == kCommentField ? m_s.base->comment : m_s.base->fields.at(static_cast<std::size_t>(f)));
    } else {
        m_s.fields.SetText(f, m_s.edit.entryText);
    }
    m_s.edit.fieldPending = false;
    m_s.recordChanged = !SameContent(Snapshot(), m_s.storedContent);
    SelectAll(f);
}

void InputForm::Replay(bool redo)
{
    if (!(redo ? CanRedo() : CanUndo())) {
        return;
    }
    m_s.edit.fieldRejected = false;
    if (m_s.typedField >= 0) {
        RevertTyping();
        SettleFocus();
        return;
    }
    struct Replaying {
        bool &flag;
        ~Replaying() { flag = false; }
    } replaying{m_replaying = true};
    Transaction transaction(*this);
    try {
        const UndoStep step = redo ? m_s.history.ToRedo() : m_s.history.ToUndo();
        switch (ApplyStep(step, redo)) {
        case StepResult::Applied:
            redo ? m_s.history.Redone() : m_s.history.Undone();
            break;
        case StepResult::Cancelled:
            break;
        case StepResult::Refused:
            m_dialogs.Error(std::string("The change cannot be ") + (redo ? "redone" : "undone") + ": record " +
                            std::to_string(step.record) + " of the record file " + ShownPath(m_file->Path()) +
                            " no longer holds what it did.");
            m_s.history.Clear();
            break;
        }
    } catch (const FileError &error) {
        transaction.Restore();
        ReportFileError(error);
    }
    SettleFocus();
}

// ---- Applying a step ----------------------------------------------------------------------------

InputForm::StepResult InputForm::ApplyStep(const UndoStep &step, bool redo)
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
InputForm::StepResult InputForm::SetContent(int record, const Record &target, const Record &expected, bool endEdit)
{
    if (record < 1 || record > m_file->Count() || !IsLive(m_file->Read(record))) {
        return StepResult::Refused;
    }
    const bool editing = record == m_s.currentRecord && EditMode();
    if (editing ? !SameContent(Snapshot(), expected) : !SameStored(StoredRecord(record), expected)) {
        return StepResult::Refused;
    }
    if (editing && !endEdit) {
        ShowEdited(target);
        return StepResult::Applied;
    }
    if (editing) {
        SetEditMode(false);
        m_s.status.text.clear();
    } else if (!EndEditUnless(record)) {
        return StepResult::Cancelled;
    }
    if (!SameStored(StoredRecord(record), target)) {
        m_file->Write(record, EncodeRecord(target));
    }
    ShowBrowsing(record);
    return StepResult::Applied;
}

// The edit `edit` of `record`, thrown away while the file held `stored`, is shown again.
InputForm::StepResult InputForm::ReopenEdit(int record, const Record &edit, const Record &stored)
{
    if (record < 1 || record > m_file->Count() || !IsLive(m_file->Read(record)) ||
        !SameStored(StoredRecord(record), stored)) {
        return StepResult::Refused;
    }
    const bool editing = record == m_s.currentRecord && EditMode();
    if (editing && !SameContent(Snapshot(), m_s.storedContent)) {
        return StepResult::Refused;  // the record has been changed again since
    }
    if (!editing) {
        if (!EndEditUnless(record)) {
            return StepResult::Cancelled;
        }
        ShowBrowsing(record);
        EnterEditMode();
    }
    ShowEdited(edit);
    return StepResult::Applied;
}

// The records of an Append or a Delete step become live (`live`) or deleted.
InputForm::StepResult InputForm::SetLive(const UndoStep &step, bool live)
{
    const std::vector<Record> records =
        step.kind == UndoStep::Kind::Append ? step.appended : std::vector<Record>{step.after};
    const int first = step.record;
    const int last = first + static_cast<int>(records.size()) - 1;
    if (first < 2 || last > m_file->Count()) {
        return StepResult::Refused;
    }
    const bool shownAmong = m_s.currentRecord >= first && m_s.currentRecord <= last;
    std::vector<RecordBytes> stored;
    for (int n = first; n <= last; ++n) {
        const Record &expected = records[static_cast<std::size_t>(n - first)];
        RecordBytes bytes = m_file->Read(n);
        // The record being edited holds what the window shows, which the file gets only when
        // the edit is saved: the steps of the edit were made, and taken back, in the window.
        const bool edited = n == m_s.currentRecord && EditMode();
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
        SetEditMode(false);  // the record was left as stored: its steps since have been undone
    } else if (!EndEditUnless(m_s.currentRecord)) {
        return StepResult::Cancelled;
    }
    for (int n = first; n <= last; ++n) {
        m_file->Write(n, stored[static_cast<std::size_t>(n - first)]);
    }
    const int count = last - first + 1;
    m_s.liveCount += live ? count : -count;

    const bool added = step.kind == UndoStep::Kind::Append;
    int show = first;
    if (added && !live) {
        show = step.shown >= 1 && step.shown <= m_file->Count() && IsLive(m_file->Read(step.shown))
                   ? step.shown
                   : NearestLive(first, -1);
    } else if (!added && !live) {
        // As Delete goes on: to the next live record, or back when it was the last.
        const int next = NearestLive(first, +1);
        show = next != 0 ? next : NearestLive(first, -1);
    }
    ShowBrowsing(show);
    if (added && live && count == 1) {
        EnterEditMode();  // as Add left it
    }
    return StepResult::Applied;
}

// Ends the edit of the record shown, unless it is `record`; false when the user cancels the save
// prompt for changes that no step holds.
bool InputForm::EndEditUnless(int record)
{
    if (record == m_s.currentRecord || !EditMode()) {
        return true;
    }
    if (!SameContent(Snapshot(), m_s.storedContent) && !ConfirmChanges()) {
        return false;
    }
    SetEditMode(false);
    return true;
}

void InputForm::ShowBrowsing(int record)
{
    m_s.currentRecord = record;
    SetEditMode(false);
    m_s.status.text.clear();
    LoadRecord();
    m_s.recordChanged = false;
    m_s.displayIndex = LivePosition(record);
    UpdateCounter();
    const bool atFirst = m_s.displayIndex == 1;
    SetButton(Kind::CmdPrevious, !atFirst);
    SetButton(Kind::CmdNext, m_s.displayIndex < m_s.liveCount);
    SetButton(Kind::CmdEdit, !atFirst);
    SetButton(Kind::CmdDelete, !atFirst);
    SetButton(Kind::CmdAdd, m_s.liveCount < kMaxLiveRecords);
    InvalidateResults();
    m_s.frame.ShowWindow(WindowFrame::kInput, IsZeroText(m_s.fields.Text(field::S2)));  // the record is on page 1
    MoveFocus(FocusTarget::On(ButtonEnabled(Kind::CmdNext) ? Kind::CmdNext : Kind::CmdPrevious));
}

void InputForm::ShowEdited(const Record &content)
{
    ApplyRecord(content, m_s.fields);
    SetEditMode(true);
    RunRules();
    m_s.edit.fieldPending = false;
    m_s.recordChanged = !SameContent(Snapshot(), m_s.storedContent);
    m_s.base = Snapshot();
    m_s.commentColour = m_s.fields.Text(kCommentField) == kNewRecordComment ? palette::LightRed : palette::Black;
    if (m_s.focus.kind == Kind::Field && m_s.fields.Enabled(m_s.focus.field)) {
        // The field keeps the focus with its new text, which a rejected entry then gets back.
        m_s.edit.entryText = m_s.fields.Text(m_s.focus.field);
        SelectAll(m_s.focus.field);
    } else {
        MoveFocus(FocusTarget::OnField(field::ANG));
    }
}

int InputForm::LivePosition(int record) const
{
    int position = 0;
    for (int n = 1; n <= record; ++n) {
        position += IsLive(m_file->Read(n)) ? 1 : 0;
    }
    return position;
}

int InputForm::NearestLive(int from, int step) const
{
    for (int n = from + step; n >= 1 && n <= m_s.recordCount; n += step) {
        if (IsLive(m_file->Read(n))) {
            return n;
        }
    }
    return 0;
}

}  // namespace flarecal
