// Arbitrary bytes as a record file: every record is loaded into the input window as a record
// command does (decoded, put into the fields, the horn segment rules run), opened for editing,
// given its status notes and written back. Whatever the file holds, nothing may crash, the
// fields the rules derive must be proper display texts, showing a record must not depend on the
// records shown before it, and writing the record back must keep every byte that the rules did
// not derive.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzsupport.h"
#include "form/statusnotes.h"
#include "records/record.h"
#include "records/recordfile.h"
#include "tools/editmode.h"
#include "tools/hornrules.h"

namespace flarecal::fuzz {
namespace {

bool IsKnownHeading(const std::string &heading)
{
    return heading.empty() || heading == "ERROR:" || heading == "WARNING:" || heading == "CAUTION:" ||
           heading == "NOTE:";
}

void CheckRuleMessage(const RuleState &rules, bool inputHasNonFiniteWord)
{
    FUZZ_CHECK(IsKnownHeading(rules.heading), "unknown heading " + Shown(rules.heading));
    FUZZ_CHECK(rules.note.empty() || rules.note.front() == ' ', "note without its leading blank " + Shown(rules.note));
    if (!inputHasNonFiniteWord) {
        FUZZ_CHECK(!HasNonFiniteWord(rules.expression) && !HasNonFiniteWord(rules.note),
                   "non-finite number in the message " + Shown(rules.expression) + " / " + Shown(rules.note));
    }
}

// The texts the rules wrote are derived numbers as the "0.00" pattern shows them, or the
// INVALID marker where the flare family derives the field.
void CheckWrittenFields(const FieldSet &fields, const std::array<bool, kFieldCount> &written)
{
    for (int i = 0; i < kFieldCount; ++i) {
        if (!written[static_cast<std::size_t>(i)]) {
            continue;
        }
        const std::string &text = fields.Text(i);
        FUZZ_CHECK(i != kCommentField, "the rules wrote the comment");
        if (text == kInvalid) {
            FUZZ_CHECK(MayBeInvalid(fields, i), "INVALID marker in field " + std::to_string(i));
            continue;
        }
        const auto value = ParseNumber(text);
        FUZZ_CHECK(value.has_value(), "field " + std::to_string(i) + " written as " + Shown(text));
        FUZZ_CHECK(text == FormatField(*value, Pattern::Fixed2),
                   "field " + std::to_string(i) + " not in the 0.00 pattern: " + Shown(text));
    }
}

// A text of the record that reads "inf" or "nan" may turn up in a message as a field name.
bool HoldsNonFiniteWord(const Record &record)
{
    for (const std::string &text : record.fields) {
        if (HasNonFiniteWord(text)) {
            return true;
        }
    }
    for (const std::string &label : record.flareLabels) {
        if (HasNonFiniteWord(label)) {
            return true;
        }
    }
    return false;
}

// The input window as browsing leaves it: one set of fields and one rule state that every
// record shown in turn goes into.
struct Window {
    FieldSet fields;
    RuleState rules;
};

// A record shown after others shows what it shows in a window just opened: the rules keep no
// state from one record to the next that changes the fields, captions, message or permission.
void CheckShownAfterOthers(const Record &record, Window &window, const FieldSet &fresh, const RuleState &freshRules,
                           RuleOutcome freshOutcome)
{
    ApplyRecord(record, window.fields);
    const RuleOutcome outcome = RunHornRules(window.fields, window.rules);
    FUZZ_CHECK(outcome == freshOutcome, "the rules' outcome depends on the record shown before");
    if (outcome != RuleOutcome::Done) {
        return;  // a fault leaves what the earlier runs wrote
    }
    for (int i = 0; i < kFieldCount; ++i) {
        FUZZ_CHECK(window.fields.Text(i) == fresh.Text(i), "field " + std::to_string(i) + " depends on the record shown before: " +
                                                               Shown(window.fields.Text(i)) + " / " + Shown(fresh.Text(i)));
    }
    for (int label = 0; label < kLabelCount; ++label) {
        FUZZ_CHECK(window.fields.Caption(label) == fresh.Caption(label),
                   "caption " + std::to_string(label) + " depends on the record shown before");
    }
    const RuleState &r = window.rules;
    FUZZ_CHECK(r.heading == freshRules.heading && r.expression == freshRules.expression && r.note == freshRules.note &&
                   r.calculateEnabled == freshRules.calculateEnabled,
               "the message depends on the record shown before");
}

void CheckLoad(const RecordBytes &bytes, Window &window)
{
    const Record record = DecodeRecord(bytes);
    const bool nonFiniteInput = HoldsNonFiniteWord(record);

    FieldSet fields;
    ApplyRecord(record, fields);
    std::array<bool, kFieldCount> written{};
    fields.SetChangeListener([&written](int index) { written.at(static_cast<std::size_t>(index)) = true; });
    RuleState rules;
    const RuleOutcome outcome = RunHornRules(fields, rules);
    fields.SetChangeListener({});

    CheckWrittenFields(fields, written);
    CheckRuleMessage(rules, nonFiniteInput);
    CheckShownAfterOthers(record, window, fields, rules, outcome);
    if (outcome == RuleOutcome::Done) {
        const bool blocking = rules.heading == "ERROR:" || rules.heading == "WARNING:";
        FUZZ_CHECK(!(blocking && rules.calculateEnabled), "Calculate enabled under " + rules.heading);

        // Showing a record again shows the same; only a straight hyperbolic-exponential tube
        // rewrites its FLA, with which the next run computes.
        const bool tubeRewritesFla = fields.FlareLabel(field::L12) == "HYP:" && written[field::FLA];
        if (!tubeRewritesFla) {
            FieldSet again = fields;
            RuleState rulesAgain = rules;
            const RuleOutcome outcomeAgain = RunHornRules(again, rulesAgain);
            FUZZ_CHECK(outcomeAgain == RuleOutcome::Done, "second run of the rules faulted");
            for (int i = 0; i < kFieldCount; ++i) {
                FUZZ_CHECK(again.Text(i) == fields.Text(i), "second run of the rules changed field " +
                                                                std::to_string(i) + " from " + Shown(fields.Text(i)) +
                                                                " to " + Shown(again.Text(i)));
            }
            FUZZ_CHECK(rulesAgain.heading == rules.heading && rulesAgain.expression == rules.expression &&
                           rulesAgain.note == rules.note && rulesAgain.calculateEnabled == rules.calculateEnabled,
                       "second run of the rules changed the message");
        }
    }

    SetEditMode(fields, true);
    for (int i = 0; i < kFieldCount; ++i) {
        FUZZ_CHECK(fields.Enabled(i) == !AlwaysDisabled(fields, i), "edit mode of field " + std::to_string(i));
    }
    FUZZ_CHECK(fields.Enabled(field::ANG), "ANG closed in edit mode");

    StatusNotes notes;
    for (int label = 0; label < kLabelCount; ++label) {
        const std::string &note = notes.ShowFieldNote(label, fields, rules.lastLengthField, rules.expression);
        FUZZ_CHECK(note.empty() || note.front() == ' ', "status note without its leading blank " + Shown(note));
        if (!nonFiniteInput) {
            FUZZ_CHECK(!HasNonFiniteWord(note), "non-finite number in the note " + Shown(note));
        }
    }
    FUZZ_CHECK(notes.Note(35) == notes.Note(field::L12), "the L12 overlay has its own note");
    SetEditMode(fields, false);

    // Written back, the record keeps every byte the rules did not derive.
    const RecordBytes back = EncodeRecord(RecordFromFields(fields, record.deleteFlag));
    for (std::size_t i = 0; i < 34; ++i) {
        const auto field = [](const RecordBytes &b, std::size_t index) {
            return std::string_view(b.data() + index * kFieldWidth, kFieldWidth);
        };
        if (!written[i]) {
            FUZZ_CHECK(field(back, i) == field(bytes, i), "field " + std::to_string(i) + " stored as " +
                                                              Shown(field(back, i)) + " instead of " +
                                                              Shown(field(bytes, i)));
        }
    }
    const std::string_view labels(bytes.data() + kFlareLabelOffset, 16);
    FUZZ_CHECK(std::string_view(back.data() + kFlareLabelOffset, 16) == labels, "flare labels changed");
    FUZZ_CHECK(back[kDeleteFlagOffset] == bytes[kDeleteFlagOffset], "delete flag changed");
    FUZZ_CHECK(DecodeRecord(back).comment == record.comment, "comment changed");
}

}  // namespace
}  // namespace flarecal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace flarecal;
    using namespace flarecal::fuzz;
    const std::string_view bytes = AsText(data, size);
    const std::vector<RecordBytes> records = SplitRecords(bytes);
    FUZZ_CHECK(static_cast<int>(records.size()) == CountRecords(size), "record count");

    Window window;
    int live = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string_view expected = bytes.substr(std::min(size, i * kRecordSize), kRecordSize);
        FUZZ_CHECK(std::string_view(records[i].data(), expected.size()) == expected, "record bytes moved");
        if (IsLive(records[i])) {
            ++live;
            FUZZ_CHECK(NthLiveRecord(records, live) == static_cast<int>(i) + 1, "live record numbering");
        }
        CheckLoad(records[i], window);
    }
    FUZZ_CHECK(!NthLiveRecord(records, live + 1), "a live record beyond the last");
    return 0;
}
