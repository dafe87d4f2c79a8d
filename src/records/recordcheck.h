#pragma once
// Whether the bytes of a file can be a record file. A file that the user names (to open, to
// import from, or found beside one as its unfinished copy) is checked before a byte of it is
// used or changed, so that a picture or a text chosen by mistake is refused, not rewritten.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "io/fileio.h"
#include "records/record.h"

namespace flarecal {

/// The most records a record file may hold: record numbers are 16-bit integers.
inline constexpr int kMaxRecords = 32767;

/// Why `bytes` cannot be a record file, as the end of a sentence ("its length, 1000 bytes, is no
/// whole number of 365-byte records"), or empty when they can: a whole number of records, at
/// most kMaxRecords, each with a blank or "X" as its delete flag and flare labels that the
/// window can show ("L12:" or "CON:", "EXP:", "HYP:", "TRA:" for segment 1, "L23:" or "CON:",
/// "EXP:" for segment 2, and so on). The empty file is a record file without records.
std::string RecordFileProblem(std::string_view bytes);

/// RecordFileProblem in parts, for a file read a block at a time: of its length alone, and of
/// its record number `number` (from 1) alone.
/// `counted` false leaves out the count limit, for readers that number records past 16 bits.
std::string RecordFileLengthProblem(std::uintmax_t bytes, bool counted = true);
std::string RecordProblem(std::string_view record, std::size_t number);

/// "NAME is not a Flarecal record file: WHY." as FileError.
FileError NotARecordFile(const std::string &name, const std::string &why);

/// Throws NotARecordFile unless the file open at `fd` (at `path`) is a regular file whose
/// bytes RecordFileProblem accepts. Read in blocks where it lies; its offset is not moved. When
/// the user named it through a link `named`, the message names both ("LINK links to PATH, which
/// is not a Flarecal record file: ..."). `counted` false leaves out the count limit
/// (flarecal-cli reads and numbers any number of records).
void CheckRecordFile(int fd, const std::filesystem::path &path, const std::filesystem::path &named = {},
                     bool counted = true);

/// Whether segment `segment` (0 to 3) can carry the flare label `label`: its own caption
/// ("L12:" ...), "CON:" or "EXP:", and for segment 1 also "HYP:" and "TRA:".
bool FlareLabelFits(std::size_t segment, std::string_view label);

/// Every record of the regular file `path` when RecordFileProblem accepts it. Throws FileError
/// with a sentence naming the file and the reason otherwise; the file is only read.
std::vector<RecordBytes> ReadCheckedRecords(const std::filesystem::path &path);

/// True when `temp` exists and is a record file as ReadCheckedRecords reads one: a copy that a
/// compaction of ours left, not a file of the user's that happens to have its name.
bool IsRecordCopy(const std::filesystem::path &temp);

}  // namespace flarecal
