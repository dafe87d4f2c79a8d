// A user session in the input window: a design is shown (the default record, or a record given
// by the input) and opened for editing, then one field after the other gets a new text and
// loses the focus, which commits it. After every commit each field 0 to 33 must again hold a
// display text (a number in its field's pattern, or the INVALID marker in a derived field), as
// long as the design started out that way, and the record stored from the window must read back
// as the window shows it.
//
// Input: an optional first line "record" followed by the 365 bytes of the record to start
// from; then one line per entry:
//   <n>=<text>   the user selects field n and types <text> over it (through the keystroke filter)
//   <n>+<text>   the user types <text> after the field's text
//   <n>:<text>   <text> is pasted over the field unfiltered
// A line for a field that is disabled is passed over, as the user cannot enter it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzzsupport.h"
#include "records/record.h"
#include "tools/defaultrecord.h"
#include "tools/editmode.h"
#include "tools/fieldcommit.h"

namespace flarecal::fuzz {
namespace {

constexpr std::string_view kRecordLine = "record\n";

class QuietDialogs : public Dialogs {
public:
    Answer Message(const MessageRequest &request) override
    {
        m_texts.push_back(request.text);
        FUZZ_CHECK(request.title == "Error" && request.icon == Icon::Exclamation && request.buttons == Buttons::Ok,
                   "a commit asked " + Shown(request.text));
        return Answer::Ok;
    }
    std::string Prompt(const std::string &, const std::string &) override { Fail("a commit opened a prompt"); }
    std::string ChooseOption(const OptionRequest &) override { Fail("a commit opened the option chooser"); }

    std::vector<std::string> TakeTexts() { return std::exchange(m_texts, {}); }

private:
    std::vector<std::string> m_texts;
};

// Like the window: a field that gets the focus clears fieldRejected and remembers its text.
class Focus : public FocusHost {
public:
    Focus(const FieldSet &fields, EditState &edit) : m_fields(fields), m_edit(edit) {}
    void SetFocus(FocusTarget target) override
    {
        if (target.kind == FocusTarget::Field) {
            m_edit.fieldRejected = false;
            m_edit.entryText = m_fields.Text(target.field);
            m_edit.lastField = target.field;
        }
    }
    void SelectAll(int) override {}

private:
    const FieldSet &m_fields;
    EditState &m_edit;
};

// What a key typed into field `index` inserts: the keystroke filter of the input window.
std::string Typed(int index, std::string_view keys)
{
    std::string text;
    for (const char key : keys) {
        const bool digit = key >= '0' && key <= '9';
        const bool separator = key == '.' || key == ',';
        if (index == kCommentField) {
            if (key != '\r' && key != '\x1b') {
                text.push_back(key);
            }
        } else if (index == field::ANG) {
            if (std::string_view("01245.,").find(key) != std::string_view::npos) {
                text.push_back(key);
            }
        } else if (index == field::CMS) {
            if (digit || separator || key == '+' || key == '-' || key == 'E' || key == 'e') {
                text.push_back(key == 'e' ? 'E' : key);
            }
        } else if (digit || separator) {
            text.push_back(key);
        }
    }
    return text;
}

// Lower and upper limits a committed entry of field `index` keeps.
void CheckRangeKept(int index, double value)
{
    double low = -1e308;
    double high = 99999.99;
    switch (index) {
    case field::VEL: case field::SD: case field::MMD: case field::RE:
    case field::BL: case field::RMS: case field::LE: case field::VIN:
        low = 0.01;
        break;
    case field::DEN:
        low = 0.000001;
        high = 9.999999;
        break;
    case field::CMS:
        low = 9.99e-99;
        high = 9.99e99;
        break;
    default:
        break;
    }
    FUZZ_CHECK(value >= low && value <= high, "field " + std::to_string(index) + " committed out of range");
}

struct Session {
    FieldSet fields;
    EditState edit;
    RuleState rules;
    QuietDialogs dialogs;
    Focus focus{fields, edit};
    bool startedValid = false;
    bool typedOnly = true;
    bool fromDefault = true;

