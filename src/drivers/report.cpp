/*
 * Turns drivers, import counts and limit changes into text for the user, and reads import input
 * into a string. The details text grows in stages: the sheet, the derived values, the fields of
 * one driver, then those of several drivers together. A failed stage ends the text with its error
 * but keeps what came before. The two readers share one size limit and its message, and report
 * failure through an empty result and `error` instead of an exception.
 */
#include "drivers/report.h"
#include "io/utf8text.h"

#include <cmath>
#include <numbers>

#include "drivers/exchange.h"
#include "drivers/multiple.h"
#include "drivers/resolve.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "io/inputfile.h"

namespace flarecal {
namespace {

constexpr std::string_view kWhat = "driver file";

std::string Short(const std::optional<double> &value) { return value ? ShortNumber(*value) : "-"; }

// `subject` is "The driver file /tmp/x.csv" or "Standard input".
std::string TooLarge(std::string_view subject)
{
    // Shifting right by 20 turns bytes into whole megabytes: 16u << 20 is shown as 16.
    return std::string(subject) + " is larger than " +
           std::to_string(kMaxDriverFileBytes >> 20) + " MB; it cannot be a driver list or data sheet.";
}

std::string Drivers(int count) { return std::to_string(count) + (count == 1 ? " driver" : " drivers"); }

}  // namespace

std::string DriverDetails(const Driver &driver, const DriverCount &count)
{
    std::string text = DriverSheet(driver);
    const ResolvedDriver resolved = Resolve(driver);
    std::string derived;
    for (const ParamInfo &info : Params()) {
        // Values the sheet states itself are skipped here, since the sheet above already shows
        // them.
        if (resolved.Derived(info.param)) {
            derived += "  " + std::string(info.name) + " " + Short(resolved.Value(info.param)) +
                       (info.unit.empty() ? "" : " " + std::string(info.unit)) + "\n";
        }
    }
    // The reference efficiency and the sensitivity it gives (1 W at 1 m into half space), from
    // fs, Vas and Qes with the same air.
    const auto fs = resolved.Value(Param::fs);
    const auto vas = resolved.Value(Param::Vas);
    const auto qes = resolved.Value(Param::Qes);
    // The efficiency divides by Qes, so a zero must not get through.
    if (fs && vas && qes && *qes > 0) {
        try {
            const double eta = ReferenceEfficiency(*fs, *vas, *qes);
            derived += "  eta0 " + ShortNumber(eta * 100) + " %\n  Sensitivity " + FormatFixed(SensitivityOf(eta), 1) +
                       " dB (1 W, 1 m)\n";
        } catch (const CalculationError &) {
            // values too far out for an efficiency: none is shown
        }
    }
    if (!derived.empty()) {
        // The air in this heading is fixed text, so it has to be kept equal to the default air
        // that the calls above calculate with.
        text += "\nDerived (VEL 34400 cm/sec, DEN 0.001205 gm/cc):\n" + derived;
    }
    std::string error;
    const auto fields = FieldsFor(driver, Air{}, error);
    if (!fields) {
        return text + "\n" + error + "\n";
    }
    // The order is that of the field texts, index 0 to 6, and both loops below rely on it.
    static const char *kNames[] = {"SD", "CMS", "MMD", "RE", "BL", "RMS", "LE"};
    text += "\nDriver fields:";
    for (std::size_t i = 0; i < fields->texts.size(); ++i) {
        // Pads the name to five columns: SD gets three spaces, CMS two. A name longer than five
        // characters would wrap the unsigned subtraction round to a huge count.
        text += std::string("\n  ") + kNames[i] + std::string(5 - std::string_view(kNames[i]).size(), ' ') +
                (fields->texts[i].empty() ? "-" : std::string(Trim(fields->texts[i])));
    }
    text += "\n";
    if (count.count < 2) {
        return text;
    }
    // Use Driver types in the fields of the drivers together, so those are what the user must see.
    FieldSet one;
    for (std::size_t i = 0; i < fields->texts.size(); ++i) {
        one.SetText(field::SD + static_cast<int>(i), fields->texts[i]);
    }
    const auto combined = CombineDrivers(one, count.count, count.wiring, error);
    if (!combined) {
        return text + "\n" + error + "\n";
    }
    text += "\nFields of " + combined->description + ":";
    for (std::size_t i = 0; i < combined->values.size(); ++i) {
        // Index 1 is CMS, in m/newton: a value such as 0.0005 would lose its digits with two
        // decimals, so it is shown with an exponent.
        text += std::string("\n  ") + kNames[i] + std::string(5 - std::string_view(kNames[i]).size(), ' ') +
                std::string(Trim(i == 1 ? Format(combined->values[i], Pattern::ExpSigned)
                                        : FormatField(combined->values[i], Pattern::Fixed2)));
    }
    return text + "\n";
}

std::string ImportReport(const ImportSummary &summary, std::string_view into)
{
    // Replaced drivers count as imported too: 1 added and 1 replaced give "2 drivers imported (1
    // replaced)."
    std::string report = Drivers(summary.added + summary.replaced) + " imported";
    if (!into.empty()) {
        report += " into " + std::string(into);
    }
    if (summary.replaced > 0) {
        report += " (" + std::to_string(summary.replaced) + " replaced)";
    }
    return report + ".";
}

std::string LimitsChangeQuestion(const Driver &driver, const DriverLimits &entered)
{
    std::string changes;
    for (const auto &[param, name, unit, text] : {std::tuple{Param::Xmax, "Xmax", " mm", &entered.xmax},
                                                  std::tuple{Param::Pe, "Pe", " W", &entered.pe}}) {
        const std::string &now = driver.Value(param);
        // Equal numbers written differently, such as 8 and 8.0, are no change. Texts that do not
        // both read as numbers must match exactly.
        if (now == *text || (DecimalValue(now) && DecimalValue(*text) && *DecimalValue(now) == *DecimalValue(*text))) {
            continue;
        }
        const std::string suffix = unit;  // a structured binding is not captured by every compiler
        const auto shown = [&suffix](const std::string &value) {
            return value.empty() ? std::string("none") : value + suffix;
        };
        changes += std::string(changes.empty() ? "" : " and ") + name + " from " + shown(now) + " to " + shown(*text);
    }
    if (changes.empty()) {
        return {};
    }
    // Splits at the first " from " to put the driver's name after the first parameter: "Xmax from
    // 8 mm to 10 mm and Pe from 50 W to 60 W" becomes "Change Xmax of Acme/W12 in the driver
    // library from 8 mm to 10 mm and Pe from 50 W to 60 W?".
    const auto at = changes.find(" from ");
    return "Change " + changes.substr(0, at) + " of " + driver.Name() + " in the driver library" + changes.substr(at) +
           "?";
}

std::optional<std::string> AlreadyInLibrary(const DriverLibrary &library, const DriverFields &fields, const Air &air)
{
    if (const auto match = library.Matching(fields, air)) {
        return "The record's driver is already in the driver library as " + match->Name() + ".";
    }
    return std::nullopt;
}

std::optional<std::string> ReadDriverFile(const std::filesystem::path &path, std::string &error)
{
    try {
        const UniqueFd file = OpenInputFile(path, kWhat);
        const std::uintmax_t size = fileio::Size(file.Get(), kWhat, path);
        // Checked before reading, so an oversized file is refused without being loaded; one of
        // exactly the limit passes.
        if (size > kMaxDriverFileBytes) {
            error = TooLarge("The driver file " + ShownPath(path));
            return std::nullopt;
        }
        return fileio::ReadAt(file.Get(), 0, static_cast<std::size_t>(size), kWhat, path);
    } catch (const FileError &e) {
        error = e.what();
        return std::nullopt;
    }
}

std::optional<std::string> ReadDriverStream(std::istream &in, std::string_view name, std::string &error)
{
    std::string text;
    char block[64 * 1024];
    // The last, short block makes read() fail although it delivered bytes, so gcount() decides
    // whether there is still something to append.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, static_cast<std::size_t>(in.gcount()));
        // A stream does not tell its length beforehand, so the limit is tested after every block
        // and at most one block beyond it is held.
        if (text.size() > kMaxDriverFileBytes) {
            error = TooLarge(name);
            return std::nullopt;
        }
    }
    // The loop also ends in a failed state at a normal end of input; bad() singles out a real read
    // error, and the partial text is then dropped.
    if (in.bad()) {
        error = std::string(name) + " cannot be read.";
        return std::nullopt;
    }
    return text;
}

}  // namespace flarecal
