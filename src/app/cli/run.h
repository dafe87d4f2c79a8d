#pragma once
// The calculation run of flarecal-cli: the design of --data-file/--record, checked by the rules,
// converted with the run options (--wavefront and --masking, else the data folder's settings
// file), prepared and swept.

#include <optional>
#include <string>

#include "app/cli/args.h"
#include "app/cli/design.h"
#include "model/calculation.h"
#include "records/runchoice.h"

namespace flarecal::cli {

/// --wavefront, --masking and --threads as given, and the data folder's settings file, which
/// settles what they leave open.
struct RunChoices {
    GivenRunChoices given;
    RunSettings settings;
    int threads = 0;  ///< of the sweep; 0: every core
};

/// --wavefront and --masking of `wavefront` and `masking` ("plane" or "isophase", "on" or "off");
/// nothing with `error` set for a value they do not take.
std::optional<GivenRunChoices> ParseGivenChoices(const std::optional<std::string> &wavefront,
                                                 const std::optional<std::string> &masking, std::string &error);

/// The settings file of the data folder, read, never created; none when no data folder can be
/// named.
RunSettings DataFolderSettings();

/// The choices of `args` and the data folder's settings; nothing with `error` set for a value
/// they do not take.
std::optional<RunChoices> ParseRunChoices(const Args &args, std::string &error);

/// The run options of a design, settled by SettleRunChoice from `choices`; nothing with `error`
/// set when they need a settings file that cannot be read. CalculationError where the fields
/// that decide are no numbers.
std::optional<RunChoice> ChoiceFor(const FieldSet &fields, const RunChoices &choices, std::string &error);

/// "flarecal-cli `command`: " and which choice the run took and why (RunChoice::Sentence) on
/// standard error, when the settings file settled one: options given are not repeated back.
void TellRunChoice(const std::string &command, const RunChoice &choice);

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
