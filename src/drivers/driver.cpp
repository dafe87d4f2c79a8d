/*
 * Holds the parameter table and the decimal text handling behind a driver's values. ParseDigits
 * turns a text into digits and a power of ten, and Render writes these back in one normal form, so
 * NormalDecimal can change notation or scale without rounding. DecimalValue converts to a double
 * where a number is needed. DriverFromEntries trims and normalises typed entries, then hands the
 * result to DriverFault, which accepts only values already in the normal form.
 */
#include "drivers/driver.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace flarecal {
namespace {

// The rows must stand in the order of the Param enum, because InfoOf uses the enum value as an
// index. A new parameter needs its enum entry, a higher kParamCount and a row at the same
// position.
constexpr std::array<ParamInfo, kParamCount> kParams{{
    {Param::fs, "fs", "Hz", "free-air resonance frequency"},
    {Param::Qts, "Qts", "", "total Q at fs"},
    {Param::Qes, "Qes", "", "electrical Q at fs"},
    {Param::Qms, "Qms", "", "mechanical Q at fs"},
    {Param::Vas, "Vas", "L", "volume of air of the suspension's compliance"},
    {Param::Sd, "Sd", "cm2", "effective diaphragm area"},
    {Param::Re, "Re", "ohm", "voice coil dc resistance"},
    {Param::Le, "Le", "mH", "voice coil inductance"},
    {Param::Bl, "Bl", "T.m", "force factor"},
    {Param::Mms, "Mms", "g", "moving mass with the air load of both sides"},
    {Param::Mmd, "Mmd", "g", "moving mass without air load"},
    {Param::Cms, "Cms", "mm/N", "suspension compliance"},
    {Param::Rms, "Rms", "N.s/m", "suspension mechanical resistance"},
    {Param::Xmax, "Xmax", "mm", "linear excursion, peak, one way"},
    {Param::Xmech, "Xmech", "mm", "mechanical excursion limit, peak, one way"},
    {Param::Pe, "Pe", "W", "thermal power handling"},
}};

}  // namespace

// The bytes are cast to unsigned char because tolower is undefined for negative values, which the
// bytes of UTF-8 letters can have as plain char.
bool EqualCaseless(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as digits and a power of ten: value = sign digits x 10^exponent.
struct Digits {
    bool negative = false;
    std::string digits;  // without leading zeros, "0" for zero; trailing zeros kept
    // For "7,22" the digits are "722" and this is -2.
    long exponent = 0;
};

// Reads sign, digits with at most one point, and an optional exponent; anything left over makes
// the whole text invalid. "1.5e-3" gives the digits "15" and the exponent -3 - 1 = -4. Blanks
// around the number are accepted here, so callers that forbid them must check for themselves.
std::optional<Digits> ParseDigits(std::string_view text, bool commaAllowed)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    Digits d;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        d.negative = text[i] == '-';
        ++i;
    }
    bool point = false;
    bool any = false;
    long decimals = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            d.digits.push_back(c);
            any = true;
            if (point) {
                ++decimals;
            }
        } else if ((c == '.' || (commaAllowed && c == ',')) && !point) {
            point = true;
        } else {
            // A second point or comma also ends the digits. As it is not an "e", the text is then
            // refused, so "1,234.5" is not taken for a number.
            break;
        }
    }
    // At least one digit is required before any exponent, which refuses "." and "e5".
    if (!any) {
        return std::nullopt;
    }
    long exponent = 0;
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E') {
            return std::nullopt;
        }
        ++i;
        bool minus = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            minus = text[i] == '-';
            ++i;
        }
        const char *begin = text.data() + i;
        const char *end = text.data() + text.size();
        // from_chars would accept a minus sign of its own, so "1e--3" has to be stopped here.
        if (begin == end || !IsDigit(*begin)) {
            return std::nullopt;
        }
        const auto [rest, error] = std::from_chars(begin, end, exponent);
        // The limit applies before the sign does, so it bounds negative exponents as well.
        if (error != std::errc() || rest != end || exponent > 400) {
            return std::nullopt;
        }
        if (minus) {
            exponent = -exponent;
        }
    }
    // Leading zeros carry no precision: "0.09" was collected as "009" and becomes "9" with
    // exponent -2. Trailing zeros stay, as they show how precise the value is.
    const std::size_t first = d.digits.find_first_not_of('0');
    d.digits = first == std::string::npos ? "0" : d.digits.substr(first);
    d.exponent = exponent - decimals;
    return d;
}

