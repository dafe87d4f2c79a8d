// The input form's Window, Tools and Help commands: switching result windows, View Schematic
// and the tool windows each command opens.
#include "form/inputform.h"

#include "form/inputformdetail.h"
#include "model/calculationfault.h"
#include "model/checked.h"

namespace flarecal {
namespace {

using Tool = WindowFrame::Tool;

}  // namespace

// ---- Windows ------------------------------------------------------------------------------------

void InputForm::ShowWindowStep(int window, bool focusLastField)
{
    if (focusLastField && EditMode()) {
        MoveFocus(FocusTarget::OnField(m_s.edit.lastField));
        SelectAll(m_s.edit.lastField);
    }
    m_s.frame.ShowWindow(window, IsZeroText(m_s.fields.Text(field::S2)));
}

void InputForm::WindowMenu(int window)
{
    if (!Accepting() || window < WindowFrame::kInput || window > WindowFrame::kDisplacement ||
        !m_s.frame.WindowEntryVisible(window)) {
        return;
    }
    m_s.edit.fieldRejected = false;
    if (m_s.edit.fieldPending) {
        m_s.edit.fieldPending = false;
        CommitEntry(m_s.edit.lastField);
        SelectAll(m_s.edit.lastField);
    }
    if (!m_s.edit.fieldRejected) {
        ShowWindowStep(window, true);
        if (window == WindowFrame::kInput && m_s.frame.WindowEntryVisible(WindowFrame::kSchematic)) {
            m_s.frame.SetToolEnabled(Tool::Schematic, false);
        }
    }
    SettleFocus();
}

void InputForm::ViewSchematic()
{
    if (!CommitPending()) {
        return;
    }
    if (!m_s.rules.calculateEnabled) {
        SelectAll(m_s.edit.lastField);
        return;
    }
    try {
        m_host.DrawPage(WindowFrame::kSchematic);
    } catch (const CalculationError &error) {
        m_dialogs.Error(std::string(kCalculationErrorText), AsSentence(FaultDetails(error, m_s.fields)));
        return;
    }
    m_s.frame.SchematicDrawn();
    ShowWindowStep(WindowFrame::kSchematic, false);
    m_s.frame.ListSchematic();
}

void InputForm::ToolCommand(Tool tool)
{
    if (!Accepting() || !m_s.frame.ToolVisible(tool) || !m_s.frame.ToolEnabled(tool)) {
        return;
    }
    m_s.edit.fieldRejected = false;
    switch (tool) {
    case Tool::Wizard: {
        const EditStep step(*this, "Horn Segment Wizard");
        m_host.OpenWizard();
        break;
    }
    case Tool::Convert: {
        const EditStep step(*this, "Convert Parameter");
        m_host.ConvertParameter();
        break;
    }
    case Tool::Sample:
        m_host.Sample(m_s.frame.CurrentWindow());
        break;
    case Tool::Compare:
        m_host.Compare();
        break;
    case Tool::Export:
        m_host.Export();
        break;
    case Tool::Print:
        m_host.Print();
        break;
    case Tool::Schematic:
        ViewSchematic();
        break;
    case Tool::Options:
        m_host.Options();
        break;
    case Tool::Separator1:
    case Tool::Separator2:
    case Tool::Count:
        break;
    }
    SettleFocus();
}

void InputForm::HelpCommand()
{
    if (!Accepting()) {
        return;
    }
    m_s.edit.fieldRejected = false;
    if (CommitPending()) {
        m_host.Help();
    }
    SettleFocus();
}

void InputForm::AboutCommand()
{
    if (!Accepting()) {
        return;
    }
    m_s.edit.fieldRejected = false;
    if (CommitPending()) {
        m_host.About();
    }
    SettleFocus();
}

}  // namespace flarecal
