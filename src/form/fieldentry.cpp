#include "form/fieldentry.h"

#include <utility>

#include "form/undocommands.h"
#include "model/fieldtext.h"

namespace flarecal {
namespace {

using Tool = WindowFrame::Tool;

bool IsButton(FocusTarget target) { return target.kind >= FocusTarget::CmdPrevious; }

bool IsWizardField(int index)
{
    return (index >= 4 && index <= 6) || (index >= 8 && index <= 14) || (index >= 16 && index <= 18);
}

bool IsConvertField(int index) { return index == 7 || index == 21 || index == 22 || index == 24 || index == 25; }

}  // namespace

FieldEntry::FieldEntry(FormCore &core, FocusChain &focus, UndoCommands &undo)
    : m_core(core), m_s(core.s), m_focus(focus), m_undo(undo)
{
    m_s.fields.SetChangeListener([this](int index) { OnTextChanged(index); });
}

// ---- Text changes -------------------------------------------------------------------------------

void FieldEntry::OnTextChanged(int index)
{
    if (index == m_s.undo.typedField && !m_userTyping) {
        m_s.undo.typedField = -1;  // the program has written the field: the typing is settled
    }
    if (m_core.EditMode()) {
        m_s.edit.fieldPending = true;
        m_s.recordChanged = true;
    }
    if (m_s.entryMode == "Add") {
        // The first change after Add is the form's own "NEW RECORD": it does not change the design.
        m_s.entryMode.clear();
        return;
    }
    m_core.InvalidateResults();
}

void FieldEntry::TextEdited(int index, std::string text)
{
    if (!m_core.Accepting() || !m_core.OnInputWindow() || index < 0 || index >= kFieldCount ||
        !m_s.fields.Enabled(index)) {
        return;
    }
    if (index == kCommentField && text.size() > kCommentLength) {
        text.resize(kCommentLength);
    }
    // Negative values cannot be typed, and a pasted one must not get in either: the fields
    // without a lower limit would take it, and a large one (-12345.67) is longer than the 8
    // characters the record file keeps of a field, so that it would come back cut.
    if (index != field::CMS && index != kCommentField && text.find('-') != std::string::npos) {
        return;
    }
    if (text != m_s.fields.Text(index) && m_core.EditMode()) {
        m_s.undo.typedField = index;  // until the entry is committed: Undo first takes the typing back
    }
    m_userTyping = true;
    m_s.fields.SetText(index, std::move(text));
    m_userTyping = false;
}

// ---- Commits ------------------------------------------------------------------------------------

CommitResult FieldEntry::CommitEntry(int index)
{
    const UndoCommands::EditStep step(m_undo, CommitName(m_s.fields, index) + " Entry");
    struct Depth {
        int &depth;
        explicit Depth(int &d) : depth(++d) {}
        ~Depth() { --depth; }
    } committing(m_commitDepth);
    const CommitResult result = CommitField(m_s.fields, m_s.edit, m_s.rules, m_core.dialogs, m_focus, index);
    if (m_s.undo.typedField == index) {
        m_s.undo.typedField = -1;  // committed, or given its text back
    }
    m_core.SyncCalculatePermission(result.rules);
    return result;
}

bool FieldEntry::CommitPending()
{
    if (m_s.edit.fieldPending) {
        m_s.edit.fieldPending = false;
        CommitEntry(m_s.edit.lastField);
    }
    return !m_s.edit.fieldRejected;
}

// ---- Focus handlers -----------------------------------------------------------------------------

bool FieldEntry::CanTakeFocus(FocusTarget target) const
{
    if (target.kind == FocusTarget::Field) {
        return target.field >= 0 && target.field < kFieldCount && m_s.fields.Enabled(target.field);
    }
    return target.kind == FocusTarget::PicDummy || m_core.ButtonEnabled(target.kind);
}

void FieldEntry::GetFocus(FocusTarget target)
{
    if (IsButton(target)) {
        m_s.edit.fieldRejected = false;  // the entry that was being edited has been accepted
        m_s.status.text = std::string(ButtonNote(target.kind));
        return;
    }
    if (target.kind != FocusTarget::Field) {
        return;
    }
    const int i = target.field;
    m_s.edit.fieldRejected = false;
    m_focus.SelectAll(i);
    m_s.edit.entryText = m_s.fields.Text(i);
    m_core.ShowFieldNote(i);  // only an enabled field can have received the focus
    if (IsWizardField(i)) {
        m_s.frame.SetToolEnabled(Tool::Wizard, true);
    }
    if (IsConvertField(i)) {
        m_s.frame.SetToolEnabled(Tool::Convert, true);
    }
    m_s.edit.lastField = i;
}

void FieldEntry::LoseFocus(FocusTarget target)
{
    if (target.kind != FocusTarget::Field) {
        return;
    }
    const int i = target.field;
    // A commit already under way (its failure path moves the focus) and an entry that Esc throws
    // away are not committed here.
    if (m_commitDepth == 0 && !m_discarding) {
        const std::string &text = m_s.fields.Text(i);
        if (IsLengthField(i) && (text == kInvalid || !IsNumber(text) || IsZeroText(text))) {
            m_s.edit.fieldPending = true;
        }
        if (m_s.edit.fieldPending) {
            m_s.edit.fieldPending = false;
            CommitEntry(i);
        }
    }
    m_s.frame.SetToolEnabled(Tool::Wizard, false);
    m_s.frame.SetToolEnabled(Tool::Convert, false);
}

}  // namespace flarecal
