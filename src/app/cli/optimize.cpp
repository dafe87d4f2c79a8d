// flarecal-cli optimize: search the free fields of a record for the design whose response best
// meets an objective within the limits given, print the progress as JSON lines and write the
// best design as record 2 of a new record file.

#include <signal.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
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
#include "app/cli/run.h"
#include "drivers/recorddriver.h"
#include "form/inputform.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/parameterset.h"
#include "optimize/search.h"
#include "io/jsontext.h"
#include "optimize/setup.h"
#include "records/datadir.h"
#include "records/record.h"
#include "records/resultfile.h"

namespace flarecal::cli {
namespace {

/// No candidate kept every limit: nothing is written.
constexpr int kNoDesignFound = 4;

// Options that take no value, and those that take one (--bounds more than once).
const std::set<std::string> kFlags = {"max-spl", "flattest", "force"};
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

// Any parse failure is marked as a syntax error, which makes RunOptimize print the usage. The
// later checks in this file leave the mark off and print their message only.
Words ReadWords(const std::vector<std::string> &words)
{
    std::string error;
    auto read = ParseArgs(words, CommandOptions{kOptions, kFlags, false, {"bounds"}}, error);
    if (!read) {
        throw OptionError{error, true};
    }
    return std::move(*read);
}

// Keeps empty parts, so that callers can count them: "20:200" gives two parts, "20:" gives "20"
// and an empty one, and an empty text gives none.
std::vector<std::string> Split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    // getline reports nothing after a final separator, so the empty last part is added by hand.
    // Without it "90:" would look like a plain "90".
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

// The value of a whole-number option, with both `lo` and `hi` allowed. The fallback is returned as
// it is, without a range check.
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

// The objective's options in the set-up; the numbers and the file are read by ReadSearchSetup.
void ReadObjective(const Words &words, SearchSetup &setup)
{
    const auto band = words.Get("band");
    if (!band) {
        throw OptionError{"--band F1:F2 is needed"};
    }
    const std::vector<std::string> ends = Split(*band, ':');
    // Only the number of parts is checked here. "20:" passes with an empty upper end, which is
    // left to ReadSearchSetup.
    if (ends.size() != 2) {
        throw OptionError{"--band takes F1:F2, not '" + *band + "'"};
    }
    setup.bandLow = ends[0];
    setup.bandHigh = ends[1];
    // Counts the objectives given, so that none and several are refused by one test: --flattest
    // together with --target-level 90 counts 2. The branches below rely on exactly one being
    // present.
    const int chosen = (words.Get("target-file") ? 1 : 0) + (words.Get("target-level") ? 1 : 0) +
                       static_cast<int>(words.flags.count("max-spl") + words.flags.count("flattest"));
    if (chosen != 1) {
        throw OptionError{"give one objective: --target-file, --target-level, --flattest or --max-spl --ripple R"};
    }
    // An option that belongs to another objective is refused, since ignoring it would let the user
    // believe it had an effect.
    if (words.Get("ripple") && !words.flags.count("max-spl")) {
        throw OptionError{"--ripple goes with --max-spl"};
    }
    if (words.Get("slope") && !words.flags.count("flattest")) {
        throw OptionError{"--slope goes with --flattest; give a level's slope as --target-level DB:SLOPE"};
    }
    if (const auto file = words.Get("target-file")) {
        setup.objective = ObjectiveKind::Curve;
        setup.targetFile = *file;
    } else if (const auto level = words.Get("target-level")) {
        setup.objective = ObjectiveKind::Level;
        const std::vector<std::string> parts = Split(*level, ':');
        // An empty value splits into no parts, and parts[0] below needs at least one. "90:-3"
        // gives level "90" and slope "-3"; "90" alone leaves the slope empty.
        if (parts.empty() || parts.size() > 2) {
            throw OptionError{"--target-level takes DB or DB:SLOPE_DB_PER_OCTAVE, not '" + *level + "'"};
        }
        setup.level = parts[0];
        setup.slope = parts.size() == 2 ? parts[1] : std::string();
    } else if (words.flags.count("flattest")) {
        setup.objective = ObjectiveKind::Flattest;
        setup.slope = words.Get("slope").value_or("");
    } else {
        // With exactly one objective counted and the other three ruled out, this can only be
        // --max-spl.
        setup.objective = ObjectiveKind::MostSpl;
        const auto ripple = words.Get("ripple");
        if (!ripple) {
            throw OptionError{"--max-spl needs --ripple R (dB peak to peak)"};
        }
        setup.ripple = *ripple;
    }
}

// --free and --bounds as the set-up's free fields: a field without --bounds takes the default ones.
void ReadFree(const Words &words, const FieldSet &fields, SearchSetup &setup)
{
    const auto free = words.Get("free");
    if (!free) {
        throw OptionError{"--free FIELD[,FIELD...] is needed"};
    }
    for (const std::string &name : Split(*free, ',')) {
        // The two empty texts stand for the default bounds until a --bounds entry below fills them
        // in. This loop must come first, as --bounds may only name fields already in the list.
        setup.free.push_back({name, "", ""});
    }
    // --bounds may be repeated and each one may hold a list, so `--bounds A=1:2,B=3:4` equals two
    // separate options. When a field is named twice, the later bounds replace the earlier ones.
    for (const std::string &item : words.All("bounds")) {
        for (const std::string &one : Split(item, ',')) {
            const auto equals = one.find('=');
            const std::vector<std::string> ends =
                equals == std::string::npos ? std::vector<std::string>() : Split(one.substr(equals + 1), ':');
            // An item without "=" has no ends and fails here too, so below this point `equals` is
            // a real position and the text before it is the field name.
            if (ends.size() != 2) {
                throw OptionError{"--bounds takes FIELD=LO:HI, not '" + one + "'"};
            }
            const auto index = FindField(fields, one.substr(0, equals));
            bool found = false;
            for (FreeFieldEntry &f : setup.free) {
                // Fields are compared by index, so two spellings that FindField resolves to the
                // same field match. `index` is tested first because two unknown names would both
                // give an empty result and compare equal.
                if (index && FindField(fields, f.name) == index) {
                    f.lowest = ends[0];
                    f.highest = ends[1];
                    found = true;
                }
            }
            if (!found) {
                // A known field is shown under its FieldName, an unknown one as it was typed.
                throw OptionError{"--bounds names " + (index ? FieldName(fields, *index) : one.substr(0, equals)) +
                                  ", which is not free"};
            }
        }
    }
}

std::string JsonString(std::string_view text) { return json::QuoteLatin1(text); }

// One JSON object with the free fields in the order of `free`. The values are the trimmed field
// texts as JSON strings, not numbers, so they read as they stand in the record.
std::string JsonFields(const FieldSet &fields, const std::vector<FreeField> &free)
{
    std::string json = "{";
    for (std::size_t i = 0; i < free.size(); ++i) {
        json += (i ? "," : "") + JsonString(FieldName(fields, free[i].index)) + ":" +
                JsonString(Trim(fields.Text(free[i].index)));
    }
    return json + "}";
}

// Returns members without the surrounding braces, because the progress lines and the summary each
// put them inside a larger object.
std::string JsonCounts(const SearchCounts &counts, double seconds)
{
    return "\"evaluations\":" + std::to_string(counts.evaluations) + ",\"seconds\":" + FormatFixed(seconds, 3);
}

std::string RecordFileBytes(const FieldSet &design)
{
    std::string bytes;
    // The order of this list sets the record numbers: the defaults become record 1 and the design
    // record 2.
    for (const Record &record : {RecordFromFields(DefaultRecordFields(), ' '), RecordFromFields(design, ' ')}) {
        const RecordBytes encoded = EncodeRecord(record);
        bytes.append(encoded.data(), encoded.size());
    }
    return bytes;
}

// The Xmax the driver library knows for the design's driver: the search then keeps within it.
std::optional<double> LibraryXmax(const Words &words, const FieldSet &fields)
{
    // Only --library is handed on, in a fresh Args, so the lookup sees none of the search's other
    // options.
    Args libraryArgs;
    if (const auto library = words.Get("library")) {
        libraryArgs.values["library"] = *library;
    }
    const auto xmax = DecimalValue(KnownLimits(libraryArgs, fields).xmax);
    if (xmax) {
        std::cerr << "flarecal-cli optimize: the driver library gives this driver Xmax " << FormatFixed(*xmax, 2)
                  << " mm; the search keeps within it (--xmax MM sets another)\n";
    }
    return xmax;
}

// The record file the design is read from, when it is a file: --data-file, or the data
// folder's record file without it.
std::optional<std::filesystem::path> SourceFile(const Args &designArgs)
{
    // CheckOut passes the result on, so that the refusal test knows which file the design came
    // from. A design read from standard input ("-") has no such file.
    if (const auto file = designArgs.Get("data-file")) {
        return *file == "-" ? std::nullopt : std::optional<std::filesystem::path>(*file);
    }
    return DataDirectory() / kRecordFileName;
}

// A regular file, or none yet.
bool IsRegularFile(const std::string &path)
{
    std::error_code ec;
    // The overloads with an error code do not throw. A path that cannot be examined counts as
    // "none yet", so its failure comes up later, when the result file is written.
    return std::filesystem::is_regular_file(path, ec) || !std::filesystem::exists(path, ec);
}

// SIGINT and SIGTERM during the search: it stops after the candidates under way, and the best
// design so far is written before the program ends.
volatile std::sig_atomic_t g_signal = 0;

// A signal handler may do very little, so it only stores the number; the thread in Interruption
// acts on it.
extern "C" void NoteSignal(int signal) { g_signal = signal; }

// Turns SIGINT and SIGTERM into a cancelled search for as long as the object lives. It keeps a
// reference to the search, so it must be declared after it and is then destroyed, with its thread
// joined, before the search goes away.
class Interruption {
public:
    explicit Interruption(Search &search) : m_search(search)
    {
        // Cleared before the handlers are installed; clearing it afterwards could lose a signal
        // that had just come in.
        g_signal = 0;
        struct sigaction action {};
        action.sa_handler = NoteSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &m_oldInt);
        ::sigaction(SIGTERM, &action, &m_oldTerm);
        // Polls every 20 ms, so that Cancel is called from an ordinary thread and not from within
        // the handler. The thread ends after one Cancel, but the handlers stay, so a second Ctrl+C
        // is again only noted.
        m_watch = std::thread([this] {
            while (!m_done) {
                if (g_signal != 0) {
                    m_search.Cancel();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~Interruption()
    {
        // Must be set before the join, or the join would wait until a signal came. The thread sees
        // it after one sleep at most, about 20 ms. The earlier signal handling is put back last.
        m_done = true;
        m_watch.join();
        ::sigaction(SIGINT, &m_oldInt, nullptr);
        ::sigaction(SIGTERM, &m_oldTerm, nullptr);
    }
    Interruption(const Interruption &) = delete;
    Interruption &operator=(const Interruption &) = delete;

    /// The signal that stopped the search, or 0.
    int Signal() const { return g_signal; }

private:
    Search &m_search;
    std::atomic<bool> m_done{false};
    std::thread m_watch;
    // The handling that was in place before, kept so that the destructor can restore it.
    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
};

// The wavefront and masking of the search, settled on the start design as calc settles them.
void ReadRunChoice(const Words &words, const FieldSet &start, SearchSetup &setup)
{
    std::string error;
    const auto given = ParseGivenChoices(words.Get("wavefront"), words.Get("masking"), error);
    if (!given) {
        throw OptionError{error};
    }
    try {
        // Reading the settings and settling the choice can fail in two ways; both become an
        // OptionError, the only exception RunOptimize catches.
        const RunChoice choice = SettleRunChoice(start, DataFolderSettings(), *given);
        TellRunChoice("optimize", choice);
        setup.wavefront = choice.wavefront;
        setup.masking = choice.masking;
    } catch (const FileError &e) {
        throw OptionError{e.what()};
    } catch (const CalculationError &) {
        throw OptionError{std::string(kCalculationErrorText)};
    }
}

// The design the search starts from: --data-file and --record, or the built-in default record.
CheckedDesign StartDesign(const Words &words, Args &designArgs)
{
    // Only these two options are copied to `designArgs`. CheckOut later reads the source file from
    // it, so this function has to run first.
    for (const char *name : {"data-file", "record"}) {
        if (const auto value = words.Get(name)) {
            designArgs.values[name] = *value;
        }
    }
    std::string error;
    auto design = LoadCheckedDesign(designArgs, error);
    if (!design) {
        throw OptionError{error};
    }
    return std::move(*design);
}

// Minutes of search are not spent on a result that cannot be written.
void CheckOut(const Words &words, const Args &designArgs, const std::string &out)
{
    if (out == "-") {
        return;
    }
    // A refusal because the file exists is the one that --force can lift, so only that message
    // gets the hint.
    const ResultFileRefusal refusal = RefuseResultFile(out, SourceFile(designArgs), words.flags.count("force") != 0);
    if (!refusal.message.empty()) {
        throw OptionError{refusal.message + (refusal.exists ? ": give --force to replace it" : "")};
    }
}

// The limits and the search's effort in the set-up.
void ReadLimitsAndEffort(const Words &words, const FieldSet &fields, SearchSetup &setup)
{
    // The limits stay optional texts here; ReadSearchSetup gets them unparsed, and an option not
    // given stays empty.
    setup.maxLength = words.Get("max-length");
    setup.maxMouth = words.Get("max-mouth");
    setup.minThroat = words.Get("min-throat");
    setup.xmax = words.Get("xmax");
    SearchSettings &settings = setup.settings;
    // The seed defaults to a fixed 1, not to the time, so that runs without --seed all start from
    // the same seed.
    settings.seed = static_cast<std::uint64_t>(Whole(words, "seed", 1, 0, 2147483647));
    settings.threads = static_cast<int>(Whole(words, "threads", 0, 0, 1024));
    settings.evaluations = static_cast<int>(Whole(words, "evaluations", settings.evaluations, 2, 100000000));
    settings.starts = static_cast<int>(Whole(words, "starts", settings.starts, 1, 1024));
    // The library is asked only when --xmax is missing, so the user's own value is never
    // overridden.
    if (!setup.xmax) {
        if (const auto xmax = LibraryXmax(words, fields)) {
            // The set-up takes text, so the number is turned back into it. to_chars writes the
            // shortest form that reads back as the same double, whatever the locale, such as
            // "5.5". It adds no terminator, hence the end pointer; 32 characters are ample.
            char text[32];
            setup.xmax = std::string(text, std::to_chars(text, text + sizeof text, *xmax).ptr);
        }
    }
}

// The problem the options give over `fields`, checked.
OptimizeProblem ReadProblem(const Words &words, const FieldSet &fields, SearchSettings &settings)
{
    SearchSetup setup;
    ReadFree(words, fields, setup);
    ReadObjective(words, setup);
    ReadRunChoice(words, fields, setup);
    ReadLimitsAndEffort(words, fields, setup);
    // The effort settings leave through the reference, since the caller needs them for the Search.
    // They are copied before ReadSearchSetup, which is handed the same object.
    settings = setup.settings;
    OptimizeProblem problem;
    if (const std::string problemError = ReadSearchSetup(setup, fields, FrequencyGrid{}, problem, settings);
        !problemError.empty()) {
        throw OptionError{problemError};
    }
    return problem;
}

// The last JSON line: the counts, then the best design's objective and fields (null without one).
void PrintSummary(const SearchResult &result, const OptimizeProblem &problem)
{
    const ObjectiveKind kind = problem.objective.kind;
    const SearchCounts &c = result.counts;
    std::cout << "{\"done\":true," << JsonCounts(c, result.seconds) << ",\"feasible\":" << c.feasible
              << ",\"infeasible\":" << c.Infeasible() << ",\"rejected\":" << c.rejected << ",\"blocked\":" << c.blocked
              << ",\"failed\":" << c.failed << ",\"beyond_limits\":" << c.violates
              << ",\"measure\":" << JsonString(ObjectiveMeasure(kind));
    // Both keys are still written, as null, so a script finds the same members in either case.
    if (!result.best) {
        std::cout << ",\"objective\":null,\"fields\":null}" << std::endl;
        return;
    }
    std::cout << ",\"objective\":" << FormatFixed(ReportedObjective(kind, result.best->measures), 6)
              << ",\"fields\":" << JsonFields(result.best->fields, problem.free) << "}" << std::endl;
}

// What a user should know of the best design: fields on a bound, Xmax exceeded outside the band.
void WarnOfBest(const OptimizeProblem &problem, const FieldSet &best)
{
    // The warnings go to standard error, which keeps them out of the JSON lines.
    for (const std::string &warning : {BoundsReached(problem, best), XmaxOutsideBand(problem, best)}) {
        if (!warning.empty()) {
            std::cerr << "flarecal-cli optimize: " << warning << '\n';
        }
    }
}

// The best design as record 2 of a new record file `out`, through the one result writer (or
// straight to standard output, a device or a pipe).
void WriteBest(const std::string &out, const OptimizeProblem &problem, const FoundDesign &found)
{
    // A copy, because the comment field is changed for the file only; the result of the search
    // stays as it was found.
    FieldSet best = found.fields;
    best.SetText(kCommentField, DesignComment(problem.objective, ReportedObjective(problem.objective.kind, found.measures)));
    // Standard output, a device or a pipe cannot be replaced by a new file, so the bytes are
    // written straight into it. The JSON lines before them were flushed with endl, so the order is
    // kept.
    if (out == "-" || !IsRegularFile(out)) {
        std::string error;
        if (!WriteOutputFile(out, RecordFileBytes(best), error)) {
            throw OptionError{error};
        }
        return;
    }
    try {
        WriteResultFile(out, RecordFileBytes(best));
    } catch (const FileError &e) {
        throw OptionError{e.what()};
    }
}

// Runs the steps from cheap to costly: options, start design, output path and problem are all
// checked before the search begins. Failures leave as OptionError, except for a blocked design and
// a search without result, which return a status.
int Optimize(const std::vector<std::string> &arguments)
{
    const Words words = ReadWords(arguments);
    const auto out = words.Get("out");
    if (!out) {
        throw OptionError{"--out OUT.DAT is needed"};
    }
    Args designArgs;
    const CheckedDesign design = StartDesign(words, designArgs);
    if (const int refused = RefuseBlockedDesign(design); refused != kOk) {
        return refused;
    }
    CheckOut(words, designArgs, *out);
    SearchSettings settings;
    // Fills `settings` as well, so it must come before the Search is built.
    const OptimizeProblem problem = ReadProblem(words, design.fields, settings);

    const ObjectiveKind kind = problem.objective.kind;
    Search search(problem, settings);
    // Lives until the function returns, so a signal that arrives while the result is being written
    // does not end the program halfway.
    const Interruption interruption(search);
    // Each progress line ends with endl, whose flush lets a reading script see it at once and not
    // when the buffer fills.
    const SearchResult result = search.Run([&](const FoundDesign &found, const SearchCounts &counts, double seconds) {
        std::cout << "{" << JsonCounts(counts, seconds)
                  << ",\"objective\":" << FormatFixed(ReportedObjective(kind, found.measures), 6)
                  << ",\"fields\":" << JsonFields(found.fields, problem.free) << "}" << std::endl;
    });
    // Read once, before the output: a signal that comes later does not change the exit status.
    const int signal = interruption.Signal();
    PrintSummary(result, problem);
    // This test comes before the one for a signal, so an interrupted search without a design
    // returns kNoDesignFound.
    if (!result.best) {
        std::cerr << "flarecal-cli optimize: no candidate kept every limit"
                  << (result.start.reason.empty() ? "" : "; the start design: " + result.start.reason) << '\n';
        return kNoDesignFound;
    }
    WarnOfBest(problem, result.best->fields);
    WriteBest(*out, problem, *result.best);
    if (signal != 0) {
        std::cerr << "flarecal-cli optimize: interrupted after " << result.counts.evaluations
                  << " evaluations; the best design so far is written to " << *out << '\n';
        // The shell's convention for a program ended by a signal: 130 for SIGINT (2), 143 for
        // SIGTERM (15).
        return 128 + signal;
    }
    // The record file is written by now; a failing status here means that some of the JSON lines
    // could not be printed.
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
        return Tell("optimize", error.message);
    }
}

}  // namespace flarecal::cli
