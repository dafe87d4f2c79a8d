#pragma once
// Numbers live as text: every parameter field shows, stores and hands to the model a text made
// with one of a handful of display patterns. This module is the only place that makes or reads
// such texts.

#include <optional>
#include <string>
#include <string_view>

namespace flarecal {

/// The display patterns of the parameter fields.
enum class Pattern {
    Fixed2,       ///< "0.00": 0.5 -> 0.50
    AnglePi,      ///< "0.0 x Pi": 0.5 -> 0.5 x Pi
    Fixed6,       ///< "0.000000": 0.001205 -> 0.001205
    ExpSigned,    ///< "0.00E+00": 3.31E-04, 2.00E+01
    ExpNegative,  ///< "0.00E-00": 3.31E-04, 2.00E01 (exponent sign only when negative)
};

/// The marker a derived field shows when its value cannot be formed (one leading blank).
inline constexpr std::string_view kInvalid = " INVALID";

/// Width of every parameter field text.
inline constexpr std::size_t kFieldWidth = 8;

/// Rounds half away from zero at `decimals` places, working on the shortest decimal text that
/// reads back as `value` (so 2.675 rounds to 2.68, as the user who typed 2.675 expects).
double RoundHalfAway(double value, int decimals);

/// Cuts `value` towards zero at `decimals` places (Int(100 x) / 100 for two decimals), working on
/// the shortest decimal text that reads back as `value`, so that 66.82 stays 66.82 although
/// 100 x 66.82 is 6681.999... in binary. A value that already has no more decimals comes back
/// unchanged, so `CutDecimals(x, 2) != x` tells that something was cut.
double CutDecimals(double value, int decimals);

/// Fixed-point text with `decimals` places ("0", "0.0", "0.0000" ...), rounded half away from
/// zero on the shortest decimal form, leading zero, no thousands separator, no minus sign on a
/// value that rounds to zero. Values too large for fixed point are still written in full.
std::string FormatFixed(double value, int decimals);

/// Mantissa with `decimals` places, "E", exponent with at least two digits; the exponent sign is
/// always written when `alwaysSign`, otherwise only when negative.
std::string FormatExponent(double value, int decimals, bool alwaysSign);

/// `value` in `pattern`, without padding.
std::string Format(double value, Pattern pattern);

/// `text` padded on the left with blanks to 8 characters; a longer text is not cut.
std::string RightAlign(std::string_view text, std::size_t width = kFieldWidth);

/// `value` in `pattern`, right-aligned to 8 characters: the text a field shows.
std::string FormatField(double value, Pattern pattern);

/// `text` without leading and trailing blanks (spaces and tabs).
std::string_view Trim(std::string_view text);

/// The number a field text denotes. After leading and trailing blanks are dropped, a number is
/// an optional sign, digits with at most one decimal separator (period or comma, whatever the
/// locale) and an optional exponent (E or e, optional sign, digits). Anything else (empty, two
/// separators, letters, " INVALID", a value beyond the range of a double) is not a number.
std::optional<double> ParseNumber(std::string_view text);

/// True when `text` denotes a number.
inline bool IsNumber(std::string_view text) { return ParseNumber(text).has_value(); }

/// The number `text` denotes, or `fallback` when it is not a number.
double ValueOr(std::string_view text, double fallback);

/// The number formed by the leading digits and period of `text` after leading blanks; 0 when the
/// text does not begin with one. A comma, a second period or any other character ends it.
double LeadingNumber(std::string_view text);

/// The solid-angle value of an ANG text: the number formed by its first three characters
/// ("0.5 x Pi" -> 0.5), or nothing when they do not form a number.
std::optional<double> AngleValue(std::string_view text);

}  // namespace flarecal
