// flarecal-cli batch: every live record of one or more record files through the rules and the
// calculation, on all cores, one line of JSON per record in file and record order.

#include <algorithm>
#include <atomic>
#include <exception>
#include <iostream>
#include <thread>

#include "app/cli/args.h"
#include "app/cli/commands.h"
#include "app/cli/output.h"
#include "app/cli/recordsource.h"
#include "app/cli/run.h"
#include "form/inputform.h"
#include "model/calculationfault.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/workerpool.h"
#include "io/jsontext.h"
#include "records/record.h"
#include "records/recordfile.h"
#include "results/charts.h"
#include "results/responsesummary.h"
#include "tools/defaultrecord.h"
#include "tools/hornrules.h"

namespace flarecal::cli {
namespace {

// Bounds the memory used however long the files are, since the items and their finished lines are
// held for one chunk only.
constexpr std::size_t kChunk = 4096;  // records read, calculated and written at a time

int Fail(const std::string &message)
{
    return Tell("batch", message);
}

// A JSON string of a text of the program (single-byte, ISO 8859-1); a file name, which is
// UTF-8 already, keeps its bytes (`latin1` false).
std::string Json(std::string_view text, bool latin1 = true)
{
    return latin1 ? json::QuoteLatin1(text) : json::Quote(text);
}

// A value that does not exist is written as null, so the key stays in the line.
std::string Number(std::optional<double> value, int decimals)
{
    return value ? FormatFixed(*value, decimals) : "null";
}

// One record waiting for its calculation. The name is borrowed from the record source, which has
// to outlive the item; the bytes are a copy.
struct Item {
    const std::string *file = nullptr;  // nullptr: the built-in default record
    int record = 1;                     // counted among the live records
    RecordBytes bytes{};
};

// The line of one record; `status` becomes its exit status (kOk, kDesignBlocked or
// kCalculationFailed).
std::string Line(const Item &item, const RunChoices &choices, int &status)
{
    status = kCalculationFailed;
    FieldSet fields;
    RuleState rules;
    RuleOutcome outcome;
    if (item.file) {
        ApplyRecord(DecodeRecord(item.bytes), fields);
        outcome = RunHornRules(fields, rules);
    } else {
        fields = DefaultRecord(rules);
        outcome = RuleOutcome::Done;
    }
    std::string line = "{\"file\":" + (item.file ? Json(*item.file, false) : std::string("null")) +
                       ",\"record\":" + std::to_string(item.record) +
                       ",\"comment\":" + Json(Trim(fields.Text(field::Comment)));
    const auto finish = [&](std::string_view status, const std::string &rest) {
        return line + ",\"status\":\"" + std::string(status) + "\",\"rules\":{\"heading\":" + Json(rules.heading) +
               ",\"expression\":" + Json(rules.expression) + ",\"note\":" + Json(Trim(rules.note)) + "}" + rest +
               "}\n";
    };
    if (outcome == RuleOutcome::Fault) {
        return finish("fault", ",\"error\":" + Json(kRuleFaultText));
    }
    if (!rules.calculateEnabled) {
        status = kDesignBlocked;
        return finish("blocked", "");
    }
    try {
        std::string error;
        const auto choice = ChoiceFor(fields, choices, error);
        if (!choice) {
            return finish("error", ",\"error\":" + Json(error));
        }
        const RunOptions options = choice->Options();
        const CalculationState state = PrepareRun(fields, options, rules.hypCutoff);
        const std::vector<double> grid = FrequencyGrid().Frequencies();
        // The summary reads numbers only: no text is formed for them. One thread a record: batch
        // spreads the records over the threads it is given.
        const auto held = SweepHeld(state, fields, grid,
                                    ColumnBit(ResultTables::Frequency) | ColumnBit(ResultTables::Spl) |
                                        ColumnBit(ResultTables::Xd),
                                    1);
        std::vector<double> f, spl, xd;
        for (const auto &point : held) {
            f.push_back(point[ResultTables::Frequency]);
            spl.push_back(point[ResultTables::Spl]);
            xd.push_back(point[ResultTables::Xd]);
        }
        const ResponseSummary s = SummarizeResponse(f, spl, xd);
        status = kOk;
        return finish("ok", ",\"wavefront\":" + Json(IsophaseWavefront(options, fields) ? "Isophase" : "Plane") +
                                ",\"masked\":" + (options.masking ? "true" : "false") +
                                ",\"f3Low\":" + Number(s.f3Low, 1) + ",\"f3High\":" + Number(s.f3High, 1) +
                                ",\"referenceSpl\":" + Number(s.referenceSpl, 6) +
                                ",\"passbandSpl\":" + Number(s.passbandSpl, 6) +
                                ",\"passbandRipple\":" + Number(s.passbandRipple, 6) +
                                ",\"peakDisplacement\":" + Number(s.peakDisplacement, 6) +
                                ",\"peakDisplacementAt\":" + Number(s.peakDisplacementAt, 6));
    } catch (const CalculationError &e) {
        return finish("error", ",\"error\":" + Json(kCalculationErrorText) + ",\"reason\":" + Json(FaultDetails(e, fields)));
    } catch (const std::exception &e) {
        return finish("error", ",\"error\":" + Json(e.what()));
    }
}

// The lines of `items`, computed on `threads` threads, in order, and their exit statuses.
std::vector<std::string> Lines(const std::vector<Item> &items, const RunChoices &choices, unsigned threads,
                               std::vector<int> &statuses)
{
    std::vector<std::string> lines(items.size());
    statuses.assign(items.size(), kOk);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < items.size();) {
            lines[i] = Line(items[i], choices, statuses[i]);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::min<std::size_t>(threads, items.size()); ++t) {
        pool.emplace_back(work);
    }
    work();
    for (std::thread &thread : pool) {
        thread.join();
    }
    return lines;
}

struct Shard {
    long index = 0;  // 0-based
    long count = 1;
};

// The count is read first because it is the upper limit of the index: "2/4" gives index 1 of 4,
// while "0/4" and "5/4" give nothing.
std::optional<Shard> ParseShard(const std::string &text)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
        return std::nullopt;
    }
    const auto count = ParseWhole(text.substr(slash + 1), 1, 1000000);
    const auto index = count ? ParseWhole(text.substr(0, slash), 1, *count) : std::nullopt;
    if (!index) {
        return std::nullopt;
    }
    return Shard{*index - 1, *count};
}

