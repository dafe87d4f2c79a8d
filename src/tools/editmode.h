#pragma once
// Which fields of the input window are open for editing, and the clearing of horn segments.

#include "model/fieldset.h"

namespace flarecal {

/// True for the fields that the flare family of segment 1 (the caption of label 6) makes
/// derived, and which therefore stay disabled in edit mode: for "HYP:" 3, 7, 8, 9, 10 and 12
/// to 19; for "TRA:" 3, 6 and 8 to 19; for any other caption 3, 7, 11, 15 and 19.
bool AlwaysDisabled(const FieldSet &fields, int index);

/// Opens (`enable`) or closes every field 0 to 34 for editing; the derived fields of the flare
/// family stay disabled.
void SetEditMode(FieldSet &fields, bool enable);

/// Sets every field from `first` to 19 to 0.00 and gives the flare labels 6, 10, 14 and 18
/// within that range back their plain captions "L12:" to "L45:".
void ResetSegments(FieldSet &fields, int first);

}  // namespace flarecal
