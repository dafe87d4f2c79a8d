/*
 * Pins the 365-byte record layout from both sides: bytes put together by hand are decoded and
 * encoded back, and a Record with texts of the wrong length is encoded and read at fixed offsets.
 * The default values then go from a FieldSet through RecordFromFields and EncodeRecord, which ties
 * the displayed texts to the bytes in the file.
 */
#include "records/record.h"

#include <gtest/gtest.h>

#include <string>

namespace flarecal {
namespace {

// A record built byte by byte from the layout, so the offsets are visible here.
RecordBytes LayoutBytes()
{
    std::string bytes;
    for (int i = 0; i < 34; ++i) {
        bytes += "    1.00";
    }
    // The text is 9 characters long, so 67 blanks fill its 76 bytes; one more or less would shift
    // the labels and the flag behind it.
    bytes += std::string("A comment") + std::string(76 - 9, ' ');
    bytes += "CON:EXP:L34:L45:";
    bytes += "X";
    RecordBytes out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

TEST(RecordCodec, DecodesTheLayout)
{
    ASSERT_EQ(kRecordSize, 34u * 8 + 76 + 16 + 1);
    const Record record = DecodeRecord(LayoutBytes());
    EXPECT_EQ(record.fields[0], "    1.00");
    EXPECT_EQ(record.fields[33], "    1.00");
    EXPECT_EQ(record.comment, "A comment");
    EXPECT_EQ(record.flareLabels[0], "CON:");
    EXPECT_EQ(record.flareLabels[3], "L45:");
    EXPECT_TRUE(record.Deleted());
    // Decoding dropped the comment's padding, so equal bytes here mean that encoding put the 67
    // blanks back.
    EXPECT_EQ(EncodeRecord(record), LayoutBytes());
}

TEST(RecordCodec, PadsShortTextsAndCutsLongOnes)
{
    Record record;
    record.fields.fill("1");
    record.fields[2] = "123456789";
    // This makes 84 characters. The blanks in front must go before the cut to 76, or two of them
    // would push out two letters.
    record.comment = "  " + std::string(80, 'c') + "  ";
    record.flareLabels = {"HYP:", "L23:", "L34:", "L45:"};
    const RecordBytes bytes = EncodeRecord(record);
    EXPECT_EQ(std::string(bytes.data(), 8), "1       ");
    EXPECT_EQ(std::string(bytes.data() + 16, 8), "12345678");
    EXPECT_EQ(std::string(bytes.data() + kCommentOffset, 76), std::string(76, 'c'));
    EXPECT_EQ(bytes[kDeleteFlagOffset], ' ');
}

TEST(DefaultRecord, HoldsTheBuiltInValuesAsDisplayed)
{
    const FieldSet fields = DefaultRecordFields();
    EXPECT_EQ(fields.Text(field::ANG), "0.5 x Pi");
    EXPECT_EQ(fields.Text(field::VEL), "34400.00");
    EXPECT_EQ(fields.Text(field::DEN), "0.001205");
    EXPECT_EQ(fields.Text(field::S1), "  150.00");
    EXPECT_EQ(fields.Text(field::CMS), "3.31E-04");
    EXPECT_EQ(fields.Text(field::SD), "  855.30");
    EXPECT_EQ(fields.Caption(field::L12), "CON:");
    EXPECT_EQ(fields.Caption(field::L23), "EXP:");
    EXPECT_EQ(fields.Text(kCommentField), "Default horn loudspeaker parameters");
    const RecordBytes bytes = EncodeRecord(RecordFromFields(fields, ' '));
    EXPECT_EQ(std::string(bytes.data() + 32, 8), "  150.00");
    EXPECT_EQ(std::string(bytes.data() + kFlareLabelOffset, 16), "CON:EXP:L34:L45:");
}

}  // namespace
}  // namespace flarecal
