#pragma once
// The built-in default record as start-up shows it and writes it as record 1.

#include "model/fieldset.h"
#include "tools/hornrules.h"

namespace flarecal {

/// DefaultRecordFields with the fields the conical and exponential rules derive from it (CIR
/// and the cutoffs F12 to F45); `rules` gets the state of that run.
FieldSet DefaultRecord(RuleState &rules);

/// The same, when the rule state is not needed.
FieldSet DefaultRecord();

}  // namespace flarecal