// Chooses among whole number, decimal and exponent notation by where the point falls.
// `beforePoint` is the count of digits left of the point, zero or negative when the value starts
// behind it.
std::string Render(const Digits &d)
{
    std::string out = d.negative && d.digits != "0" ? "-" : "";
    const long n = static_cast<long>(d.digits.size());
    const long beforePoint = n + d.exponent;
    if (d.digits == "0" && d.exponent >= 0) {
        return "0";  // no digits to keep: "0.0E06" is plain 0
    }
    // "1.5e3" is "15" with exponent 2 and becomes "1500". Beyond 15 places the exponent form below
    // is used.
    if (d.exponent >= 0 && beforePoint <= 15) {
        return out + d.digits + std::string(static_cast<std::size_t>(d.exponent), '0');
    }
    // "378" with exponent -1 has two digits before the point: "37.8".
    if (d.exponent < 0 && beforePoint > 0) {
        return out + d.digits.substr(0, static_cast<std::size_t>(beforePoint)) + "." +
               d.digits.substr(static_cast<std::size_t>(beforePoint));
    }
    // "15" with exponent -4 gives beforePoint -2, hence two zeros after the point: "0.0015". A
    // zero with decimals also comes here and keeps them, as in "0.00".
    if (d.exponent < 0 && beforePoint > -6) {
        return out + "0." + std::string(static_cast<std::size_t>(-beforePoint), '0') + d.digits;
    }
    out += d.digits.substr(0, 1);
    if (n > 1) {
        out += "." + d.digits.substr(1);
    }
    // The point moves behind the first digit, so the exponent grows by n - 1: "12" with exponent
    // 20 becomes "1.2E21".
    return out + "E" + std::to_string(n - 1 + d.exponent);
}

bool HasControlCharacter(std::string_view text)
{
    for (const char c : text) {
        // Tabs and line breaks count as control characters. The cast keeps UTF-8 bytes from 0x80
        // up from comparing as negative and being refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return true;
        }
    }
    return false;
}

}  // namespace

const std::array<ParamInfo, kParamCount> &Params() { return kParams; }

const ParamInfo &InfoOf(Param param) { return kParams[IndexOf(param)]; }

std::optional<Param> ParamNamed(std::string_view name)
{
    for (const ParamInfo &info : kParams) {
        if (EqualCaseless(info.name, name)) {
            return info.param;
        }
    }
    return std::nullopt;
}

// An absent value and a text that DecimalValue refuses both give nothing.
std::optional<double> Driver::Number(Param param) const
{
    const std::string &text = Value(param);
    return text.empty() ? std::nullopt : DecimalValue(text);
}

