#pragma once
// The calculation run of flarecal-cli: the design of --data-file/--record, checked by the rules,
// converted with the run options --wavefront and --masking, prepared and swept.

#include <string>

#include "app/cli/args.h"
#include "app/cli/design.h"
#include "model/calculation.h"

namespace flarecal::cli {

/// The option names RunSweep reads (--driver and --library: app/cli/driveroption.h).
inline const std::set<std::string> kRunOptionNames = {"data-file", "record", "wavefront", "masking", "threads",
                                                     "driver",    "library"};

struct SweepRun {
    CheckedDesign design;
    CalculationState state;
    FrequencyGrid grid;
    ResultTables tables{FrequencyGrid{}.count};
    ChartExtremes extremes;
};

/// Loads, checks and sweeps the design of `args`. Returns kOk, or the exit status after telling
/// the reason on standard error, prefixed with "flarecal-cli `command`: " for usage errors.
int RunSweep(const Args &args, const std::string &command, SweepRun &run);

}  // namespace flarecal::cli
