#pragma once
// Fields by the names the window shows them with: how the command line, the design search and
// the tolerance analysis name the fields they change.

#include <optional>
#include <string>
#include <string_view>

#include "model/fieldset.h"

namespace flarecal {

/// The field that `name` denotes in `fields`: its index (0 to 33), or its caption without the
/// colon in any case ("S2", "l23", "VRC", "FLA"); a length field answers to its plain caption
/// (L12 ... L45) whatever flare label it shows. A caption held by two fields (S2, S3, S4) is the
/// first, the mouth of a segment. Nothing when no field has that name.
std::optional<int> FindField(const FieldSet &fields, std::string_view name);

/// Why FindField found no field called `name`: "no field is called 'X'", or for the flare label
/// a length field shows ("HYP" of a hyperbolic segment) the name to use instead.
std::string UnknownFieldText(const FieldSet &fields, std::string_view name);

/// The name of field `index` in what the search reports: its caption without the colon, the
/// plain L12 ... L45 for the length fields.
std::string FieldName(const FieldSet &fields, int index);

}  // namespace flarecal
