#pragma once
// What the Driver Library window and flarecal-cli drivers tell of drivers: a driver's details
// (its sheet, the values derived from it, the seven driver fields), the report of an import, and
// the reading of the file an import is given.

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "drivers/driver.h"
#include "drivers/library.h"
#include "drivers/multiple.h"

namespace flarecal {

/// The largest file an import reads: a list of many thousand drivers is a few megabytes.
inline constexpr std::size_t kMaxDriverFileBytes = 16u << 20;

/// The driver's data sheet, then the values derived from it with the default air, then the
/// driver fields it gives (or why it gives none), each block after a blank line; for `count` of
/// 2 or more, then the fields those drivers make together, as Use Driver types them in.
std::string DriverDetails(const Driver &driver, const DriverCount &count = {});

/// "2 drivers imported into FILE (1 replaced)." (`into` empty: without "into FILE").
std::string ImportReport(const ImportSummary &summary, std::string_view into = {});

/// What Driver Limits would change in the library's `driver` with `entered` as a question
/// ("Change Xmax of Acme/W12 in the driver library from 8 mm to 10 mm?"), or an empty text
/// when its Xmax and Pe are those entered. A data sheet's value is never changed unasked.
std::string LimitsChangeQuestion(const Driver &driver, const DriverLimits &entered);

/// Why Add Current Driver has nothing to add: the record's driver (`fields` with `air`) is
/// already in `library` ("The record's driver is already in the driver library as A/B."), or
/// nothing when it is not.
std::optional<std::string> AlreadyInLibrary(const DriverLibrary &library, const DriverFields &fields, const Air &air);

/// The text of the file at `path` for an import: a regular file only, opened without blocking
/// (a named pipe, a folder or a device is refused), at most kMaxDriverFileBytes. Nothing, with
/// `error` set to a sentence naming the file, otherwise.
std::optional<std::string> ReadDriverFile(const std::filesystem::path &path, std::string &error);

/// The same for a stream, `name` being what the message calls it ("Standard input").
std::optional<std::string> ReadDriverStream(std::istream &in, std::string_view name, std::string &error);

}  // namespace flarecal
