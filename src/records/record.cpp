/*
 * Converts a parameter record between its three forms: the fixed 365 bytes of the file, the Record
 * struct and the texts of a FieldSet. Saving runs RecordFromFields and then EncodeRecord; loading
 * runs DecodeRecord and then ApplyRecord. Texts are padded or cut only in EncodeRecord, so a
 * Record may hold texts of other lengths until it is encoded. DefaultRecordFields builds a
 * FieldSet directly, without passing through a Record.
 */
#include "records/record.h"

#include <algorithm>
#include <string_view>

#include "model/air.h"
#include "model/fieldtext.h"

namespace flarecal {
namespace {

// Fills exactly `length` bytes: "abc" in a width of 8 becomes three letters and five blanks, and a
// longer text loses its end. Nothing is checked against the record's size, so offset + length must
// stay within it.
void Put(RecordBytes &bytes, std::size_t offset, std::size_t length, std::string_view text)
{
    const std::size_t n = std::min(length, text.size());
    std::copy_n(text.data(), n, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset + n), length - n, ' ');
}

std::string Get(std::span<const char, kRecordSize> bytes, std::size_t offset, std::size_t length)
{
    return std::string(bytes.data() + offset, length);
}

}  // namespace

RecordBytes EncodeRecord(const Record &record)
{
    RecordBytes bytes{};
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        Put(bytes, i * kFieldWidth, kFieldWidth, record.fields[i]);
    }
    // Trimmed before it is cut, so that leading blanks do not take room from the comment's own
    // text.
    Put(bytes, kCommentOffset, kCommentLength, Trim(record.comment));
    for (std::size_t i = 0; i < record.flareLabels.size(); ++i) {
        // Label 2, for example, starts at 348 + 4 * 2 = 356.
        Put(bytes, kFlareLabelOffset + 4 * i, 4, record.flareLabels[i]);
    }
    bytes[kDeleteFlagOffset] = record.deleteFlag;
    return bytes;
}

Record DecodeRecord(std::span<const char, kRecordSize> bytes)
{
    Record record;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        // The padding stays: "0.50" written by EncodeRecord comes back with four blanks after it.
        record.fields[i] = Get(bytes, i * kFieldWidth, kFieldWidth);
    }
    // The copy is made in this same statement, while the temporary text returned by Get still
    // exists.
    record.comment = std::string(Trim(Get(bytes, kCommentOffset, kCommentLength)));
    for (std::size_t i = 0; i < record.flareLabels.size(); ++i) {
        record.flareLabels[i] = Get(bytes, kFlareLabelOffset + 4 * i, 4);
    }
    record.deleteFlag = bytes[kDeleteFlagOffset];
    return record;
}

Record RecordFromFields(const FieldSet &fields, char deleteFlag)
{
    Record record;
    for (int i = 0; i < 34; ++i) {
        record.fields[static_cast<std::size_t>(i)] = fields.Text(i);
    }
    record.comment = std::string(Trim(fields.Text(kCommentField)));
    for (int k = 0; k < Segment::kCount; ++k) {
        // Captions belong to the length field of a segment, so label k is first mapped to that
        // field's index. ApplyRecord uses the same mapping, which keeps the labels in place on a
        // round trip.
        record.flareLabels[static_cast<std::size_t>(k)] = fields.FlareLabel(Segment::AtLabel(k).length);
    }
    record.deleteFlag = deleteFlag;
    return record;
}

// The delete flag has no place in the FieldSet and is not passed on. A caller that saves the
// record again must hand the flag to RecordFromFields itself.
void ApplyRecord(const Record &record, FieldSet &fields)
{
    for (int i = 0; i < 34; ++i) {
        fields.SetText(i, record.fields[static_cast<std::size_t>(i)]);
    }
    for (int k = 0; k < Segment::kCount; ++k) {
        fields.SetCaption(Segment::AtLabel(k).length, record.flareLabels[static_cast<std::size_t>(k)]);
    }
    fields.SetText(kCommentField, std::string(Trim(record.comment)));
}

FieldSet DefaultRecordFields()
{
    struct Value {
        int index;
        double value;
        Pattern pattern;
    };
    // One entry for each of the 34 parameter fields, with the pattern that turns its number into
    // the displayed text. The areas and lengths of the two unused segments are zero.
    static constexpr Value kValues[] = {
        {field::ANG, 0.5, Pattern::AnglePi},  {field::VEL, kDefaultVEL, Pattern::Fixed2},
        {field::DEN, kDefaultDEN, Pattern::Fixed6}, {field::CIR, 0, Pattern::Fixed2},
        {field::S1, 150, Pattern::Fixed2},    {field::S2, 300, Pattern::Fixed2},
        {field::L12, 20, Pattern::Fixed2},    {field::F12, 0, Pattern::Fixed2},
        {field::S2b, 300, Pattern::Fixed2},   {field::S3, 4500, Pattern::Fixed2},
        {field::L23, 150, Pattern::Fixed2},   {field::F23, 0, Pattern::Fixed2},
        {field::S3b, 0, Pattern::Fixed2},     {field::S4, 0, Pattern::Fixed2},
        {field::L34, 0, Pattern::Fixed2},     {field::F34, 0, Pattern::Fixed2},
        {field::S4b, 0, Pattern::Fixed2},     {field::S5, 0, Pattern::Fixed2},
        {field::L45, 0, Pattern::Fixed2},     {field::F45, 0, Pattern::Fixed2},
        {field::SD, 855.3, Pattern::Fixed2},  {field::CMS, 0.000331, Pattern::ExpNegative},
        {field::MMD, 83.4, Pattern::Fixed2},  {field::RE, 7.1, Pattern::Fixed2},
        {field::BL, 15.9, Pattern::Fixed2},   {field::RMS, 3, Pattern::Fixed2},
        {field::LE, 1, Pattern::Fixed2},      {field::VIN, 2.83, Pattern::Fixed2},
        {field::VRC, 43, Pattern::Fixed2},    {field::FR, 40, Pattern::Fixed2},
        {field::VTC, 3000, Pattern::Fixed2},  {field::LRC, 20, Pattern::Fixed2},
        {field::TAL, 4, Pattern::Fixed2},     {field::ATC, 855.3, Pattern::Fixed2},
    };
    FieldSet fields;
    for (const Value &v : kValues) {
        fields.SetText(v.index, FormatField(v.value, v.pattern));
    }
    fields.SetText(kCommentField, "Default horn loudspeaker parameters");
    // The captions carry the flare types: segment 1 is conical and segment 2 exponential, while
    // the unused segments keep their own names. Each is four characters, the width of a label in
    // the record, and passes FlareLabelFits for its segment.
    fields.SetCaption(field::L12, "CON:");
    fields.SetCaption(field::L23, "EXP:");
    fields.SetCaption(field::L34, "L34:");
    fields.SetCaption(field::L45, "L45:");
    return fields;
}

}  // namespace flarecal
