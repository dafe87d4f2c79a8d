#pragma once
// Reading the record file: its records, counted as the file length divided by 365 to the
// nearest whole number, and the live records among them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "records/record.h"

namespace flarecal {

/// Number of records in a file of `bytes` bytes: bytes / 365 to the nearest whole number.
int CountRecords(std::uintmax_t bytes);

/// Every record of the file, in order. A last record cut short is completed with blanks.
/// Throws std::runtime_error with a message naming the file when it cannot be read.
std::vector<RecordBytes> ReadRecords(const std::filesystem::path &file);

/// The physical number (from 1) of the `n`-th live record (from 1), or nothing.
std::optional<int> NthLiveRecord(const std::vector<RecordBytes> &records, int n);

}  // namespace flarecal
