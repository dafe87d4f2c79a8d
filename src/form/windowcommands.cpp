// The input form's Window, Tools and Help commands: switching result windows, View Schematic
// and the tool windows each command opens.
#include "form/inputform.h"
#include "model/fieldtext.h"

#include "model/calculationfault.h"
#include "model/checked.h"

namespace flarecal {
namespace {

using Tool = WindowFrame::Tool;

}  // namespace

// ---- Windows ------------------------------------------------------------------------------------

void InputForm::ShowWindowStep(int window, bool focusLastField)
{
    // The focus moves before the window changes, and only in edit mode; otherwise the flag has no
    // effect.
    if (focusLastField && m_core.EditMode()) {
        m_focus.Move(FocusTarget::OnField(m_s.edit.lastField));
        m_focus.SelectAll(m_s.edit.lastField);
    }
    m_s.frame.ShowWindow(window, IsZeroText(m_s.fields.Text(field::S2)));
}

void InputForm::WindowMenu(int window)
{
    // The range test comes first, so WindowEntryVisible is asked only about numbers from kInput to
    // kDisplacement.
    if (!m_core.Accepting() || window < WindowFrame::kInput || window > WindowFrame::kDisplacement ||
        !m_s.frame.WindowEntryVisible(window)) {
        return;
    }
    // Cleared before the commit because the test further down reads it to learn whether
    // CommitEntry refused the text; a flag left from an earlier command would block the switch.
    m_s.edit.fieldRejected = false;
    if (m_s.edit.fieldPending) {
        m_s.edit.fieldPending = false;
        m_entry.CommitEntry(m_s.edit.lastField);
        m_focus.SelectAll(m_s.edit.lastField);
    }
    if (!m_s.edit.fieldRejected) {
        ShowWindowStep(window, true);
        // Back on the input window with the schematic still listed, the tool is disabled, so
        // ToolCommand ignores it and the Window menu entry leads there.
        if (window == WindowFrame::kInput && m_s.frame.WindowEntryVisible(WindowFrame::kSchematic)) {
            m_s.frame.SetToolEnabled(Tool::Schematic, false);
        }
    }
    m_focus.Settle();
}

// Runs inside ToolCommand, which has already checked Accepting and cleared fieldRejected, and
// which calls Settle afterwards; the early returns here rely on that.
void InputForm::ViewSchematic()
{
    if (!m_entry.CommitPending()) {
        return;
    }
    if (!m_s.rules.calculateEnabled) {
        m_focus.SelectAll(m_s.edit.lastField);
        return;
    }
    // Drawing() is evaluated inside the try, so a CalculationError leaves before the frame is told
    // of a drawing and the current window stays in front.
    try {
        m_core.host.DrawPage(WindowFrame::kSchematic, m_calc.Drawing());
    } catch (const CalculationError &error) {
        m_core.dialogs.Error(std::string(kCalculationErrorText), AsSentence(FaultDetails(error, m_s.fields)));
        return;
    }
    m_s.frame.SchematicDrawn();
    ShowWindowStep(WindowFrame::kSchematic, false);
    m_s.frame.ListSchematic();
}

void InputForm::RedrawPage(int page)
{
    // Unlike ViewSchematic, nothing here catches a CalculationError from Drawing(); it passes to
    // the caller.
    if (m_s.frame.WindowEntryVisible(page)) {
        m_core.host.DrawPage(page, m_calc.Drawing());
    }
}

void InputForm::ToolCommand(Tool tool)
{
    if (!m_core.Accepting() || !m_s.frame.ToolVisible(tool) || !m_s.frame.ToolEnabled(tool)) {
        return;
    }
    m_s.edit.fieldRejected = false;
    switch (tool) {
    case Tool::Wizard: {
        // The braces end the step's life before Settle runs. Commits made meanwhile that open
        // their own EditStep only take the depth from 1 to 2 and back; the step is recorded at 0,
        // and only if the record changed.
        const EditStep step(m_undo, "Horn Segment Wizard");
        m_core.host.OpenWizard();
        break;
    }
    case Tool::Convert: {
        const EditStep step(m_undo, "Convert Parameter");
        m_core.host.ConvertParameter();
        break;
    }
    case Tool::Sample:
        m_core.host.Sample(m_s.frame.CurrentWindow(), m_calc.Drawing());
        break;
    case Tool::Compare:
        m_core.host.Compare(m_calc.Drawing());
        break;
    case Tool::Export:
        m_core.host.Export();
        break;
    case Tool::Print:
        m_core.host.Print();
        break;
    case Tool::Schematic:
        ViewSchematic();
        break;
    case Tool::Options:
        m_core.host.Options();
        break;
    case Tool::Separator1:
    case Tool::Separator2:
    case Tool::Count:
        break;
    }
    m_focus.Settle();
}

void InputForm::HelpCommand()
{
    if (!m_core.Accepting()) {
        return;
    }
    m_s.edit.fieldRejected = false;
    // A refused entry keeps the help closed, while Settle runs in either case.
    if (m_entry.CommitPending()) {
        m_core.host.Help();
    }
    m_focus.Settle();
}

void InputForm::AboutCommand()
{
    if (!m_core.Accepting()) {
        return;
    }
    m_s.edit.fieldRejected = false;
    if (m_entry.CommitPending()) {
        m_core.host.About();
    }
    m_focus.Settle();
}

}  // namespace flarecal
