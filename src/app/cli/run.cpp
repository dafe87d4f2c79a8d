#include "app/cli/run.h"

#include <iostream>

#include "app/cli/driveroption.h"
#include "app/cli/output.h"
#include "model/checked.h"
#include "model/hypcutoff.h"
#include "model/parameterset.h"

namespace flarecal::cli {
namespace {

constexpr long kMaxThreads = 1024;

}  // namespace

std::optional<RunChoices> ParseRunChoices(const Args &args, std::string &error)
{
    RunChoices choices;
    choices.wavefront = args.Get("wavefront");
    if (choices.wavefront && *choices.wavefront != "plane" && *choices.wavefront != "isophase") {
        error = "--wavefront takes plane or isophase, not '" + *choices.wavefront + "'";
        return std::nullopt;
    }
    const std::string masking = args.Get("masking").value_or("off");
    if (masking != "on" && masking != "off") {
        error = "--masking takes on or off, not '" + masking + "'";
        return std::nullopt;
    }
    choices.masking = masking == "on";
    if (const auto text = args.Get("threads")) {
        const auto value = ParseWhole(*text, 0, kMaxThreads);
        if (!value) {
            error = "--threads takes a number of threads from 1 to " + std::to_string(kMaxThreads) +
                    " (0: every core), not '" + *text + "'";
            return std::nullopt;
        }
        choices.threads = static_cast<int>(*value);
    }
    return choices;
}

std::optional<RunOptions> OptionsFor(const FieldSet &fields, const RunChoices &choices, std::string &error)
{
    RunOptions options;
    options.masking = choices.masking;
    const bool hyperbolic = fields.Caption(field::L12) == "HYP:";
    if (hyperbolic && !InfiniteCase(fields)) {
        if (!choices.wavefront) {
            error = "a finite hyperbolic-exponential horn needs --wavefront plane or --wavefront isophase";
            return std::nullopt;
        }
        options.wavefront = *choices.wavefront == "plane" ? "Plane" : "Isophase";
    }
    return options;
}

int RunSweep(const Args &args, const std::string &command, SweepRun &run)
{
    const auto fail = [&command](const std::string &message) {
        std::cerr << "flarecal-cli " << command << ": " << message << '\n';
        return kUsage;
    };
    std::string error;
    const auto choices = ParseRunChoices(args, error);
    if (!choices) {
        return fail(error);
    }
    auto design = LoadCheckedDesign(args, error);
    if (!design || !ApplyDriverOption(args, *design, error) || !ApplySeveralDrivers(args, *design, error)) {
        return fail(error);
    }
    if (const int refused = RefuseBlockedDesign(*design); refused != kOk) {
        return refused;
    }
    run.design = std::move(*design);
    const FieldSet &fields = run.design.fields;
    try {
        const auto options = OptionsFor(fields, *choices, error);
        if (!options) {
            return fail(error);
        }
        run.state = PrepareRun(fields, *options, run.design.rules.hypCutoff);
        run.tables = ResultTables(run.grid.count);
        Sweep(run.state, fields, run.grid, run.tables, run.extremes, {}, choices->threads);
    } catch (const CalculationError &e) {
        return ReportCalculationError(command, e, fields);
    }
    return kOk;
}

}  // namespace flarecal::cli