std::optional<double> DecimalValue(std::string_view text)
{
    // ParseDigits serves as the syntax check, since from_chars alone would also accept "inf" and
    // "nan". It skips outer blanks, so these are tested separately.
    const auto digits = ParseDigits(text, false);
    if (!digits || text.empty() || text.front() == ' ' || text.back() == ' ') {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> NormalDecimal(std::string_view text, int scale)
{
    auto digits = ParseDigits(text, true);
    if (!digits) {
        return std::nullopt;
    }
    // Scaling only shifts the exponent, so no digit changes: "0.00009" with scale 3 goes from
    // exponent -5 to -2 and becomes "0.09".
    digits->exponent += scale;
    std::string normal = Render(*digits);
    if (!DecimalValue(normal)) {
        return std::nullopt;  // beyond the range of a double
    }
    return normal;
}

std::string DecimalText(double value, int significant)
{
    char buffer[64];
    // 0.5 with four significant digits prints as "0.5000", and NormalDecimal keeps the zeros. An
    // infinite value has no normal form and is returned as printed.
    std::snprintf(buffer, sizeof buffer, "%#.*g", significant, value);  // # keeps trailing zeros
    return NormalDecimal(buffer).value_or(buffer);
}

std::string ShortNumber(double value)
{
    char buffer[32];
    // For display only: %g drops trailing zeros and turns to an exponent from 10000 up, so 20000
    // reads "2e+04".
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
}

double RelativeRounding(std::string_view text)
{
    const auto digits = ParseDigits(text, true);
    const auto value = digits ? NormalDecimal(text) : std::nullopt;
    const double v = value ? DecimalValue(*value).value_or(0) : 0;
    if (v == 0) {
        return 0;
    }
    // The exponent gives the unit of the last digit. "0.09" has exponent -2, so the result is
    // 0.005 / 0.09, about 0.056; "0.090" has -3 and gives a tenth of that.
    return 0.5 * std::pow(10.0, static_cast<double>(digits->exponent)) / std::fabs(v);
}

std::optional<std::string> DriverFault(const Driver &driver)
{
    if (driver.maker.empty() || driver.model.empty()) {
        return std::string("A driver needs a maker and a model");
    }
    if (HasControlCharacter(driver.maker) || HasControlCharacter(driver.model)) {
        return "The maker or model of " + driver.Name() + " holds a control character";
    }
    // Only the maker is checked: the first slash in Name() then ends the maker, even when the
    // model holds one too.
    if (driver.maker.find('/') != std::string::npos) {
        return "The maker " + driver.maker + " holds a slash, which separates maker and model";
    }
    for (const ParamInfo &info : Params()) {
        const std::string &text = driver.Value(info.param);
        if (text.empty()) {
            continue;
        }
        const auto value = DecimalValue(text);
        // The text must equal its own normal form, so ".5" is refused although it is a number,
        // while "0.50" passes.
        if (!value || NormalDecimal(text) != text) {
            return std::string(info.name) + " of " + driver.Name() + " is not a number: '" + text + "'";
        }
        if (!(*value > 0)) {
            return std::string(info.name) + " of " + driver.Name() + " must be greater than 0, not " + text;
        }
    }
    return std::nullopt;
}

std::string Latin1Text(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // The length of the sequence from its lead byte; only U+0080 to U+00FF fit one byte.
        const std::size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
        // A sequence cut off by the end of the text is not whole; only its lead byte is consumed
        // then.
        const bool whole = i + length <= utf8.size();
        if (length == 2 && whole && (c == 0xc2 || c == 0xc3) && (static_cast<unsigned char>(utf8[i + 1]) & 0xc0) == 0x80) {
            // The lead byte gives the top two bits and the next byte the low six: 0xc3 0xa9
            // becomes 0xc0 | 0x29 = 0xe9.
            out.push_back(static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3f)));
        } else {
            out.push_back('?');
        }
        i += whole ? length - 1 : 0;
    }
    return out;
}

// Empty entries leave their parameter unset. `error` is written only on failure and names the
// first bad entry in table order.
std::optional<Driver> DriverFromEntries(std::string_view maker, std::string_view model, std::string_view notes,
                                        const std::array<std::string, kParamCount> &entries, std::string &error)
{
    const auto trim = [](std::string_view text) {
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
            text.remove_prefix(1);
        }
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
            text.remove_suffix(1);
        }
        return std::string(text);
    };
    Driver driver;
    driver.maker = trim(maker);
    driver.model = trim(model);
    driver.notes = trim(notes);
    for (const ParamInfo &info : Params()) {
        const std::string entry = trim(entries[IndexOf(info.param)]);
        if (entry.empty()) {
            continue;
        }
        const auto value = NormalDecimal(entry);
        if (!value) {
            error = std::string(info.name) + " '" + entry + "' is not a number.";
            return std::nullopt;
        }
        driver.SetValue(info.param, *value);
    }
    // The entries are numbers by now, so this catches values not above 0 and faults in maker or
    // model. DriverFault's texts have no full stop, so it is added here.
    if (const auto fault = DriverFault(driver)) {
        error = *fault + ".";
        return std::nullopt;
    }
    return driver;
}

}  // namespace flarecal
