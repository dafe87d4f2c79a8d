#pragma once
// The entries of the input window's fields: what the user types, the commit of an entry when
// its field loses the focus, and the focus handlers of the fields and the command buttons.
//
// A failed commit sets fieldRejected, and the command that caused the commit does nothing. The
// flag is cleared when a field or a command button receives the focus and at the start of
// every menu command and of PgUp and PgDn, so that a later action works once the field shows an
// accepted text again. A button's click is the second half of the action that moved the focus
// to the button, so it sees the flag that this move left.

#include <string>

#include "form/focuschain.h"
#include "form/formcore.h"
#include "tools/fieldcommit.h"

namespace flarecal {

class UndoCommands;

class FieldEntry : public FocusHandlers {
public:
    /// Listens to the changes of the fields of `core`.
    FieldEntry(FormCore &core, FocusChain &focus, UndoCommands &undo);

    /// The user changed the text of field `index` (see InputForm::TextEdited).
    void TextEdited(int index, std::string text);
    /// Commits a pending entry of `lastField` (clearing fieldPending first). False when the
    /// commit failed now or the last one did (fieldRejected).
    bool CommitPending();
    /// CommitField on field `index`, with the focus chain as its focus host; one step of Undo.
    CommitResult CommitEntry(int index);
    /// While set, a field that loses the focus throws its entry away instead of committing it
    /// (Esc).
    void SetDiscarding(bool discarding) { m_discarding = discarding; }

    bool CanTakeFocus(FocusTarget target) const override;
    void LoseFocus(FocusTarget target) override;
    void GetFocus(FocusTarget target) override;

private:
    void OnTextChanged(int index);

    FormCore &m_core;
    FormState &m_s;
    FocusChain &m_focus;
    UndoCommands &m_undo;
    int m_commitDepth = 0;
    bool m_discarding = false;  // Esc: the entry being left is thrown away, not committed
    bool m_userTyping = false;  // TextEdited is changing a field
};

}  // namespace flarecal
