/*
 * Derives which fields accept input from the flare caption of segment 1, and clears horn segments.
 * The caption is read afresh on each call but the enabled states are stored, so SetEditMode must
 * run again after the caption changes.
 */
#include "tools/editmode.h"

#include <string>

#include "model/fieldtext.h"

namespace flarecal {

bool AlwaysDisabled(const FieldSet &fields, int index)
{
    const std::string &family = fields.FlareLabel(field::L12);
    if (family == "HYP:") {
        return index == 3 || index == 7 || (index >= 8 && index <= 10) || (index >= 12 && index <= 19);
    }
    if (family == "TRA:") {
        return index == 3 || index == 6 || (index >= 8 && index <= 19);
    }
    return index == 3 || index == 7 || index == 11 || index == 15 || index == 19;
}

void SetEditMode(FieldSet &fields, bool enable)
{
    for (int i = 0; i < kFieldCount; ++i) {
        fields.SetEnabled(i, enable && !AlwaysDisabled(fields, i));
    }
}

// Enabled states are left alone, even when label 6 loses its family caption.
void ResetSegments(FieldSet &fields, int first)
{
    for (int i = first; i <= field::F45; ++i) {
        fields.SetText(i, FormatField(0, Pattern::Fixed2));
        if (IsLengthField(i)) {
            fields.SetCaption(i, std::string(DefaultCaption(i)));
        }
    }
}

}  // namespace flarecal
