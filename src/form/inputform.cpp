/*
 * Handles the input window's start-up, focus moves, status notes, label clicks and closing. The
 * parts work on one shared state, reached here as m_s, and an event that finds the form not
 * accepting leaves it as it was. Start has to succeed first. A focus change takes two calls: Move
 * names the target and Settle finishes the change after any commit in between. Closing is split as
 * well: QueryClose commits and asks, while Close does the file work and marks the form closed.
 */
#include "form/inputform.h"

#include <string>
#include <utility>

#include "tools/defaultrecord.h"

namespace flarecal {

// ---- Construction and start-up ------------------------------------------------------------------

InputForm::InputForm(std::filesystem::path dataFolder, Dialogs &dialogs, FormHost &host, int twipsPerPixel)
    : m_core(std::move(dataFolder), dialogs, host, twipsPerPixel), m_s(m_core.s), m_entry(m_core, m_focus, m_undo),
      m_focus(m_s.focus, m_entry), m_undo(m_core, m_focus, m_browser, m_files),
      m_browser(m_core, m_focus, m_entry, m_undo, m_files), m_files(m_core, m_focus, m_entry, m_browser, m_undo),
      m_calc(m_core, m_focus, m_entry, m_browser)
{
}

bool InputForm::Start()
{
    // A repeated call does no work and gives the earlier outcome. A form closed without ever being
    // started gives false, so it cannot be started afterwards.
    if (m_core.started || m_core.closed) {
        return m_core.started;
    }
    m_core.SetEditMode(false);
    // The fields must hold the default record before CheckConExp runs, because the rules are
    // worked out from them.
    ApplyRecord(RecordFromFields(DefaultRecordFields(), ' '), m_s.fields);
    m_core.AfterRules(CheckConExp(m_s.fields, m_s.rules));
    std::string kept;
    // Returning here leaves the started flag unset, so QueryClose and Close then let the window go
    // without a question.
    if (!m_files.Open(kept)) {
        return false;
    }
    // All buttons go off first, so only those with a reason come on: one live record leaves Next
    // off, two turn it on.
    m_s.browser.buttons.fill(false);
    m_core.SetButton(FocusTarget::CmdNext, m_s.browser.liveCount > 1);
    m_core.SetButton(FocusTarget::CmdAdd, m_s.browser.liveCount < kMaxLiveRecords);
    m_core.UpdateCounter();
    m_core.started = true;
    // One snapshot, taken after Open, serves as both, so Undo starts with its base equal to the
    // stored content.
    m_s.undo.base = m_s.undo.storedContent = m_undo.Snapshot();
    m_core.ShowWindow(WindowFrame::kInput);
    m_focus.Move(FocusTarget::On(FocusTarget::CmdCalculate));
    m_focus.Settle();
    m_files.Started(kept);
    return true;
}

void InputForm::FocusControl(FocusTarget target)
{
    if (!m_core.Accepting()) {
        return;
    }
    m_focus.Move(target);
    m_focus.Settle();
}

// ---- Notes --------------------------------------------------------------------------------------

void InputForm::MouseOverField(int index)
{
    if (!m_core.Accepting() || index < 0 || index >= kFieldCount) {
        return;
    }
    // Over a disabled field other than L12 the previous note stays in the status bar.
    if (m_s.fields.Enabled(index)) {
        m_core.ShowFieldNote(index);
    } else if (index == field::L12) {
        m_core.ShowFieldNote(35);  // label 35 lies over the disabled L12 field
    }
}

void InputForm::MouseOverLabel(int label)
{
    if (m_core.Accepting() && label >= 0 && label < kLabelCount) {
        m_core.ShowFieldNote(label);
    }
}

void InputForm::MouseOverButton(FocusTarget::Kind button)
{
    if (m_core.Accepting() && m_core.ButtonEnabled(button)) {
        m_s.status.text = std::string(ButtonNote(button));
    }
}

void InputForm::MouseOverCounter()
{
    if (m_core.Accepting()) {
        m_s.status.text = std::string(kCounterNote);
    }
}

void InputForm::MouseOverMessage()
{
    // This note comes from the last rule run, so it changes with the fields.
    if (m_core.Accepting()) {
        m_s.status.text = m_s.rules.note;
    }
}

// ---- Labels -------------------------------------------------------------------------------------

void InputForm::ClickLabel(int label)
{
    if (!m_core.Accepting() || !m_core.OnInputWindow() || label < 0 || label >= kLabelCount || !m_core.EditMode()) {
        return;
    }
    // A click on a label counts as a change, so that the entry is committed and the results go.
    m_s.edit.fieldPending = true;
    // Only flags are set here; the commit itself is left to a later CommitPending, such as the one
    // in FileExit.
    m_s.recordChanged = true;
    m_core.InvalidateResults();
}

// ---- End of the program -------------------------------------------------------------------------

bool InputForm::FileExit()
{
    if (!m_core.Accepting()) {
        return false;
    }
    // CommitPending also fails for an earlier rejection, so the flag is cleared to get a verdict
    // on the present entry alone.
    m_s.edit.fieldRejected = false;
    m_focus.Move(FocusTarget::On(FocusTarget::PicDummy));
    const bool accepted = m_entry.CommitPending();
    // Settle runs after a rejected entry too, so the focus move is finished either way.
    m_focus.Settle();
    return accepted;
}

bool InputForm::QueryClose()
{
    if (!m_core.started || m_core.closed) {
        return true;  // nothing was opened, or it has been closed already
    }
    // A running calculation refuses the close before the focus or the entry is touched.
    if (m_core.running) {
        return false;
    }
    m_s.edit.fieldRejected = false;
    m_focus.Move(FocusTarget::On(FocusTarget::PicDummy));
    bool allowed = m_entry.CommitPending();
    // A rejected entry skips both the exit question and the save prompt.
    if (allowed) {
        const Answer answer = m_core.dialogs.Message({"Are you sure you want to exit Flarecal?", "Confirm Exit",
                                                      Icon::Question, Buttons::YesNo, Answer::Yes});
        if (answer != Answer::Yes) {
            // After a No in edit mode the user returns to the field last worked in; otherwise the
            // focus stays on picDummy.
            if (m_core.EditMode()) {
                m_focus.Move(FocusTarget::OnField(m_s.edit.lastField));
            }
            allowed = false;
        } else {
            // Opened after the commit and before the save, so a restore undoes the failed save but
            // keeps the entry just committed.
            FormTransaction transaction(m_core);
            try {
                allowed = m_browser.ConfirmChanges();
            } catch (const FileError &error) {
                // The changes could not be saved: the window stays, so that they are not lost.
                transaction.Restore();
                m_core.ReportFileError(error);
                allowed = false;
            }
        }
    }
    m_focus.Settle();
    return allowed;
}

bool InputForm::Close(const StepHook &hook)
{
    if (!m_core.started || m_core.closed) {
        m_core.closed = true;
        return true;
    }
    // A refused close leaves the closed flag unset, so the form goes on working.
    if (!m_files.Close(hook)) {
        return false;
    }
    m_core.closed = true;
    return true;
}

}  // namespace flarecal
