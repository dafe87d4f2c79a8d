#pragma once
// The calculation run of flarecal-cli: the design of --data-file/--record, checked by the rules,
// converted with the run options --wavefront and --masking, prepared and swept.

#include <optional>
#include <string>

#include "app/cli/args.h"
#include "app/cli/design.h"
#include "model/calculation.h"

namespace flarecal::cli {

/// --wavefront, --masking and --threads as given.
struct RunChoices {
    std::optional<std::string> wavefront;  ///< "plane" or "isophase"
    bool masking = false;
    int threads = 0;  ///< of the sweep; 0: every core
};

/// The choices of `args`; nothing with `error` set for a value they do not take.
std::optional<RunChoices> ParseRunChoices(const Args &args, std::string &error);

/// The run options of a design: the masking of `choices` and, for a finite hyperbolic-exponential
/// horn, its wavefront; nothing with `error` set when such a horn has none. CalculationError
/// where the horn's cutoff cannot be computed.
std::optional<RunOptions> OptionsFor(const FieldSet &fields, const RunChoices &choices, std::string &error);

/// The option names RunSweep reads (--driver, --library, --drivers and --wiring:
/// app/cli/driveroption.h).
inline const std::set<std::string> kRunOptionNames = {"data-file", "record",  "wavefront", "masking", "threads",
                                                     "driver",    "library", "drivers",   "wiring"};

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
