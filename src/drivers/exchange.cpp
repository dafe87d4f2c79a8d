// The exchange files of many drivers, CSV and JSON, read and written; and the guess of which
// kind of exchange text (those or a data sheet) a text is.

#include "drivers/exchange.h"

#include <algorithm>
#include <charconv>
#include <set>

#include <nlohmann/json.hpp>

#include "drivers/exchangetext.h"
#include "io/jsontext.h"

namespace flarecal {

using exchangetext::Lower;
using exchangetext::SetFromText;
using exchangetext::TrimView;

namespace {

// ---- CSV ---------------------------------------------------------------------------------------

// What separates the fields of a CSV text: a semicolon where its first line holds more of them
// than commas (a spreadsheet's CSV in a locale whose decimal separator is the comma), else a comma.
char CsvSeparator(std::string_view text)
{
    // Without a line feed, find gives npos and the whole text counts as the first line. A tie,
    // such as a line holding neither character, goes to the comma.
    const std::string_view first = text.substr(0, text.find('\n'));
    const auto count = [first](char c) { return std::count(first.begin(), first.end(), c); };
    return count(';') > count(',') ? ';' : ',';
}

// The fields of one CSV record starting at `text[pos]`; `pos` moves past it and `line` counts the
// line feeds read, quoted ones included.
std::optional<std::vector<std::string>> CsvRecord(std::string_view text, std::size_t &pos, int &line,
                                                  std::string &error, char separator = ',')
{
    // Starting with one empty field keeps back() valid from the first character on, and makes an
    // empty line come out as one empty field, which ParseDriversCsv skips.
    std::vector<std::string> fields(1);
    bool quoted = false;
    // Set when a field opens with a quote and cleared at the next separator. It turns anything but
    // a separator or a line end behind the closing quote into an error, as in "a"b.
    bool wasQuoted = false;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (quoted) {
            if (c == '"') {
                // Inside quotes a doubled quote stands for one quote character; the second is
                // stepped over here so that it does not close the field.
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
        // A quote opens a quoted field only as the field's first character. In 8" woofer the field
        // already holds the 8, so the quote is kept as plain text.
        if (c == '"' && fields.back().empty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (c == separator) {
            fields.emplace_back();
            wasQuoted = false;
        } else if (c == '\n') {
            ++line;
            return fields;
        } else if (c == '\r' && pos < text.size() && text[pos] == '\n') {
            // Drops the carriage return of a CR LF pair; the line feed then ends the record on the
            // next pass. A lone carriage return does not end a record.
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
    // The last record may end with the text instead of a line feed, and its line is counted all
    // the same.
    ++line;
    return fields;
}

// Quotes a text that holds a comma, a quote or a line end, or that has blanks at either end.
// Quotes inside are doubled, which CsvRecord undoes: 8" woofer is written as "8"" woofer".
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

// Gives "fs (Hz)", or the bare name for a parameter without a unit. ColumnNamed takes the same
// form apart again when a written list is read back.
std::string HeaderOf(Param p)
{
    const ParamInfo &info = InfoOf(p);
    return info.unit.empty() ? std::string(info.name) : std::string(info.name) + " (" + std::string(info.unit) + ")";
}

// What one column of a CSV list fills. `param` and `unit` count only for the kind Parameter; for
// the other kinds `param` is just a filler. `unit` is the one the column's cells are written in,
// taken from the header when it names one.
struct Column {
    enum Kind { Maker, Model, Notes, Parameter } kind = Parameter;
    Param param = Param::fs;
    std::string unit;
};

// Finds what a header cell stands for, without regard to case. A trailing "(...)" is split off as
// the unit; without one, a parameter column is read in the unit the library keeps. Maker, model
// and notes are recognised only without such a unit.
std::optional<Column> ColumnNamed(std::string_view header, std::string &error)
{
    header = TrimView(header);
    std::string_view name = header;
    std::string unit;
    bool hasUnit = false;
    // The search comes first, so back() is not called on an empty header. For "Vas (L)", 7
    // characters with the parenthesis at 4, the unit is the 7 - 4 - 2 = 1 character from position
    // 5: "L".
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
    // Tries the unit on a value of 1, so that a unit this parameter cannot take is reported for
    // the header and not for the first row that has a value.
    if (!ValueInUnit(*p, "1", column.unit, unitError)) {
        error = unitError;
        return std::nullopt;
    }
    return column;
}

// ---- JSON --------------------------------------------------------------------------------------

int LineAt(std::string_view text, std::size_t byte)
{
    // Lines count from 1, and each line feed before `byte` adds one. An offset beyond the end just
    // counts the whole text.
    int line = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        line += text[i] == '\n' ? 1 : 0;
    }
    return line;
}


}  // namespace

std::string ImportError::Text() const
{
    return line > 0 ? "Line " + std::to_string(line) + ": " + message + "." : message + ".";
}

// Reads the header into a list of columns, then fills one driver per record by position. It is all
// or nothing: the first fault ends the reading with its line in `error`, and the drivers read so
// far are dropped.
std::optional<std::vector<Driver>> ParseDriversCsv(std::string_view text, ImportError &error)
{
    std::size_t pos = 0;
    int line = 0;
    std::string message;
    if (text.substr(0, 3) == "\xef\xbb\xbf") {
        pos = 3;  // a byte order mark, as spreadsheets write
    }
    // Chosen once, from the header, and used for every record; the byte order mark is already
    // behind `pos`.
    const char separator = CsvSeparator(text.substr(pos));
    const auto header = CsvRecord(text, pos, line, message, separator);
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
        // Compares what the columns mean, not how they are written: "maker" and "brand" clash, and
        // so does one parameter given in two units. Two parameter columns may stand together only
        // when their parameters differ.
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
        const auto record = CsvRecord(text, pos, line, message, separator);
        if (!record) {
            error = {first, message};
            return std::nullopt;
        }
        // A blank line. No real row is lost here, because the header has at least maker and model
        // and a row with a single field could not match it.
        if (record->size() == 1 && TrimView(record->front()).empty()) {
            continue;
        }
        // Cells are matched to columns by position alone, so a short or long row is refused
        // instead of being padded or cut.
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
                // Notes keep their blanks and line feeds as given, unlike maker and model.
                driver.notes = cell;
                break;
            case Column::Parameter:
                // A blank cell leaves the parameter not given; any other cell must be readable in
                // the unit of its column.
                if (!TrimView(cell).empty() && !SetFromText(driver, column.param, cell, column.unit, message)) {
                    error = {first, message};
                    return std::nullopt;
                }
                break;
            }
        }
        // Checked only after the whole row, because the columns may come in any order and maker or
        // model may be the last to be filled.
        if (const auto fault = DriverFault(driver)) {
            error = {first, *fault};
            return std::nullopt;
        }
        drivers.push_back(std::move(driver));
    }
    return drivers;
}

// Builds the document as nlohmann's own parser does, with two differences: a number keeps the
// text it was written as (so that 6.0 keeps the digits a value's tolerance is taken from), held
// as {"number": TEXT}; and a key given twice in one object stops the reading instead of the
// last value silently winning.
class JsonKeepingNumbers {
public:
    using json = nlohmann::json;
    // The document is built in place in `root`, which must outlive the reader.
    explicit JsonKeepingNumbers(json &root) : m_root(root) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    // The parser hands over whole numbers without their text, so the digits are made again from
    // the value.
    bool number_integer(json::number_integer_t value) { return Put(Number(std::to_string(value))); }
    bool number_unsigned(json::number_unsigned_t value) { return Put(Number(std::to_string(value))); }
    // The double is ignored and the source text kept: 6.0 is stored as {"number": "6.0"}, where
    // the double would have lost the final zero.
    bool number_float(json::number_float_t, const json::string_t &text) { return Put(Number(text)); }
    bool string(json::string_t &value) { return Put(value); }
    bool binary(json::binary_t &value) { return Put(json::binary(value)); }
    // Put stores the empty object and leaves its address in m_last; pushing that address makes the
    // values that follow land inside it.
    bool start_object(std::size_t)
    {
        if (!Put(json::object())) {
            return false;
        }
        m_stack.push_back(m_last);
        m_keys.emplace_back();
        return true;
    }
    bool key(json::string_t &name)
    {
        // Each open object has its own set of keys, so two drivers may both have "fs" while one
        // driver may not have it twice. Returning false makes sax_parse stop and return false.
        if (!m_keys.back().insert(name).second) {
            duplicate = name;
            return false;
        }
        m_key = name;
        return true;
    }
    bool end_object()
    {
        m_stack.pop_back();
        m_keys.pop_back();
        return true;
    }
    bool start_array(std::size_t)
    {
        if (!Put(json::array())) {
            return false;
        }
        m_stack.push_back(m_last);
        // An array has no keys, but it gets a set too, so that both stacks stay equally deep and
        // end_array can share end_object.
        m_keys.emplace_back();
        return true;
    }
    bool end_array() { return end_object(); }
    bool parse_error(std::size_t position, const std::string &, const nlohmann::detail::exception &e)
    {
        errorAt = position;
        errorText = e.what();
        positioned = dynamic_cast<const nlohmann::detail::parse_error *>(&e) != nullptr;
        return false;
    }

