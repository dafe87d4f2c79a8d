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
    void SetFocus(FocusTarget target) override { m_form.SetFocus(target); }
    void SelectAll(int field) override { m_form.SelectAll(field); }
    void CommitField(int index) override { m_form.CommitEntry(index); }
    void RunHornRules() override { m_form.RunRules(); }
    void ShowFieldNote(int index) override { m_form.ShowFieldNote(index); }
    void SetConvertEnabled(bool enabled) override;
    void HideResultWindows() override;
    void UpdateViewSchematic() override;

private:
    InputForm &m_form;
};

}  // namespace flarecal
