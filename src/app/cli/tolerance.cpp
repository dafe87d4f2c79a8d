// flarecal-cli tolerance: how the design's response spreads with its driver and its build; the
// analysis itself is the core's (tolerance/), this file reads the options and writes the result.

#include <iostream>
#include <optional>
#include <stdexcept>

#include "app/cli/args.h"
#include "app/cli/commands.h"
#include "app/cli/design.h"
#include "app/cli/driveroption.h"
#include "app/cli/output.h"
#include "app/cli/run.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "results/curvefile.h"
#include "tolerance/tolerance.h"

namespace flarecal::cli {
namespace {

constexpr const char *kName = "tolerance";

int Fail(const std::string &message)
{
    return Tell("tolerance", message);
}

// The options as given, before anything is read from the design.
struct ToleranceOptions {
    Args args;                         // the options every design command takes, and the rest
    std::vector<std::string> spreads;  // --spread, which may be given any number of times
    int samples = 1000;
    std::uint64_t seed = 1;
    std::string format = "csv";
};

// Reads the words after "tolerance". --spread may repeat, so it is taken out before the others
// are parsed (as --spread TEXT or --spread=TEXT).
std::optional<ToleranceOptions> ReadOptions(const std::vector<std::string> &words, std::string &error)
{
    ToleranceOptions options;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--") {
            rest.insert(rest.end(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
            break;
        }
        if (words[i].rfind("--spread=", 0) == 0) {
            options.spreads.push_back(words[i].substr(9));
        } else if (words[i] == "--spread") {
            if (i + 1 >= words.size()) {
                error = "option --spread needs a value";
                return std::nullopt;
            }
            options.spreads.push_back(words[++i]);
        } else {
            rest.push_back(words[i]);
        }
    }
    std::set<std::string> names = kRunOptionNames;
    names.insert({"samples", "seed", "goal-file", "within", "band", "format", "out"});
    auto args = ParseArgs(rest, names, error);
    if (!args) {
        return std::nullopt;
    }
    options.args = std::move(*args);
    if (const auto text = options.args.Get("samples")) {
        const auto value = ParseWhole(*text, 1, 1000000);
        if (!value) {
            error = "--samples takes a number of samples from 1 to 1000000, not '" + *text + "'";
            return std::nullopt;
        }
        options.samples = static_cast<int>(*value);
    }
    if (const auto text = options.args.Get("seed")) {
        const auto value = ParseWhole(*text, 0, std::numeric_limits<long>::max());
        if (!value) {
            error = "--seed takes a whole number from 0, not '" + *text + "'";
            return std::nullopt;
        }
        options.seed = static_cast<std::uint64_t>(*value);
    }
    options.format = options.args.Get("format").value_or("csv");
    if (options.format != "csv" && options.format != "json") {
        error = "--format takes csv or json, not '" + options.format + "'";
        return std::nullopt;
    }
    return options;
}

// The goal of --goal-file, --within and --band: a target curve within ± DB, or without a
// curve a ripple of at most 2 DB peak to peak; nothing without any of them.
std::optional<tolerance::Goal> ReadGoal(const Args &args, bool &ok, std::string &error)
{
    ok = true;
    const auto file = args.Get("goal-file"), within = args.Get("within"), band = args.Get("band");
    if (!file && !within && !band) {
        return std::nullopt;
    }
    ok = false;
    if (!within || !band) {
        error = "a goal needs --within DB and --band F1:F2 (and --goal-file CHART for a target curve)";
        return std::nullopt;
    }
    tolerance::Goal goal;
    const auto dB = ParseNumber(*within);
    if (!dB || !(*dB > 0)) {
        error = "--within takes a number of dB greater than 0, not '" + *within + "'";
        return std::nullopt;
    }
    goal.within = *dB;
    const auto colon = band->find(':');
    const auto low = colon == std::string::npos ? std::nullopt : ParseNumber(band->substr(0, colon));
    const auto high = colon == std::string::npos ? std::nullopt : ParseNumber(band->substr(colon + 1));
    if (!low || !high || !(*low > 0) || !(*high > *low)) {
        error = "--band takes two frequencies in Hz, the lower first, as F1:F2, not '" + *band + "'";
        return std::nullopt;
    }
    goal.low = *low;
    goal.high = *high;
    if (file) {
        // A chart data file, its CSV or an FRD file: its SPL column is the target.
        const auto curve = ReadCurveFile(*file, error);
        if (!curve) {
            return std::nullopt;
        }
        goal.frequency = curve->f;
        goal.spl = curve->magnitude;
    }
    ok = true;
    return goal;
}

}  // namespace

int RunTolerance(const std::vector<std::string> &words)
{
    std::string error;
    const auto options = ReadOptions(words, error);
    if (!options) {
        return UsageError(kName, error);
    }
    const Args &args = options->args;
    const auto choices = ParseRunChoices(args, error);
    if (!choices) {
        return Fail(error);
    }
    bool goalOk = true;
    tolerance::Request request;
    request.goal = ReadGoal(args, goalOk, error);
    if (!goalOk) {
        return Fail(error);
    }
    auto output = Output::Open(args.Get("out"), error);
    if (!output) {
        return Fail(error);
    }
    auto design = LoadCheckedDesign(args, error);
    if (!design || !ApplyDriverOption(args, *design, error) || !ApplySeveralDrivers(args, *design, error)) {
        return Fail(error);
    }
    if (const int refused = RefuseBlockedDesign(*design); refused != kOk) {
        return refused;
    }
    request.design = design->fields;
    for (const std::string &text : options->spreads) {
        const auto spread = tolerance::ParseSpread(request.design, text, error);
        if (!spread) {
            return Fail("--spread: " + error);
        }
        request.spreads.push_back(*spread);
    }
    if (request.spreads.empty()) {
        request.spreads = tolerance::DefaultSpreads(request.design);
    }
    request.samples = options->samples;
    request.seed = options->seed;
    request.threads = choices->threads;
    tolerance::Result result;
    try {
        const auto choice = ChoiceFor(request.design, *choices, error);
        if (!choice) {
            return Fail(error);
        }
        TellRunChoice(kName, *choice);
        request.run = choice->Options();
        result = tolerance::Analyse(request);
    } catch (const CalculationError &e) {
        return ReportCalculationError(kName, e, request.design);
    } catch (const std::invalid_argument &e) {
        return Fail(e.what());
    }
    const std::string content = options->format == "json"
                                    ? tolerance::ResultJson(result)
                                    : tolerance::ResultCsv(result);
    if (!output->Write(content, error) || !output->Commit(error)) {
        return Fail(error);
    }
    Tell(kName, design->source, kOk);
    for (const std::string &line : tolerance::Summary(result)) {
        std::cerr << line << '\n';
    }
    return kOk;
}

}  // namespace flarecal::cli
