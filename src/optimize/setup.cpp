/*
 * Turns the typed text of a design search into the problem a search runs on, and the same text
 * into lines that can be kept and read back. ReadSearchSetup drives the reading: the helpers for
 * the run options, the free fields and the objective either return a value or throw a SetupFault,
 * whose message it returns. SetupText and SetupFromText are a pair sharing one table of objective
 * names. They carry numbers such as the band and the bounds as typed, so a mistyped one survives
 * keeping and is reported only when the set-up is read.
 */
#include "optimize/setup.h"

#include <cctype>

#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/parameterset.h"
#include "results/curvefile.h"

namespace flarecal {
namespace {

// Thrown with the sentence ReadSearchSetup returns.
struct SetupFault {
    // Has no final full stop, because the caller adds its own.
    std::string message;
};

// Blank text gives "The ripple must be a number"; "12x" gives "The ripple must be a number, not
// '12x'", shown without the blanks around it.
double Number(const std::string &text, const std::string &what)
{
    const auto value = ParseNumber(text);
    if (!value) {
        const std::string_view shown = Trim(text);
        throw SetupFault{what + " must be a number" + (shown.empty() ? "" : ", not '" + std::string(shown) + "'")};
    }
    return *value;
}

// Only blank text takes the value of `empty`; text that is there but is no number is still a
// fault.
double NumberOr(const std::string &text, const std::string &what, double empty)
{
    return Trim(text).empty() ? empty : Number(text, what);
}

// An absent text means no limit. A text that is present but blank goes to Number all the same, so
// a limit switched on without a value is not silently dropped.
std::optional<double> Limit(const std::optional<std::string> &text, const std::string &what)
{
    return text ? std::optional<double>(Number(*text, what)) : std::nullopt;
}

std::string Lower(std::string_view text)
{
    std::string lower(Trim(text));
    for (char &c : lower) {
        // std::tolower is defined only for unsigned char values and EOF, so a char that may be
        // negative is cast first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// Keeps the order of the entries, which the columns of the design table follow later, and stops at
// the first entry with a fault.
std::vector<FreeField> ReadFree(const std::vector<FreeFieldEntry> &entries, const FieldSet &fields)
{
    std::vector<FreeField> free;
    for (const FreeFieldEntry &entry : entries) {
        const auto index = FindField(fields, Trim(entry.name));
        if (!index) {
            // A sentence of its own, which may tell the name to use for a flare label.
            std::string text = UnknownFieldText(fields, Trim(entry.name));
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
            throw SetupFault{text};
        }
        const std::string name = FieldName(fields, *index);
        if (const auto reason = NotFreeReason(fields, *index)) {
            throw SetupFault{*reason};
        }
        // The defaults apply only when both bounds are blank. With one of them typed, the blank
        // one reaches Number below and is reported by name.
        if (Trim(entry.lowest).empty() && Trim(entry.highest).empty()) {
            const auto defaults = DefaultBounds(fields, *index);
            if (!defaults) {
                throw SetupFault{name + " shows 0.00 in the start design, so it has no default bounds: give its lowest "
                                        "and highest values"};
            }
            free.push_back(*defaults);
            continue;
        }
        // The order of the two bounds is not compared here; they are passed on as typed.
        free.push_back({*index, Number(entry.lowest, "The lowest value of " + name),
                        Number(entry.highest, "The highest value of " + name)});
    }
    return free;
}

// Reads only the boxes that the chosen kind uses, so text left in the box of another kind cannot
// stop a search.
Objective ReadObjective(const SearchSetup &setup)
{
    Objective objective;
    objective.kind = setup.objective;
    // A braced list is evaluated from left to right, so when both ends are wrong the start is the
    // one reported.
    objective.band = {Number(setup.bandLow, "The band's start"), Number(setup.bandHigh, "The band's end")};
    switch (setup.objective) {
    case ObjectiveKind::Level:
        objective.level = Number(setup.level, "The level");
        objective.slope = NumberOr(setup.slope, "The level's slope", 0);
        break;
    case ObjectiveKind::Flattest:
        objective.slope = NumberOr(setup.slope, "The slope", 0);
        break;
    case ObjectiveKind::MostSpl:
        objective.ripple = Number(setup.ripple, "The ripple");
        break;
    case ObjectiveKind::Curve: {
        const std::string_view file = Trim(setup.targetFile);
        if (file.empty()) {
            throw SetupFault{"Choose the target file"};
        }
        std::string error;
        const auto curve = ReadCurveFile(std::string(file), error);
        if (!curve) {
            // The caller ends the sentence itself, so a full stop from the file reader would
            // appear twice.
            if (!error.empty() && error.back() == '.') {
                error.pop_back();
            }
            throw SetupFault{error};
        }
        objective.curve = {curve->f, curve->magnitude};
        break;
    }
    }
    return objective;
}

RunOptions ReadRunOptions(const SearchSetup &setup, const FieldSet &fields)
{
    RunOptions options;
    options.masking = setup.masking;
    // Where no choice is needed the wavefront text is not looked at, and the option keeps the
    // value RunOptions gives it.
    if (!WavefrontChoice(fields)) {
        return options;
    }
    // Trimmed and in lower case for the comparison only: " PLANE " is taken as "Plane", while the
    // fault below quotes the user's own capitals.
    const std::string wavefront = Lower(setup.wavefront);
    if (wavefront == "plane") {
        options.wavefront = "Plane";
    } else if (wavefront == "isophase") {
        options.wavefront = "Isophase";
    } else if (wavefront.empty()) {
        throw SetupFault{"A finite hyperbolic-exponential horn needs a wavefront: plane or isophase"};
    } else {
        throw SetupFault{"The wavefront is plane or isophase, not '" + std::string(Trim(setup.wavefront)) + "'"};
    }
    return options;
}

}  // namespace

bool WavefrontChoice(const FieldSet &fields)
{
    if (fields.Caption(field::L12) != "HYP:") {
        return false;
    }
    try {
        return !InfiniteCase(fields);
    } catch (const CalculationError &) {
        return true;
    }
}

// Everything is read into a local problem first, so `problem` and `settings` are untouched when a
// fault is returned. The steps run in the order run options, free fields, objective, limits, and
// that order decides which of several faults the user sees. Only SetupFault is caught; another
// exception passes through to the caller.
std::string ReadSearchSetup(const SearchSetup &setup, const FieldSet &start, const FrequencyGrid &grid,
                            OptimizeProblem &problem, SearchSettings &settings, bool check)
{
    try {
        OptimizeProblem read;
        read.start = start;
        read.grid = grid;
        read.run = ReadRunOptions(setup, start);
        read.free = ReadFree(setup.free, start);
        read.objective = ReadObjective(setup);
        read.constraints.maxLength = Limit(setup.maxLength, "The longest horn");
        read.constraints.maxMouth = Limit(setup.maxMouth, "The largest mouth");
        read.constraints.minThroat = Limit(setup.minThroat, "The smallest throat");
        read.constraints.xmax = Limit(setup.xmax, "Xmax");
        if (check) {
            if (std::string error = CheckProblem(read, setup.settings); !error.empty()) {
                return error;
            }
        }
        problem = std::move(read);
        settings = setup.settings;
        return {};
    } catch (const SetupFault &fault) {
        return fault.message;
    }
}

namespace {

// These names are part of the kept text. After a name is changed, text kept under the old one no
// longer matches, and reading it gives the objective of a new SearchSetup.
constexpr std::pair<ObjectiveKind, std::string_view> kObjectiveNames[] = {
    {ObjectiveKind::Flattest, "flattest"},
    {ObjectiveKind::Level, "level"},
    {ObjectiveKind::MostSpl, "most-spl"},
    {ObjectiveKind::Curve, "target-file"},
};

// A typed text within one line's part: no tab or line break of its own.
std::string Part(std::string_view text)
{
    std::string part(text);
    for (char &c : part) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return part;
}

// Gives one part more than there are tabs, empty parts included: "a", tab, tab gives "a" and two
// empty parts, and an empty value gives one empty part. Callers can therefore test the exact
// count.
std::vector<std::string> Parts(std::string_view value)
{
    std::vector<std::string> parts;
    for (std::size_t tab; (tab = value.find('\t')) != std::string_view::npos; value.remove_prefix(tab + 1)) {
        parts.emplace_back(value.substr(0, tab));
    }
    parts.emplace_back(value);
    return parts;
}

// Writes `into` only when the whole text is one number within `lo` to `hi`. "12x" fails because
// stoll uses 2 of its 3 characters; text without a number, or too large for long long, throws and
// is caught. Both limits must fit in T for the cast to keep the value.
template <typename T>
void WholeInto(const std::string &text, T &into, long long lo, long long hi)
{
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        if (used == text.size() && value >= lo && value <= hi) {
            into = static_cast<T>(value);
        }
    } catch (const std::exception &) {
        // left as it was
    }
}

}  // namespace

std::string SetupText(const SearchSetup &setup)
{
    std::string text;
    const auto line = [&text](std::string_view name, const std::string &value) {
        text += std::string(name) + "=" + value + "\n";
    };
    // One line for each field; blank bounds still write their tabs, so the reader finds three
    // parts.
    for (const FreeFieldEntry &f : setup.free) {
        line("free", Part(f.name) + "\t" + Part(f.lowest) + "\t" + Part(f.highest));
    }
    line("band", Part(setup.bandLow) + "\t" + Part(setup.bandHigh));
    for (const auto &[kind, name] : kObjectiveNames) {
        if (kind == setup.objective) {
            line("objective", std::string(name));
        }
    }
    line("level", Part(setup.level));
    line("slope", Part(setup.slope));
    line("ripple", Part(setup.ripple));
    line("target", Part(setup.targetFile));
    for (const auto &[name, limit] : {std::pair{"max-length", &setup.maxLength}, {"max-mouth", &setup.maxMouth},
                                      {"min-throat", &setup.minThroat}, {"xmax", &setup.xmax}}) {
        // An absent limit writes no line and so reads back as absent, whereas one that is present
        // but blank writes "xmax=" and reads back as present.
        if (*limit) {
            line(name, Part(**limit));
        }
    }
    line("wavefront", Part(setup.wavefront));
    line("masking", setup.masking ? "on" : "off");
    line("seed", std::to_string(setup.settings.seed));
    line("evaluations", std::to_string(setup.settings.evaluations));
    line("starts", std::to_string(setup.settings.starts));
    line("threads", std::to_string(setup.settings.threads));
    return text;
}

// Lines may come in any order and unknown names are passed over. A repeated name overwrites the
// earlier value, except "free", where each valid line adds a field.
SearchSetup SetupFromText(std::string_view text)
{
    SearchSetup setup;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a line break ends the text here; otherwise the break is removed
        // along with its line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Split at the first equals sign only, so a target file's path may contain others.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view name = line.substr(0, equals);
        const std::string value(line.substr(equals + 1));
        const std::vector<std::string> parts = Parts(value);
        if (name == "free" && parts.size() == 3 && !parts[0].empty()) {
            setup.free.push_back({parts[0], parts[1], parts[2]});
        } else if (name == "band" && parts.size() == 2) {
            setup.bandLow = parts[0];
            setup.bandHigh = parts[1];
        } else if (name == "objective") {
            for (const auto &[kind, known] : kObjectiveNames) {
                if (value == known) {
                    setup.objective = kind;
                }
            }
        } else if (name == "level") {
            setup.level = value;
        } else if (name == "slope") {
            setup.slope = value;
        } else if (name == "ripple") {
            setup.ripple = value;
        } else if (name == "target") {
            setup.targetFile = value;
        } else if (name == "max-length") {
            setup.maxLength = value;
        } else if (name == "max-mouth") {
            setup.maxMouth = value;
        } else if (name == "min-throat") {
            setup.minThroat = value;
        } else if (name == "xmax") {
            setup.xmax = value;
        } else if (name == "wavefront") {
            setup.wavefront = value;
        } else if (name == "masking") {
            setup.masking = value == "on";
        } else if (name == "seed") {
            // The ranges guard against damaged text: "starts=5000" lies above 1024, so the default
            // number of starts stays.
            WholeInto(value, setup.settings.seed, 0, 2147483647);
        } else if (name == "evaluations") {
            WholeInto(value, setup.settings.evaluations, 2, 100000000);
        } else if (name == "starts") {
            WholeInto(value, setup.settings.starts, 1, 1024);
        } else if (name == "threads") {
            WholeInto(value, setup.settings.threads, 0, 1024);
        }
    }
    return setup;
}

// Works on its own copy of the set-up, so the caller's bounds stay as they are.
SearchSetup SetupToKeep(SearchSetup setup, const FieldSet &start)
{
    for (FreeFieldEntry &entry : setup.free) {
        const auto index = FindField(start, Trim(entry.name));
        const auto bounds = index ? DefaultBounds(start, *index) : std::nullopt;
        // Compared as text with two decimals. With defaults of 10 and 40, "10.00" and "40.00" are
        // cleared, but a typed "10" differs from "10.00" and both bounds are kept. Both must
        // match, since clearing only one would make the entry unreadable.
        if (bounds && Trim(entry.lowest) == FormatFixed(bounds->lowest, 2) &&
            Trim(entry.highest) == FormatFixed(bounds->highest, 2)) {
            entry.lowest.clear();
            entry.highest.clear();
        }
    }
    return setup;
}

std::string StartCaption(int index, int live, std::string_view comment)
{
    return "Record " + std::to_string(index) + " of " + std::to_string(live) + ": " + std::string(comment);
}

}  // namespace flarecal
