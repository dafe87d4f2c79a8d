#pragma once
// The 365-byte parameter record of the record file: the 34 parameter field texts exactly as
// displayed, the comment, the four flare labels and a delete flag. Single-byte characters
// (ISO 8859-1), no header, no separators, so other programs can read the file.

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "model/fieldset.h"

namespace flarecal {

inline constexpr std::size_t kRecordSize = 365;
inline constexpr std::size_t kCommentOffset = 272;
inline constexpr std::size_t kFlareLabelOffset = 348;
inline constexpr std::size_t kDeleteFlagOffset = 364;
inline constexpr char kDeletedFlag = 'X';

using RecordBytes = std::array<char, kRecordSize>;

struct Record {
    std::array<std::string, 34> fields;       ///< txtHp 0 to 33, 8 characters each as stored
    std::string comment;                      ///< txtHp 34, without leading and trailing blanks
    std::array<std::string, 4> flareLabels;   ///< captions of lblHp 6, 10, 14 and 18
    char deleteFlag = ' ';                    ///< "X" marks a deleted record

    bool Deleted() const { return deleteFlag == kDeletedFlag; }
};

/// The record as its 365 bytes: texts padded on the right with blanks or cut to their length.
RecordBytes EncodeRecord(const Record &record);

/// The record held by 365 bytes; the comment loses its leading and trailing blanks.
Record DecodeRecord(std::span<const char, kRecordSize> bytes);

/// The record of what a window shows: texts of fields 0 to 33, the trimmed comment and the four
/// flare labels, with the given delete flag.
Record RecordFromFields(const FieldSet &fields, char deleteFlag);

/// Puts a record into the window: fields 0 to 33 exactly as stored, the flare labels, and the
/// comment without leading and trailing blanks. The rules are not run here.
void ApplyRecord(const Record &record, FieldSet &fields);

/// The built-in default record as the window shows it before the rules have derived its
/// fields 3, 7, 11, 15 and 19 (which hold 0.00 here): ANG 0.5, a conical segment of 150 to
/// 300 sq cm over 20 cm, an exponential segment of 300 to 4500 sq cm over 150 cm, a lined rear
/// chamber and a throat chamber.
FieldSet DefaultRecordFields();

}  // namespace flarecal