    void Enter(int index, char mode, std::string_view keys)
    {
        if (!fields.Enabled(index)) {
            return;
        }
        focus.SetFocus(FocusTarget::OnField(index));
        std::string text = mode == '=' ? Typed(index, keys)
                         : mode == '+' ? fields.Text(index) + Typed(index, keys)
                                       : std::string(keys);
        typedOnly = typedOnly && mode != ':';
        if (index == kCommentField && text.size() > kCommentLength) {
            text.resize(kCommentLength);  // the field takes no more
        }
        fields.SetText(index, text);
        const CommitResult result = CommitField(fields, edit, rules, dialogs, focus, index);
        Check(index, result, text.empty());
    }

    void Check(int index, const CommitResult &result, bool emptied)
    {
        for (const std::string &text : dialogs.TakeTexts()) {
            FUZZ_CHECK(!text.empty() && text.back() == '.', "message without its full stop " + Shown(text));
            FUZZ_CHECK(!HasNonFiniteWord(text), "non-finite number in the message " + Shown(text));
        }
        FUZZ_CHECK(result.rejected == edit.fieldRejected, "fieldRejected does not tell the outcome");
        if (!startedValid) {
            return;
        }
        if (const auto bad = FirstInvalidField(fields)) {
            Fail("after committing field " + std::to_string(index) + ", field " + std::to_string(*bad) + " holds " +
                 Shown(fields.Text(*bad)));
        }
        // An emptied field takes its rule's text (or the previous one) without a range check.
        if (!result.rejected && !emptied && index != kCommentField && index != field::ANG) {
            CheckRangeKept(index, ParseNumber(fields.Text(index)).value_or(0));
        }
        if (typedOnly && fromDefault) {
            // Every text typed and derived fits its 8 characters, so the record keeps it.
            FieldSet stored;
            ApplyRecord(DecodeRecord(EncodeRecord(RecordFromFields(fields, ' '))), stored);
            for (int i = 0; i < kFieldCount; ++i) {
                // The comment is stored without its leading and trailing blanks.
                const std::string shown = i == kCommentField ? std::string(Trim(fields.Text(i))) : fields.Text(i);
                FUZZ_CHECK(stored.Text(i) == shown, "field " + std::to_string(i) + " shown as " +
                                                                 Shown(fields.Text(i)) + " is stored as " +
                                                                 Shown(stored.Text(i)));
            }
        }
    }
};

}  // namespace
}  // namespace flarecal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace flarecal;
    using namespace flarecal::fuzz;
    std::string_view input = AsText(data, size);
    Session session;
    if (input.starts_with(kRecordLine)) {
        input.remove_prefix(kRecordLine.size());
        RecordBytes bytes;
        bytes.fill(' ');
        const std::string_view part = input.substr(0, kRecordSize);
        std::copy(part.begin(), part.end(), bytes.begin());
        input.remove_prefix(part.size());
        ApplyRecord(DecodeRecord(bytes), session.fields);
        RunHornRules(session.fields, session.rules);
        session.fromDefault = false;
    } else {
        session.fields = DefaultRecord(session.rules);
    }
    SetEditMode(session.fields, true);
    session.startedValid = !FirstInvalidField(session.fields);

    ForEachLine(input, [&session](std::string_view line) {
        std::size_t digits = 0;
        int index = 0;
        while (digits < line.size() && digits < 2 && line[digits] >= '0' && line[digits] <= '9') {
            index = 10 * index + (line[digits] - '0');
            ++digits;
        }
        if (digits == 0 || digits == line.size() || index >= kFieldCount) {
            return;
        }
        const char mode = line[digits];
        if (mode == '=' || mode == '+' || mode == ':') {
            session.Enter(index, mode, line.substr(digits + 1));
        }
    });
    return 0;
}
