// Arbitrary text as a field text: ParseNumber must read exactly the texts its grammar describes
// (optional sign, digits with at most one period or comma, optional exponent, blanks around),
// with the value strtod gives; every number it reads must format in every display pattern
// without inf or NaN, read back as the value rounded to the pattern's places, and format again
// to the same text.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzzsupport.h"

namespace flarecal::fuzz {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number grammar, independently: the text strtod should read, or nothing.
std::optional<std::string> Grammar(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    std::string normal;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        normal.push_back(text[i++]);
    }
    bool anyDigit = false;
    bool separator = false;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            anyDigit = true;
            normal.push_back(text[i]);
        } else if ((text[i] == '.' || text[i] == ',') && !separator) {
            separator = true;
            normal.push_back('.');
        } else {
            break;
        }
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            normal.push_back(text[i++]);
        }
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) {
            normal.push_back(text[i++]);
        }
        if (i == start) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return normal;
}

void CheckParse(std::string_view text)
{
    const std::optional<double> parsed = ParseNumber(text);
    const std::optional<std::string> normal = Grammar(text);
    if (!normal) {
        FUZZ_CHECK(!parsed, "read " + Shown(text) + " as a number");
        return;
    }
    errno = 0;
    const double expected = std::strtod(normal->c_str(), nullptr);
    const bool overflow = errno == ERANGE && std::isinf(expected);
    const bool underflow = errno == ERANGE && !overflow;
    if (overflow) {
        FUZZ_CHECK(!parsed, "read " + Shown(text) + ", beyond the range of a double, as a number");
        return;
    }
    if (underflow && !parsed) {
        return;  // a value too small for a normal double may count as no number
    }
    FUZZ_CHECK(parsed.has_value(), "did not read the number " + Shown(text));
    FUZZ_CHECK(*parsed == expected || (*parsed == 0 && expected == 0), "read " + Shown(text) + " as another value");
    FUZZ_CHECK(!std::signbit(*parsed) || *parsed != 0, "read " + Shown(text) + " as negative zero");
}

void CheckFormats(double value)
{
    FUZZ_CHECK(std::isfinite(value), "a number that is not finite");
    for (int decimals = 0; decimals <= 6; ++decimals) {
        const std::string text = FormatFixed(value, decimals);
        FUZZ_CHECK(!HasNonFiniteWord(text), "formatted as " + Shown(text));
        const std::optional<double> back = ParseNumber(text);
        FUZZ_CHECK(back.has_value(), "formatted " + Shown(text) + " does not read back");
        FUZZ_CHECK(*back == RoundHalfAway(value, decimals), Shown(text) + " does not read back as the rounded value");
        FUZZ_CHECK(FormatFixed(*back, decimals) == text, Shown(text) + " formats otherwise when read back");
        FUZZ_CHECK(text.front() != '-' || *back != 0, "minus sign on zero: " + Shown(text));
        const std::size_t point = text.find('.');
        FUZZ_CHECK(decimals == 0 ? point == std::string::npos : text.size() - point - 1 == static_cast<std::size_t>(decimals),
                   Shown(text) + " has not " + std::to_string(decimals) + " decimals");
    }
    // The exponent patterns are read back where a field holds them: CMS, up to 9.99E+99.
    if (std::abs(value) <= 9.99e99) {
        for (const Pattern pattern : {Pattern::ExpSigned, Pattern::ExpNegative}) {
            const std::string text = Format(value, pattern);
            const std::optional<double> back = ParseNumber(text);
            FUZZ_CHECK(back.has_value() && !HasNonFiniteWord(text), "formatted as " + Shown(text));
            FUZZ_CHECK(Format(*back, pattern) == text, Shown(text) + " formats otherwise when read back");
        }
    }
    const std::string field = FormatField(value, Pattern::Fixed2);
    FUZZ_CHECK(field.size() >= kFieldWidth && Trim(field) == Format(value, Pattern::Fixed2), "field text " + Shown(field));
    const std::string angle = Format(value, Pattern::AnglePi);
    FUZZ_CHECK(angle.ends_with(" x Pi") && angle.substr(0, angle.size() - 5) == FormatFixed(value, 1),
               "angle text " + Shown(angle));
}

}  // namespace
}  // namespace flarecal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace flarecal;
    using namespace flarecal::fuzz;
    const std::string_view text = AsText(data, size);
    CheckParse(text);
    if (const std::optional<double> value = ParseNumber(text)) {
        CheckFormats(*value);
    }
    // The readers that take a text apart without the full grammar must not stumble either.
    const double leading = LeadingNumber(text);
    FUZZ_CHECK(std::isfinite(leading) && leading >= 0, "leading number of " + Shown(text));
    if (const std::optional<double> angle = AngleValue(text)) {
        FUZZ_CHECK(std::isfinite(*angle), "angle of " + Shown(text));
    }
    FUZZ_CHECK(ValueOr(text, -1.5) == ParseNumber(text).value_or(-1.5), "ValueOr differs from ParseNumber");
    return 0;
}
