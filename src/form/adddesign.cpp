/*
 * Turns a design found by a search into a saved record by driving the input window's own focus,
 * typing and key events, then reads the window back to learn what came of it. ShowsSameDesign
 * guards both ends: before Add the window must still show the starting design, and after the save
 * it must show the found one. The outcome returned tells at which stage things stopped.
 */
#include "form/adddesign.h"

#include "model/fieldtext.h"

namespace flarecal {

bool ShowsSameDesign(const FieldSet &a, const FieldSet &b)
{
    for (int i = 0; i < kCommentField; ++i) {
        if (a.Text(i) != b.Text(i)) {
            return false;
        }
    }
    // The flare type of a length is held in its caption (6 is L12), so equal texts alone can still
    // be different horns.
    for (const int label : {3, 6, 10, 11, 14, 18}) {
        if (a.Caption(label) != b.Caption(label)) {
            return false;
        }
    }
    return true;
}

AddDesignResult AddDesignAsRecord(InputForm &form, const FieldSet &start, const FieldSet &design,
                                  const std::vector<int> &freeFields, const std::string &comment)
{
    if (form.Frame().CurrentWindow() != WindowFrame::kInput) {
        form.WindowMenu(WindowFrame::kInput);
    }
    if (!form.CommitPending()) {
        return {AddDesignResult::Cancelled, {}};
    }
    if (!ShowsSameDesign(form.Fields(), start)) {
        return {AddDesignResult::Refused,
                "The input window no longer shows the design the search started from. Show that record "
                "again to add a design found from it."};
    }
    const int live = form.LiveCount();
    form.FocusControl(FocusTarget::On(FocusTarget::CmdAdd));
    form.Add();
    // Success of Add is read from the form: exactly one more record, and edit mode on.
    if (form.LiveCount() != live + 1 || !form.EditMode()) {
        return {AddDesignResult::Cancelled, {}};
    }
    // Typed as the user types them, each committed when the next field takes the focus.
    for (const int index : freeFields) {
        form.FocusControl(FocusTarget::OnField(index));
        form.TextEdited(index, std::string(Trim(design.Text(index))));
    }
    // Moving to the comment also commits the last free field.
    form.FocusControl(FocusTarget::OnField(kCommentField));
    form.TextEdited(kCommentField, comment);
    form.KeyDown(Key::PageDown);
    // PgDn clears an earlier rejection first, so one seen here comes from this save.
    if (form.EditMode() || form.Editing().fieldRejected) {
        return {AddDesignResult::Refused, "The new record could not be saved: it is still open for editing."};
    }
    if (!ShowsSameDesign(form.Fields(), design)) {
        return {AddDesignResult::Refused,
                "The new record shows the design as the input window worked it out, which differs from the "
                "design the search found."};
    }
    return {AddDesignResult::Added, {}};
}

std::string OptimizeRefusal(const RuleState &rules)
{
    return "Optimize starts from a design that can be calculated: " + rules.heading + " " + rules.expression + ".";
}

}  // namespace flarecal
