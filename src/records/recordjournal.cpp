// The record file's journal: the layout of its one entry, and the replay at opening.

#include "records/recordjournal.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "io/fileio.h"
#include "records/record.h"
#include "io/systemcalls.h"

namespace flarecal {
namespace {

constexpr std::string_view kWhat = "record file";

// One entry at the start of the file: "FLJ1", the offset of the write, the file's size before
// it and the length of the data (64, 64 and 32 bits, little-endian), the data, and an FNV-1a
// hash of all that. A write reaches the file only once its entry is on disk, so after a power
// cut either the entry is whole (and the write is done again) or the file was not touched.

constexpr std::string_view kJournalMagic = "FLJ1";
constexpr std::size_t kJournalHeader = 4 + 8 + 8 + 4;
constexpr std::size_t kJournalMaxData = 2 * kRecordSize;  // a record and the blanks completing the one before
constexpr std::size_t kJournalMax = kJournalHeader + kJournalMaxData + 8;

// A step of several writes: "FLJ2", the file's size before it (64 bits) and the number of writes
// (32 bits), then for each its offset (64 bits), the length of its data (32 bits) and the data;
// and the FNV-1a hash of all that.
constexpr std::string_view kStepMagic = "FLJ2";
constexpr std::size_t kStepHeader = 4 + 8 + 4;
constexpr std::size_t kStepMaxWrites = 2;
constexpr std::size_t kStepMax = kStepHeader + kStepMaxWrites * (12 + kJournalMaxData) + 8;

struct JournalEntry {
    std::uint64_t oldSize = 0;
    std::vector<JournalWrite> writes;
};

std::uint64_t Fnv1a(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    return hash;
}

void PutNumber(std::string &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

std::uint64_t GetNumber(std::string_view in, std::size_t at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)])) << (8 * i);
    }
    return value;
}

/// The entry at the start of `bytes`, or nothing when there is none or it is torn. Bytes after
/// it (left by a longer entry before) do not matter.
std::optional<JournalEntry> DecodeStep(std::string_view bytes)
{
    if (bytes.size() < kStepHeader + 8) {
        return std::nullopt;
    }
    JournalEntry entry;
    entry.oldSize = GetNumber(bytes, 4, 8);
    const std::size_t count = static_cast<std::size_t>(GetNumber(bytes, 12, 4));
    if (count == 0 || count > kStepMaxWrites) {
        return std::nullopt;
    }
    std::size_t at = kStepHeader;
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes.size() < at + 12) {
            return std::nullopt;
        }
        const std::uint64_t start = GetNumber(bytes, at, 8);
        const std::size_t length = static_cast<std::size_t>(GetNumber(bytes, at + 8, 4));
        if (length > kJournalMaxData || bytes.size() < at + 12 + length) {
            return std::nullopt;
        }
        entry.writes.push_back({start, std::string(bytes.substr(at + 12, length))});
        at += 12 + length;
    }
    if (bytes.size() < at + 8 || GetNumber(bytes, at, 8) != Fnv1a(bytes.substr(0, at))) {
        return std::nullopt;
    }
    return entry;
}

std::optional<JournalEntry> DecodeJournal(std::string_view bytes)
{
    if (bytes.starts_with(kStepMagic)) {
        return DecodeStep(bytes);
    }
    if (bytes.size() < kJournalHeader + 8 || !bytes.starts_with(kJournalMagic)) {
        return std::nullopt;
    }
    const std::size_t length = static_cast<std::size_t>(GetNumber(bytes, 20, 4));
    if (length > kJournalMaxData || bytes.size() < kJournalHeader + length + 8 ||
        GetNumber(bytes, kJournalHeader + length, 8) != Fnv1a(bytes.substr(0, kJournalHeader + length))) {
        return std::nullopt;
    }
    JournalEntry entry;
    entry.oldSize = GetNumber(bytes, 12, 8);
    entry.writes.push_back({GetNumber(bytes, 4, 8), std::string(bytes.substr(kJournalHeader, length))});
    return entry;
}

}  // namespace

std::string EncodeJournal(std::uint64_t start, std::uint64_t oldSize, std::string_view data)
{
    std::string entry(kJournalMagic);
    PutNumber(entry, start, 8);
    PutNumber(entry, oldSize, 8);
    PutNumber(entry, data.size(), 4);
    entry += data;
    PutNumber(entry, Fnv1a(entry), 8);
    return entry;
}

std::string EncodeJournal(std::uint64_t oldSize, const std::vector<JournalWrite> &writes)
{
    std::string entry(kStepMagic);
    PutNumber(entry, oldSize, 8);
    PutNumber(entry, writes.size(), 4);
    for (const JournalWrite &write : writes) {
        PutNumber(entry, write.start, 8);
        PutNumber(entry, write.data.size(), 4);
        entry += write.data;
    }
    PutNumber(entry, Fnv1a(entry), 8);
    return entry;
}

void ReplayJournal(int file, const std::filesystem::path &path, const std::filesystem::path &journalPath)
{
    if (!fileio::Exists(journalPath)) {
        return;
    }
    const UniqueFd journal = fileio::Open(journalPath, O_RDWR, kWhat);
    if (const std::optional<JournalEntry> entry =
            DecodeJournal(fileio::ReadAt(journal.Get(), 0, std::max(kJournalMax, kStepMax), kWhat, journalPath))) {
        // Every write starts inside the file or at its end, and the file holds what the entry
        // says it held before, or that with the writes (or a part of them) added at the end.
        const std::uintmax_t size = fileio::Size(file, kWhat, path);
        std::uintmax_t end = entry->oldSize;
        bool fits = size >= entry->oldSize;
        for (const JournalWrite &write : entry->writes) {
            fits = fits && write.start <= entry->oldSize;
            end = std::max<std::uintmax_t>(end, write.start + write.data.size());
        }
        if (fits && size <= end) {
            for (const JournalWrite &write : entry->writes) {
                fileio::WriteAt(file, write.data, write.start, kWhat, path);
            }
        }
    }
    if (Calls().FTruncate(journal.Get(), 0) != 0 || Calls().FSync(journal.Get()) != 0) {
        throw FileFailure(kWhat, journalPath, "written", errno);
    }
}

}  // namespace flarecal
