#pragma once
// The journal beside an open record file, which holds each record write until it is on disk:
// the entry a write puts there first, and the replay at opening of one that a kill or a power
// cut left unfinished. For the record file's own code only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace flarecal {

/// The journal entry of writing `data` at byte `start` of a record file of `oldSize` bytes.
std::string EncodeJournal(std::uint64_t start, std::uint64_t oldSize, std::string_view data);

/// Completes the write that the journal of an open record file holds, if any, and empties the
/// journal. An entry that does not fit the file (which has since been replaced by another
/// program) is dropped: it belongs to another version of the file.
void ReplayJournal(int file, const std::filesystem::path &path, const std::filesystem::path &journalPath);

}  // namespace flarecal
