#include "model/fieldtext.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace flarecal {
namespace {

// A non-negative decimal number as digits and the position of the decimal point: the value is
// 0.d1 d2 d3 ... x 10^point. Zero has no digits.
struct Decimal {
    std::string digits;
    int point = 0;
    bool negative = false;
};

// Strips trailing and leading zeros, so that zero has no digits.
void Normalise(Decimal &d)
{
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    std::size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0') {
        ++lead;
        --d.point;
    }
    d.digits.erase(0, lead);
    if (d.digits.empty()) {
        d.point = 0;
    }
}

// The shortest decimal text that reads back as `value`, split into digits and point position.
Decimal ShortestDecimal(double value)
{
    Decimal d;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    const auto e = text.find('e');
    const std::string_view mantissa = text.substr(0, e);
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    for (const char c : mantissa) {
        if (c != '.') {
            d.digits.push_back(c);
        }
    }
    d.point = exponent + 1;
    Normalise(d);
    return d;
}

// The exact decimal value of `value`: every double is a finite binary fraction, whose decimal
// form ends within 1074 places.
Decimal ExactDecimal(double value)
{
    Decimal d;
    char buffer[1500];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1074);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    d.point = static_cast<int>(text.find('.'));
    for (const char c : text) {
        if (c != '.') {
            d.digits.push_back(c);
        }
    }
    Normalise(d);
    return d;
}

// Keeps the digits before position `keep` (counted from the first digit) and rounds half away
// from zero on the digit at `keep`. The result may gain a leading digit (9.995 -> 10.00).
void RoundDigits(Decimal &d, int keep)
{
    if (keep < 0) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    if (static_cast<std::size_t>(keep) >= d.digits.size()) {
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    if (d.digits.empty()) {
        d.point = 0;
    }
}

// Digit number `i` of the decimal (0 = first digit), or '0' beyond the stored digits.
char DigitAt(const Decimal &d, int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= d.digits.size()) {
        return '0';
    }
    return d.digits[static_cast<std::size_t>(i)];
}

// The fixed-point text of a decimal with `decimals` places, leading zero, no minus sign on zero.
std::string FixedText(const Decimal &d, int decimals)
{
    std::string out;
    if (d.negative && !d.digits.empty()) {
        out.push_back('-');
    }
    if (d.point <= 0) {
        out.push_back('0');
    } else {
        for (int i = 0; i < d.point; ++i) {
            out.push_back(DigitAt(d, i));
        }
    }
    if (decimals > 0) {
        out.push_back('.');
        for (int i = 0; i < decimals; ++i) {
            out.push_back(DigitAt(d, d.point + i));
        }
    }
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// FormatFixed's text written into `out` (kShortText chars) without allocating, where the shortest
// decimal of `value` decides it (every finite value below 10^(15 - decimals)): the length, or 0
// where the exact digits are needed.
constexpr std::size_t kShortText = 64;
constexpr int kShortDecimals = 24;

std::size_t ShortFixedText(double value, int decimals, char *out)
{
    if (decimals < 0 || decimals > kShortDecimals) {
        return 0;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const char *c = buffer;
    const char *end = result.ptr;
    const bool negative = *c == '-';
    c += negative ? 1 : 0;
    char digits[20];
    int count = 0;
    for (; c < end && *c != 'e'; ++c) {
        if (*c != '.') {
            digits[count++] = *c;
        }
    }
    int exponent = 0;
    std::from_chars(c + 1 + (c[1] == '+' ? 1 : 0), end, exponent);
    int point = exponent + 1;
    while (count > 0 && digits[count - 1] == '0') {
        --count;
    }
    if (count == 0) {
        point = 0;
    }
    if (point + decimals > 15) {
        return 0;  // past the 15 digits of a double: the exact digits are rounded (FormatFixed)
    }
    // Round half away from zero at `keep` digits, as RoundDigits does.
    const int keep = point + decimals;
    if (keep < 0) {
        count = 0;
    } else if (keep < count) {
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9') {
                digits[i--] = '0';
            }
            if (i >= 0) {
                ++digits[i];
            } else {
                std::memmove(digits + 1, digits, static_cast<std::size_t>(count));
                digits[0] = '1';
                ++count;
                ++point;
            }
        }
        while (count > 0 && digits[count - 1] == '0') {
            --count;
        }
    }
    if (count == 0) {
        point = 0;
    }
    const auto digit = [&](int i) { return i < 0 || i >= count ? '0' : digits[i]; };
    char *o = out;
    if (negative && count > 0) {
        *o++ = '-';
    }
    if (point <= 0) {
        *o++ = '0';
    } else {
        for (int i = 0; i < point; ++i) {
            *o++ = digit(i);
        }
    }
    if (decimals > 0) {
        *o++ = '.';
        for (int i = 0; i < decimals; ++i) {
            *o++ = digit(point + i);
        }
    }
    return static_cast<std::size_t>(o - out);
}

}  // namespace

double RoundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value)) {
        return value;
    }
    char buffer[kShortText];
    if (const std::size_t length = ShortFixedText(value, decimals, buffer)) {
        double result = 0;
        std::from_chars(buffer, buffer + length, result);
        return result;
    }
    const std::string text = FormatFixed(value, decimals);
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

double CutDecimals(double value, int decimals)
{
    if (!std::isfinite(value)) {
        return value;
    }
    Decimal d = ShortestDecimal(value);
    const int keep = d.point + decimals;
    if (keep <= 0) {
        return 0;
    }
    if (static_cast<std::size_t>(keep) < d.digits.size()) {
        d.digits.resize(static_cast<std::size_t>(keep));
    }
    const std::string text = FixedText(d, decimals);
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result == 0 ? 0 : result;  // no negative zero
}

std::string FormatFixed(double value, int decimals)
{
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
    }
    char buffer[kShortText];
    if (const std::size_t length = ShortFixedText(value, decimals, buffer)) {
        return std::string(buffer, length);
    }
    Decimal d = ShortestDecimal(value);
    // The shortest form ends where the double's precision does. Where the text asks for more than
    // the 15 digits every double holds, the value's own digits are rounded, as printf's "%.6f"
    // has them: the shortest form's 16th and 17th digits are themselves rounded, and rounding
    // them again could go the wrong way (...4492654800 is not ...4492655).
    if (d.point + decimals > 15) {
        d = ExactDecimal(value);
    }
    RoundDigits(d, d.point + decimals);
    return FixedText(d, decimals);
}

std::string FormatExponent(double value, int decimals, bool alwaysSign)
{
    if (!std::isfinite(value)) {
        return FormatFixed(value, decimals);
    }
    Decimal d = ShortestDecimal(value);
    RoundDigits(d, decimals + 1);
    std::string out;
    if (d.negative && !d.digits.empty()) {
        out.push_back('-');
    }
    out.push_back(DigitAt(d, 0));
    if (decimals > 0) {
        out.push_back('.');
        for (int i = 1; i <= decimals; ++i) {
            out.push_back(DigitAt(d, i));
        }
    }
    const int exponent = d.digits.empty() ? 0 : d.point - 1;
    out.push_back('E');
    if (exponent < 0) {
        out.push_back('-');
    } else if (alwaysSign) {
        out.push_back('+');
    }
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) {
        out.push_back('0');
    }
    out += std::to_string(magnitude);
    return out;
}

std::string Format(double value, Pattern pattern)
{
    switch (pattern) {
    case Pattern::Fixed2:
        return FormatFixed(value, 2);
    case Pattern::AnglePi:
        return FormatFixed(value, 1) + " x Pi";
    case Pattern::Fixed6:
        return FormatFixed(value, 6);
    case Pattern::ExpSigned:
        return FormatExponent(value, 2, true);
    case Pattern::ExpNegative:
        return FormatExponent(value, 2, false);
    }
    return {};
}

std::string RightAlign(std::string_view text, std::size_t width)
{
    std::string out;
    if (text.size() < width) {
        out.assign(width - text.size(), ' ');
    }
    out += text;
    return out;
}

std::string FormatField(double value, Pattern pattern) { return RightAlign(Format(value, pattern)); }

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<double> ParseNumber(std::string_view text)
{
    text = Trim(text);
    std::string normal;
    normal.reserve(text.size());
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            normal.push_back('-');
        }
        ++i;
    }
    int digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            normal.push_back(c);
            ++digits;
        } else if ((c == '.' || c == ',') && !separator) {
            normal.push_back('.');
            separator = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        normal.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            normal.push_back(text[i]);
            ++i;
        }
        int exponentDigits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            normal.push_back(text[i]);
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    if (result.ec != std::errc() || result.ptr != normal.data() + normal.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    if (value == 0) {
        value = 0;  // no negative zero
    }
    return value;
}

double ValueOr(std::string_view text, double fallback)
{
    const auto value = ParseNumber(text);
    return value ? *value : fallback;
}

double LeadingNumber(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    std::string number;
    bool period = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            number.push_back(c);
        } else if (c == '.' && !period) {
            number.push_back(c);
            period = true;
        } else {
            break;
        }
    }
    const auto value = ParseNumber(number);
    return value ? *value : 0.0;
}

std::optional<double> AngleValue(std::string_view text) { return ParseNumber(text.substr(0, 3)); }

}  // namespace flarecal
