#include <iostream>

#include "app/cli/args.h"
#include "app/cli/commands.h"
#include "app/cli/design.h"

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
        std::cerr << "flarecal-cli show: " << error << '\n';
        return kUsage;
    }
    const FieldSet &fields = design->fields;
    for (int i = 0; i < kFieldCount; ++i) {
        std::cout << i << '\t' << fields.Caption(i) << '\t' << fields.Text(i) << '\n';
    }
    const RuleState &rules = design->rules;
    std::cout << "heading\t" << rules.heading << '\n'
              << "expression\t" << rules.expression << '\n'
              << "note\t" << rules.note << '\n'
              << "calculate\t" << (rules.calculateEnabled ? "enabled" : "disabled") << '\n';
    if (design->outcome == RuleOutcome::Fault) {
        std::cerr << kRuleFaultText << '\n';
        return kCalculationFailed;
    }
    return kOk;
}

}  // namespace flarecal::cli
