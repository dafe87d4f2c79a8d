#pragma once
// A design found by the design search becomes a record the way a user would make it: Add on the
// record the search started from, the free fields typed in and committed one by one, the
// comment typed, and PgDn to save it and leave edit mode.

#include <string>
#include <vector>

#include "form/inputform.h"
#include "model/fieldset.h"

namespace flarecal {

struct AddDesignResult {
    enum Outcome {
        Added,      ///< the new record holds the design and is shown
        Cancelled,  ///< Add did nothing: the user cancelled the save prompt, or Add is not possible now
        Refused,    ///< `message` says why
    } outcome = Refused;
    std::string message;
};

/// Adds `design` (the fields the search found from `start`, with `freeFields` changed) as a new
/// record with `comment`, through the input window's own commands and events. The window must
/// show `start` (after committing its pending entry); a result page in front gives way to the
/// input window first. When the fields the window then shows differ from `design`, the record
/// is kept as the window made it and Refused says so.
AddDesignResult AddDesignAsRecord(InputForm &form, const FieldSet &start, const FieldSet &design,
                                  const std::vector<int> &freeFields, const std::string &comment);

/// Why the design search cannot start from the design shown, whose rules (`rules`) take the
/// calculation's permission away: "Optimize starts from a design that can be calculated: " and
/// the message area's heading and expression.
std::string OptimizeRefusal(const RuleState &rules);

/// True when `a` and `b` show the same design: texts of fields 0 to 33 and the captions that
/// change (3, 6, 10, 11, 14, 18).
bool ShowsSameDesign(const FieldSet &a, const FieldSet &b);

}  // namespace flarecal
