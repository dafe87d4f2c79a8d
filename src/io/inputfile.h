#pragma once
// Opening a file that a user names for reading (a record file given on the command line, a
// measurement to overlay): never blocking, and only a regular file, so that a named pipe, a
// folder or a device is refused with a sentence instead of hanging or reading for ever.

#include <filesystem>
#include <string_view>

#include "io/fileio.h"

namespace flarecal {

/// `path` (links followed) opened read-only and non-blocking. Throws FileError naming the file
/// and its `what` ("record file") when it cannot be opened or is not a regular file: "The record
/// file /tmp/fifo cannot be read: it is a named pipe, not a file."
UniqueFd OpenInputFile(const std::filesystem::path &path, std::string_view what);

}  // namespace flarecal
