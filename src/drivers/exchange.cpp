#include "drivers/exchange.h"

#include <cctype>
#include <algorithm>
#include <charconv>
#include <map>

#include <nlohmann/json.hpp>

namespace flarecal {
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

std::string_view TrimView(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The parameter a data sheet's name stands for: its own name or a usual alias.
std::optional<Param> ParamOrAlias(std::string_view name)
{
    if (const auto p = ParamNamed(name)) {
        return p;
    }
    static const std::map<std::string, Param, std::less<>> kAliases{
        {"f0", Param::fs},     {"fo", Param::fs},     {"fr", Param::fs},      {"rdc", Param::Re},
        {"revc", Param::Re},   {"re.", Param::Re},    {"lvc", Param::Le},     {"le1k", Param::Le},
        {"xlim", Param::Xmech}, {"xdamage", Param::Xmech}, {"pmax", Param::Pe}, {"prated", Param::Pe},
        {"rm", Param::Rms},    {"mmd.", Param::Mmd},  {"vd.", Param::Vas}};
    const auto it = kAliases.find(Lower(name));
    return it == kAliases.end() ? std::nullopt : std::optional<Param>(it->second);
}

// Splits "value unit" into the number and what follows it.
std::pair<std::string_view, std::string_view> SplitValue(std::string_view text)
{
    text = TrimView(text);
    std::size_t i = 0;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' ||
                               text[i] == ',' || text[i] == '+' || text[i] == '-' ||
                               ((text[i] == 'e' || text[i] == 'E') && i + 1 < text.size() &&
                                (std::isdigit(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '-' ||
                                 text[i + 1] == '+')))) {
        ++i;
    }
    return {text.substr(0, i), TrimView(text.substr(i))};
}

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Sets parameter `p` of `driver` from "value unit"; false with the message in `error`.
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

// ---- CSV ---------------------------------------------------------------------------------------

// The fields of one CSV record starting at `text[pos]`; `pos` moves past it and `line` counts the
// line feeds read, quoted ones included.
std::optional<std::vector<std::string>> CsvRecord(std::string_view text, std::size_t &pos, int &line,
                                                  std::string &error)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    bool wasQuoted = false;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (quoted) {
            if (c == '"') {
                if (pos < text.size() && text[pos] == '"') {
                    fields.back().push_back('"');
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') {
                    ++line;
                }
                fields.back().push_back(c);
            }
            continue;
        }
        if (c == '"' && fields.back().empty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (c == ',') {
            fields.emplace_back();
            wasQuoted = false;
        } else if (c == '\n') {
            ++line;
            return fields;
        } else if (c == '\r' && pos < text.size() && text[pos] == '\n') {
            continue;
        } else if (wasQuoted) {
            error = "text after a closing quote";
            return std::nullopt;
        } else {
            fields.back().push_back(c);
        }
    }
    if (quoted) {
        error = "a quote is not closed";
        return std::nullopt;
    }
    ++line;
    return fields;
}

std::string CsvField(const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos && TrimView(text) == text) {
        return text;
    }
    std::string out = "\"";
    for (const char c : text) {
        out += c == '"' ? "\"\"" : std::string(1, c);
    }
    return out + "\"";
}

std::string HeaderOf(Param p)
{
    const ParamInfo &info = InfoOf(p);
    return info.unit.empty() ? std::string(info.name) : std::string(info.name) + " (" + std::string(info.unit) + ")";
}

struct Column {
    enum Kind { Maker, Model, Notes, Parameter } kind = Parameter;
    Param param = Param::fs;
    std::string unit;
};

std::optional<Column> ColumnNamed(std::string_view header, std::string &error)
{
    header = TrimView(header);
    std::string_view name = header;
    std::string unit;
    bool hasUnit = false;
    if (const std::size_t open = header.find('('); open != std::string_view::npos && header.back() == ')') {
        name = TrimView(header.substr(0, open));
        unit = std::string(header.substr(open + 1, header.size() - open - 2));
        hasUnit = true;
    }
    const std::string lower = Lower(name);
    if (!hasUnit && (lower == "maker" || lower == "manufacturer" || lower == "brand")) {
        return Column{Column::Maker, Param::fs, {}};
    }
    if (!hasUnit && lower == "model") {
        return Column{Column::Model, Param::fs, {}};
    }
    if (!hasUnit && lower == "notes") {
        return Column{Column::Notes, Param::fs, {}};
    }
    const auto p = ParamNamed(name);
    if (!p) {
        error = "'" + std::string(header) + "' is not a column of a driver list";
        return std::nullopt;
    }
    Column column{Column::Parameter, *p, hasUnit ? unit : std::string(InfoOf(*p).unit)};
    std::string unitError;
    if (!ValueInUnit(*p, "1", column.unit, unitError)) {
        error = unitError;
        return std::nullopt;
    }
    return column;
}

