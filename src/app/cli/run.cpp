/*
 * Turns command-line arguments into a finished sweep: RunSweep parses the run choices, loads the
 * design and applies the driver options, stops if the rules block it, then settles the run
 * options, prepares the state and fills the tables. Options given on the command line are kept
 * apart from the data folder's settings until ChoiceFor settles both against the design's fields.
 * Helpers hand usage errors back as text, which RunSweep tells under the command's name, while
 * arithmetic faults travel as CalculationError to its one handler.
 */
#include "app/cli/run.h"

#include <iostream>

#include "app/cli/driveroption.h"
#include "app/cli/output.h"
#include "model/checked.h"
#include "model/hypcutoff.h"
#include "model/parameterset.h"
#include "records/datadir.h"

namespace flarecal::cli {
namespace {

constexpr long kMaxThreads = 1024;

}  // namespace

std::optional<GivenRunChoices> ParseGivenChoices(const std::optional<std::string> &wavefront,
                                                 const std::optional<std::string> &masking, std::string &error)
{
    // An option not given leaves its member as constructed, which is how the settling step can
    // tell "not given" from a given value.
    GivenRunChoices given;
    if (wavefront) {
        if (*wavefront != "plane" && *wavefront != "isophase") {
            error = "--wavefront takes plane or isophase, not '" + *wavefront + "'";
            return std::nullopt;
        }
        given.wavefront = *wavefront == "plane" ? "Plane" : "Isophase";
    }
    if (masking) {
        if (*masking != "on" && *masking != "off") {
            error = "--masking takes on or off, not '" + *masking + "'";
            return std::nullopt;
        }
        given.masking = *masking == "on";
    }
    return given;
}

RunSettings DataFolderSettings()
{
    try {
        return ReadRunSettings(DataDirectory() / kSettingsFileName);
    } catch (const FileError &) {
        return {};  // no data folder can be named here: no settings file either
    }
}

std::optional<RunChoices> ParseRunChoices(const Args &args, std::string &error)
{
    RunChoices choices;
    const auto given = ParseGivenChoices(args.Get("wavefront"), args.Get("masking"), error);
    if (!given) {
        return std::nullopt;
    }
    choices.given = *given;
    if (const auto text = args.Get("threads")) {
        // Zero passes as well as 1 to 1024; 1025, like text that is no whole number, is refused.
        const auto value = ParseWhole(*text, 0, kMaxThreads);
        if (!value) {
            error = "--threads takes a number of threads from 1 to " + std::to_string(kMaxThreads) +
                    " (0: every core), not '" + *text + "'";
            return std::nullopt;
        }
        choices.threads = static_cast<int>(*value);
    }
    choices.settings = DataFolderSettings();
    return choices;
}

std::optional<RunChoice> ChoiceFor(const FieldSet &fields, const RunChoices &choices, std::string &error)
{
    // Only FileError becomes a message here. A CalculationError passes through to the handler in
    // RunSweep.
    try {
        return SettleRunChoice(fields, choices.settings, choices.given);
    } catch (const FileError &e) {
        error = e.what();
        return std::nullopt;
    }
}

void TellRunChoice(const std::string &command, const RunChoice &choice)
{
    if (choice.FromSettings()) {
        Tell(command, choice.Sentence());
    }
}

int RunSweep(const Args &args, const std::string &command, SweepRun &run)
{
    const auto fail = [&command](const std::string &message) { return Tell(command, message); };
    std::string error;
    const auto choices = ParseRunChoices(args, error);
    if (!choices) {
        return fail(error);
    }
    auto design = LoadCheckedDesign(args, error);
    // The order matters: `design` is dereferenced only once loading succeeded, and both driver
    // steps work on it before the rules' verdict is looked at below.
    if (!design || !ApplyDriverOption(args, *design, error) || !ApplySeveralDrivers(args, *design, error)) {
        return fail(error);
    }
    if (const int refused = RefuseBlockedDesign(*design); refused != kOk) {
        return refused;
    }
    // `design` is moved from here on, so the fields are taken from `run`, which the caller owns
    // and which outlives this call.
    run.design = std::move(*design);
    const FieldSet &fields = run.design.fields;
    // A fault may leave `run` partly filled, so its results count only when kOk is returned.
    try {
        const auto choice = ChoiceFor(fields, *choices, error);
        if (!choice) {
            return fail(error);
        }
        TellRunChoice(command, *choice);
        run.state = PrepareRun(fields, choice->Options(), run.design.rules.hypCutoff);
        // The tables are made anew for the grid's count before Sweep writes into them.
        run.tables = ResultTables(run.grid.count);
        Sweep(run.state, fields, run.grid, run.tables, run.extremes, {}, choices->threads);
    } catch (const CalculationError &e) {
        return ReportCalculationError(command, e, fields);
    }
    return kOk;
}

}  // namespace flarecal::cli
