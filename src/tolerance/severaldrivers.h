#pragma once
// Several identical drivers on the design's horn, typed into its driver fields: the one driver
// CombineDrivers makes of them, committed field by field as an edit is, and said in the comment,
// so that the record stays a record of one driver.

#include <string>

#include "drivers/multiple.h"
#include "model/fieldset.h"
#include "tools/hornrules.h"

namespace flarecal::tolerance {

/// Types the fields of `count` drivers like the design's, wired as `wiring`, into SD to LE
/// through the range checks and the rules, and appends what was done to the comment
/// ("... (2 drivers in parallel)", the comment's own text shortened when the line is full). A
/// count of 1 leaves the design as it is. False, with `error` set and `fields` as they were,
/// when the drivers cannot be combined or a combined value is out of its field's range.
bool TypeSeveralDrivers(FieldSet &fields, RuleState &rules, int count, Wiring wiring, std::string &error);

}  // namespace flarecal::tolerance