// ---- JSON --------------------------------------------------------------------------------------

int LineAt(std::string_view text, std::size_t byte)
{
    int line = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        line += text[i] == '\n' ? 1 : 0;
    }
    return line;
}

std::string JsonNumberText(const nlohmann::json &value)
{
    if (value.is_number_integer()) {
        return value.dump();
    }
    // The shortest text that reads back as the same double.
    const double number = value.get<double>();
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    return error == std::errc() ? std::string(buffer, end) : value.dump();
}

}  // namespace

std::string ImportError::Text() const
{
    return line > 0 ? "Line " + std::to_string(line) + ": " + message + "." : message + ".";
}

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
            if (!value) {
                error = name + " '" + std::string(TrimView(text)) + "' is not a number";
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
            return value;
        }
    }
    if (spelled.empty()) {
        error = name + " needs its unit (" + UnitsOf(param) + ")";
    } else if (UnitsFor(param).front().spellings.front().empty()) {
        error = name + " has no unit, not " + std::string(TrimView(unit));
    } else {
        error = std::string(TrimView(unit)) + " is not a unit of " + name + " (" + UnitsOf(param) + ")";
    }
    return std::nullopt;
}

std::optional<Driver> ParseDataSheet(std::string_view text, ImportError &error)
{
    Driver driver;
    std::array<int, kParamCount> lineOf{};
    const std::vector<std::string_view> lines = Lines(text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const int lineNumber = static_cast<int>(n) + 1;
        std::string_view line = TrimView(lines[n]);
        std::string_view name;
        std::string_view rest;
        if (!line.empty() && line.front() == '|') {
            // A table row: the first cell names, the second holds value and unit.
            line.remove_prefix(1);
            const std::size_t bar = line.find('|');
            if (bar == std::string_view::npos) {
                continue;
            }
            name = TrimView(line.substr(0, bar));
            rest = line.substr(bar + 1);
            if (const std::size_t end = rest.find('|'); end != std::string_view::npos) {
                rest = rest.substr(0, end);
            }
            if (const std::size_t remark = name.find('('); remark != std::string_view::npos) {
                name = TrimView(name.substr(0, remark));
            }
        } else {
            std::size_t end = 0;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) && line[end] != ':' &&
                   line[end] != '=' && line[end] != '(') {
                ++end;
            }
            name = line.substr(0, end);
            rest = TrimView(line.substr(end));
            if (!rest.empty() && rest.front() == '(') {
                const std::size_t close = rest.find(')');
                rest = close == std::string_view::npos ? std::string_view{} : TrimView(rest.substr(close + 1));
            }
            if (!rest.empty() && (rest.front() == ':' || rest.front() == '=')) {
                rest = TrimView(rest.substr(1));
            }
        }
        const std::string lower = Lower(name);
        if (lower == "maker" || lower == "manufacturer" || lower == "brand") {
            driver.maker = std::string(TrimView(rest));
            continue;
        }
        if (lower == "model") {
            driver.model = std::string(TrimView(rest));
            continue;
        }
        if (lower == "notes") {
            driver.notes = std::string(TrimView(rest));
            continue;
        }
        const auto p = ParamOrAlias(name);
        if (!p) {
            continue;  // prose, headings, and what the library does not keep
        }
        const std::size_t i = IndexOf(*p);
        if (lineOf[i] != 0) {
            error = {lineNumber, std::string(InfoOf(*p).name) + " is given twice (first on line " +
                                     std::to_string(lineOf[i]) + ")"};
            return std::nullopt;
        }
        const auto [value, unit] = SplitValue(rest);
        std::string message;
        if (value.empty()) {
            error = {lineNumber, std::string(InfoOf(*p).name) + " has no value"};
            return std::nullopt;
        }
        if (!SetFromText(driver, *p, value, unit, message)) {
            error = {lineNumber, message};
            return std::nullopt;
        }
        lineOf[i] = lineNumber;
    }
    if (std::all_of(driver.values.begin(), driver.values.end(), [](const std::string &v) { return v.empty(); })) {
        error = {0, "The text holds no driver parameter (lines such as \"fs 37.8 Hz\" or \"Cms 0.09 mm/N\")"};
        return std::nullopt;
    }
    return driver;
}

