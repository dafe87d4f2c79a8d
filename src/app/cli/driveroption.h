#pragma once
// flarecal-cli's way to the driver library: --library FILE (the data folder's DRIVERS.DB by
// default) and --driver MAKER/MODEL, which runs a record with another driver of the library.

#include <optional>
#include <set>
#include <string>

#include "app/cli/args.h"
#include "app/cli/design.h"
#include "drivers/library.h"

namespace flarecal::cli {

/// The option names the driver options add to a command.
inline const std::set<std::string> kDriverOptionNames = {"driver", "library"};

/// The library of --library, or of the data folder. With `create` a missing one is made (with
/// its folder); without, a missing one is an error. Nothing, with `error` set, on failure.
std::unique_ptr<DriverLibrary> OpenLibrary(const Args &args, bool create, std::string &error);

/// Xmax and Pe that the library (of --library, or of the data folder) knows for the driver of
/// `fields`; nothing known when there is no library or the record's VEL and DEN are no numbers.
DriverLimits KnownLimits(const Args &args, const FieldSet &fields);

/// With --driver, puts the seven driver fields of that library driver into `design` (range
/// checked as if typed) and runs the rules again, having said after "flarecal-cli `command`: "
/// when the library can only be read. False with `error` set when it cannot.
bool ApplyDriverOption(const Args &args, std::string_view command, CheckedDesign &design, std::string &error);

/// Says after "flarecal-cli `command`: " that `library` can only be read, when it can.
void TellReadOnly(std::string_view command, const DriverLibrary &library);

/// With --drivers N (1 to 8) and --wiring parallel|series|isobaric (default parallel), types
/// the one driver that N drivers like the design's make into its driver fields, as edits, says
/// so in the comment, and runs the rules again. False with `error` set when it cannot.
bool ApplySeveralDrivers(const Args &args, CheckedDesign &design, std::string &error);

}  // namespace flarecal::cli
