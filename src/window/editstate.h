#pragma once
// The editing state of the input window that field editing, the field commit, the record
// commands and the tools share, and the focus requests a command makes of the window.

#include <string>

namespace flarecal {

struct EditState {
    int lastField = 0;          ///< index of the field that last received the focus
    std::string entryText;      ///< its text at that moment
    bool fieldPending = false;  ///< a field was changed in edit mode and not yet committed
    bool fieldRejected = false; ///< the last commit failed; cleared when a field gets the focus
};

/// Where a command asks the input window to put the focus: a field 0 to 34, or a control.
struct FocusTarget {
    enum Kind { Field, PicDummy, CmdPrevious, CmdNext, CmdEdit, CmdAdd, CmdDelete, CmdCalculate } kind = Field;
    int field = 0;  ///< the field index when kind is Field

    static FocusTarget OnField(int index) { return {Field, index}; }
    static FocusTarget On(Kind kind) { return {kind, 0}; }
    friend bool operator==(const FocusTarget &, const FocusTarget &) = default;
};

/// The window side of a command: it carries out focus moves and selections, which may in turn
/// raise focus events (a field that loses the focus commits itself).
class FocusHost {
public:
    virtual ~FocusHost() = default;
    virtual void SetFocus(FocusTarget target) = 0;
    /// Selects the whole text of a field (SelectAllText).
    virtual void SelectAll(int field) = 0;
};

}  // namespace flarecal