std::optional<std::vector<Driver>> ParseDriversCsv(std::string_view text, ImportError &error)
{
    std::size_t pos = 0;
    int line = 0;
    std::string message;
    if (text.substr(0, 3) == "\xef\xbb\xbf") {
        pos = 3;  // a byte order mark, as spreadsheets write
    }
    const auto header = CsvRecord(text, pos, line, message);
    if (!header) {
        error = {1, message};
        return std::nullopt;
    }
    std::vector<Column> columns;
    bool maker = false;
    bool model = false;
    for (const std::string &cell : *header) {
        const auto column = ColumnNamed(cell, message);
        if (!column) {
            error = {1, message};
            return std::nullopt;
        }
        for (const Column &before : columns) {
            if (before.kind == column->kind && (column->kind != Column::Parameter || before.param == column->param)) {
                error = {1, "the column '" + std::string(TrimView(cell)) + "' is there twice"};
                return std::nullopt;
            }
        }
        maker = maker || column->kind == Column::Maker;
        model = model || column->kind == Column::Model;
        columns.push_back(*column);
    }
    if (!maker || !model) {
        error = {1, "the header needs the columns maker and model"};
        return std::nullopt;
    }
    std::vector<Driver> drivers;
    while (pos < text.size()) {
        const int first = line + 1;
        const auto record = CsvRecord(text, pos, line, message);
        if (!record) {
            error = {first, message};
            return std::nullopt;
        }
        if (record->size() == 1 && TrimView(record->front()).empty()) {
            continue;
        }
        if (record->size() != columns.size()) {
            error = {first, "it has " + std::to_string(record->size()) + " fields, the header " +
                                std::to_string(columns.size())};
            return std::nullopt;
        }
        Driver driver;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string cell((*record)[c]);
            const Column &column = columns[c];
            switch (column.kind) {
            case Column::Maker:
                driver.maker = std::string(TrimView(cell));
                break;
            case Column::Model:
                driver.model = std::string(TrimView(cell));
                break;
            case Column::Notes:
                driver.notes = cell;
                break;
            case Column::Parameter:
                if (!TrimView(cell).empty() && !SetFromText(driver, column.param, cell, column.unit, message)) {
                    error = {first, message};
                    return std::nullopt;
                }
                break;
            }
        }
        if (const auto fault = DriverFault(driver)) {
            error = {first, *fault};
            return std::nullopt;
        }
        drivers.push_back(std::move(driver));
    }
    return drivers;
}

std::optional<std::vector<Driver>> ParseDriversJson(std::string_view text, ImportError &error)
{
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error &e) {
        const std::string what = e.what();
        const std::size_t colon = what.rfind(": ");
        error = {LineAt(text, e.byte > 0 ? e.byte - 1 : 0),
                 "the JSON cannot be read (" + (colon == std::string::npos ? what : what.substr(colon + 2)) + ")"};
        return std::nullopt;
    } catch (const nlohmann::json::exception &e) {
        // A number beyond the range of a double, and the like: no position to name.
        const std::string what = e.what();
        const std::size_t bracket = what.find("] ");
        error = {0, "The JSON cannot be read (" + (bracket == std::string::npos ? what : what.substr(bracket + 2)) + ")"};
        return std::nullopt;
    }
    const nlohmann::json *list = &document;
    if (document.is_object()) {
        const auto it = document.find("drivers");
        if (it == document.end()) {
            error = {0, "The JSON has no \"drivers\" list"};
            return std::nullopt;
        }
        list = &*it;
    }
    if (!list->is_array()) {
        error = {0, "The JSON's drivers are not a list"};
        return std::nullopt;
    }
    std::vector<Driver> drivers;
    int number = 0;
    for (const nlohmann::json &entry : *list) {
        ++number;
        const std::string which = "Driver " + std::to_string(number) + " of the JSON";
        if (!entry.is_object()) {
            error = {0, which + " is not an object"};
            return std::nullopt;
        }
        Driver driver;
        for (const auto &[key, value] : entry.items()) {
            const std::string lower = Lower(key);
            std::string *textField = lower == "maker" ? &driver.maker
                                     : lower == "model" ? &driver.model
                                     : lower == "notes" ? &driver.notes
                                                        : nullptr;
            if (textField != nullptr) {
                if (!value.is_string()) {
                    error = {0, which + ": " + key + " is not a text"};
                    return std::nullopt;
                }
                // Maker and model without surrounding blanks, as every other way in keeps them.
                const std::string text = value.get<std::string>();
                *textField = textField == &driver.notes ? text : std::string(TrimView(text));
                continue;
            }
            const auto p = ParamNamed(key);
            if (!p) {
                error = {0, which + ": '" + key + "' is not a driver parameter"};
                return std::nullopt;
            }
            if (value.is_null()) {
                continue;
            }
            std::string number;
            if (value.is_number()) {
                number = JsonNumberText(value);
            } else if (value.is_string()) {
                number = value.get<std::string>();
            } else {
                error = {0, which + ": " + key + " is not a number"};
                return std::nullopt;
            }
            std::string message;
            if (!SetFromText(driver, *p, number, InfoOf(*p).unit, message)) {
                error = {0, which + ": " + message};
                return std::nullopt;
            }
        }
        if (const auto fault = DriverFault(driver)) {
            error = {0, which + ": " + *fault};
            return std::nullopt;
        }
        drivers.push_back(std::move(driver));
    }
    return drivers;
}

