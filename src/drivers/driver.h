#pragma once
// A loudspeaker driver of the driver library: who makes it, what it is called, and whichever of
// its small-signal and large-signal parameters its data sheet gives. Values are kept as the
// decimal text they were given in, in one unit per parameter, so that a driver goes in and comes
// out of the library digit for digit and the digits given tell how precise a value is.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace flarecal {

/// The parameters a driver may carry. Units: fs Hz, Vas litres, Sd cm², Re ohm, Le mH, Bl T·m,
/// Mms and Mmd g, Cms mm/N, Rms N·s/m, Xmax and Xmech mm, Pe W; the Qs have none. Mms includes
/// the air load of both sides of the diaphragm, Mmd none of it (as data sheets give them).
enum class Param { fs, Qts, Qes, Qms, Vas, Sd, Re, Le, Bl, Mms, Mmd, Cms, Rms, Xmax, Xmech, Pe };
inline constexpr int kParamCount = 16;

struct ParamInfo {
    Param param;
    std::string_view name;  ///< as data sheets and the exchange files write it: "fs", "Vas"
    std::string_view unit;  ///< the unit values are kept in: "Hz", "L", "" for a Q
    std::string_view meaning;
};

/// The parameters in the order above.
const std::array<ParamInfo, kParamCount> &Params();
const ParamInfo &InfoOf(Param param);
inline std::size_t IndexOf(Param param) { return static_cast<std::size_t>(param); }

/// True when `a` and `b` are the same text without regard to the case of ASCII letters.
bool EqualCaseless(std::string_view a, std::string_view b);

/// The parameter named `name`, compared without regard to case ("FS", "vas").
std::optional<Param> ParamNamed(std::string_view name);

struct Driver {
    std::int64_t id = 0;  ///< the library's row; 0 before the driver is stored
    std::string maker;
    std::string model;
    std::string notes;
    /// Decimal text of each parameter in its unit ("37.8", "0.09"), empty when not given.
    std::array<std::string, kParamCount> values;

    const std::string &Value(Param param) const { return values[IndexOf(param)]; }
    void SetValue(Param param, std::string text) { values[IndexOf(param)] = std::move(text); }
    /// The number of parameter `param`, or nothing when it is not given.
    std::optional<double> Number(Param param) const;
    /// "MAKER/MODEL", the name the command line selects a driver by.
    std::string Name() const { return maker + "/" + model; }
};

// ---- Decimal texts ---------------------------------------------------------------------------

/// The value of a decimal text: optional sign, digits with one period, optional exponent. No
/// blanks, no comma: the library's own form (see NormalDecimal).
std::optional<double> DecimalValue(std::string_view text);

/// `text` (a number as a person writes it: "7,22", "+.5", "1.5e-3", "2 000") in the library's
/// form, with its digits kept: "7.22", "0.5", "0.0015". `scale` is a power of ten the value is
/// multiplied by on the way (3 turns metres into millimetres), exactly on the digits. Nothing
/// when the text is not a number.
std::optional<std::string> NormalDecimal(std::string_view text, int scale = 0);

/// `value` as a decimal text with `significant` digits in the library's form (for a unit
/// conversion by a factor that is not a power of ten).
std::string DecimalText(double value, int significant);

/// `value` to four significant digits, for tables and messages people read ("37.8", "0.4835").
std::string ShortNumber(double value);

/// How precise the decimal text `text` is: half a unit of its last digit, relative to its value
/// (0.005 / 0.09 for "0.09"); 0 for a value of 0.
double RelativeRounding(std::string_view text);

/// Checks the texts of `driver` before it is stored: maker and model not empty and without
/// control characters, every value a number greater than 0 in the library's form. Returns the
/// first fault ("Cms is not a number: 'x'"), or nothing.
std::optional<std::string> DriverFault(const Driver &driver);

/// `utf8` in ISO 8859-1, the single bytes the program's message boxes show: a character beyond
/// it (or a malformed sequence) becomes "?". A driver's texts are UTF-8, as files have them.
std::string Latin1Text(std::string_view utf8);

/// A driver from what a person typed into a driver's form: maker, model and notes trimmed, each
/// non-empty entry a number in its parameter's unit ("7,22" is 7.22), kept with its digits.
/// Nothing, with `error` set to a sentence, when an entry is not a number or DriverFault finds
/// a fault.
std::optional<Driver> DriverFromEntries(std::string_view maker, std::string_view model, std::string_view notes,
                                        const std::array<std::string, kParamCount> &entries, std::string &error);

}  // namespace flarecal
