#pragma once
// The heaviest design a run allows: a hyperbolic-exponential horn of 268.37 m at 34400 cm/s,
// Int(42000 L / c) + 1 = 32767 sub-segments, the most a 16-bit count holds.

#include "model/fieldtext.h"
#include "records/record.h"

namespace flarecal::testsupport {

inline FieldSet LongestHyperbolic()
{
    FieldSet fields = DefaultRecordFields();
    fields.SetCaption(field::L12, "HYP:");
    fields.SetCaption(field::L23, "L23:");
    for (const auto &[index, value] : {std::pair{field::S1, 100.0}, {field::S2, 20000.0}, {field::L12, 26837.0},
                                      {field::S2b, 0.0}, {field::S3, 0.0}, {field::L23, 0.0}, {field::FLA, 0.6}}) {
        fields.SetText(index, FormatField(value, Pattern::Fixed2));
    }
    return fields;
}

}  // namespace flarecal::testsupport
