#include <iostream>

#include "app/cli/args.h"
#include "app/cli/commands.h"
#include "app/cli/design.h"
#include "app/cli/output.h"
#include "io/utf8text.h"

namespace flarecal::cli {

// The input window as loading the record leaves it: every field with its label caption, the
// message area and whether Calculate is enabled. Tab-separated, one item a line.
int RunShow(const std::vector<std::string> &words)
{
    std::string error;
    const auto args = ParseArgs(words, {"data-file", "record"}, error);
    if (!args) {
        return UsageError("show", error);
    }
    const auto design = LoadCheckedDesign(*args, error);
    if (!design) {
        return Tell("show", error);
    }
    // In UTF-8, and every text on its own line whatever bytes a crafted record holds.
    const FieldSet &fields = design->fields;
    std::string text;
    for (int i = 0; i < kFieldCount; ++i) {
        text += std::to_string(i) + '\t' + Utf8Line(fields.Caption(i)) + '\t' + Utf8Line(fields.Text(i)) + '\n';
    }
    const RuleState &rules = design->rules;
    text += "heading\t" + Utf8Line(rules.heading) + "\nexpression\t" + Utf8Line(rules.expression) + "\nnote\t" +
            Utf8Line(rules.note) + "\ncalculate\t" + (rules.calculateEnabled ? "enabled" : "disabled") + '\n';
    if (const int status = PrintOut("show", text); status != kOk) {
        return status;
    }
    if (design->outcome == RuleOutcome::Fault) {
        std::cerr << kRuleFaultText << '\n';
        return kCalculationFailed;
    }
    return kOk;
}

}  // namespace flarecal::cli
