#include "records/recordcheck.h"
#include "io/utf8text.h"

#include <fcntl.h>
#include <sys/stat.h>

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
    return segment < kOwn.size() && (label == kOwn[segment] || label == "CON:" || label == "EXP:" ||
                                     (segment == 0 && (label == "HYP:" || label == "TRA:")));
}

std::string RecordFileProblem(std::string_view bytes)
{
    if (bytes.size() % kRecordSize != 0) {
        return "its length, " + std::to_string(bytes.size()) + " bytes, is no whole number of " +
               std::to_string(kRecordSize) + "-byte records";
    }
    const std::size_t count = bytes.size() / kRecordSize;
    if (count > static_cast<std::size_t>(kMaxRecords)) {
        return TooLong();
    }
    for (std::size_t n = 0; n < count; ++n) {
        const std::string_view record = bytes.substr(n * kRecordSize, kRecordSize);
        const char flag = record[kDeleteFlagOffset];
        bool fits = flag == ' ' || flag == kDeletedFlag;
        for (std::size_t k = 0; k < 4 && fits; ++k) {
            fits = FlareLabelFits(k, record.substr(kFlareLabelOffset + 4 * k, 4));
        }
        if (!fits) {
            return "record " + std::to_string(n + 1) + " is no parameter record";
        }
    }
    return {};
}

std::vector<RecordBytes> ReadCheckedRecords(const std::filesystem::path &path)
{
    const UniqueFd file = fileio::Open(path, O_RDONLY, kWhat);
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        throw FileFailure(kWhat, path, "read", errno);
    }
    const auto refuse = [&path](const std::string &why) {
        return FileError(ShownPath(path) + " is not a Flarecal record file: " + why + ".");
    };
    if (!S_ISREG(status.st_mode)) {
        throw refuse("it is no regular file");
    }
    // Known too long before a byte is read: a large file chosen by mistake is not loaded.
    if (static_cast<std::uintmax_t>(status.st_size) > static_cast<std::uintmax_t>(kMaxRecords) * kRecordSize) {
        throw refuse(TooLong());
    }
    const std::string bytes = fileio::ReadAt(file.Get(), 0, static_cast<std::size_t>(status.st_size), kWhat, path);
    if (const std::string problem = RecordFileProblem(bytes); !problem.empty()) {
        throw refuse(problem);
    }
    return SplitRecords(bytes);
}

bool IsRecordCopy(const std::filesystem::path &temp)
{
    if (!fileio::Exists(temp)) {
        return false;
    }
    try {
        ReadCheckedRecords(temp);
        return true;
    } catch (const FileError &) {
        return false;
    }
}

}  // namespace flarecal
