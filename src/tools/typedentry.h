#pragma once
// A value typed into a field of a window that nobody sees: the design search and the tolerance
// analysis change designs as a user's edit does, through the same commit and rules.

#include <string>

#include "model/fieldset.h"
#include "tools/hornrules.h"

namespace flarecal {

struct TypedEntry {
    bool rejected = false;                  ///< the range check refused the text; the field is as it was
    std::string message;                    ///< what the window would have shown for it
    RuleOutcome rules = RuleOutcome::Done;  ///< the rules' run after the commit
};

/// Types `text` into field `index` and commits it as the window commits an entry: range check,
/// display format, shared boundary areas, then the horn segment rules.
TypedEntry TypeIntoField(FieldSet &fields, RuleState &rules, int index, std::string text);

/// The shortest text that reads back as `value`, as a person would type it (the field's display
/// format then rounds it).
std::string TypedText(double value);

}  // namespace flarecal
