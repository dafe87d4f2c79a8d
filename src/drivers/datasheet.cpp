// The data sheet of one driver: read from text pasted or imported, and written back as text.

#include "drivers/exchange.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "drivers/exchangetext.h"
#include "drivers/resolve.h"

namespace flarecal {

using exchangetext::Lower;
using exchangetext::SetFromText;
using exchangetext::TrimView;

namespace {

// The parameter a data sheet's name stands for: its own name or a usual alias.
std::optional<Param> ParamOrAlias(std::string_view name)
{
    // The parameters' own names come first, so an alias cannot take the place of one.
    if (const auto p = ParamNamed(name)) {
        return p;
    }
    // The keys must be in lower case, since the lookup lowers the name first. "re." keeps its dot
    // because NameAndRest does not end a name at one.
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
    // "Xmax ±6.5 mm", "+/- 6.5 mm": a one-way excursion written as the swing about rest.
    for (const std::string_view plusMinus : {std::string_view("\xc2\xb1"), std::string_view("+/-")}) {
        if (text.substr(0, plusMinus.size()) == plusMinus) {
            text = TrimView(text.substr(plusMinus.size()));
        }
    }
    std::size_t i = 0;
    // Takes characters that can belong to a number without checking that they form one; judging
    // the text is left to SetFromText. An "e" counts only before a digit or a sign, so "1e-3 mm"
    // splits into "1e-3" and "mm", and "7.2ohm" into "7.2" and "ohm". Text that starts with
    // anything else gives an empty number.
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' ||
                               text[i] == ',' || text[i] == '+' || text[i] == '-' ||
                               ((text[i] == 'e' || text[i] == 'E') && i + 1 < text.size() &&
                                (std::isdigit(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '-' ||
                                 text[i + 1] == '+')))) {
        ++i;
    }
    return {text.substr(0, i), TrimView(text.substr(i))};
}

// Splits at line feeds and drops a carriage return before them. Empty lines are kept, because
// ParseDataSheet derives its line numbers from the index. A final line feed adds no extra line:
// "a\n" gives one. The views point into `text`, which must outlive them.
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

// The name and what follows it of a data sheet's line: "fs 37.8 Hz", "Re (DC): 7.2 ohm", or a
// table row "| fs (resonance) | 37.8 Hz |"; both empty for a row without cells.
std::pair<std::string_view, std::string_view> NameAndRest(std::string_view line)
{
    std::string_view name;
    std::string_view rest;
    if (!line.empty() && line.front() == '|') {
        // A table row: the first cell names, the second holds value and unit.
        line.remove_prefix(1);
        const std::size_t bar = line.find('|');
        // Without a second bar there is no value cell, and the empty pair makes the caller pass
        // over the row.
        if (bar == std::string_view::npos) {
            return {};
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
        // "Re (DC): 7.2 ohm" stops at the space: the name is "Re" and the rest "(DC): 7.2 ohm".
        // Dropping the remark leaves ": 7.2 ohm", and dropping the colon "7.2 ohm".
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) && line[end] != ':' &&
               line[end] != '=' && line[end] != '(') {
            ++end;
        }
        name = line.substr(0, end);
        rest = TrimView(line.substr(end));
        if (!rest.empty() && rest.front() == '(') {
            const std::size_t close = rest.find(')');
            // A remark that is never closed swallows the rest of the line, so a known parameter is
            // then reported as having no value.
            rest = close == std::string_view::npos ? std::string_view{} : TrimView(rest.substr(close + 1));
        }
        if (!rest.empty() && (rest.front() == ':' || rest.front() == '=')) {
            rest = TrimView(rest.substr(1));
        }
    }
    return {name, rest};
}

// A line stating the reference efficiency or the sensitivity, which the library does not keep
// but holds against the parameters: its kind and the number it gives.
struct StatedLine {
    StatedEfficiency stated;
    std::string name;  // "eta0", "Sensitivity"
    // False for a line that only talks about the figure; ParseDataSheet skips such a line instead
    // of failing.
    bool hasValue = false;
};

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The number just before `unit` in `text` ("90.5" of "(1 W/1 m): 90.5 dB"), empty when none is.
std::string NumberBefore(std::string_view text, std::string_view unit)
{
    // Positions found in this copy are also used to cut `text`, so Lower has to keep the length in
    // bytes.
    const std::string lower = Lower(text);
    // Tries each occurrence of the unit until one has a readable number before it. In "Sensitivity
    // (dB): 90.5 dB" the first has only a bracket in front, so the second gives "90.5".
    for (std::size_t at = lower.find(unit); at != std::string::npos; at = lower.find(unit, at + 1)) {
        std::size_t end = at;
        while (end > 0 && lower[end - 1] == ' ') {
            --end;
        }
        std::size_t begin = end;
        while (begin > 0 && (std::isdigit(static_cast<unsigned char>(lower[begin - 1])) || lower[begin - 1] == '.' ||
                             lower[begin - 1] == ',')) {
            --begin;
        }
        if (begin < end) {
            if (const auto normal = NormalDecimal(text.substr(begin, end - begin))) {
                return *normal;
            }
        }
    }
    return {};
}

