// The record commands of the input form: loading and storing the record shown, the save prompt,
// Previous, Next, the jumps to the first and last record, Add, Edit and Delete.

#include "form/inputformdetail.h"
#include "io/utf8text.h"
#include "model/fieldtext.h"

namespace flarecal {

using Kind = FocusTarget::Kind;

bool InputForm::ButtonCommandAllowed(FocusTarget::Kind button) const
{
    return Accepting() && m_s.frame.CurrentWindow() == WindowFrame::kInput && ButtonEnabled(button);
}

template <class Command>
void InputForm::WithRollback(Command command)
{
    Transaction transaction(*this);
    try {
        command();
    } catch (const FileError &error) {
        transaction.Restore();
        ReportFileError(error);
    }
}

void InputForm::LoadRecord()
{
    m_s.buffer = m_file->Read(m_s.currentRecord);
    ApplyRecord(DecodeRecord(m_s.buffer), m_s.fields);
    // The light red of a new record belongs to its editing; a record browsed to shows black.
    m_s.commentColour = EditMode() && m_s.fields.Text(kCommentField) == kNewRecordComment ? palette::LightRed
                                                                                      : palette::Black;
    RunRules();
    NoteStored(DecodeRecord(m_s.buffer));
}

void InputForm::StoreRecord()
{
    const Record record = RecordFromFields(m_s.fields, m_s.buffer[kDeleteFlagOffset]);
    const RecordBytes bytes = EncodeRecord(record);
    m_file->Write(m_s.currentRecord, bytes);
    m_s.buffer = bytes;
    NoteStored(record);
}

int InputForm::FindLive(int from, int step) const
{
    for (int n = from + step; n >= 1 && n <= m_s.recordCount; n += step) {
        if (IsLive(m_file->Read(n))) {
            return n;
        }
    }
    // The counters say there is one; only a change behind the program's back can take it away.
    throw FileError("The record file " + ShownPath(m_file->Path()) + " no longer holds the record looked for.");
}

bool InputForm::ConfirmChanges()
{
    if (!m_s.recordChanged) {
        return true;
    }
    MoveFocus(FocusTarget::On(Kind::PicDummy));
    const Answer answer = m_dialogs.Message(
        {"Save changes to current record?", "Confirm Changes", Icon::Question, Buttons::YesNoCancel, Answer::Yes});
    if (answer == Answer::Cancel) {
        if (EditMode()) {
            MoveFocus(FocusTarget::OnField(m_s.edit.lastField));
        }
        return false;
    }
    if (answer == Answer::Yes) {
        StoreRecord();
    } else {
        PushDiscard();
        LoadRecord();
        // The stored texts are back: nothing typed is waiting to be committed. (Reloading in edit
        // mode counts as changing every field, and a pending entry left by it would be committed
        // later on whatever record is shown then, with the text of this one.)
        m_s.edit.fieldPending = false;
    }
    m_s.recordChanged = false;
    return true;
}

void InputForm::Next()
{
    if (!ButtonCommandAllowed(Kind::CmdNext)) {
        return;
    }
    WithRollback([&] {
            if (CommitPending() && ConfirmChanges()) {
                InvalidateResults();
                SetEditMode(false);
                SetButton(Kind::CmdPrevious, true);
                m_s.currentRecord = FindLive(m_s.currentRecord, +1);
                LoadRecord();
                ++m_s.displayIndex;
                UpdateCounter();
                if (m_s.displayIndex == m_s.liveCount) {
                    MoveFocus(FocusTarget::On(Kind::CmdPrevious));
                    SetButton(Kind::CmdNext, false);
                } else {
                    MoveFocus(FocusTarget::On(Kind::CmdNext));
                }
                SetButton(Kind::CmdEdit, true);
                SetButton(Kind::CmdDelete, true);
                if (m_s.rules.calculateEnabled) {
                    m_s.frame.SetToolEnabled(WindowFrame::Tool::Schematic, true);
                }
            }
    });
    SettleFocus();
}

void InputForm::Previous()
{
    if (!ButtonCommandAllowed(Kind::CmdPrevious)) {
        return;
    }
    WithRollback([&] {
            if (CommitPending() && ConfirmChanges()) {
                InvalidateResults();
                SetEditMode(false);
                SetButton(Kind::CmdNext, true);
                m_s.currentRecord = FindLive(m_s.currentRecord, -1);
                LoadRecord();
                --m_s.displayIndex;
                UpdateCounter();
                if (m_s.displayIndex == 1) {
                    MoveFocus(FocusTarget::On(Kind::CmdNext));
                    SetButton(Kind::CmdPrevious, false);
                    SetButton(Kind::CmdEdit, false);
                    SetButton(Kind::CmdDelete, false);
                } else {
                    MoveFocus(FocusTarget::On(Kind::CmdPrevious));
                    SetButton(Kind::CmdEdit, true);
                }
                if (m_s.rules.calculateEnabled) {
                    m_s.frame.SetToolEnabled(WindowFrame::Tool::Schematic, true);
                }
            }
    });
    SettleFocus();
}

void InputForm::FirstRecord()
{
    SetButton(Kind::CmdNext, true);
    m_s.currentRecord = 1;
    LoadRecord();
    m_s.displayIndex = 1;
    UpdateCounter();
    MoveFocus(FocusTarget::On(Kind::CmdNext));
    SetButton(Kind::CmdPrevious, false);
    SetButton(Kind::CmdEdit, false);
    SetButton(Kind::CmdDelete, false);
}

void InputForm::LastRecord()
{
    SetButton(Kind::CmdPrevious, true);
    m_s.currentRecord = FindLive(m_s.recordCount + 1, -1);
    LoadRecord();
    m_s.displayIndex = m_s.liveCount;
    UpdateCounter();
    MoveFocus(FocusTarget::On(Kind::CmdPrevious));
    SetButton(Kind::CmdNext, false);
    SetButton(Kind::CmdEdit, true);
    SetButton(Kind::CmdDelete, true);
}

bool InputForm::EndEditBySaving(bool pageDown)
{
    Kind target = pageDown ? Kind::CmdNext : Kind::CmdPrevious;
    if (!ButtonEnabled(target)) {
        target = pageDown ? Kind::CmdPrevious : Kind::CmdNext;
    }
    MoveFocus(FocusTarget::On(target));
    m_s.status.text.clear();
    if (!CommitPending()) {
        return false;
    }
    StoreRecord();
    // Saved: the record shown is the stored one, so no save prompt follows for it.
    m_s.recordChanged = false;
    SetEditMode(false);
    LoadRecord();
    // Browsing again: Edit is available, also when PgUp goes no further (two modifiers held,
    // the save prompt cancelled) and no Previous comes to enable it.
    SetButton(Kind::CmdEdit, true);
    return true;
}

void InputForm::PageKey(bool pageDown, KeyModifiers modifiers)
{
    WithRollback([&] {
            if (EditMode() && !EndEditBySaving(pageDown)) {
                return;
            }
            const int held = modifiers.Held();
            if (held == 1) {
                if (pageDown && ButtonEnabled(Kind::CmdNext)) {
                    LastRecord();
                } else if (!pageDown && ButtonEnabled(Kind::CmdPrevious)) {
                    FirstRecord();
                }
            } else if (held == 0) {
                if (pageDown) {
                    Next();
                } else {
                    Previous();
                }
            }
            InvalidateResults();
    });
}

void InputForm::EnterEditMode()
{
    m_s.entryMode = "Edit";
    SetEditMode(true);
    MoveFocus(FocusTarget::OnField(field::ANG));
    ShowFieldNote(field::ANG);
    m_s.commentColour = m_s.fields.Text(kCommentField) == kNewRecordComment ? palette::LightRed : palette::Black;
    SetButton(Kind::CmdEdit, false);
}

void InputForm::Edit()
{
    if (!ButtonCommandAllowed(Kind::CmdEdit)) {
        return;
    }
    EnterEditMode();
    SettleFocus();
}

void InputForm::Add()
{
    if (!ButtonCommandAllowed(Kind::CmdAdd)) {
        return;
    }
    WithRollback([&] {
            m_s.entryMode = "Add";
            if (CommitPending() && ConfirmChanges()) {
                const int shown = m_s.currentRecord;
                SetEditMode(true);
                MoveFocus(FocusTarget::OnField(field::ANG));
                ShowFieldNote(field::ANG);
                m_s.commentColour = palette::LightRed;
                m_s.fields.SetText(kCommentField, std::string(kNewRecordComment));
                ++m_s.recordCount;
                m_s.currentRecord = m_s.recordCount;
                StoreRecord();
                PushStep({UndoStep::Kind::Append, "Add Record", m_s.currentRecord, {}, {}, {m_s.storedFile}, shown});
                m_s.recordChanged = false;
                ++m_s.liveCount;
                m_s.displayIndex = m_s.liveCount;
                UpdateCounter();
                SetButton(Kind::CmdPrevious, true);
                SetButton(Kind::CmdDelete, true);
                SetButton(Kind::CmdNext, false);
                SetButton(Kind::CmdEdit, false);
                if (m_s.liveCount >= kMaxLiveRecords) {
                    SetButton(Kind::CmdAdd, false);
                }
            }
    });
    SettleFocus();
}

void InputForm::Delete()
{
    if (!ButtonCommandAllowed(Kind::CmdDelete)) {
        return;
    }
    WithRollback([&] {
            if (CommitPending()) {
                m_s.status.text = std::string(ButtonNote(Kind::CmdDelete));
                const Answer answer =
                    m_dialogs.Message({"Are you sure you want to delete the current record?", "Confirm Record Delete",
                                       Icon::Question, Buttons::YesNo, Answer::No});
                if (answer != Answer::Yes) {
                    if (EditMode()) {
                        MoveFocus(FocusTarget::OnField(m_s.edit.lastField));
                    }
                } else {
                    // The results go whatever the rules say: a schematic of a deleted record is no use.
                    m_s.frame.InvalidateResults(true);
                    SetButton(Kind::CmdEdit, true);
                    SetEditMode(false);
                    m_s.recordChanged = false;
                    m_s.buffer[kDeleteFlagOffset] = kDeletedFlag;
                    StoreRecord();
                    PushStep({UndoStep::Kind::Delete, "Delete Record", m_s.currentRecord, {}, m_s.storedFile, {}, 0});
                    if (m_s.displayIndex < m_s.liveCount) {
                        m_s.currentRecord = FindLive(m_s.currentRecord, +1);
                    } else {
                        m_s.currentRecord = FindLive(m_s.currentRecord, -1);
                        --m_s.displayIndex;
                    }
                    LoadRecord();
                    --m_s.liveCount;
                    UpdateCounter();
                    if (m_s.displayIndex == 1) {
                        SetButton(Kind::CmdPrevious, false);
                        SetButton(Kind::CmdEdit, false);
                        SetButton(Kind::CmdDelete, false);
                    }
                    if (m_s.displayIndex == m_s.liveCount) {
                        SetButton(Kind::CmdNext, false);
                    }
                    if (m_s.liveCount < kMaxLiveRecords) {
                        SetButton(Kind::CmdAdd, true);
                    }
                }
            }
    });
    SettleFocus();
}

}  // namespace flarecal
