/*
 * Translates between a spread and its text, and proposes the spreads a design starts with. A
 * spread aims either at a driver parameter from the small table here or at a field of the design,
 * and both naming and parsing look in that table before they turn to the fields. Relative amounts
 * are fractions inside a Spread and per cent in text.
 */
#include <cctype>

#include "drivers/driver.h"
#include "model/fieldtext.h"
#include "tolerance/tolerance.h"
#include "tools/editmode.h"
#include "tools/fieldnames.h"

namespace flarecal::tolerance {
namespace {

struct Named {
    std::string_view name;
    Parameter parameter;
};
constexpr Named kParameters[] = {
    {"fs", Parameter::Fs}, {"Qes", Parameter::Qes}, {"Qms", Parameter::Qms}, {"Vas", Parameter::Vas}};

// Here `amount` is a fraction, 0.15 for ±15 %. The members not set, `relative` and the
// distribution among them, keep Spread's defaults.
Spread Relative(Parameter parameter, int field, double amount)
{
    Spread s;
    s.parameter = parameter;
    s.field = field;
    s.amount = amount;
    return s;
}

}  // namespace

std::string Spread::Name(const FieldSet &fields) const
{
    for (const Named &n : kParameters) {
        if (n.parameter == parameter) {
            return std::string(n.name);
        }
    }
    return FieldName(fields, field);
}

std::optional<Spread> ParseSpread(const FieldSet &fields, const std::string &text, std::string &error)
{
    const auto equals = text.find('=');
    // Stored before any check, so the plain nullopt returns below report it. It stays set after a
    // successful parse too, so the return value, not `error`, tells success.
    error = "a spread is FIELD=±AMOUNT% or FIELD=±AMOUNT (in the field's unit), optionally ,normal: not '" +
            text + "'";
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    Spread spread;
    const std::string name(Trim(std::string_view(text).substr(0, equals)));
    bool found = false;
    for (const Named &n : kParameters) {
        if (EqualCaseless(name, n.name)) {
            spread.parameter = n.parameter;
            found = true;
        }
    }
    if (!found) {
        const auto index = FindField(fields, name);
        // A name that is empty or starts with a digit is refused even when FindField finds a field
        // for it.
        if (!index || name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
            error = "no field or driver parameter is called '" + name + "'";
            return std::nullopt;
        }
        spread.field = *index;
    }
    std::string amount(Trim(std::string_view(text).substr(equals + 1)));
    if (const auto comma = amount.find(','); comma != std::string::npos) {
        const std::string kind(Trim(std::string_view(amount).substr(comma + 1)));
        if (kind == "normal") {
            spread.distribution = Distribution::Normal;
        } else if (kind != "uniform") {
            error = "a spread's distribution is uniform or normal, not '" + kind + "'";
            return std::nullopt;
        }
        amount = std::string(Trim(std::string_view(amount).substr(0, comma)));
    }
    for (const std::string_view sign : {"±", "+-", "+/-"}) {
        if (amount.starts_with(sign)) {
            // Removes the sign by its length, since ± takes more than one byte in UTF-8. Only one
            // sign is dropped.
            amount.erase(0, sign.size());
            break;
        }
    }
    spread.relative = !amount.empty() && amount.back() == '%';
    if (spread.relative) {
        amount.pop_back();
    } else if (spread.parameter != Parameter::Field) {
        error = "a driver parameter's spread is given in %: " + name + "=±10%";
        return std::nullopt;
    }
    const auto value = ParseNumber(amount);
    // Below 100 % a uniform deviation d keeps 1 + d above zero, which Deviated divides by or takes
    // the root of for some parameters.
    if (!value || *value < 0 || (spread.relative && *value >= 100) || *value > 1e6) {
        return std::nullopt;
    }
    // "15%" is stored as 0.15, an absolute "0.1" as it is.
    spread.amount = spread.relative ? *value / 100 : *value;
    return spread;
}

std::vector<Spread> DefaultSpreads(const FieldSet &shown)
{
    // The fields a user types into, as edit mode opens them for this flare family.
    FieldSet fields = shown;
    SetEditMode(fields, true);
    std::vector<Spread> spreads = {
        Relative(Parameter::Fs, 0, 0.15),           Relative(Parameter::Qes, 0, 0.15),
        Relative(Parameter::Qms, 0, 0.20),          Relative(Parameter::Vas, 0, 0.20),
        Relative(Parameter::Field, field::RE, 0.05), Relative(Parameter::Field, field::BL, 0.10),
        Relative(Parameter::Field, field::LE, 0.15)};
    // Depends on the wanted length fields lying four indices apart, from L12 to L45.
    for (int length = field::L12; length <= field::L45; length += 4) {
        if (fields.Enabled(length) && ValueOr(fields.Text(length), 0) > 0) {
            Spread s = Relative(Parameter::Field, length, 0.1);
            s.relative = false;  // 1 mm of a cut, whatever the length
            spreads.push_back(s);
        }
    }
    for (const int area : {field::S1, field::S2, field::S3, field::S4, field::S5}) {
        // A relative spread on a zero area would change nothing, so empty areas get none.
        if (fields.Enabled(area) && ValueOr(fields.Text(area), 0) > 0) {
            spreads.push_back(Relative(Parameter::Field, area, 0.01));
        }
    }
    return spreads;
}

}  // namespace flarecal::tolerance
