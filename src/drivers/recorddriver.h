#pragma once
// The driver a record holds: its seven driver fields and the air its VEL and DEN describe.

#include <optional>

#include "drivers/resolve.h"
#include "model/fieldset.h"

namespace flarecal {

/// The texts of fields 20 to 26 (SD, CMS, MMD, RE, BL, RMS, LE) as the record shows them.
DriverFields DriverFieldsOf(const FieldSet &fields);

/// VEL and DEN of the record, or nothing when either is not a number greater than 0.
std::optional<Air> AirOf(const FieldSet &fields);

}  // namespace flarecal