// Recognises a statement by how the line begins, after taking off the bar of a table row, and then
// looks for the number before its unit. Nothing is returned for any other line, which the caller
// goes on to read as a name or a parameter.
std::optional<StatedLine> StatedIn(std::string_view line)
{
    if (!line.empty() && line.front() == '|') {
        line.remove_prefix(1);
    }
    const std::string lower = Lower(TrimView(line));
    // Without spaces, "1 W" and "1W", or "2.83 V" and "2.83V", are found by the same search.
    std::string compact;
    for (const char c : lower) {
        if (c != ' ') {
            compact += c;
        }
    }
    StatedLine found;
    const bool perWatt = compact.find("1w") != std::string::npos;
    const bool per2V83 = compact.find("2.83v") != std::string::npos || compact.find("2,83v") != std::string::npos;
    // "SPL" alone is too common to count as a statement, so it needs a reference to 1 W or 2.83 V
    // on the same line; "sensitivity" does not.
    if (StartsWith(lower, "sensitivity") || (StartsWith(lower, "spl") && (perWatt || per2V83))) {
        found.name = "Sensitivity";
        // 2.83 V wins when both references appear, and a line that gives neither is taken as per
        // watt.
        found.stated.kind = per2V83 ? StatedEfficiency::Kind::SensitivityPer2V83 : StatedEfficiency::Kind::SensitivityPerWatt;
        found.stated.text = NumberBefore(line, "db");
    } else if (StartsWith(lower, "\xce\xb7") /* eta */ || StartsWith(lower, "eta0") || StartsWith(lower, "eta ") ||
               StartsWith(lower, "eta:") || StartsWith(lower, "n0 ") || StartsWith(lower, "n0:") ||
               StartsWith(lower, "efficiency") || StartsWith(lower, "reference efficiency") ||
               StartsWith(lower, "ref. efficiency")) {
        found.name = "eta0";
        found.stated.kind = StatedEfficiency::Kind::Efficiency;
        found.stated.text = NumberBefore(line, "%");
    } else {
        return std::nullopt;
    }
    found.hasValue = !found.stated.text.empty();
    return found;
}

}  // namespace

std::optional<Driver> ParseDataSheet(std::string_view text, ImportError &error)
{
    Driver driver;
    // The line on which each parameter was given; 0 means not yet, which works because line
    // numbers start at 1.
    std::array<int, kParamCount> lineOf{};
    std::vector<std::pair<int, StatedLine>> stated;  // with their lines, checked once all is read
    const std::vector<std::string_view> lines = Lines(text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const int lineNumber = static_cast<int>(n) + 1;
        std::string_view line = TrimView(lines[n]);
        if (auto statement = StatedIn(line)) {
            if (!statement->hasValue) {
                continue;  // prose about it ("Sensitivity: see the chart"), no value
            }
            for (const auto &[first, earlier] : stated) {
                // Names are compared, not kinds, so a sensitivity per watt and one at 2.83 V in
                // the same sheet also count as given twice.
                if (earlier.name == statement->name) {
                    error = {lineNumber, statement->name + " is given twice (first on line " + std::to_string(first) + ")"};
                    return std::nullopt;
                }
            }
            stated.emplace_back(lineNumber, std::move(*statement));
            continue;
        }
        const auto [name, rest] = NameAndRest(line);
        if (name.empty() && rest.empty()) {
            continue;
        }
        const std::string lower = Lower(name);
        // Unlike parameters, these text entries may repeat, and the last one stays.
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
        // The slot belongs to the parameter, not to the spelling, so "fs" on one line and "f0" on
        // another are caught as a repeat.
        if (lineOf[i] != 0) {
            error = {lineNumber, std::string(InfoOf(*p).name) + " is given twice (first on line " +
                                     std::to_string(lineOf[i]) + ")"};
            return std::nullopt;
        }
        const auto [value, unit] = SplitValue(rest);
        std::string message;
        // A line that opens with a parameter's name has to carry a number: "fs: n/a" stops the
        // import here.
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
    // A maker, a model or a stated efficiency alone does not make a driver; at least one parameter
    // must have been set.
    if (std::all_of(driver.values.begin(), driver.values.end(), [](const std::string &v) { return v.empty(); })) {
        error = {0, "The text holds no driver parameter (lines such as \"fs 37.8 Hz\" or \"Cms 0.09 mm/N\")"};
        return std::nullopt;
    }
    // The parameters a statement is held against may stand below it in the sheet, so this has to
    // wait until the loop has ended. The error names the line of the statement, not that of a
    // parameter.
    for (const auto &[lineNumber, statement] : stated) {
        if (std::string contradiction = EfficiencyContradiction(driver, statement.stated); !contradiction.empty()) {
            error = {lineNumber, std::move(contradiction)};
            return std::nullopt;
        }
    }
    return driver;
}

// Writes the line forms that ParseDataSheet reads, such as "fs 37.8 Hz", in the order of Params().
// Maker and model lines appear even when empty, while parameters without a value and empty notes
// are left out, since a parameter name with no number would be refused on reading.
std::string DriverSheet(const Driver &driver)
{
    std::string out = "Maker: " + driver.maker + "\nModel: " + driver.model + "\n";
    for (const ParamInfo &info : Params()) {
        if (!driver.Value(info.param).empty()) {
            out += std::string(info.name) + " " + driver.Value(info.param);
            // A parameter without a unit gets no trailing space.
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
