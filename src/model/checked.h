#pragma once
// IEEE arithmetic yields inf or NaN where the model's formulas are undefined. The model must
// stop instead, so every operation that can be undefined goes through these helpers, which
// throw CalculationError at the point where the fault arises.

#include <cmath>
#include <stdexcept>
#include <string>

#include "model/tangent.h"

namespace flarecal {

/// An undefined operation in a calculation: division by zero, square root of a negative
/// number, logarithm of zero or of a negative number, overflow, or a count beyond its range.
/// what() is the operation that failed ("division by zero"); a sweep adds the frequency of
/// the point where it failed, so that Details() can say both.
class CalculationError : public std::runtime_error {
public:
    explicit CalculationError(const std::string &what) : std::runtime_error(what) {}
    CalculationError(const std::string &what, double frequency)
        : std::runtime_error(what), m_frequency(frequency), m_hasFrequency(true)
    {
    }

    bool HasFrequency() const { return m_hasFrequency; }
    double Frequency() const { return m_frequency; }

    /// The reason for a person: "logarithm of a non-positive number at 10.000000 Hz".
    std::string Details() const;

private:
    double m_frequency = 0;
    bool m_hasFrequency = false;
};

namespace checked {

/// `value` itself, or CalculationError when it is inf or NaN (an overflow upstream).
inline double Finite(double value, const char *what = "overflow")
{
    if (!std::isfinite(value)) {
        throw CalculationError(what);
    }
    return value;
}

/// Quotient; a zero denominator is a fault, and so is an operand that already overflowed (a
/// finite number divided by inf would otherwise come out as a plausible 0).
inline double Div(double numerator, double denominator)
{
    Finite(numerator);
    Finite(denominator);
    if (denominator == 0) {
        throw CalculationError("division by zero");
    }
    return Finite(numerator / denominator);
}

/// Square root; the root of zero is defined (and needed), of a negative number is not.
inline double Sqrt(double value)
{
    if (!(value >= 0)) {
        throw CalculationError("square root of a negative number");
    }
    return Finite(std::sqrt(value));
}

/// Natural logarithm of a positive number.
inline double Ln(double value)
{
    if (!(value > 0)) {
        throw CalculationError("logarithm of a non-positive number");
    }
    return Finite(std::log(value));
}

inline double Exp(double value) { return Finite(std::exp(value)); }

inline double Asin(double value)
{
    if (!(value >= -1 && value <= 1)) {
        throw CalculationError("arcsine out of range");
    }
    return std::asin(value);
}

/// The model's tangent (model/tangent.h), the same double in the scalar and the vector code.
inline double Tan(double value) { return Finite(Tangent(Finite(value))); }

}  // namespace checked
}  // namespace flarecal
