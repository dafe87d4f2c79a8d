// flarecal-cli calc: sweep a design from 10 Hz to 20 kHz, or evaluate it at one frequency, and
// write the chart data file, a CSV file, an FRD file or a ZMA file.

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
#include "results/exchangefiles.h"

namespace flarecal::cli {
namespace {

int Fail(const std::string &message)
{
    return Tell("calc", message);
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

// The file of --format for the run.
void WriteResults(std::ostream &out, const std::string &format, const SweepRun &run)
{
    const ExchangeRun exchange{run.tables, run.state.options, run.design.fields, run.design.source};
    if (format == "csv") {
        WriteCsv(out, exchange);
    } else if (format == "frd") {
        WriteFrd(out, exchange);
    } else if (format == "zma") {
        WriteZma(out, exchange);
    } else {
        WriteChartData(out, run.tables);
    }
}

}  // namespace

int RunCalc(const std::vector<std::string> &words)
{
    std::string error;
    std::set<std::string> names = kRunOptionNames;
    names.insert({"at", "out", "format"});
    const auto args = ParseArgs(words, names, error);
    if (!args) {
        return UsageError("calc", error);
    }
    const std::string format = args->Get("format").value_or("txt");
    if (format != "txt" && format != "csv" && format != "frd" && format != "zma") {
        return Fail("--format takes txt, csv, frd or zma, not '" + format + "'");
    }
    std::optional<double> at;
    if (const auto text = args->Get("at")) {
        if (format != "txt") {
            return Fail("--at writes the values at one frequency in the txt layout only");
        }
        at = SampleFrequency(*text, error);
        if (!at) {
            return Fail(error);
        }
    }
    // The output is opened before the calculation, so that a bad --out is told at once.
    auto output = Output::Open(args->Get("out"), error);
    if (!output) {
        return Fail(error);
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
            WriteResults(data, format, run);
        }
    } catch (const CalculationError &e) {
        return ReportCalculationError("calc", e, run.design.fields);
    }
    if (!output->Write(data.str(), error) || !output->Commit(error)) {
        return Fail(error);
    }
    return kOk;
}

}  // namespace flarecal::cli
