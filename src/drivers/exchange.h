#pragma once
// Drivers in and out of text: a data sheet pasted as text, and the exchange files of many
// drivers (CSV and JSON). Reading checks everything before anything is used, and a fault names
// the line it is on.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/driver.h"

namespace flarecal {

/// Input that cannot be read: `line` is the line the fault is on (1 for the first; 0 when it is
/// not one line's), `message` says why without the line ("Cms: mm/kg is not a unit of Cms").
struct ImportError {
    int line = 0;
    std::string message;

    /// "Line 7: " + message + ".", or the message alone for line 0.
    std::string Text() const;
};

/// The value of a parameter `text` in unit `unit` as the library keeps it ("0.09" mm/N from
/// "9.0E-05" m/N). Units are read without regard to case and spacing, with ², ³, µ, Ω and the
/// middle dot as written on data sheets. An empty unit is taken as the library's own unit where
/// that cannot be mistaken (the Qs, fs, Re, Bl and Pe). Nothing, with `error` set, for a value
/// that is not a number or a unit that is not one of the parameter's.
std::optional<std::string> ValueInUnit(Param param, std::string_view text, std::string_view unit, std::string &error);

/// The units a parameter may be given in, for messages: "mm/N, m/N or um/N".
std::string UnitsOf(Param param);

/// A data sheet: one parameter a line, as "Name value unit", "Name: value unit",
/// "Name = value unit" or a Markdown table row "| Name (remark) | value unit |". Names are the
/// parameters' and their usual aliases (F0, Revc, Lvc, BL, Xlim, Pmax ...); "Maker:" (or
/// "Manufacturer:", "Brand:"), "Model:" and "Notes:" lines give those. Lines that do not begin
/// with such a name are prose and are skipped. The maker and model stay empty when the text
/// does not name them.
std::optional<Driver> ParseDataSheet(std::string_view text, ImportError &error);

/// CSV of many drivers: a header line naming the columns (maker and model, the parameters, each
/// optionally with its unit in brackets as "Cms (m/N)", and notes) in any order, then one driver a
/// line, fields separated by commas and quoted with double quotes where they hold one.
std::optional<std::vector<Driver>> ParseDriversCsv(std::string_view text, ImportError &error);

/// JSON of many drivers: {"drivers": [{"maker": ..., "model": ..., "notes": ..., "fs": 37.8, ...}]}
/// or the array alone; a parameter is a number, or a text holding one.
std::optional<std::vector<Driver>> ParseDriversJson(std::string_view text, ImportError &error);

/// Guesses the kind of an exchange text by its first character that is not blank: "[" or "{" JSON,
/// otherwise CSV when its first line names the maker and model columns, otherwise a data sheet.
enum class ExchangeKind { DataSheet, Csv, Json };
ExchangeKind GuessKind(std::string_view text);

/// Reads `text` of the kind guessed. A data sheet gives one driver.
std::optional<std::vector<Driver>> ParseDrivers(std::string_view text, ImportError &error);

/// The CSV that ParseDriversCsv reads back to the same drivers: a header with every column and
/// its unit, lines ending in line feeds.
std::string DriversCsv(const std::vector<Driver> &drivers);

/// The JSON that ParseDriversJson reads back to the same drivers.
std::string DriversJson(const std::vector<Driver> &drivers);

/// DriversCsv or DriversJson written a driver at a time, for lists too long to hold: each text
/// goes to `sink` as it is made; End closes the list (the JSON's brackets).
class DriverListWriter {
public:
    enum class Format { Csv, Json };
    using Sink = std::function<void(std::string_view text)>;
    DriverListWriter(Format format, Sink sink);
    void Add(const Driver &driver);
    void End();

private:
    Format m_format;
    Sink m_sink;
    std::size_t m_count = 0;
    std::string m_text;  // the one driver's text, its room kept from one to the next
};

/// A driver as a data sheet that ParseDataSheet reads back: one "Name value unit" line each.
std::string DriverSheet(const Driver &driver);

}  // namespace flarecal
