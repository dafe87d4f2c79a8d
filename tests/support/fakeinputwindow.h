#pragma once
// An input window for tests of the design tools: a FieldSet with the window's editing state, the
// real field commit and horn segment rules, scripted dialogs, and a record of everything else the
// tools ask of the window.

#include <string>
#include <vector>

#include "tools/defaultrecord.h"
#include "tools/editmode.h"
#include "tools/fieldcommit.h"
#include "scripteddialogs.h"
#include "tools/hornrules.h"
#include "tools/inputwindow.h"

namespace flarecal::testing {

class FakeInputWindow : public InputWindowAccess {
public:
    /// The default record in edit mode, with the rules run on it and the focus nowhere.
    FakeInputWindow() : m_fields(DefaultRecord(rules)) { Init(); }
    explicit FakeInputWindow(const FieldSet &fields) : m_fields(fields)
    {
        flarecal::RunHornRules(m_fields, rules);
        Init();
    }

    FieldSet &Fields() override { return m_fields; }
    EditState &Edit() override { return edit; }
    Dialogs &Ask() override { return dialogs; }

    // The focus events of the window, without the commit of a pending entry on leaving a field
    // (the tools clear fieldPending before they move the focus).
    void SetFocus(FocusTarget target) override
    {
        focusMoves.push_back(target);
        focus = target;
        wizardEnabled = false;
        convertEnabled = false;
        if (target.kind == FocusTarget::Field) {
            const int i = target.field;
            edit.fieldRejected = false;
            edit.entryText = m_fields.Text(i);
            edit.lastField = i;
            wizardEnabled = (i >= 4 && i <= 6) || (i >= 8 && i <= 14) || (i >= 16 && i <= 18);
            convertEnabled = i == 7 || i == 21 || i == 22 || i == 24 || i == 25;
        }
    }
    void SelectAll(int field) override { selected.push_back(field); }

    void CommitField(int index) override
    {
        ++commits;
        flarecal::CommitField(m_fields, edit, rules, dialogs, *this, index);
    }
    void RunHornRules() override
    {
        ++rulesRuns;
        if (flarecal::RunHornRules(m_fields, rules) == RuleOutcome::Fault) {
            dialogs.Error(std::string(kRuleFaultText));
        }
    }
    void ShowFieldNote(int index) override { notes.push_back(index); }
    void SetConvertEnabled(bool enabled) override { convertEnabled = enabled; }
    void HideResultWindows() override { ++resultsHidden; }
    void UpdateViewSchematic() override { ++viewSchematicUpdates; }

    /// The user puts the focus into field `i` (and the record of what happened is cleared).
    void Focus(int i)
    {
        SetFocus(FocusTarget::OnField(i));
        focusMoves.clear();
    }
    /// The user types `text` over field `i`.
    void Type(int i, std::string text) { m_fields.SetText(i, std::move(text)); }

    RuleState rules;
    EditState edit;
    ScriptedDialogs dialogs;
    FocusTarget focus = FocusTarget::On(FocusTarget::CmdEdit);
    std::vector<FocusTarget> focusMoves;
    std::vector<int> selected;
    std::vector<int> notes;
    int commits = 0;
    int rulesRuns = 0;
    int resultsHidden = 0;
    int viewSchematicUpdates = 0;
    bool wizardEnabled = false;
    bool convertEnabled = false;

private:
    void Init()
    {
        SetEditMode(m_fields, true);
        // A change in edit mode leaves an entry pending, typed or made by the program.
        m_fields.SetChangeListener([this](int) {
            if (m_fields.Enabled(field::ANG)) {
                edit.fieldPending = true;
            }
        });
    }

    FieldSet m_fields;
};

}  // namespace flarecal::testing
