#pragma once
// Records for the record file's tests: each filled with one character, which tells them apart
// at a glance.

#include <string>
#include <vector>

#include "records/record.h"

namespace flarecal::testsupport {

/// A record whose 364 bytes are all `fill`, with the delete flag `flag`.
inline RecordBytes Rec(char fill, char flag = ' ')
{
    RecordBytes bytes;
    bytes.fill(fill);
    bytes[kDeleteFlagOffset] = flag;
    return bytes;
}

/// The records laid end to end, as a record file holds them.
inline std::string Bytes(const std::vector<RecordBytes> &records)
{
    std::string bytes;
    for (const RecordBytes &record : records) {
        bytes.append(record.data(), record.size());
    }
    return bytes;
}

}  // namespace flarecal::testsupport
