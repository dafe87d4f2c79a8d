#pragma once
// What a person is told when a calculation meets an undefined operation: the operation, the
// frequency, and the fields of the design that caused it, where that can be told from them.

#include <string>

#include "model/checked.h"
#include "model/fieldset.h"

namespace flarecal {

/// The reason of `error` for the design `fields`: CalculationError::Details(), and for a
/// division by zero the fields the calculation divides by that hold 0 ("division by zero at
/// 10.000000 Hz: SD is 0"; "...: VEL and SD are 0").
std::string FaultDetails(const CalculationError &error, const FieldSet &fields);

}  // namespace flarecal
