/*
 * Implements the steps the form's parts share, all working on the one FormState `s`, so a rollback
 * that restores `s` also undoes what they changed there. A rule run's outcome goes through
 * AfterRules, which reports a fault and otherwise lets View Schematic follow Calculate.
 */
#include "form/formcore.h"

#include "model/fieldtext.h"
#include "tools/editmode.h"

namespace flarecal {

bool IsZeroText(std::string_view text)
{
    // Text that does not parse as a number counts as not zero.
    const auto value = ParseNumber(text);
    return value && *value == 0;
}

bool FormCore::ButtonEnabled(FocusTarget::Kind button) const
{
    switch (button) {
    case FocusTarget::CmdPrevious:
    case FocusTarget::CmdNext:
    case FocusTarget::CmdEdit:
    case FocusTarget::CmdAdd:
    case FocusTarget::CmdDelete:
        // The cast relies on the five record buttons being consecutive kinds, in the array's
        // order.
        return s.browser.buttons[static_cast<std::size_t>(button - FocusTarget::CmdPrevious)];
    case FocusTarget::CmdCalculate:
        return s.rules.calculateEnabled;
    case FocusTarget::Field:
    case FocusTarget::PicDummy:
        break;
    }
    return false;
}

void FormCore::SetButton(FocusTarget::Kind button, bool enabled)
{
    s.browser.buttons.at(static_cast<std::size_t>(button - FocusTarget::CmdPrevious)) = enabled;
}

void FormCore::UpdateCounter()
{
    // With displayIndex 3 and liveCount 12 this reads "Record 3 of 12"; deleted records are not
    // counted.
    s.browser.counter =
        "Record " + std::to_string(s.browser.displayIndex) + " of " + std::to_string(s.browser.liveCount);
}

void FormCore::SyncCalculatePermission(RuleOutcome outcome)
{
    // The rules enable and disable Calculate and View Schematic together; a fault keeps both.
    if (outcome == RuleOutcome::Done) {
        s.frame.SetToolEnabled(WindowFrame::Tool::Schematic, s.rules.calculateEnabled);
    }
}

RuleOutcome FormCore::AfterRules(RuleOutcome outcome)
{
    if (outcome == RuleOutcome::Fault) {
        dialogs.Error(std::string(kRuleFaultText));
    }
    SyncCalculatePermission(outcome);
    return outcome;
}

// The qualifier is needed because the member's name hides the free function.
void FormCore::SetEditMode(bool enable) { flarecal::SetEditMode(s.fields, enable); }

void FormCore::ShowFieldNote(int index)
{
    s.status.text = s.notes.ShowFieldNote(index, s.fields, s.rules.lastLengthField, s.rules.expression);
}

void FormCore::ShowWindow(int window) { s.frame.ShowWindow(window, IsZeroText(s.fields.Text(field::S2))); }

}  // namespace flarecal
