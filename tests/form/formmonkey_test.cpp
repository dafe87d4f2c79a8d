// Long seeded random sequences of every event the input window forwards (focus, typing,
// pasting, keys, clicks, commands, menus, exits), with every question answered at random,
// checking after each event what must always hold: the fields show texts of their patterns,
// the counter and the buttons agree with the record file, and the file stays well-formed.
//
// FLARECAL_MONKEY_EVENTS sets the number of events per seed (default 1000) and
// FLARECAL_MONKEY_SEED_BASE is added to every seed, for longer and other runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <ostream>
#include <string>

#include "formfixture.h"
#include "formmonkey.h"
#include "records/recordfile.h"
#include "tools/editmode.h"

namespace flarecal {
namespace {

using namespace testsupport;
using Kind = FocusTarget::Kind;

int EnvironmentNumber(const char *name, int fallback)
{
    const char *value = std::getenv(name);
    return value ? std::atoi(value) : fallback;
}

const RecordBytes &DefaultBytes()
{
    static const RecordBytes bytes = EncodeRecord(RecordFromFields(DefaultRecord(), ' '));
    return bytes;
}

bool InRange(double value, double low, double high) { return value >= low && value <= high; }

// A text the field can hold once its entry has been committed: a number written in the
// field's pattern within its limits, or the INVALID marker in a field the rules derive.
bool ShowsValidText(const FieldSet &fields, int i)
{
    const std::string &text = fields.Text(i);
    const std::optional<double> value = ParseNumber(text);
    if (AlwaysDisabled(fields, i)) {
        return text == kInvalid || (value && FormatField(*value, Pattern::Fixed2) == text);
    }
    switch (i) {
    case field::ANG:
        return text == "0.0 x Pi" || text == "0.5 x Pi" || text == "1.0 x Pi" || text == "2.0 x Pi" ||
               text == "4.0 x Pi";
    case field::DEN:
        return value && Format(*value, Pattern::Fixed6) == text && InRange(*value, 0.000001, 9.999999);
    case field::CMS:
        return value && (Format(*value, Pattern::ExpSigned) == text || Format(*value, Pattern::ExpNegative) == text) &&
               InRange(*value, 9.99e-99, 9.99e99);
    case field::VEL:
    case field::SD:
    case field::MMD:
    case field::RE:
    case field::BL:
    case field::RMS:
    case field::LE:
    case field::VIN:
        return value && FormatField(*value, Pattern::Fixed2) == text && InRange(*value, 0.01, 99999.99);
    default:
        return value && FormatField(*value, Pattern::Fixed2) == text && *value <= 99999.99;
    }
}

// True when `text` is one of the field texts of a stored record: a record Flarecal did not
// write may hold anything, and its texts stay what they are until the user changes them.
bool StoredText(const RecordBytes &record, const std::string &text)
{
    const Record decoded = DecodeRecord(record);
    return std::find(decoded.fields.begin(), decoded.fields.end(), text) != decoded.fields.end();
}

// What must hold between any two events; the first thing that does not, or an empty text.
// With records another program wrote (`foreign`) in the file, a field may also show a text of
// the stored record, or of one of those records, which Undo can bring back into an edit.
std::string Broken(const InputForm &form, const std::filesystem::path &folder,
                   const std::vector<RecordBytes> &foreign)
{
    const std::string bytes = ReadBytes(folder / kRecordFileName);
    if (bytes.size() % kRecordSize != 0) {
        return "the record file is " + std::to_string(bytes.size()) + " bytes long";
    }
    const std::vector<RecordBytes> records = SplitRecords(bytes);
    if (records.empty() || records[0] != DefaultBytes()) {
        return "record 1 is not the default record";
    }
    const int live = static_cast<int>(std::count_if(records.begin(), records.end(), IsLive));
    const int n = form.DisplayIndex();
    const std::string counter = "Record " + std::to_string(n) + " of " + std::to_string(live);
    if (form.LiveCount() != live || form.CounterText() != counter) {
        return "the counter reads \"" + form.CounterText() + "\" with " + std::to_string(live) + " live records";
    }
    if (NthLiveRecord(records, n) != form.CurrentRecord()) {
        return "record " + std::to_string(form.CurrentRecord()) + " is not live record " + std::to_string(n);
    }
    if (form.RecordCount() != static_cast<int>(records.size())) {
        return "the form counts " + std::to_string(form.RecordCount()) + " records";
    }
    struct ButtonRule {
        Kind button;
        bool enabled;
        bool checked;
    };
    const ButtonRule rules[] = {
        {Kind::CmdPrevious, n > 1, true},
        {Kind::CmdNext, n < live, true},
        {Kind::CmdDelete, n > 1, true},
        {Kind::CmdAdd, live < kMaxLiveRecords, true},
        {Kind::CmdEdit, n > 1, !form.EditMode()},  // Calculate may enable Edit in edit mode
    };
    for (const ButtonRule &rule : rules) {
        if (rule.checked && form.ButtonEnabled(rule.button) != rule.enabled) {
            return "button " + std::to_string(rule.button) + (rule.enabled ? " is off" : " is on");
        }
    }
    if (form.EditMode() && form.CurrentRecord() == 1) {
        return "record 1 is open for editing";
    }
    const EditState &edit = form.Editing();
    for (int i = 0; i < kCommentField; ++i) {
        const std::string &text = form.Fields().Text(i);
        if (!(edit.fieldPending && i == edit.lastField) && !ShowsValidText(form.Fields(), i) &&
            !(!foreign.empty() &&
              (StoredText(records[static_cast<std::size_t>(form.CurrentRecord() - 1)], text) ||
               std::any_of(foreign.begin(), foreign.end(),
                           [&text](const RecordBytes &r) { return StoredText(r, text); })))) {
            return "field " + std::to_string(i) + " shows \"" + text + "\"";
        }
    }
    if (form.Frame().ChartsListed()) {
        const ResultTables &tables = form.Tables();
        for (int i = 1; i <= tables.Points(); ++i) {
            for (const auto column : {ResultTables::Ra, ResultTables::Xa, ResultTables::Spl, ResultTables::Ze,
                                      ResultTables::Xd}) {
                if (!IsNumber(tables.Text(column, i))) {
                    return "result " + std::to_string(column) + "/" + std::to_string(i) + " is \"" +
                           tables.Text(column, i) + "\"";
                }
            }
        }
    }
    return {};
}

// The window against the record file, as a model of what the user sees: a record browsed is
// shown as the file holds it (its own fields and comment; the rules write the derived ones).
std::string ShownAgainstFile(const InputForm &form, const std::filesystem::path &folder)
{
    const std::vector<RecordBytes> records = SplitRecords(ReadBytes(folder / kRecordFileName));
    const int current = form.CurrentRecord();
    if (current < 1 || current > static_cast<int>(records.size())) {
        return "record " + std::to_string(current) + " is not in the file";
    }
    if (form.EditMode()) {
        return {};
    }
    const Record stored = DecodeRecord(records[static_cast<std::size_t>(current - 1)]);
    Record shown = RecordFromFields(form.Fields(), ' ');
    const FieldSet &fields = form.Fields();
    for (int i = 0; i < kCommentField; ++i) {
        if (AlwaysDisabled(fields, i)) {
            shown.fields.at(static_cast<std::size_t>(i)) = stored.fields.at(static_cast<std::size_t>(i));
        }
    }
    if (!SameStored(shown, stored)) {
        return "record " + std::to_string(current) + " is browsed with texts the file does not hold";
    }
    return {};
}

// After a close: the file holds only live records and no copy is left beside it.
std::string BrokenAfterClose(const std::filesystem::path &folder)
{
    const std::vector<RecordBytes> records = SplitRecords(ReadBytes(folder / kRecordFileName));
    if (!std::all_of(records.begin(), records.end(), IsLive)) {
        return "the compacted file still holds deleted records";
    }
    if (std::filesystem::exists(TempPathFor(folder / kRecordFileName))) {
        return "the compaction left its copy";
    }
    return {};
}

// One program run after another on the same data folder, each driven by the monkey until it
// exits; the form of the run in progress is `form`.
struct MonkeyRun {
    TempFolder folder;
    Random random;
    RandomDialogs dialogs{random};
    MonkeyHost host{random, dialogs, folder.Path()};
    FormMonkey monkey{random};
    std::unique_ptr<InputForm> form;
    int starts = 0;

