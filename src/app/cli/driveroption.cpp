/*
 * Opens the driver library and changes a loaded design as the command line asks. ApplyDriverOption
 * replaces the design's driver with one from the library, and ApplySeveralDrivers turns the driver
 * it finds there into the equivalent of several. When a command offers both, the replacement has
 * to come first, or it would overwrite the combined driver. Both edit the fields in place and then
 * rerun the horn rules; after false the design may be half changed and should be dropped.
 */
#include "app/cli/driveroption.h"

#include <iostream>

#include "drivers/recorddriver.h"
#include "records/datadir.h"
#include "io/fileio.h"
#include "tolerance/severaldrivers.h"
#include "tools/fieldcommit.h"
#include "io/utf8text.h"

namespace flarecal::cli {

// Both exception types end as a message in `error` and a null pointer. The folder is created just
// for the default location; a path given with --library is used as it stands.
std::unique_ptr<DriverLibrary> OpenLibrary(const Args &args, bool create, std::string &error)
{
    try {
        std::filesystem::path file;
        if (const auto given = args.Get("library")) {
            file = *given;
        } else {
            const std::filesystem::path folder = DataDirectory();
            if (create) {
                CreateDataDirectory(folder);
            }
            file = DriverLibrary::PathIn(folder);
        }
        std::error_code ec;
        // Tested before the library is constructed, so that a reading command gets this message.
        // The error_code overload does not throw: a path that cannot be examined counts as absent.
        if (!create && !std::filesystem::exists(file, ec)) {
            error = "there is no driver library " + ShownPath(file) + " yet (drivers import makes one)";
            return nullptr;
        }
        return std::make_unique<DriverLibrary>(file);
    } catch (const LibraryError &e) {
        error = e.what();
    } catch (const FileError &e) {
        error = e.what();
    }
    return nullptr;
}

DriverLimits KnownLimits(const Args &args, const FieldSet &fields)
{
    std::string ignored;  // no library, nothing known: the command goes on without
    const auto air = AirOf(fields);
    // The library is not even opened when the air values cannot be had, because LimitsFor needs
    // them.
    const auto library = air ? OpenLibrary(args, false, ignored) : nullptr;
    return library ? library->LimitsFor(DriverFieldsOf(fields), *air) : DriverLimits{};
}

bool ApplyDriverOption(const Args &args, CheckedDesign &design, std::string &error)
{
    const auto name = args.Get("driver");
    if (!name) {
        return true;
    }
    const auto library = OpenLibrary(args, false, error);
    if (!library) {
        return false;
    }
    const auto driver = library->FindNamed(*name);
    if (!driver) {
        error = "the driver library has no driver " + *name + " (MAKER/MODEL)";
        return false;
    }
    const auto air = AirOf(design.fields);
    if (!air) {
        error = "the record's VEL and DEN are not numbers";
        return false;
    }
    auto fields = FieldsFor(*driver, *air, error);
    if (!fields) {
        return false;
    }
    std::string note;
    // An empty refusal means success. The non-empty test also guarantees that error[0] exists.
    if (const std::string refusal = CompleteFields(*driver, *fields, note); !refusal.empty()) {
        error = refusal;
        error[0] = 't';  // within the sentence flarecal-cli begins
        return false;
    }
    if (!note.empty()) {
        std::cerr << "flarecal-cli: " << note << '\n';
    }
    // texts[i] belongs to the field kIndices[i]. The text is set before CheckRange, which reads it
    // from the fields, so a refusal at the third field leaves three already replaced and the rules
    // not rerun.
    for (std::size_t i = 0; i < fields->texts.size(); ++i) {
        const int index = DriverFields::kIndices[i];
        design.fields.SetText(index, fields->texts[i]);
        std::string message;
        if (!CheckRange(design.fields, index, CommitName(design.fields, index), message)) {
            error = message + " (" + driver->Name() + ")";
            return false;
        }
    }
    design.outcome = RunHornRules(design.fields, design.rules);
    return true;
}

bool ApplySeveralDrivers(const Args &args, CheckedDesign &design, std::string &error)
{
    const auto count = args.Get("drivers");
    const auto wiringName = args.Get("wiring");
    if (!count) {
        // Refused rather than ignored, since a wiring means nothing without a number of drivers.
        if (wiringName) {
            error = "--wiring goes with --drivers N";
            return false;
        }
        return true;
    }
    const auto n = ParseWhole(*count, 1, kMaxDrivers);
    if (!n) {
        error = "--drivers takes a number of drivers from 1 to " + std::to_string(kMaxDrivers) + ", not '" + *count +
                "'";
        return false;
    }
    // The default must remain a name that WiringNamed knows: the message below dereferences
    // wiringName, which is empty when the option was not given.
    const auto wiring = WiringNamed(wiringName.value_or("parallel"));
    if (!wiring) {
        error = "--wiring takes parallel, series or isobaric, not '" + *wiringName + "'";
        return false;
    }
    if (!tolerance::TypeSeveralDrivers(design.fields, design.rules, static_cast<int>(*n), *wiring, error)) {
        return false;
    }
    design.outcome = RunHornRules(design.fields, design.rules);
    return true;
}

}  // namespace flarecal::cli
