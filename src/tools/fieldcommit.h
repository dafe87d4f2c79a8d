#pragma once
// Committing a field entry of the input window: the rule for an emptied field, the range check
// and display format of every field, keeping the shared boundary areas of adjacent horn
// segments equal, and the horn segment rules that follow every commit.

#include <string>
#include <string_view>

#include "model/fieldset.h"
#include "tools/hornrules.h"
#include "window/dialogs.h"
#include "window/editstate.h"

namespace flarecal {

/// The name of a field in commit messages: its label caption without the colon, except that
/// the length fields are always L12, L23, L34 and L45 whatever flare label they carry.
std::string CommitName(const FieldSet &fields, int index);

/// Tests the text of field `index` against its range and, when it passes, rewrites it in the
/// field's display format. On failure returns false with `message` set to the text to show
/// (without its final full stop), for example "VEL cannot be less than 0.01". A text that is
/// not a number fails with the "must be a number" message of its field. The comment never fails
/// and leaves `message` as given.
bool CheckRange(FieldSet &fields, int index, std::string_view name, std::string &message);

struct CommitResult {
    bool rejected = false;                  ///< the entry failed; the field shows its previous text
    RuleOutcome rules = RuleOutcome::Done;  ///< the rules' run; a fault has already been shown
};

/// Commits field `index` after an edit: an empty field gets its rule, a filled one is range
/// checked, formatted and mirrored into the shared boundary field, then the rules run. A
/// rejected entry shows its message (exclamation icon, title "Error") with the focus on
/// picDummy, gets `entryText` back, has the focus moved back to it and sets `fieldRejected`.
/// An arithmetic fault of the rules is shown as "Invalid entry.  Change input data.".
CommitResult CommitField(FieldSet &fields, EditState &edit, RuleState &rules, Dialogs &dialogs, FocusHost &focus,
                         int index);

}  // namespace flarecal
