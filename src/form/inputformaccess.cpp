/*
 * Passes the design tools' requests on to the frame, with the form's calculateEnabled rule
 * deciding what happens to results and schematic.
 */
#include "form/inputformaccess.h"

namespace flarecal {

void InputFormAccess::SetConvertEnabled(bool enabled)
{
    m_form.Frame().SetToolEnabled(WindowFrame::Tool::Convert, enabled);
}

void InputFormAccess::HideResultWindows() { m_form.Frame().InvalidateResults(m_form.Rules().calculateEnabled); }

void InputFormAccess::UpdateViewSchematic()
{
    WindowFrame &frame = m_form.Frame();
    // Listed results keep the tool disabled.
    frame.SetToolEnabled(WindowFrame::Tool::Schematic, m_form.Rules().calculateEnabled && !frame.ResultsListed());
}

}  // namespace flarecal
