#pragma once
// What the design tools (the horn segment wizard and the parameter converters) need of the input
// parameters window. InputFormAccess (tools/inputformaccess.h) implements it on the input form;
// tests use a fake over a FieldSet.

#include "model/fieldset.h"
#include "window/dialogs.h"
#include "window/editstate.h"

namespace flarecal {

class InputWindowAccess : public FocusHost {
public:
    /// The texts, captions and enabled flags the window shows. A tool writes through SetText, so
    /// its changes take the window's change path (a pending entry in edit mode, result windows
    /// no longer shown) exactly as typed changes do.
    virtual FieldSet &Fields() = 0;

    /// lastField, entryText, fieldPending and fieldRejected of the window.
    virtual EditState &Edit() = 0;

    /// The window's message boxes, prompt dialog and option chooser.
    virtual Dialogs &Ask() = 0;

    // FocusHost::SetFocus moves the focus as the user would, raising the window's focus events:
    // the field that receives it clears fieldRejected, has its text selected, becomes lastField
    // with its text as entryText, shows its note when enabled and enables Tools > Horn Segment
    // Wizard or Tools > Convert Parameter where they apply; the field that loses it disables
    // both (and commits a pending entry: the tools clear fieldPending before they move the focus).
    // FocusHost::SelectAll selects the whole text of a field.

    /// CommitField on field `index` with the window's state, dialogs and focus, as a field that
    /// loses the focus commits itself (the rejected-entry message and a rule fault included).
    virtual void CommitField(int index) = 0;

    /// RunHornRules on the window: the derived fields, the message area, cmdCalculate and View
    /// Schematic, and the "Invalid entry.  Change input data." box after an arithmetic fault. For
    /// a tractrix horn this is CheckTractrix.
    virtual void RunHornRules() = 0;

    /// ShowFieldNote: rewrites the note of label `index` for the design shown and shows it in the
    /// status bar.
    virtual void ShowFieldNote(int index) = 0;

    /// Enables or disables Tools > Convert Parameter (mnuToolsConvert).
    virtual void SetConvertEnabled(bool enabled) = 0;

    /// The values shown no longer match the results: the entries 2 to 6 of the Window menu, which
    /// lead to the result windows, are hidden.
    virtual void HideResultWindows() = 0;

    /// View Schematic (mnuToolsSchematic) is enabled when cmdCalculate is enabled and the
    /// schematic entry (2) of the Window menu is hidden, and disabled otherwise.
    virtual void UpdateViewSchematic() = 0;
};

}  // namespace flarecal
