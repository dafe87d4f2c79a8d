#pragma once
// The input window's focus: which control has it (a field txtHp 0 to 34, a command button, or
// the invisible focus sink picDummy), the order of the synchronous lose and get events, and
// the tab order through the fields and the command buttons.
//
// Every focus move, whether the user makes it or the form requests it, runs synchronously and
// in this order the losing-focus handler of the old control and the getting-focus handler of
// the new one. A move requested inside a losing-focus handler (a rejected commit moves the focus
// to picDummy and back to the field) wins over the move that was in progress, whose new control
// then never gets the focus. A control that cannot take the focus (a disabled one) is not moved
// to. When an event leaves the focus on a control that has become disabled, Settle moves it on,
// with the usual handlers, to the next control in tab order that can take it: the fields in
// their tab order, then the command buttons from left to right (Previous, Next, Edit, Add,
// Delete, Calculate), wrapping round; picDummy when nothing can. picDummy itself is only a way
// station: an event that leaves the focus there gives it back to the control that had it last.

#include <optional>

#include "form/formhost.h"
#include "window/editstate.h"

namespace flarecal {

/// What a focus move runs: whether a control can take the focus, and its handlers.
class FocusHandlers {
public:
    virtual ~FocusHandlers() = default;
    virtual bool CanTakeFocus(FocusTarget target) const = 0;
    virtual void LoseFocus(FocusTarget target) = 0;
    virtual void GetFocus(FocusTarget target) = 0;
};

class FocusChain : public FocusHost {
public:
    /// A chain over `focus`, the form's state that a failed command puts back.
    FocusChain(FocusTarget &focus, FocusHandlers &handlers) : m_focus(focus), m_handlers(handlers) {}

    FocusTarget Current() const { return m_focus; }
    FieldSelection Selection() const { return m_selection; }

    /// Moves the focus to `target`, running the handlers; nothing when it cannot take it.
    void Move(FocusTarget target);
    /// The focus off picDummy and off a control that can no longer take it (see above).
    void Settle();

    /// FocusHost: a move requested by the program, and the selection of a field's whole text.
    void SetFocus(FocusTarget target) override { Move(target); }
    void SelectAll(int field) override { m_selection = {field, m_selection.serial + 1}; }

private:
    FocusTarget NextInTabOrder(FocusTarget from) const;

    FocusTarget &m_focus;
    FocusHandlers &m_handlers;
    FocusTarget m_resting = FocusTarget::On(FocusTarget::CmdCalculate);  // the last control but picDummy
    std::optional<FocusTarget> m_losing;  // the control whose losing-focus handler runs
    unsigned m_moves = 0;
    FieldSelection m_selection;
};

/// The field with tab index `tabIndex` (0 to 34): 0, 4, 5, 6, 7, 9, 10, 11, 13 ... 34, 1, 2, 8,
/// 12, 16, 3. The command buttons follow the fields.
int FieldAtTabIndex(int tabIndex);
/// The tab index (0 to 34) of `field`.
int TabIndexOf(int field);

}  // namespace flarecal
