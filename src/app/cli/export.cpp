#include <iostream>

#include "app/cli/args.h"
#include "app/cli/commands.h"
#include "app/cli/design.h"
#include "app/cli/output.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "results/horndata.h"

namespace flarecal::cli {
namespace {

int Fail(int status, const std::string &message)
{
    std::cerr << "flarecal-cli export: " << message << "\n";
    return status;
}

}  // namespace

int RunExport(const std::vector<std::string> &words)
{
    // "--horn" is the one option without a value; take it out before the "--name value" pairs.
    bool horn = false;
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "--horn" && !horn) {
            horn = true;
            continue;
        }
        pairs.push_back(words[i]);
        if (i + 1 < words.size()) {
            pairs.push_back(words[++i]);
        }
    }
    std::string error;
    const auto args = ParseArgs(pairs, {"data-file", "record", "out"}, error);
    if (!args) {
        return Fail(kUsage, error);
    }
    if (!horn) {
        return Fail(kUsage, "--horn is required (the chart data is written by 'calc --out FILE')");
    }
    const auto out = args->Get("out");
    if (!out) {
        return Fail(kUsage, "--out FILE is required");
    }
    const auto design = LoadCheckedDesign(*args, error);
    if (!design) {
        return Fail(kUsage, error);
    }
    // Export is offered only after a calculation, so a design the rules block has no export.
    if (const int refused = RefuseBlockedDesign(*design); refused != kOk) {
        return refused;
    }
    const FieldSet *fields = &design->fields;
    // As in the program, a direct radiator (no segment 1 mouth) has no horn data.
    if (ValueOr(fields->Text(field::S2), 0) == 0) {
        return Fail(kDesignBlocked, "the design is a direct radiator: it has no horn to export");
    }
    std::string content;
    try {
        content = HornData(*fields, ValueOr(fields->Text(field::VEL), 0));
    } catch (const CalculationError &) {
        return Fail(kCalculationFailed, "Invalid result.  Change input data.");
    }
    if (content.empty()) {
        return Fail(kDesignBlocked, "no horn segment has both a length and a flare type");
    }
    if (!WriteOutputFile(*out, content, error)) {
        return Fail(kUsage, error);
    }
    return kOk;
}

}  // namespace flarecal::cli