ExchangeKind GuessKind(std::string_view text)
{
    const std::string_view trimmed = TrimView(text.substr(0, 3) == "\xef\xbb\xbf" ? text.substr(3) : text);
    if (!trimmed.empty() && (trimmed.front() == '[' || trimmed.front() == '{')) {
        return ExchangeKind::Json;
    }
    const std::string first = Lower(trimmed.substr(0, trimmed.find('\n')));
    if (first.find(',') != std::string::npos && first.find("maker") != std::string::npos &&
        first.find("model") != std::string::npos) {
        return ExchangeKind::Csv;
    }
    return ExchangeKind::DataSheet;
}

std::optional<std::vector<Driver>> ParseDrivers(std::string_view text, ImportError &error)
{
    switch (GuessKind(text)) {
    case ExchangeKind::Json:
        return ParseDriversJson(text, error);
    case ExchangeKind::Csv:
        return ParseDriversCsv(text, error);
    case ExchangeKind::DataSheet:
        break;
    }
    auto driver = ParseDataSheet(text, error);
    if (!driver) {
        return std::nullopt;
    }
    return std::vector<Driver>{std::move(*driver)};
}

std::string DriversCsv(const std::vector<Driver> &drivers)
{
    std::string out = "maker,model";
    for (const ParamInfo &info : Params()) {
        out += "," + CsvField(HeaderOf(info.param));
    }
    out += ",notes\n";
    for (const Driver &driver : drivers) {
        out += CsvField(driver.maker) + "," + CsvField(driver.model);
        for (const std::string &value : driver.values) {
            out += "," + value;
        }
        out += "," + CsvField(driver.notes) + "\n";
    }
    return out;
}

std::string DriversJson(const std::vector<Driver> &drivers)
{
    // Written by hand so that every value keeps its digits: a JSON number is the text as kept.
    const auto quoted = [](const std::string &text) {
        return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    std::string out = "{\n  \"drivers\": [";
    for (std::size_t d = 0; d < drivers.size(); ++d) {
        const Driver &driver = drivers[d];
        out += d == 0 ? "\n" : ",\n";
        out += "    {\"maker\": " + quoted(driver.maker) + ", \"model\": " + quoted(driver.model);
        for (const ParamInfo &info : Params()) {
            if (!driver.Value(info.param).empty()) {
                out += ", \"" + std::string(info.name) + "\": " + driver.Value(info.param);
            }
        }
        out += ", \"notes\": " + quoted(driver.notes) + "}";
    }
    out += drivers.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

std::string DriverSheet(const Driver &driver)
{
    std::string out = "Maker: " + driver.maker + "\nModel: " + driver.model + "\n";
    for (const ParamInfo &info : Params()) {
        if (!driver.Value(info.param).empty()) {
            out += std::string(info.name) + " " + driver.Value(info.param);
            if (!info.unit.empty()) {
                out += " " + std::string(info.unit);
            }
            out += "\n";
        }
    }
    if (!driver.notes.empty()) {
        out += "Notes: " + driver.notes + "\n";
    }
    return out;
}

}  // namespace flarecal
