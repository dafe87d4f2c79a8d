// The record commands of the input form: loading and storing the record shown, the save prompt,
// Previous, Next, the jumps to the first and last record, Add, Edit and Delete.

#include "form/recordbrowser.h"
#include "io/utf8text.h"

#include "form/fieldentry.h"
#include "form/filecommands.h"
#include "form/focuschain.h"
#include "form/undocommands.h"
#include "model/fieldtext.h"

namespace flarecal {

using Kind = FocusTarget::Kind;

// m_s is only a shorter name for core.s, so a change made here is seen by everyone who works on
// the same FormCore. All members are references, so the objects passed in must outlive the
// browser.
RecordBrowser::RecordBrowser(FormCore &core, FocusChain &focus, FieldEntry &entry, UndoCommands &undo,
                             FileCommands &files)
    : m_core(core), m_s(core.s), m_focus(focus), m_entry(entry), m_undo(undo), m_files(files)
{
}

// Previous, Next, Edit, Add and Delete ask this first and do nothing on false. The check belongs
// in the commands because PageKey calls Next and Previous directly, without a click on an enabled
// button. First and Last do not ask.
bool RecordBrowser::ButtonCommandAllowed(FocusTarget::Kind button) const
{
    return m_core.Accepting() && m_core.OnInputWindow() && m_core.ButtonEnabled(button);
}

// The caller sets currentRecord first, and also edit mode, because the comment colour chosen below
// depends on it. Changes in the fields are overwritten without a question, so ConfirmChanges or
// Store has to come before.
void RecordBrowser::Load()
{
    m_s.browser.buffer = m_files.File().Read(m_s.browser.currentRecord);
    ApplyRecord(DecodeRecord(m_s.browser.buffer), m_s.fields);
    // The light red of a new record belongs to its editing; a record browsed to shows black.
    m_s.commentColour = m_core.EditMode() && m_s.fields.Text(kCommentField) == kNewRecordComment ? palette::LightRed
                                                                                      : palette::Black;
    m_core.RunRules();
    // Decoded from the buffer again rather than collected from the fields, so that whatever
    // RunRules does to the fields is not taken for stored content.
    m_undo.NoteStored(DecodeRecord(m_s.browser.buffer));
}

void RecordBrowser::Store()
{
    // The delete flag comes from the buffer because the fields hold none. Delete relies on this:
    // it sets the flag in the buffer and then calls Store.
    const Record record = RecordFromFields(m_s.fields, m_s.browser.buffer[kDeleteFlagOffset]);
    const RecordBytes bytes = EncodeRecord(record);
    m_files.File().Write(m_s.browser.currentRecord, bytes);
    // Buffer and undo note follow only after the write. If Write throws, neither claims content
    // that did not reach the file.
    m_s.browser.buffer = bytes;
    m_undo.NoteStored(record);
}

// Record numbers start at 1, and `from` itself is not examined. With record 4 deleted, FindLive(3,
// +1) reads 4, skips it and returns 5. Running past either end throws, so callers use this only
// when the counters promise a live record; NearestLive is the variant that may find none.
int RecordBrowser::FindLive(int from, int step) const
{
    for (int n = from + step; n >= 1 && n <= m_s.browser.recordCount; n += step) {
        if (IsLive(m_files.File().Read(n))) {
            return n;
        }
    }
    // The counters say there is one; only a change behind the program's back can take it away.
    throw FileError("The record file " + ShownPath(m_files.File().Path()) + " no longer holds the record looked for.");
}

bool RecordBrowser::ConfirmChanges()
{
    if (!m_s.recordChanged) {
        return true;
    }
    // The focus leaves the field before the question is asked. Only Cancel in edit mode puts it
    // back, since after Yes or No the caller decides where it goes.
    m_focus.Move(FocusTarget::On(Kind::PicDummy));
    const Answer answer = m_core.dialogs.Message(
        {"Save changes to current record?", "Confirm Changes", Icon::Question, Buttons::YesNoCancel, Answer::Yes});
    if (answer == Answer::Cancel) {
        if (m_core.EditMode()) {
            m_focus.Move(FocusTarget::OnField(m_s.edit.lastField));
        }
        return false;
    }
    if (answer == Answer::Yes) {
        Store();
    } else {
        // PushDiscard has to run before Load, while the fields still hold the changes being given
        // up; Load replaces them with the stored texts.
        m_undo.PushDiscard();
        Load();
        // The stored texts are back: nothing typed is waiting to be committed. (Reloading in edit
        // mode counts as changing every field, and a pending entry left by it would be committed
        // later on whatever record is shown then, with the text of this one.)
        m_s.edit.fieldPending = false;
    }
    m_s.recordChanged = false;
    return true;
}

void RecordBrowser::Next()
{
    if (!ButtonCommandAllowed(Kind::CmdNext)) {
        return;
    }
    WithRollback(m_core, [&] {
            // The order matters: a text still being typed must be in the fields before
            // ConfirmChanges decides whether to ask and what to store. A rejected entry or a
            // Cancel ends the command here, with position and buttons as they were.
            if (m_entry.CommitPending() && ConfirmChanges()) {
                m_core.InvalidateResults();
                // Edit mode ends before Load, so a record browsed to gets a black comment even
                // when it still carries the new-record text.
                m_core.SetEditMode(false);
                // Previous is enabled before the focus may move to it below, and Next is disabled
                // only after the focus has left it. The other moves keep the same order, so the
                // focus is never sent to a button that is still disabled.
                m_core.SetButton(Kind::CmdPrevious, true);
                m_s.browser.currentRecord = FindLive(m_s.browser.currentRecord, +1);
                Load();
                // displayIndex counts live records only, while currentRecord is the number in the
                // file. With record 3 deleted, going on from record 2 makes currentRecord 4 but
                // displayIndex 3.
                ++m_s.browser.displayIndex;
                m_core.UpdateCounter();
                if (m_s.browser.displayIndex == m_s.browser.liveCount) {
                    m_focus.Move(FocusTarget::On(Kind::CmdPrevious));
                    m_core.SetButton(Kind::CmdNext, false);
                } else {
                    m_focus.Move(FocusTarget::On(Kind::CmdNext));
                }
                m_core.SetButton(Kind::CmdEdit, true);
                m_core.SetButton(Kind::CmdDelete, true);
                if (m_s.rules.calculateEnabled) {
                    m_s.frame.SetToolEnabled(WindowFrame::Tool::Schematic, true);
                }
            }
    });
    m_focus.Settle();
}

void RecordBrowser::Previous()
{
    if (!ButtonCommandAllowed(Kind::CmdPrevious)) {
        return;
    }
    WithRollback(m_core, [&] {
            if (m_entry.CommitPending() && ConfirmChanges()) {
                m_core.InvalidateResults();
                m_core.SetEditMode(false);
                m_core.SetButton(Kind::CmdNext, true);
                m_s.browser.currentRecord = FindLive(m_s.browser.currentRecord, -1);
                Load();
                --m_s.browser.displayIndex;
                m_core.UpdateCounter();
                // The first record can be neither edited nor deleted, so both buttons go off on
                // reaching it. Delete is not enabled in the other branch because it was already on
                // at every position after the first.
                if (m_s.browser.displayIndex == 1) {
                    m_focus.Move(FocusTarget::On(Kind::CmdNext));
                    m_core.SetButton(Kind::CmdPrevious, false);
                    m_core.SetButton(Kind::CmdEdit, false);
                    m_core.SetButton(Kind::CmdDelete, false);
                } else {
                    m_focus.Move(FocusTarget::On(Kind::CmdPrevious));
                    m_core.SetButton(Kind::CmdEdit, true);
                }
                if (m_s.rules.calculateEnabled) {
                    m_s.frame.SetToolEnabled(WindowFrame::Tool::Schematic, true);
                }
            }
    });
    m_focus.Settle();
}

// Takes record 1 without a search: Delete is disabled at the first position, which keeps that
// record live. There is no save prompt and no check here; PageKey first ends edit mode and calls
// this only while Previous is enabled.
void RecordBrowser::First()
{
    m_core.SetButton(Kind::CmdNext, true);
    m_s.browser.currentRecord = 1;
    Load();
    m_s.browser.displayIndex = 1;
    m_core.UpdateCounter();
    m_focus.Move(FocusTarget::On(Kind::CmdNext));
    m_core.SetButton(Kind::CmdPrevious, false);
    m_core.SetButton(Kind::CmdEdit, false);
    m_core.SetButton(Kind::CmdDelete, false);
}

void RecordBrowser::Last()
{
    m_core.SetButton(Kind::CmdPrevious, true);
    // The search starts one past the end so that the last record is examined too. With 7 records
    // and number 7 deleted, it reads 7 and then returns 6.
    m_s.browser.currentRecord = FindLive(m_s.browser.recordCount + 1, -1);
    Load();
    m_s.browser.displayIndex = m_s.browser.liveCount;
    m_core.UpdateCounter();
    m_focus.Move(FocusTarget::On(Kind::CmdPrevious));
    m_core.SetButton(Kind::CmdNext, false);
    m_core.SetButton(Kind::CmdEdit, true);
    m_core.SetButton(Kind::CmdDelete, true);
}

// Page keys store an edited record without asking. False means the pending entry was rejected:
// nothing is stored and edit mode stays on.
bool RecordBrowser::EndEditBySaving(bool pageDown)
{
    Kind target = pageDown ? Kind::CmdNext : Kind::CmdPrevious;
    // The focus needs an enabled button to go to. On the last record Next is off, so PgDn moves it
    // to Previous instead.
    if (!m_core.ButtonEnabled(target)) {
        target = pageDown ? Kind::CmdPrevious : Kind::CmdNext;
    }
    m_focus.Move(FocusTarget::On(target));
    m_s.status.text.clear();
    if (!m_entry.CommitPending()) {
        return false;
    }
    Store();
    // Saved: the record shown is the stored one, so no save prompt follows for it.
    m_s.recordChanged = false;
    m_core.SetEditMode(false);
    // Read back after edit mode is off, so the rules run and the comment is coloured as for any
    // record browsed to.
    Load();
    // Browsing again: Edit is available, also when PgUp goes no further (two modifiers held,
    // the save prompt cancelled) and no Previous comes to enable it.
    m_core.SetButton(Kind::CmdEdit, true);
    return true;
}

void RecordBrowser::PageKey(bool pageDown, KeyModifiers modifiers)
{
    WithRollback(m_core, [&] {
            if (m_core.EditMode() && !EndEditBySaving(pageDown)) {
                return;
            }
            // With two or more modifiers held no record is changed, but an edit has already been
            // saved above and the results are still invalidated below.
            const int held = modifiers.Held();
            if (held == 1) {
                if (pageDown && m_core.ButtonEnabled(Kind::CmdNext)) {
                    Last();
                } else if (!pageDown && m_core.ButtonEnabled(Kind::CmdPrevious)) {
                    First();
                }
            } else if (held == 0) {
                if (pageDown) {
                    Next();
                } else {
                    Previous();
                }
            }
            m_core.InvalidateResults();
    });
}

// Leaves FocusChain::Settle to the caller, as Edit does. Edit goes off while editing;
// EndEditBySaving, the moves and Delete bring it back.
void RecordBrowser::EnterEditMode()
{
    m_s.entryMode = "Edit";
    m_core.SetEditMode(true);
    m_focus.Move(FocusTarget::OnField(field::ANG));
    m_core.ShowFieldNote(field::ANG);
    m_s.commentColour = m_s.fields.Text(kCommentField) == kNewRecordComment ? palette::LightRed : palette::Black;
    m_core.SetButton(Kind::CmdEdit, false);
}

void RecordBrowser::Edit()
{
    if (!ButtonCommandAllowed(Kind::CmdEdit)) {
        return;
    }
    EnterEditMode();
    m_focus.Settle();
}

void RecordBrowser::Add()
{
    if (!ButtonCommandAllowed(Kind::CmdAdd)) {
        return;
    }
    WithRollback(m_core, [&] {
            m_s.entryMode = "Add";
            // Apart from the comment, the fields are not cleared, so the new record starts as a
            // copy of the one shown.
            if (m_entry.CommitPending() && ConfirmChanges()) {
                const int shown = m_s.browser.currentRecord;
                m_core.SetEditMode(true);
                m_focus.Move(FocusTarget::OnField(field::ANG));
                m_core.ShowFieldNote(field::ANG);
                m_s.commentColour = palette::LightRed;
                m_s.fields.SetText(kCommentField, std::string(kNewRecordComment));
                ++m_s.browser.recordCount;
                // The new number must be set before Store, which writes to currentRecord and would
                // otherwise overwrite the record being copied. recordCount includes deleted
                // records, so the new one goes to the end and reuses no deleted place.
                m_s.browser.currentRecord = m_s.browser.recordCount;
                Store();
                // Pushed after Store, so the step is built from the undo state that NoteStored has
                // brought up to date. `shown` keeps the number of the record left behind.
                m_undo.PushStep({UndoStep::Kind::Append, "Add Record", m_s.browser.currentRecord, {}, {},
                                 {m_s.undo.storedFile}, shown});
                m_s.recordChanged = false;
                ++m_s.browser.liveCount;
                m_s.browser.displayIndex = m_s.browser.liveCount;
                m_core.UpdateCounter();
                m_core.SetButton(Kind::CmdPrevious, true);
                m_core.SetButton(Kind::CmdDelete, true);
                m_core.SetButton(Kind::CmdNext, false);
                m_core.SetButton(Kind::CmdEdit, false);
                // The limit is on live records, not on recordCount, so Delete can enable Add again
                // although the file does not shrink.
                if (m_s.browser.liveCount >= kMaxLiveRecords) {
                    m_core.SetButton(Kind::CmdAdd, false);
                }
            }
    });
    m_focus.Settle();
}

void RecordBrowser::Delete()
{
    if (!ButtonCommandAllowed(Kind::CmdDelete)) {
        return;
    }
    WithRollback(m_core, [&] {
            // ConfirmChanges is not called: the record is going away, and the one question below
            // is enough.
            if (m_entry.CommitPending()) {
                m_s.status.text = std::string(ButtonNote(Kind::CmdDelete));
                const Answer answer =
                    m_core.dialogs.Message({"Are you sure you want to delete the current record?",
                                            "Confirm Record Delete", Icon::Question, Buttons::YesNo, Answer::No});
                if (answer != Answer::Yes) {
                    if (m_core.EditMode()) {
                        m_focus.Move(FocusTarget::OnField(m_s.edit.lastField));
                    }
                } else {
                    // The results go whatever the rules say: a schematic of a deleted record is no use.
                    m_s.frame.InvalidateResults(true);
                    m_core.SetButton(Kind::CmdEdit, true);
                    m_core.SetEditMode(false);
                    m_s.recordChanged = false;
                    // Deleting only marks the record. It keeps its place and number in the file,
                    // and FindLive, NearestLive and LivePosition pass over it from then on.
                    m_s.browser.buffer[kDeleteFlagOffset] = kDeletedFlag;
                    Store();
                    m_undo.PushStep({UndoStep::Kind::Delete, "Delete Record", m_s.browser.currentRecord, {},
                                     m_s.undo.storedFile, {}, 0});
                    // The next live record moves up into the same position; only when the last one
                    // goes does the previous one take over. Deleting 3 of 5 shows 3 of 4, and
                    // deleting 5 of 5 shows 4 of 4. The comparison needs the old liveCount, so
                    // that is reduced later.
                    if (m_s.browser.displayIndex < m_s.browser.liveCount) {
                        m_s.browser.currentRecord = FindLive(m_s.browser.currentRecord, +1);
                    } else {
                        m_s.browser.currentRecord = FindLive(m_s.browser.currentRecord, -1);
                        --m_s.browser.displayIndex;
                    }
                    Load();
                    --m_s.browser.liveCount;
                    m_core.UpdateCounter();
                    // Both tests can hold at once: deleting 2 of 2 leaves 1 of 1, where only Add
                    // can be left on.
                    if (m_s.browser.displayIndex == 1) {
                        m_core.SetButton(Kind::CmdPrevious, false);
                        m_core.SetButton(Kind::CmdEdit, false);
                        m_core.SetButton(Kind::CmdDelete, false);
                    }
                    if (m_s.browser.displayIndex == m_s.browser.liveCount) {
                        m_core.SetButton(Kind::CmdNext, false);
                    }
                    if (m_s.browser.liveCount < kMaxLiveRecords) {
                        m_core.SetButton(Kind::CmdAdd, true);
                    }
                }
            }
    });
    m_focus.Settle();
}

// Sets everything from the record number instead of stepping from the old position. `record` must
// be live, and recordCount and liveCount must already match the file, because the buttons are
// worked out from them.
void RecordBrowser::ShowBrowsing(int record)
{
    m_s.browser.currentRecord = record;
    m_core.SetEditMode(false);
    m_s.status.text.clear();
    Load();
    m_s.recordChanged = false;
    m_s.browser.displayIndex = LivePosition(record);
    m_core.UpdateCounter();
    const bool atFirst = m_s.browser.displayIndex == 1;
    m_core.SetButton(Kind::CmdPrevious, !atFirst);
    m_core.SetButton(Kind::CmdNext, m_s.browser.displayIndex < m_s.browser.liveCount);
    m_core.SetButton(Kind::CmdEdit, !atFirst);
    m_core.SetButton(Kind::CmdDelete, !atFirst);
    m_core.SetButton(Kind::CmdAdd, m_s.browser.liveCount < kMaxLiveRecords);
    m_core.InvalidateResults();
    m_s.frame.ShowWindow(WindowFrame::kInput, IsZeroText(m_s.fields.Text(field::S2)));  // the record is on page 1
    m_focus.Move(FocusTarget::On(m_core.ButtonEnabled(Kind::CmdNext) ? Kind::CmdNext : Kind::CmdPrevious));
}

void RecordBrowser::ShowEdited(const Record &content)
{
    ApplyRecord(content, m_s.fields);
    m_core.SetEditMode(true);
    m_core.RunRules();
    m_s.edit.fieldPending = false;
    // Compared after the rules have run, so content that comes out equal to the stored record
    // counts as unchanged and brings no save prompt.
    m_s.recordChanged = !SameContent(m_undo.Snapshot(), m_s.undo.storedContent);
    m_s.undo.base = m_undo.Snapshot();
    m_s.commentColour = m_s.fields.Text(kCommentField) == kNewRecordComment ? palette::LightRed : palette::Black;
    if (m_s.focus.kind == Kind::Field && m_s.fields.Enabled(m_s.focus.field)) {
        // The field keeps the focus with its new text, which a rejected entry then gets back.
        m_s.edit.entryText = m_s.fields.Text(m_s.focus.field);
        m_focus.SelectAll(m_s.focus.field);
    } else {
        m_focus.Move(FocusTarget::OnField(field::ANG));
    }
}

// Reads every record from 1 to `record`, so the time grows with the number. With record 3 deleted,
// record 5 gives 4.
int RecordBrowser::LivePosition(int record) const
{
    int position = 0;
    for (int n = 1; n <= record; ++n) {
        position += IsLive(m_files.File().Read(n)) ? 1 : 0;
    }
    return position;
}

int RecordBrowser::NearestLive(int from, int step) const
{
    for (int n = from + step; n >= 1 && n <= m_s.browser.recordCount; n += step) {
        if (IsLive(m_files.File().Read(n))) {
            return n;
        }
    }
    // No record has number 0, so callers can test for it where FindLive would throw.
    return 0;
}

}  // namespace flarecal
