#pragma once
// The input form as the design tools see it: the wizard and the converters work on the form's
// fields, editing state, dialogs, focus and menus through InputWindowAccess, which is all of the
// form's state they can change.

#include "form/inputform.h"
#include "tools/inputwindow.h"

namespace flarecal {

class InputFormAccess : public InputWindowAccess {
public:
    explicit InputFormAccess(InputForm &form) : m_form(form) {}

    FieldSet &Fields() override;
    EditState &Edit() override;
    Dialogs &Ask() override;
    void SetFocus(FocusTarget target) override { m_form.m_focus.Move(target); }
    void SelectAll(int field) override { m_form.m_focus.SelectAll(field); }
    void CommitField(int index) override { m_form.m_entry.CommitEntry(index); }
    void RunHornRules() override { m_form.m_core.RunRules(); }
    void ShowFieldNote(int index) override { m_form.m_core.ShowFieldNote(index); }
    void SetConvertEnabled(bool enabled) override;
    void HideResultWindows() override;
    void UpdateViewSchematic() override;

private:
    InputForm &m_form;
};

}  // namespace flarecal
