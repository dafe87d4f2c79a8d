// The horn segment wizard's computations with arbitrary values: every family and target either
// gives a finite value rounded to two decimals or fails with a message; nothing else is thrown,
// no search runs away, and no message shows inf or NaN.
//
// Input: lines "family=<c|e|h|t>" (conical, exponential, hyperbolic-exponential, tractrix),
// "target=<n>", "ANG=<number>", "VEL=<number>" and "<i>=<number>" for the wizard's fields 0 to 4.
// Unset values are 0, with ANG 0.5, VEL 34400, an exponential segment and target 3.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzsupport.h"
#include "tools/wizardcalc.h"

namespace flarecal::fuzz {
namespace {

struct Case {
    Family family = Family::Exponential;
    WizardInput input;
};

Case ReadInput(std::string_view text)
{
    Case c;
    c.input.ANG = 0.5;
    c.input.VEL = 34400;
    int target = 3;
    ForEachLine(text, [&c, &target](std::string_view line) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return;
        }
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        const double number = ValueOr(value, 0);
        if (key == "family" && !value.empty()) {
            switch (value.front()) {
            case 'c': c.family = Family::Conical; break;
            case 'h': c.family = Family::Hyperbolic; break;
            case 't': c.family = Family::Tractrix; break;
            default: c.family = Family::Exponential; break;
            }
        } else if (key == "target") {
            target = number >= 0 && number < 5 ? static_cast<int>(number) : 0;
        } else if (key == "ANG") {
            c.input.ANG = number;
        } else if (key == "VEL") {
            c.input.VEL = number;
        } else if (key.size() == 1 && key[0] >= '0' && key[0] <= '4') {
            c.input.values[static_cast<std::size_t>(key[0] - '0')] = number;
        }
    });
    const bool hyperbolic = c.family == Family::Hyperbolic;
    c.input.target = target % (hyperbolic ? 5 : 4);
    const char *last = c.family == Family::Conical ? "FTA" : "F12";
    c.input.names = {"S1", "S2", "L12", last, hyperbolic ? "FLA" : ""};
    return c;
}

bool RoundedToHundredths(double value) { return value == RoundHalfAway(value, 2); }

}  // namespace
}  // namespace flarecal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace flarecal;
    using namespace flarecal::fuzz;
    const Case c = ReadInput(AsText(data, size));
    const WizardResult result = ComputeWizard(c.family, c.input);
    if (result.ok) {
        FUZZ_CHECK(std::isfinite(result.value) && RoundedToHundredths(result.value),
                   "computed " + FormatFixed(result.value, 6));
        if (result.resultOnly) {
            FUZZ_CHECK(std::isfinite(*result.resultOnly) && RoundedToHundredths(*result.resultOnly),
                       "result-only value " + FormatFixed(*result.resultOnly, 6));
        }
    } else {
        FUZZ_CHECK(!result.failure.empty() && result.failure.back() != '.', "failure text " + Shown(result.failure));
        FUZZ_CHECK(!HasNonFiniteWord(result.failure), "failure text " + Shown(result.failure));
        FUZZ_CHECK(!result.failureField || (*result.failureField >= 0 && *result.failureField <= 4),
                   "failure names field " + std::to_string(*result.failureField));
    }
    return 0;
}
