#pragma once
// The journal beside an open record file, which holds each record write until it is on disk:
// the entry a write puts there first, and the replay at opening of one that a kill or a power
// cut left unfinished. For the record file's own code only.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace flarecal {

/// The journal entry of writing `data` at byte `start` of a record file of `oldSize` bytes.
std::string EncodeJournal(std::uint64_t start, std::uint64_t oldSize, std::string_view data);

/// One of the writes of a step that must happen whole or not at all.
struct JournalWrite {
    std::uint64_t start = 0;
    std::string data;
};

/// The journal entry of several writes to a record file of `oldSize` bytes, done (and, after a
/// kill or a power cut, done again) together, in order.
std::string EncodeJournal(std::uint64_t oldSize, const std::vector<JournalWrite> &writes);

/// Completes the write that the journal of an open record file holds, if any, and empties the
/// journal. An entry that does not fit the file (which has since been replaced by another
/// program) is dropped: it belongs to another version of the file.
void ReplayJournal(int file, const std::filesystem::path &path, const std::filesystem::path &journalPath);

}  // namespace flarecal
