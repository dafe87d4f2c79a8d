#pragma once
// Designs of the horn profile tests: only the horn fields and the flare labels set.

#include <vector>

#include "model/fieldset.h"
#include "model/fieldtext.h"

namespace flarecal {

struct SegmentFields {
    const char *flare;
    double S1, S2, L;
};

// A design as the window shows it: segment k's throat, mouth and length in fields 4k, 4k + 1
// and 4k + 2, formatted "0.00", its flare label on the length label; unused fields read 0.00.
inline FieldSet Design(const std::vector<SegmentFields> &segments, double FLA = 0, double F12 = 0)
{
    FieldSet fields;
    for (int i = 0; i < kFieldCount; ++i) {
        fields.SetText(i, FormatField(0, Pattern::Fixed2));
    }
    int k = 1;
    for (const SegmentFields &s : segments) {
        fields.SetText(4 * k, FormatField(s.S1, Pattern::Fixed2));
        fields.SetText(4 * k + 1, FormatField(s.S2, Pattern::Fixed2));
        fields.SetText(4 * k + 2, FormatField(s.L, Pattern::Fixed2));
        fields.SetCaption(4 * k + 2, s.flare);
        ++k;
    }
    fields.SetText(field::FLA, FormatField(FLA, Pattern::Fixed2));
    fields.SetText(field::F12, FormatField(F12, Pattern::Fixed2));
    return fields;
}

}  // namespace flarecal
