#include "model/calculationfault.h"

#include <array>
#include <string_view>
#include <vector>

#include "model/fieldtext.h"

namespace flarecal {
namespace {

// The fields the calculation divides by without a rule of the horn segments refusing 0 first:
// the velocity of sound and the density of air, the diaphragm area and the compliance.
constexpr std::array kDivisors{field::VEL, field::DEN, field::SD, field::CMS};

std::string FieldName(int index)
{
    std::string name(DefaultCaption(index));
    if (!name.empty() && name.back() == ':') {
        name.pop_back();
    }
    return name;
}

}  // namespace

std::string FaultDetails(const CalculationError &error, const FieldSet &fields)
{
    std::string details = error.Details();
    if (std::string_view(error.what()) != "division by zero") {
        return details;
    }
    std::vector<std::string> zero;
    for (const int index : kDivisors) {
        const auto value = ParseNumber(fields.Text(index));
        if (value && *value == 0) {
            zero.push_back(FieldName(index));
        }
    }
    if (zero.empty()) {
        return details;
    }
    details += ": ";
    for (std::size_t i = 0; i < zero.size(); ++i) {
        details += (i == 0 ? "" : i + 1 == zero.size() ? " and " : ", ") + zero[i];
    }
    return details + (zero.size() == 1 ? " is 0" : " are 0");
}

}  // namespace flarecal
