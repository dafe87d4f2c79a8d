// flarecal-cli limits: what the driver of a design can take, as a table.

#include <iostream>
#include <optional>

#include "app/cli/args.h"
#include "app/cli/commands.h"
#include "app/cli/driveroption.h"
#include "app/cli/output.h"
#include "app/cli/run.h"
#include "drivers/limits.h"
#include "drivers/recorddriver.h"
#include "model/checked.h"
#include "model/fieldtext.h"

namespace flarecal::cli {
namespace {

int Fail(const std::string &message)
{
    return Tell("limits", message);
}

// An absent option gives no value and leaves `error` alone; bad text sets `error`. The value may
// still come back when it is out of range: for "-3" the result is -3 with `error` set. Callers
// must therefore test `error`, not the result.
std::optional<double> Positive(const std::optional<std::string> &text, const std::string &name, std::string &error)
{
    if (!text) {
        return std::nullopt;
    }
    const auto value = ParseNumber(*text);
    if (!value || !(*value > 0)) {
        error = "--" + name + " takes a number greater than 0, not '" + *text + "'";
    }
    return value;
}

}  // namespace

int RunLimits(const std::vector<std::string> &words)
{
    std::string error;
    std::set<std::string> names = kRunOptionNames;
    names.insert({"xmax", "pe", "format", "out"});
    const auto args = ParseArgs(words, names, error);
    if (!args) {
        return UsageError("limits", error);
    }
    // Both options are read before `error` is tested. Braces evaluate left to right, so when both
    // are bad the message for --pe replaces the one for --xmax.
    LimitValues values{Positive(args->Get("xmax"), "xmax", error), Positive(args->Get("pe"), "pe", error)};
    if (!error.empty()) {
        return Fail(error);
    }
    const std::string format = args->Get("format").value_or("text");
    if (format != "text" && format != "csv") {
        return Fail("--format takes text or csv, not '" + format + "'");
    }
    SweepRun run;
    if (const int status = RunSweep(*args, "limits", run); status != kOk) {
        return status;
    }
    if (!values.xmax || !values.pe) {
        // What the library knows of this driver fills in what the options leave out.
        const DriverLimits known = KnownLimits(*args, run.design.fields);
        // An option wins over the library, value by value: with --xmax 5 alone, Xmax stays 5 and
        // only Pe is looked up.
        values.xmax = values.xmax ? values.xmax : DecimalValue(known.xmax);
        values.pe = values.pe ? values.pe : DecimalValue(known.pe);
    }
    // One of the two is enough to go on; the command gives up only when both are still unknown.
    if (!values.xmax && !values.pe) {
        return Fail("neither Xmax nor Pe of the driver is known: give --xmax MM and --pe W, or store them in the "
                    "driver library");
    }
    LimitTable table;
    try {
        table = DriverLimitTable(run.state, run.design.fields, run.grid, values);
    } catch (const CalculationError &error) {
        return ReportCalculationError("limits", error, run.design.fields);
    }
    std::string content;
    if (format == "csv") {
        content = LimitTableCsv(table);
    } else {
        for (const std::string &line : LimitSummary(table)) {
            content += line + "\n";
        }
        // The empty line separates the summary from the tab-separated table below it.
        content += "\n" + LimitTableTsv(table);
    }
    if (const auto out = args->Get("out")) {
        return WriteOutputFile(*out, content, error) ? kOk : Fail(error);
    }
    std::cout << content << std::flush;
    // The flush comes before the test, because a failed write shows in the stream's state only
    // once the buffer has gone out.
    return std::cout ? kOk : Fail("cannot write to standard output");
}

}  // namespace flarecal::cli