    explicit MonkeyRun(unsigned seed) : random(seed) {}

    bool Start()
    {
        form = std::make_unique<InputForm>(folder.Path(), dialogs, host);
        host.Attach(*form);
        ++starts;
        return form->Start();
    }
};

// Records another program wrote: garbage bytes, texts that are not numbers, NUL bytes and
// ISO 8859-1 letters, a hyperbolic-exponential horn with a broken flare parameter.
std::vector<RecordBytes> HostileRecords(unsigned seed)
{
    Random random(seed);
    RecordBytes garbage;
    for (char &c : garbage) {
        c = static_cast<char>(random() & 0xff);
    }
    garbage[kDeleteFlagOffset] = ' ';
    RecordBytes texts = RecordWithComment("Horn f\xfcr B\xe4sse");
    std::string_view patches[] = {"abcdefgh", " INVALID", "  1..2  ", std::string_view("\0\0\0\0\0\0\0\0", 8)};
    for (std::size_t i = 0; i < 34; i += 3) {
        const std::string_view patch = patches[i % 4];
        std::copy(patch.begin(), patch.end(), texts.begin() + static_cast<std::ptrdiff_t>(i * kFieldWidth));
    }
    RecordBytes hyperbolic = RecordWithComment("hyperbolic");
    std::copy_n("HYP:", 4, hyperbolic.begin() + kFlareLabelOffset);
    std::copy_n("????????", 8, hyperbolic.begin() + field::FLA * kFieldWidth);
    return {garbage, texts, hyperbolic};
}

struct MonkeyCase {
    unsigned seed;
    bool hostile;   // the record file starts with records another program wrote
    bool fullDisk;  // now and then the disk is full during an event
};

void PrintTo(const MonkeyCase &c, std::ostream *os)
{
    *os << "seed " << c.seed << (c.hostile ? ", hostile records" : "") << (c.fullDisk ? ", full disk" : "");
}

class MonkeyTest : public ::testing::TestWithParam<MonkeyCase> {};

TEST_P(MonkeyTest, RandomEventsKeepTheFormAndTheFileSound)
{
    const MonkeyCase c = GetParam();
    const unsigned seed = c.seed + static_cast<unsigned>(EnvironmentNumber("FLARECAL_MONKEY_SEED_BASE", 0));
    MonkeyRun run(seed);
    std::vector<RecordBytes> records{RecordWithComment("old")};
    for (int i = 0; i < 4; ++i) {
        records.push_back(RecordWithComment("record " + std::to_string(i + 2), i == 2 ? 'X' : ' '));
    }
    std::vector<RecordBytes> hostile;
    if (c.hostile) {
        hostile = HostileRecords(seed);
        records.insert(records.begin() + 2, hostile.begin(), hostile.end());
    }
    WriteBytes(run.folder / kRecordFileName, Bytes(records));
    ASSERT_TRUE(run.Start());

    std::deque<std::string> trace;
    const int events = std::max(1, EnvironmentNumber("FLARECAL_MONKEY_EVENTS", 1000));
    for (int event = 1; event <= events; ++event) {
        // A full disk: writes fail from some offset on, wherever in the file it lies.
        std::unique_ptr<FileSizeLimit> full;
        if (c.fullDisk && Chance(run.random, 20)) {
            const auto size = std::filesystem::file_size(run.folder / kRecordFileName);
            full = std::make_unique<FileSizeLimit>(PickFrom<std::uintmax_t>(run.random, {size, size / 2, 0}));
        }
        trace.push_back((full ? "disk full: " : "") + run.monkey.Step(*run.form));
        const bool refusedWrites = full != nullptr;
        full.reset();
        if (trace.size() > 30) {
            trace.pop_front();
        }
        std::string problem;
        if (run.monkey.TakeClosed()) {
            // A compaction that the full disk refused leaves the file as it was.
            problem = refusedWrites ? "" : BrokenAfterClose(run.folder.Path());
            if (problem.empty() && !run.Start()) {
                problem = "the next start was refused";
            }
        }
        if (problem.empty()) {
            problem = Broken(*run.form, run.folder.Path(), hostile);
        }
        // Only records another program wrote, or a write the full disk refused, can leave the
        // window and the file apart, or make a step of Undo find its record changed.
        const bool ownFile = !c.hostile && !c.fullDisk;
        if (problem.empty() && ownFile) {
            problem = ShownAgainstFile(*run.form, run.folder.Path());
        }
        for (const MessageRequest &shown : run.dialogs.TakeShown()) {
            if (problem.empty() && ownFile && shown.text.find("no longer holds what it did") != std::string::npos) {
                problem = "Undo or Redo took the program's own writes for another's: " + shown.text;
            }
            // Every message and question is a sentence; only the sample's answer is a table.
            const bool sentence = shown.text.ends_with('.') || shown.text.ends_with('?');
            if (problem.empty() && shown.icon != Icon::None && !sentence) {
                problem = "the message \"" + shown.text + "\" is not a sentence";
            }
        }
        if (!problem.empty()) {
            std::string lines;
            for (const std::string &e : trace) {
                lines += "\n  " + e;
            }
            FAIL() << "seed " << seed << ", event " << event << ": " << problem << "\nlast events:" << lines;
        }
    }
    RecordProperty("starts", run.starts);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest,
                         ::testing::Values(MonkeyCase{1, false, false}, MonkeyCase{2, false, false},
                                           MonkeyCase{3, false, false}, MonkeyCase{4, true, false},
                                           MonkeyCase{5, true, false}, MonkeyCase{6, false, true},
                                           MonkeyCase{7, true, true}),
                         [](const auto &info) {
                             return std::string(info.param.hostile ? "Hostile" : "") +
                                    (info.param.fullDisk ? "FullDisk" : "") + "Seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace flarecal
