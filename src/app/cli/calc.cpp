// flarecal-cli calc: sweep a design from 10 Hz to 20 kHz, or evaluate it at one frequency, and
// write the chart data file.

#include <iostream>
#include <optional>
#include <sstream>

#include "app/cli/args.h"
#include "app/cli/commands.h"
#include "app/cli/design.h"
#include "app/cli/output.h"
#include "app/cli/run.h"
#include "model/calculation.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "results/chartdata.h"

namespace flarecal::cli {
namespace {

constexpr const char *kInvalidResult = "Invalid result.  Change input data.";

int Fail(const std::string &message)
{
    std::cerr << "flarecal-cli calc: " << message << '\n';
    return kUsage;
}

// The frequency of --at, checked and rounded as the single-frequency sample does it.
std::optional<double> SampleFrequency(const std::string &text, std::string &error)
{
    const auto value = ParseNumber(text);
    if (!value || *value < 1 || *value > 20000) {
        error = "--at takes a frequency from 1 to 20000 Hz, not '" + text + "'";
        return std::nullopt;
    }
    return RoundHalfAway(*value, 0);
}

}  // namespace

int RunCalc(const std::vector<std::string> &words)
{
    std::string error;
    std::set<std::string> names = kRunOptionNames;
    names.insert({"at", "out"});
    const auto args = ParseArgs(words, names, error);
    if (!args) {
        return Fail(error);
    }
    std::optional<double> at;
    if (const auto text = args->Get("at")) {
        at = SampleFrequency(*text, error);
        if (!at) {
            return Fail(error);
        }
    }
    // The sample is offered only after a complete run, so --at sweeps first as well.
    SweepRun run;
    if (const int status = RunSweep(*args, "calc", run); status != kOk) {
        return status;
    }
    std::ostringstream data;
    try {
        if (at) {
            WriteChartDataPoint(data, EvaluateAt(run.state, run.design.fields, *at));
        } else {
            WriteChartData(data, run.tables);
        }
    } catch (const CalculationError &) {
        std::cerr << kInvalidResult << '\n';
        return kCalculationFailed;
    }
    if (const auto out = args->Get("out")) {
        if (!WriteOutputFile(*out, data.str(), error)) {
            return Fail(error);
        }
        return kOk;
    }
    std::cout << data.str() << std::flush;
    return std::cout ? kOk : Fail("cannot write to standard output");
}

}  // namespace flarecal::cli
