/*
 * Decides whether a file's bytes can be a record file, from the length, the delete flags and the
 * flare labels. The ...Problem functions return the end of a sentence, or an empty text when
 * nothing is wrong, and NotARecordFile turns such a text into the exception. CheckRecordFile goes
 * through an open file block by block and keeps nothing, while ReadCheckedRecords loads the whole
 * file and returns its records. IsRecordCopy reduces the latter to yes or no.
 */
#include "records/recordcheck.h"
#include "io/utf8text.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "io/fileio.h"
#include "records/recordfile.h"

namespace flarecal {
namespace {

constexpr std::string_view kWhat = "record file";

std::string TooLong() { return "it holds more than " + std::to_string(kMaxRecords) + " records"; }

}  // namespace

bool FlareLabelFits(std::size_t segment, std::string_view label)
{
    static constexpr std::array<std::string_view, 4> kOwn = {"L12:", "L23:", "L34:", "L45:"};
    // The range test comes first because it guards the index into kOwn. Segments count from 0
    // here: "HYP:" fits segment 0 but not 1, and "L23:" fits segment 1 alone.
    return segment < kOwn.size() && (label == kOwn[segment] || label == "CON:" || label == "EXP:" ||
                                     (segment == 0 && (label == "HYP:" || label == "TRA:")));
}

std::string RecordFileLengthProblem(std::uintmax_t bytes, bool counted)
{
    // The limit is 32767 * 365 = 11959955 bytes. It is tested before the remainder, so a file one
    // byte longer is told as too many records, not as an uneven length.
    if (counted && bytes > static_cast<std::uintmax_t>(kMaxRecords) * kRecordSize) {
        return TooLong();
    }
    // 1000 bytes leave a remainder of 270 and are refused; 0 bytes leave none and pass.
    if (bytes % kRecordSize != 0) {
        return "its length, " + std::to_string(bytes) + " bytes, is no whole number of " + std::to_string(kRecordSize) +
               "-byte records";
    }
    return {};
}

std::string RecordProblem(std::string_view record, std::size_t number)
{
    // The size test must stay first: it keeps the flag at offset 364 from being read in a shorter
    // text. Parameter texts and the comment are not examined at all.
    bool fits = record.size() == kRecordSize && (record[kDeleteFlagOffset] == ' ' || record[kDeleteFlagOffset] == kDeletedFlag);
    for (std::size_t k = 0; k < 4 && fits; ++k) {
        fits = FlareLabelFits(k, record.substr(kFlareLabelOffset + 4 * k, 4));
    }
    return fits ? std::string() : "record " + std::to_string(number) + " is no parameter record";
}

std::string RecordFileProblem(std::string_view bytes)
{
    if (std::string problem = RecordFileLengthProblem(bytes.size()); !problem.empty()) {
        return problem;
    }
    // The length is known to be a multiple of the record size here, so each piece is a full
    // record. The first problem found ends the search.
    for (std::size_t n = 0; n < bytes.size() / kRecordSize; ++n) {
        if (std::string problem = RecordProblem(bytes.substr(n * kRecordSize, kRecordSize), n + 1); !problem.empty()) {
            return problem;
        }
    }
    return {};
}

FileError NotARecordFile(const std::string &name, const std::string &why)
{
    return FileError(name + " is not a Flarecal record file: " + why + ".");
}

void CheckRecordFile(int fd, const std::filesystem::path &path, const std::filesystem::path &named, bool counted)
{
    const std::string name = !named.empty() && named != path ? ShownPath(named) + " links to " + ShownPath(path) + ", which"
                                                             : ShownPath(path);
    struct stat status {};
    // Asks the descriptor and not the path, so the answer is about the very file that is read
    // below.
    if (::fstat(fd, &status) != 0) {
        throw FileFailure(kWhat, path, "read", errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw NotARecordFile(name, "it is no regular file");
    }
    // Known too long before a byte is read: a large file chosen by mistake is not loaded.
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (const std::string problem = RecordFileLengthProblem(size, counted); !problem.empty()) {
        throw NotARecordFile(name, problem);
    }
    // 93440 bytes, a multiple of the record size, so that no record is split between two blocks.
    constexpr std::size_t kBlock = 256 * kRecordSize;
    for (std::uintmax_t at = 0; at < size; at += kBlock) {
        // The last block asks only for what is left: of 100010 bytes (274 records), the second
        // read takes 6570, which is 18 records.
        const std::string block = fileio::ReadAt(fd, at, static_cast<std::size_t>(std::min<std::uintmax_t>(kBlock, size - at)), kWhat, path);
        // Each request is for whole records, so a remainder means that the file has become shorter
        // since its size was taken.
        if (block.size() % kRecordSize != 0) {
            throw NotARecordFile(name, "it changed while it was read");
        }
        for (std::size_t n = 0; n < block.size() / kRecordSize; ++n) {
            // Counts from 1 across blocks: the first record of the second block is 93440 / 365 + 0
            // + 1 = 257.
            const std::size_t number = static_cast<std::size_t>(at / kRecordSize) + n + 1;
            if (const std::string problem = RecordProblem(std::string_view(block).substr(n * kRecordSize, kRecordSize), number);
                !problem.empty()) {
                throw NotARecordFile(name, problem);
            }
        }
    }
}

std::vector<RecordBytes> ReadCheckedRecords(const std::filesystem::path &path)
{
    const UniqueFd file = fileio::Open(path, O_RDONLY, kWhat);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        throw FileFailure(kWhat, path, "read", errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw NotARecordFile(ShownPath(path), "it is no regular file");
    }
    // Tested before loading, so that a file of the wrong length is refused without being read into
    // memory.
    if (const std::string problem = RecordFileLengthProblem(static_cast<std::uintmax_t>(status.st_size)); !problem.empty()) {
        throw NotARecordFile(ShownPath(path), problem);
    }
    const std::string bytes = fileio::ReadAt(file.Get(), 0, static_cast<std::size_t>(status.st_size), kWhat, path);
    // Repeats the length test on the bytes really read, since the size may have changed after
    // fstat. SplitRecords would round an uneven length and pad with blanks instead of refusing it.
    if (const std::string problem = RecordFileProblem(bytes); !problem.empty()) {
        throw NotARecordFile(ShownPath(path), problem);
    }
    return SplitRecords(bytes);
}

bool IsRecordCopy(const std::filesystem::path &temp)
{
    if (!fileio::Exists(temp)) {
        return false;
    }
    try {
        // Only the outcome matters and the records are dropped. An empty file counts as a copy,
        // because a record file may have no records; one that cannot be opened or read does not.
        ReadCheckedRecords(temp);
        return true;
    } catch (const FileError &) {
        return false;
    }
}

}  // namespace flarecal