// What batch is told besides the files: which share of the records, on how many threads.
struct BatchSettings {
    Shard shard;
    unsigned threads = 1;
};

std::optional<BatchSettings> ReadBatchSettings(const Args &args, std::string &error)
{
    BatchSettings settings;
    settings.threads = static_cast<unsigned>(AvailableCores());
    if (const auto text = args.Get("shard")) {
        const auto parsed = ParseShard(*text);
        if (!parsed) {
            error = "--shard takes I/N with 1 <= I <= N, not '" + *text + "'";
            return std::nullopt;
        }
        settings.shard = *parsed;
    }
    if (const auto text = args.Get("threads")) {
        const auto value = ParseWhole(*text, 1, 1024);
        if (!value) {
            error = "--threads takes a number from 1 to 1024, not '" + *text + "'";
            return std::nullopt;
        }
        settings.threads = static_cast<unsigned>(*value);
    }
    if (std::count(args.positional.begin(), args.positional.end(), "-") > 1) {
        error = "standard input (-) can be read only once";
        return std::nullopt;
    }
    return settings;
}

// Every input is opened before anything is written, so that a file that cannot be read is told
// before any line. Throws FileError.
std::vector<RecordSource> OpenSources(const std::vector<std::string> &names)
{
    std::vector<RecordSource> sources;
    for (const std::string &name : names) {
        sources.push_back(RecordSource::Open(name));
    }
    if (names.empty()) {
        if (auto folder = RecordSource::OpenDataFolder()) {
            sources.push_back(std::move(*folder));
        }
    }
    return sources;
}

// The records given to it, calculated a chunk at a time and written in order, and what they
// make the exit status.
class BatchWriter {
public:
    BatchWriter(const RunChoices &choices, unsigned threads, Output &output)
        : m_choices(choices), m_threads(threads), m_output(output)
    {
    }

    bool Add(Item item, std::string &error)
    {
        m_chunk.push_back(std::move(item));
        return m_chunk.size() < kChunk || Flush(error);
    }

    bool Flush(std::string &error)
    {
        std::vector<int> statuses;
        for (const std::string &line : Lines(m_chunk, m_choices, m_threads, statuses)) {
            if (!m_output.Write(line, error)) {
                return false;
            }
        }
        for (const int status : statuses) {
            m_failed = m_failed || status == kCalculationFailed;
            m_blocked = m_blocked || status == kDesignBlocked;
        }
        m_chunk.clear();
        return true;
    }

    int Status() const { return m_failed ? kCalculationFailed : m_blocked ? kDesignBlocked : kOk; }

private:
    const RunChoices &m_choices;
    unsigned m_threads;
    Output &m_output;
    std::vector<Item> m_chunk;
    bool m_failed = false;   // a record's calculation failed, or its rules met a fault
    bool m_blocked = false;  // the rules refused a record
};

// Gives `writer` this shard's live records of `sources`, numbered within their files. Throws
// FileError.
bool FeedRecords(std::vector<RecordSource> &sources, const Shard &shard, BatchWriter &writer, std::string &error)
{
    if (sources.empty() && shard.index == 0) {
        return writer.Add(Item{}, error);  // the built-in default record alone
    }
    long ordinal = 0;  // live records over all files, for the shard
    for (RecordSource &source : sources) {
        int live = 0;
        while (const auto record = source.Next()) {
            if (!IsLive(*record)) {
                continue;
            }
            ++live;
            if (ordinal++ % shard.count != shard.index) {
                continue;
            }
            if (!writer.Add(Item{&source.Name(), live, *record}, error)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

int RunBatch(const std::vector<std::string> &words)
{
    std::string error;
    const CommandOptions accepted{{"shard", "threads", "wavefront", "masking", "out"}, {"keep-going"}, true};
    const auto args = ParseArgs(words, accepted, error);
    if (!args) {
        return UsageError("batch", error);
    }
    const auto settings = ReadBatchSettings(*args, error);
    if (!settings) {
        return Fail(error);
    }
    const auto choices = ParseRunChoices(*args, error);
    if (!choices) {
        return Fail(error);
    }
    try {
        std::vector<RecordSource> sources = OpenSources(args->positional);
        auto output = Output::Open(args->Get("out"), error);
        if (!output) {
            return Fail(error);
        }
        if (!choices->given.masking || !choices->given.wavefront) {
            Tell("batch", RunChoicePolicy(choices->settings, choices->given), kOk);
        }
        BatchWriter writer(*choices, settings->threads, *output);
        if (!FeedRecords(sources, settings->shard, writer, error) || !writer.Flush(error) || !output->Commit(error)) {
            return Fail(error);
        }
        return args->Has("keep-going") ? kOk : writer.Status();
    } catch (const FileError &e) {
        return Fail(e.what());
    }
}

}  // namespace flarecal::cli
