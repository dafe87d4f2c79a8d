/*
 * Hands the design tools references to the form's own fields, editing state and dialogs, so a
 * tool's change takes effect in the form at once.
 */
#include "form/inputformaccess.h"

namespace flarecal {

FieldSet &InputFormAccess::Fields() { return m_form.m_s.fields; }

EditState &InputFormAccess::Edit() { return m_form.m_s.edit; }

Dialogs &InputFormAccess::Ask() { return m_form.m_core.dialogs; }

void InputFormAccess::SetConvertEnabled(bool enabled)
{
    m_form.m_s.frame.SetToolEnabled(WindowFrame::Tool::Convert, enabled);
}

void InputFormAccess::HideResultWindows() { m_form.m_core.InvalidateResults(); }

void InputFormAccess::UpdateViewSchematic()
{
    WindowFrame &frame = m_form.m_s.frame;
    // Permission to calculate is not enough: listed result windows turn the entry off.
    frame.SetToolEnabled(WindowFrame::Tool::Schematic, m_form.Rules().calculateEnabled && !frame.ResultsListed());
}

}  // namespace flarecal
