// flarecal-cli optimize: search the free fields of a record for the design whose response best
// meets an objective within the limits given, print the progress as JSON lines and write the
// best design as record 2 of a new record file.

#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/args.h"
#include "app/cli/commands.h"
#include "app/cli/design.h"
#include "app/cli/driveroption.h"
#include "app/cli/output.h"
#include "drivers/recorddriver.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/parameterset.h"
#include "optimize/search.h"
#include "io/jsontext.h"
#include "records/record.h"
#include "results/curvefile.h"

namespace flarecal::cli {
namespace {

// Options that take no value, and those that take one (--bounds more than once).
const std::set<std::string> kFlags = {"max-spl", "flattest"};
const std::set<std::string> kOptions = {"data-file", "record",  "free",      "bounds",       "band",
                                        "target-file", "target-level", "ripple", "max-length", "max-mouth",
                                        "min-throat", "xmax",    "seed",      "threads",      "evaluations",
                                        "starts",    "slope",   "wavefront", "masking",      "out",
                                        "library"};

using Words = Args;

// Thrown with the sentence flarecal-cli prints after "flarecal-cli optimize: ".
struct OptionError {
    std::string message;
    bool syntax = false;  ///< the words cannot be read as options: the usage follows the message
};

Words ReadWords(const std::vector<std::string> &words)
{
    std::string error;
    auto read = ParseArgs(words, CommandOptions{kOptions, kFlags, false, {"bounds"}}, error);
    if (!read) {
        throw OptionError{error, true};
    }
    return std::move(*read);
}

std::vector<std::string> Split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

double Number(const std::string &text, const std::string &option)
{
    const auto value = ParseNumber(text);
    if (!value) {
        throw OptionError{"--" + option + " takes a number, not '" + text + "'"};
    }
    return *value;
}

// "A:B" as two numbers.
std::pair<double, double> Pair(const std::string &text, const std::string &option, const std::string &form)
{
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.size() != 2) {
        throw OptionError{"--" + option + " takes " + form + ", not '" + text + "'"};
    }
    return {Number(parts[0], option), Number(parts[1], option)};
}

long Whole(const Words &words, const std::string &option, long fallback, long lo, long hi)
{
    const auto text = words.Get(option);
    if (!text) {
        return fallback;
    }
    const auto value = ParseWhole(*text, lo, hi);
    if (!value) {
        throw OptionError{"--" + option + " takes a whole number from " + std::to_string(lo) + " to " +
                         std::to_string(hi) + ", not '" + *text + "'"};
    }
    return *value;
}

std::optional<double> Limit(const Words &words, const std::string &option)
{
    const auto text = words.Get(option);
    return text ? std::optional<double>(Number(*text, option)) : std::nullopt;
}

int Field(const FieldSet &fields, const std::string &name, const std::string &option)
{
    const auto index = FindField(fields, name);
    if (!index) {
        throw OptionError{"--" + option + ": " + UnknownFieldText(fields, name)};
    }
    return *index;
}

Objective ReadObjective(const Words &words)
{
    Objective objective;
    const auto band = words.Get("band");
    if (!band) {
        throw OptionError{"--band F1:F2 is needed"};
    }
    const auto [low, high] = Pair(*band, "band", "F1:F2");
    objective.band = {low, high};
    const int chosen = (words.Get("target-file") ? 1 : 0) + (words.Get("target-level") ? 1 : 0) +
                       static_cast<int>(words.flags.count("max-spl") + words.flags.count("flattest"));
    if (chosen != 1) {
        throw OptionError{"give one objective: --target-file, --target-level, --flattest or --max-spl --ripple R"};
    }
    if (words.Get("ripple") && !words.flags.count("max-spl")) {
        throw OptionError{"--ripple goes with --max-spl"};
    }
    if (words.Get("slope") && !words.flags.count("flattest")) {
        throw OptionError{"--slope goes with --flattest; give a level's slope as --target-level DB:SLOPE"};
    }
    if (const auto file = words.Get("target-file")) {
        // A chart data file, its CSV or an FRD file: its SPL column is the target.
        std::string error;
        const auto curve = ReadCurveFile(*file, error);
        if (!curve) {
            throw OptionError{error};
        }
        objective.kind = ObjectiveKind::Curve;
        objective.curve = {curve->f, curve->magnitude};
    } else if (const auto level = words.Get("target-level")) {
        objective.kind = ObjectiveKind::Level;
        const std::vector<std::string> parts = Split(*level, ':');
        if (parts.empty() || parts.size() > 2) {
            throw OptionError{"--target-level takes DB or DB:SLOPE_DB_PER_OCTAVE, not '" + *level + "'"};
        }
        objective.level = Number(parts[0], "target-level");
        objective.slope = parts.size() == 2 ? Number(parts[1], "target-level") : 0;
    } else if (words.flags.count("flattest")) {
        objective.kind = ObjectiveKind::Flattest;
        objective.slope = words.Get("slope") ? Number(*words.Get("slope"), "slope") : 0;
    } else {
        objective.kind = ObjectiveKind::MostSpl;
        const auto ripple = words.Get("ripple");
        if (!ripple) {
            throw OptionError{"--max-spl needs --ripple R (dB peak to peak)"};
        }
        objective.ripple = Number(*ripple, "ripple");
    }
    return objective;
}

std::vector<FreeField> ReadFree(const Words &words, const FieldSet &fields)
{
    const auto free = words.Get("free");
    if (!free) {
        throw OptionError{"--free FIELD[,FIELD...] is needed"};
    }
    std::vector<FreeField> fieldsFree;
    for (const std::string &name : Split(*free, ',')) {
        const int index = Field(fields, name, "free");
        if (const auto reason = NotFreeReason(fields, index)) {
            throw OptionError{*reason};
        }
        FreeField bounds{index, 0, 0};
        if (const auto defaults = DefaultBounds(fields, index)) {
            bounds = *defaults;
        }
        fieldsFree.push_back(bounds);
    }
    std::set<int> bounded;
    for (const std::string &item : words.All("bounds")) {
        for (const std::string &one : Split(item, ',')) {
            const auto equals = one.find('=');
            if (equals == std::string::npos) {
                throw OptionError{"--bounds takes FIELD=LO:HI, not '" + one + "'"};
            }
            const int index = Field(fields, one.substr(0, equals), "bounds");
            if (Split(one.substr(equals + 1), ':').size() != 2) {
                throw OptionError{"--bounds takes FIELD=LO:HI, not '" + one + "'"};
            }
            const auto [lo, hi] = Pair(one.substr(equals + 1), "bounds", "FIELD=LO:HI");
            bool found = false;
            for (FreeField &f : fieldsFree) {
                if (f.index == index) {
                    f.lowest = lo;
                    f.highest = hi;
                    found = true;
                }
            }
            if (!found) {
                throw OptionError{"--bounds names " + FieldName(fields, index) + ", which is not free"};
            }
            bounded.insert(index);
        }
    }
    for (const FreeField &f : fieldsFree) {
        if (f.highest == 0 && bounded.count(f.index) == 0) {
            const std::string name = FieldName(fields, f.index);
            throw OptionError{name + " shows 0.00 in the start design, so it has no default bounds: give --bounds " + name +
                             "=LO:HI"};
        }
    }
    return fieldsFree;
}

RunOptions ReadRunOptions(const Words &words, const FieldSet &fields)
{
    RunOptions options;
    const auto wavefront = words.Get("wavefront");
    if (wavefront && *wavefront != "plane" && *wavefront != "isophase") {
        throw OptionError{"--wavefront takes plane or isophase, not '" + *wavefront + "'"};
    }
    const std::string masking = words.Get("masking").value_or("off");
    if (masking != "on" && masking != "off") {
        throw OptionError{"--masking takes on or off, not '" + masking + "'"};
    }
    options.masking = masking == "on";
    bool infinite = false;
    try {
        infinite = InfiniteCase(fields);
    } catch (const CalculationError &) {
        // The rules have accepted the design, so its ANG reads; the run reports any other fault.
    }
    if (fields.Caption(field::L12) == "HYP:" && !infinite) {
        if (!wavefront) {
            throw OptionError{"a finite hyperbolic-exponential horn needs --wavefront plane or --wavefront isophase"};
        }
        options.wavefront = *wavefront == "plane" ? "Plane" : "Isophase";
    }
    return options;
}

std::string JsonString(std::string_view text) { return json::QuoteLatin1(text); }

std::string JsonFields(const FieldSet &fields, const std::vector<FreeField> &free)
{
    std::string json = "{";
    for (std::size_t i = 0; i < free.size(); ++i) {
        json += (i ? "," : "") + JsonString(FieldName(fields, free[i].index)) + ":" +
                JsonString(Trim(fields.Text(free[i].index)));
    }
    return json + "}";
}

std::string JsonCounts(const SearchCounts &counts, double seconds)
{
    return "\"evaluations\":" + std::to_string(counts.evaluations) + ",\"seconds\":" + FormatFixed(seconds, 3);
}

std::string RecordFileBytes(const FieldSet &design)
{
    std::string bytes;
    for (const Record &record : {RecordFromFields(DefaultRecordFields(), ' '), RecordFromFields(design, ' ')}) {
        const RecordBytes encoded = EncodeRecord(record);
        bytes.append(encoded.data(), encoded.size());
    }
    return bytes;
}

// The Xmax the driver library knows for the design's driver: the search then keeps within it.
std::optional<double> LibraryXmax(const Words &words, const FieldSet &fields)
{
    Args libraryArgs;
    if (const auto library = words.Get("library")) {
        libraryArgs.values["library"] = *library;
    }
    const auto air = AirOf(fields);
    std::string ignored;  // no library, no limit: the search goes on without one
    const auto library = air ? OpenLibrary(libraryArgs, false, ignored) : nullptr;
    if (!library) {
        return std::nullopt;
    }
    const auto xmax = DecimalValue(library->LimitsFor(DriverFieldsOf(fields), *air).xmax);
    if (xmax) {
        std::cerr << "flarecal-cli optimize: the driver library gives this driver Xmax " << FormatFixed(*xmax, 2)
                  << " mm; the search keeps within it (--xmax MM sets another)\n";
    }
    return xmax;
}

int Optimize(const std::vector<std::string> &arguments)
{
    const Words words = ReadWords(arguments);
    const auto out = words.Get("out");
    if (!out) {
        throw OptionError{"--out OUT.DAT is needed"};
    }
    Args designArgs;
    for (const char *name : {"data-file", "record"}) {
        if (const auto value = words.Get(name)) {
            designArgs.values[name] = *value;
        }
    }
    std::string error;
    const auto design = LoadCheckedDesign(designArgs, error);
    if (!design) {
        throw OptionError{error};
    }
    if (const int refused = RefuseBlockedDesign(*design); refused != kOk) {
        return refused;
    }

    OptimizeProblem problem;
    problem.start = design->fields;
    problem.run = ReadRunOptions(words, design->fields);
    problem.objective = ReadObjective(words);
    problem.free = ReadFree(words, design->fields);
    problem.constraints.maxLength = Limit(words, "max-length");
    problem.constraints.maxMouth = Limit(words, "max-mouth");
    problem.constraints.minThroat = Limit(words, "min-throat");
    problem.constraints.xmax = Limit(words, "xmax");
    if (!problem.constraints.xmax) {
        problem.constraints.xmax = LibraryXmax(words, design->fields);
    }
    SearchSettings settings;
    settings.seed = static_cast<std::uint64_t>(Whole(words, "seed", 1, 0, 2147483647));
    settings.threads = static_cast<int>(Whole(words, "threads", 0, 0, 1024));
    settings.evaluations = static_cast<int>(Whole(words, "evaluations", settings.evaluations, 2, 100000000));
    settings.starts = static_cast<int>(Whole(words, "starts", settings.starts, 1, 1024));
    if (const std::string problemError = CheckProblem(problem, settings); !problemError.empty()) {
        throw OptionError{problemError};
    }

    const ObjectiveKind kind = problem.objective.kind;
    Search search(problem, settings);
    const SearchResult result = search.Run([&](const FoundDesign &found, const SearchCounts &counts, double seconds) {
        std::cout << "{" << JsonCounts(counts, seconds)
                  << ",\"objective\":" << FormatFixed(ReportedObjective(kind, found.measures), 6)
                  << ",\"fields\":" << JsonFields(found.fields, problem.free) << "}" << std::endl;
    });

    const SearchCounts &c = result.counts;
    std::cout << "{\"done\":true," << JsonCounts(c, result.seconds) << ",\"feasible\":" << c.feasible
              << ",\"infeasible\":" << c.Infeasible() << ",\"rejected\":" << c.rejected << ",\"blocked\":" << c.blocked
              << ",\"failed\":" << c.failed << ",\"beyond_limits\":" << c.violates
              << ",\"measure\":" << JsonString(ObjectiveMeasure(kind));
    if (!result.best) {
        std::cout << ",\"objective\":null,\"fields\":null}" << std::endl;
        std::cerr << "flarecal-cli optimize: no candidate kept every limit"
                  << (result.start.reason.empty() ? "" : "; the start design: " + result.start.reason) << '\n';
        return kNoDesignFound;
    }
    const double value = ReportedObjective(kind, result.best->measures);
    std::cout << ",\"objective\":" << FormatFixed(value, 6)
              << ",\"fields\":" << JsonFields(result.best->fields, problem.free) << "}" << std::endl;
    FieldSet best = result.best->fields;
    best.SetText(kCommentField, DesignComment(problem.objective, value));
    if (!WriteOutputFile(*out, RecordFileBytes(best), error)) {
        throw OptionError{error};
    }
    return std::cout ? kOk : kUsage;
}

}  // namespace

int RunOptimize(const std::vector<std::string> &words)
{
    try {
        return Optimize(words);
    } catch (const OptionError &error) {
        if (error.syntax) {
            return UsageError("optimize", error.message);
        }
        std::cerr << "flarecal-cli optimize: " << error.message << '\n';
        return kUsage;
    }
}

}  // namespace flarecal::cli
