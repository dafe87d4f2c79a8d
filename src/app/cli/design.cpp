/*
 * Settles which design a command works on and hands it back with its rule outcome.
 * LoadCheckedDesign validates the record number, picks a source, fills the fields and then runs
 * the horn rules over them; LoadDesign is the same path with all but the fields dropped. Failures
 * come back as an empty optional plus a message in `error`.
 */
#include "app/cli/design.h"

#include <utility>

#include "app/cli/recordsource.h"
#include "records/record.h"
#include "tools/defaultrecord.h"
#include "io/utf8text.h"

namespace flarecal::cli {

std::optional<CheckedDesign> LoadCheckedDesign(const Args &args, std::string &error)
{
    long n = 1;
    if (const auto record = args.Get("record")) {
        // As far as batch counts, so that every record it reports can be calculated alone.
        const auto value = ParseWhole(*record, 1, kMaxRecordNumber);
        if (!value) {
            error = "--record takes a record number from 1 to " + std::to_string(kMaxRecordNumber) + ", not '" +
                    *record + "'";
            return std::nullopt;
        }
        n = *value;
    }
    CheckedDesign design;
    try {
        std::optional<RecordSource> source;
        if (const auto file = args.Get("data-file")) {
            source = RecordSource::Open(*file);
        } else {
            source = RecordSource::OpenDataFolder();
        }
        if (!source) {
            // Without a record file, `--record 1` and no `--record` at all both mean the default
            // record, while `--record 2` is refused.
            if (n != 1) {
                error = "there is no record file in the data folder; without --data-file there is only record 1, "
                        "the built-in default record";
                return std::nullopt;
            }
            design.fields = DefaultRecord(design.rules);
            design.source = "the built-in default record";
            // Returns ahead of the RunHornRules call below, so `outcome` keeps its initial Done.
            return design;
        }
        const auto found = source->NthLive(static_cast<int>(n));
        if (!found) {
            error = ShownPath(source->Name()) + " has no record " + std::to_string(n);
            return std::nullopt;
        }
        ApplyRecord(DecodeRecord(found->second), design.fields);
        design.source = "record " + std::to_string(n) + " of " + source->Name();
    } catch (const FileError &e) {
        error = e.what();
        return std::nullopt;
    }
    // Must follow ApplyRecord, since the rules work on the fields the record has just filled.
    design.outcome = RunHornRules(design.fields, design.rules);
    return design;
}

// The rule state and outcome are discarded, so a caller that must tell a Fault needs
// LoadCheckedDesign.
std::optional<FieldSet> LoadDesign(const Args &args, std::string &error)
{
    auto design = LoadCheckedDesign(args, error);
    if (!design) {
        return std::nullopt;
    }
    return std::move(design->fields);
}

}  // namespace flarecal::cli
