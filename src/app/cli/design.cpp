#include "app/cli/design.h"

#include <exception>
#include <utility>

#include "records/record.h"
#include "records/recordfile.h"
#include "tools/defaultrecord.h"

namespace flarecal::cli {

std::optional<CheckedDesign> LoadCheckedDesign(const Args &args, std::string &error)
{
    long n = 1;
    if (const auto record = args.Get("record")) {
        const auto value = ParseWhole(*record, 1, 32767);
        if (!value) {
            error = "--record takes a record number from 1 to 32767, not '" + *record + "'";
            return std::nullopt;
        }
        n = *value;
    }
    const auto file = args.Get("data-file");
    CheckedDesign design;
    if (!file) {
        if (n != 1) {
            error = "without --data-file there is only record 1, the built-in default record";
            return std::nullopt;
        }
        design.fields = DefaultRecord(design.rules);
        return design;
    }
    std::vector<RecordBytes> records;
    try {
        records = ReadRecords(*file);
    } catch (const std::exception &e) {
        error = e.what();
        return std::nullopt;
    }
    const auto physical = NthLiveRecord(records, static_cast<int>(n));
    if (!physical) {
        error = *file + " has no record " + std::to_string(n);
        return std::nullopt;
    }
    ApplyRecord(DecodeRecord(records[static_cast<std::size_t>(*physical - 1)]), design.fields);
    design.outcome = RunHornRules(design.fields, design.rules);
    return design;
}

std::optional<FieldSet> LoadDesign(const Args &args, std::string &error)
{
    auto design = LoadCheckedDesign(args, error);
    if (!design) {
        return std::nullopt;
    }
    return std::move(design->fields);
}

}  // namespace flarecal::cli
