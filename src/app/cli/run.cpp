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

int RunSweep(const Args &args, const std::string &command, SweepRun &run)
{
    const auto fail = [&command](const std::string &message) {
        std::cerr << "flarecal-cli " << command << ": " << message << '\n';
        return kUsage;
    };
    RunOptions options;
    const auto wavefront = args.Get("wavefront");
    if (wavefront && *wavefront != "plane" && *wavefront != "isophase") {
        return fail("--wavefront takes plane or isophase, not '" + *wavefront + "'");
    }
    const std::string masking = args.Get("masking").value_or("off");
    if (masking != "on" && masking != "off") {
        return fail("--masking takes on or off, not '" + masking + "'");
    }
    options.masking = masking == "on";
    int threads = 0;  // every core
    if (const auto text = args.Get("threads")) {
        const auto value = ParseWhole(*text, 0, kMaxThreads);
        if (!value) {
            return fail("--threads takes a number of threads from 1 to " + std::to_string(kMaxThreads) +
                        " (0: every core), not '" + *text + "'");
        }
        threads = static_cast<int>(*value);
    }

    std::string error;
    auto design = LoadCheckedDesign(args, error);
    if (!design || !ApplyDriverOption(args, *design, error)) {
        return fail(error);
    }
    if (const int refused = RefuseBlockedDesign(*design); refused != kOk) {
        return refused;
    }
    run.design = std::move(*design);
    const FieldSet &fields = run.design.fields;
    try {
        const bool hyperbolic = fields.Caption(field::L12) == "HYP:";
        if (hyperbolic && !InfiniteCase(fields)) {
            if (!wavefront) {
                return fail("a finite hyperbolic-exponential horn needs --wavefront plane or --wavefront isophase");
            }
            options.wavefront = *wavefront == "plane" ? "Plane" : "Isophase";
        }
        run.state = PrepareRun(fields, options, run.design.rules.hypCutoff);
        run.tables = ResultTables(run.grid.count);
        Sweep(run.state, fields, run.grid, run.tables, run.extremes, {}, threads);
    } catch (const CalculationError &) {
        std::cerr << "Invalid result.  Change input data.\n";
        return kCalculationFailed;
    }
    return kOk;
}

}  // namespace flarecal::cli
