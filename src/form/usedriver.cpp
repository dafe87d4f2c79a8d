// Use Driver: the seven driver fields of the input window from a driver of the library.
#include "form/inputform.h"
#include "model/fieldtext.h"


#include "drivers/multiple.h"
#include "drivers/recorddriver.h"
#include "drivers/resolve.h"
#include "tools/fieldcommit.h"

namespace flarecal {

bool InputForm::UseDriver(const Driver &driver, const SeveralDrivers &several)
{
    if (!m_core.Accepting() || !m_core.OnInputWindow() || !m_core.EditMode()) {
        return false;
    }
    m_s.edit.fieldRejected = false;
    const bool done = [&] {
        if (!m_entry.CommitPending()) {
            return false;
        }
        const EditStep step(m_undo, "Use Driver");  // the seven fields are one step of Undo
        const auto air = AirOf(m_s.fields);
        if (!air) {
            m_core.dialogs.Error("Use Driver needs VEL and DEN of the record to be numbers.");
            return false;
        }
        std::string error;
        auto texts = FieldsFor(driver, *air, error);
        if (!texts) {
            m_core.dialogs.Error(Latin1Text(error));
            return false;
        }
        std::string note;
        if (const std::string refusal = CompleteFields(driver, *texts, note); !refusal.empty()) {
            m_core.dialogs.Error(Latin1Text(refusal + ": add them to the driver in the library first."));
            return false;
        }
        if (!note.empty()) {
            m_core.dialogs.Message({Latin1Text(note + "."), "Use Driver", Icon::Information, Buttons::Ok, Answer::Ok});
        }
        // Every text passes the range check of its field, as typed, before any of them is written.
        FieldSet trial = m_s.fields;
        std::array<std::string, 7> checked;
        for (std::size_t i = 0; i < checked.size(); ++i) {
            const int index = DriverFields::kIndices[i];
            trial.SetText(index, texts->texts[i]);
            std::string message;
            if (!CheckRange(trial, index, CommitName(trial, index), message)) {
                m_core.dialogs.Error(message + ".");
                return false;
            }
            checked[i] = trial.Text(index);
        }
        FieldSet typed = m_s.fields;
        for (std::size_t i = 0; i < checked.size(); ++i) {
            typed.SetText(DriverFields::kIndices[i], checked[i]);
        }
        // The fields are one driver's again, so an earlier note of several drivers is dropped.
        typed.SetText(kCommentField, WithoutDriversNote(typed.Text(kCommentField)));
        if (several) {
            RuleState rules = m_s.rules;
            std::string why;
            if (!several(typed, rules, why)) {
                m_core.dialogs.Error(why.ends_with('.') ? why : why + ".");
                return false;
            }
        }
        for (const int index : DriverFields::kIndices) {
            m_s.fields.SetText(index, typed.Text(index));
        }
        m_s.fields.SetText(kCommentField, typed.Text(kCommentField));
        // The fields were checked and formatted above: nothing is left to commit.
        m_s.edit.fieldPending = false;
        m_core.RunRules();
        m_focus.Move(FocusTarget::OnField(field::SD));
        m_focus.SelectAll(field::SD);
        return true;
    }();
    m_focus.Settle();
    return done;
}

}  // namespace flarecal
