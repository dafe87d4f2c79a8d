#include "records/recordfile.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace flarecal {

int CountRecords(std::uintmax_t bytes)
{
    // 365 is odd, so a length never lies exactly half-way between two record counts.
    return static_cast<int>((bytes + kRecordSize / 2) / kRecordSize);
}

std::vector<RecordBytes> ReadRecords(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open record file " + file.string());
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw std::runtime_error("cannot read record file " + file.string());
    }
    const int count = CountRecords(bytes.size());
    std::vector<RecordBytes> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        RecordBytes &record = records[static_cast<std::size_t>(i)];
        record.fill(' ');
        const std::size_t begin = static_cast<std::size_t>(i) * kRecordSize;
        const std::size_t end = std::min(bytes.size(), begin + kRecordSize);
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(begin), bytes.begin() + static_cast<std::ptrdiff_t>(end),
                  record.begin());
    }
    return records;
}

std::optional<int> NthLiveRecord(const std::vector<RecordBytes> &records, int n)
{
    int live = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i][kDeleteFlagOffset] != kDeletedFlag && ++live == n) {
            return static_cast<int>(i) + 1;
        }
    }
    return std::nullopt;
}

}  // namespace flarecal
