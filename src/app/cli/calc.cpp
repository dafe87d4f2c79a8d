// flarecal-cli calc: sweep a design from 10 Hz to 20 kHz, or evaluate it at one frequency, and
// write the chart data file.

#include <iostream>
#include <optional>
#include <sstream>

#include "app/cli/args.h"
#include "app/cli/commands.h"
#include "app/cli/design.h"
#include "app/cli/output.h"
#include "model/calculation.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/hypcutoff.h"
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
    const auto args = ParseArgs(words, {"data-file", "record", "wavefront", "masking", "at", "out"}, error);
    if (!args) {
        return Fail(error);
    }
    RunOptions options;
    const auto wavefront = args->Get("wavefront");
    if (wavefront && *wavefront != "plane" && *wavefront != "isophase") {
        return Fail("--wavefront takes plane or isophase, not '" + *wavefront + "'");
    }
    const std::string masking = args->Get("masking").value_or("off");
    if (masking != "on" && masking != "off") {
        return Fail("--masking takes on or off, not '" + masking + "'");
    }
    options.masking = masking == "on";
    std::optional<double> at;
    if (const auto text = args->Get("at")) {
        at = SampleFrequency(*text, error);
        if (!at) {
            return Fail(error);
        }
    }
    const auto design = LoadCheckedDesign(*args, error);
    if (!design) {
        return Fail(error);
    }
    if (const int refused = RefuseBlockedDesign(*design); refused != kOk) {
        return refused;
    }
    const FieldSet *fields = &design->fields;

    std::ostringstream data;
    try {
        const bool hyperbolic = fields->Caption(field::L12) == "HYP:";
        if (hyperbolic && !InfiniteCase(*fields)) {
            if (!wavefront) {
                return Fail("a finite hyperbolic-exponential horn needs --wavefront plane or --wavefront isophase");
            }
            options.wavefront = *wavefront == "plane" ? "Plane" : "Isophase";
        }
        const double hypCutoff =
            hyperbolic ? HypCutoff(FieldValue(*fields, field::S1), FieldValue(*fields, field::S2),
                                   FieldValue(*fields, field::L12), FieldValue(*fields, field::FLA),
                                   FieldValue(*fields, field::VEL))
                       : 0;
        CalculationState state = PrepareRun(*fields, options, hypCutoff);
        const FrequencyGrid grid;
        ResultTables tables(grid.count);
        ChartExtremes extremes;
        // The sample is offered only after a complete run, so --at sweeps first as well.
        Sweep(state, *fields, grid, tables, extremes);
        if (at) {
            WriteChartDataPoint(data, EvaluateAt(state, *fields, *at));
        } else {
            WriteChartData(data, tables);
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