    static bool IsNumber(const json &value) { return value.is_object() && value.size() == 1 && value.contains("number"); }

    std::string duplicate;        ///< the key given twice, when that stopped the reading
    std::size_t errorAt = 0;      ///< where a syntax error is, counted in bytes from 1
    std::string errorText;
    bool positioned = false;      ///< a syntax error, not a number beyond a double: errorAt tells where

private:
    static json Number(const std::string &text) { return json{{"number", text}}; }
    // Puts `value` where the reading stands: as the root, at the end of the innermost open array,
    // or under m_key in the innermost open object. m_last then points to the stored value, not to
    // the argument. The result is always true, so only key and parse_error stop a reading.
    bool Put(json value)
    {
        if (m_stack.empty()) {
            m_root = std::move(value);
            m_last = &m_root;
        } else if (m_stack.back()->is_array()) {
            m_stack.back()->push_back(std::move(value));
            m_last = &m_stack.back()->back();
        } else {
            m_last = &((*m_stack.back())[m_key] = std::move(value));
        }
        return true;
    }

    json &m_root;
    json *m_last = nullptr;
    // The containers still open, outermost first, as pointers into the document. They stay valid
    // because an array grows only while it is the innermost open one, when no pointer to an
    // element of it is on the stack.
    std::vector<json *> m_stack;
    std::vector<std::set<std::string>> m_keys;
    // Set by key and used by the next Put. Keys of a nested object may overwrite it, since the
    // outer object's next value is preceded by its own key.
    std::string m_key;
};

// Accepts a bare array of drivers or an object with a "drivers" array, whose other members are
// ignored. The first fault ends the reading without a result. Faults in the content name the
// driver by its place in the list, because the built document no longer knows lines.
std::optional<std::vector<Driver>> ParseDriversJson(std::string_view text, ImportError &error)
{
    nlohmann::json document;
    JsonKeepingNumbers reader(document);
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &reader)) {
        // A repeated key stops the parser without a call of parse_error, so it must be told apart
        // before the error text is looked at.
        if (!reader.duplicate.empty()) {
            error = {0, "The JSON gives '" + reader.duplicate + "' twice in one object"};
            return std::nullopt;
        }
        const std::string &what = reader.errorText;
        if (!reader.positioned) {
            // A number beyond the range of a double, and the like: no position to name.
            const std::size_t bracket = what.find("] ");
            error = {0, "The JSON cannot be read (" + (bracket == std::string::npos ? what : what.substr(bracket + 2)) + ")"};
            return std::nullopt;
        }
        const std::size_t colon = what.rfind(": ");
        // errorAt counts from 1 and LineAt from 0. The test for 0 keeps the unsigned subtraction
        // from wrapping round to a huge offset.
        error = {LineAt(text, reader.errorAt > 0 ? reader.errorAt - 1 : 0),
                 "the JSON cannot be read (" + (colon == std::string::npos ? what : what.substr(colon + 2)) + ")"};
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
            // A null counts as not given, like a blank cell in CSV.
            if (value.is_null()) {
                continue;
            }
            // A JSON number and a number in quotes both end up as text here and take the same way
            // through SetFromText. JSON keys name no unit, so the parameter's own unit applies.
            std::string number;
            if (JsonKeepingNumbers::IsNumber(value)) {
                number = value["number"].get<std::string>();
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

// Decides by the beginning of the text alone: a bracket or brace means JSON, and a first line with
// a separator and the words maker and model means CSV. Whatever is left, an empty text included,
// counts as a data sheet.
ExchangeKind GuessKind(std::string_view text)
{
    // The byte order mark and outer blanks are cut for the guess only; ParseDrivers hands the
    // parser the text as it came.
    const std::string_view trimmed = TrimView(text.substr(0, 3) == "\xef\xbb\xbf" ? text.substr(3) : text);
    if (!trimmed.empty() && (trimmed.front() == '[' || trimmed.front() == '{')) {
        return ExchangeKind::Json;
    }
    const std::string first = Lower(trimmed.substr(0, trimmed.find('\n')));
    if ((first.find(',') != std::string::npos || first.find(';') != std::string::npos) &&
        first.find("maker") != std::string::npos &&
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
    // A data sheet describes one driver, so the result is a list of one.
    auto driver = ParseDataSheet(text, error);
    if (!driver) {
        return std::nullopt;
    }
    return std::vector<Driver>{std::move(*driver)};
}

// Sends the opening of the document to the sink at once, so a list without drivers still has its
// header. Add follows once per driver, then End once.
DriverListWriter::DriverListWriter(Format format, Sink sink) : m_format(format), m_sink(std::move(sink))
{
    if (m_format == Format::Json) {
        m_sink("{\n  \"drivers\": [");
        return;
    }
    std::string heading = "maker,model";
    for (const ParamInfo &info : Params()) {
        heading += "," + CsvField(HeaderOf(info.param));
    }
    m_sink(heading + ",notes\n");
}

// Builds the driver's text in m_text, which is reused from call to call, and hands it to the sink
// in one piece.
void DriverListWriter::Add(const Driver &driver)
{
    m_text.clear();
    if (m_format == Format::Csv) {
        m_text += CsvField(driver.maker) + "," + CsvField(driver.model);
        // The values follow the order of Params(), as the heading does, and an empty one still
        // takes its field. They are written without quotes, which relies on the library's form
        // having no comma.
        for (const std::string &value : driver.values) {
            m_text += "," + value;
        }
        m_text += "," + CsvField(driver.notes) + "\n";
    } else {
        // Written by hand so that every value keeps its digits: a JSON number is the text as kept.
        m_text += m_count == 0 ? "\n" : ",\n";
        m_text += "    {\"maker\": " + json::Quote(driver.maker) + ", \"model\": " + json::Quote(driver.model);
        for (const ParamInfo &info : Params()) {
            // A parameter not given is left out of the object altogether.
            if (!driver.Value(info.param).empty()) {
                m_text += ", \"" + std::string(info.name) + "\": " + driver.Value(info.param);
            }
        }
        m_text += ", \"notes\": " + json::Quote(driver.notes) + "}";
    }
    ++m_count;
    m_sink(m_text);
}

void DriverListWriter::End()
{
    if (m_format == Format::Json) {
        // With no drivers the bracket closes right behind the opening one, giving "drivers": [].
        // CSV needs no closing text.
        m_sink(m_count == 0 ? "]\n}\n" : "\n  ]\n}\n");
    }
}

namespace {

// Runs the writer from start to end with a sink that appends to a string, so a list made in memory
// has the same text as one written piece by piece.
std::string Whole(DriverListWriter::Format format, const std::vector<Driver> &drivers)
{
    std::string out;
    DriverListWriter writer(format, [&out](std::string_view text) { out += text; });
    for (const Driver &driver : drivers) {
        writer.Add(driver);
    }
    writer.End();
    return out;
}

}  // namespace

std::string DriversCsv(const std::vector<Driver> &drivers) { return Whole(DriverListWriter::Format::Csv, drivers); }

std::string DriversJson(const std::vector<Driver> &drivers) { return Whole(DriverListWriter::Format::Json, drivers); }

}  // namespace flarecal
