#include "tools/defaultrecord.h"

#include <gtest/gtest.h>

#include "records/record.h"

namespace flarecal {
namespace {

// Segment 1 is a cone (no cutoff); segment 2 is exponential, 300 to 4500 sq cm over 150 cm:
// 34400 ln 15 / (4 pi 150) = 49.42 Hz, and its mouth is 0.97 cutoff wavelengths round at 0.5 pi.
TEST(DefaultRecord, HoldsTheDerivedFieldsOfTheRules)
{
    RuleState rules;
    const FieldSet fields = DefaultRecord(rules);
    EXPECT_EQ(fields.Text(field::CIR), "    0.97");
    EXPECT_EQ(fields.Caption(field::CIR), "CIR:");
    EXPECT_EQ(fields.Text(field::F12), "    0.00");
    EXPECT_EQ(fields.Text(field::F23), "   49.42");
    EXPECT_EQ(fields.Text(field::F34), "    0.00");
    EXPECT_EQ(fields.Text(field::F45), "    0.00");
    EXPECT_EQ(rules.heading, "");
    EXPECT_TRUE(rules.calculateEnabled);
    EXPECT_EQ(rules.lastLengthField, field::L23);

    const FieldSet entered = DefaultRecordFields();
    for (int i = 0; i < kFieldCount; ++i) {
        if (i != field::CIR && i != field::F23) {
            EXPECT_EQ(fields.Text(i), entered.Text(i)) << "field " << i;
        }
    }
}

}  // namespace
}  // namespace flarecal
