// The units a driver parameter may be written in, on data sheets and in driver lists, and the
// conversion of a value in one of them to the library's own unit.

#include "drivers/exchange.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "drivers/exchangetext.h"

namespace flarecal {

using exchangetext::TrimView;

namespace {

// A unit: its spellings (as Normalised gives them) and the power of ten, or the factor, that
// takes a value in it to the library's unit.
struct Unit {
    std::vector<std::string_view> spellings;
    int scale = 0;
    double factor = 0;  // not 0: a conversion that is not a power of ten
};

const std::vector<Unit> &UnitsFor(Param p)
{
    static const std::map<Param, std::vector<Unit>> kUnits{
        {Param::fs, {{{"hz"}, 0}, {{"khz"}, 3}}},
        {Param::Vas, {{{"l", "litre", "litres", "liter", "liters", "ltr", "dm3"}, 0},
                      {{"m3"}, 3},
                      {{"cm3", "cc", "ml"}, -3},
                      {{"ft3", "cuft", "cu.ft", "cu.ft."}, 0, 28.316846592}}},
        {Param::Sd, {{{"cm2", "sqcm", "sq.cm"}, 0}, {{"m2"}, 4}, {{"mm2"}, -2}, {{"in2", "sqin", "sq.in"}, 0, 6.4516}}},
        {Param::Re, {{{"ohm", "ohms"}, 0}}},
        {Param::Le, {{{"mh"}, 0}, {{"h"}, 3}, {{"uh"}, -3}}},
        {Param::Bl, {{{"tm", "t.m", "n/a", "wb/m"}, 0}}},
        {Param::Mms, {{{"g", "gm", "gr", "gram", "grams"}, 0}, {{"kg"}, 3}}},
        {Param::Cms, {{{"mm/n"}, 0}, {{"m/n"}, 3}, {{"um/n"}, -3}}},
        {Param::Rms, {{{"n.s/m", "ns/m", "kg/s"}, 0}}},
        {Param::Xmax, {{{"mm"}, 0}, {{"cm"}, 1}, {{"m"}, 3}, {{"in", "inch", "inches"}, 0, 25.4}}},
        {Param::Pe, {{{"w", "watt", "watts"}, 0}, {{"kw"}, 3}}},
    };
    static const std::vector<Unit> kNone{{{""}, 0}};
    const Param key = p == Param::Mmd ? Param::Mms : p == Param::Xmech ? Param::Xmax : p;
    const auto it = kUnits.find(key);
    return it == kUnits.end() ? kNone : it->second;
}

// A unit as written, reduced to plain lower-case ASCII without spaces: "cm²" -> "cm2",
// "T·m" -> "t.m", "µm/N" -> "um/n", "Ω" -> "ohm".
std::string Normalised(std::string_view unit)
{
    static const std::pair<std::string_view, std::string_view> kSigns[] = {
        {"\xc2\xb2", "2"}, {"\xc2\xb3", "3"}, {"\xc2\xb7", "."}, {"\xe2\x8b\x85", "."}, {"\xc2\xb5", "u"},
        {"\xce\xbc", "u"}, {"\xce\xa9", "ohm"}, {"\xe2\x84\xa6", "ohm"}, {"*", "."}, {"^", ""}, {"\xc3\x97", "."},
        // The same signs as single bytes of ISO 8859-1, for a data sheet saved that way.
        {"\xb2", "2"}, {"\xb3", "3"}, {"\xb7", "."}, {"\xb5", "u"}, {"\xd7", "."}};
    std::string out;
    for (std::size_t i = 0; i < unit.size();) {
        bool replaced = false;
        for (const auto &[from, to] : kSigns) {
            if (unit.substr(i, from.size()) == from) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (replaced) {
            continue;
        }
        const char c = unit[i++];
        if (c != ' ' && c != '\t') {
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

bool UnitOptional(Param p)
{
    switch (p) {
    case Param::Qts:
    case Param::Qes:
    case Param::Qms:
    case Param::fs:
    case Param::Re:
    case Param::Bl:
    case Param::Pe:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::string UnitsOf(Param param)
{
    std::vector<std::string_view> names;
    for (const Unit &unit : UnitsFor(param)) {
        names.push_back(unit.spellings.front());
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    }
    return text;
}

// `text` for a message: a control character (a NUL byte, an escape) as \xNN, never raw.
static std::string Printable(std::string_view text)
{
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            static const char kHex[] = "0123456789ABCDEF";
            shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
        } else {
            shown += c;
        }
    }
    return shown;
}

std::optional<std::string> ValueInUnit(Param param, std::string_view text, std::string_view unit, std::string &error)
{
    const std::string name(InfoOf(param).name);
    std::string spelled = Normalised(unit);
    if (spelled.empty() && UnitOptional(param)) {
        spelled = Normalised(InfoOf(param).unit);
    }
    for (const Unit &candidate : UnitsFor(param)) {
        for (const std::string_view spelling : candidate.spellings) {
            if (spelling != spelled) {
                continue;
            }
            auto value = NormalDecimal(TrimView(text), candidate.scale);
            const std::string shown = Printable(TrimView(text));
            if (!value) {
                error = NormalDecimal(TrimView(text)) ? name + " " + shown + " " + std::string(TrimView(unit)) +
                                                            " is beyond any driver's"
                                                      : name + " '" + shown + "' is not a number";
                return std::nullopt;
            }
            if (candidate.factor != 0) {
                // Keep as many digits as were given, and one more for the conversion.
                int digits = 0;
                bool significant = false;
                for (const char c : *value) {
                    if (c == 'E') {
                        break;
                    }
                    significant = significant || (c >= '1' && c <= '9');
                    digits += significant && std::isdigit(static_cast<unsigned char>(c)) ? 1 : 0;
                }
                value = DecimalText(*DecimalValue(*value) * candidate.factor, std::max(digits, 3) + 1);
            }
            // Every parameter of a real driver is well below a million in the library's unit
            // (1000 m3 of Vas, 100 m2 of Sd, a tonne of Mms): more is a typing or unit slip.
            if (const auto number = DecimalValue(*value); !number || !std::isfinite(*number) || std::fabs(*number) >= 1e6) {
                error = name + " " + shown + (TrimView(unit).empty() ? "" : " " + std::string(TrimView(unit))) +
                        " is beyond any driver's";
                return std::nullopt;
            }
            return value;
        }
    }
    if (spelled.empty()) {
        error = name + " needs its unit (" + UnitsOf(param) + ")";
    } else if (UnitsFor(param).front().spellings.front().empty()) {
        error = name + " has no unit, not " + std::string(TrimView(unit));
    } else {
        error = Printable(TrimView(unit)) + " is not a unit of " + name + " (" + UnitsOf(param) + ")";
    }
    return std::nullopt;
}

namespace exchangetext {

bool SetFromText(Driver &driver, Param p, std::string_view valueText, std::string_view unit, std::string &error)
{
    const auto value = ValueInUnit(p, valueText, unit, error);
    if (!value) {
        return false;
    }
    if (!(*DecimalValue(*value) > 0)) {
        error = std::string(InfoOf(p).name) + " must be greater than 0, not " + *value;
        return false;
    }
    driver.SetValue(p, *value);
    return true;
}

}  // namespace exchangetext

}  // namespace flarecal
