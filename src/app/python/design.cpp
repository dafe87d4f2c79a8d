/*
 * Holds one horn design as a set of fields and puts it through the input window's rules, entry
 * checks and record format. The ways of making a design fill the fields and then run the rules,
 * and an accepted change ends with another run, so m_rules and m_outcome describe the fields as
 * they stand. Index turns a name into a field number for the methods that take one. What is
 * refused is reported by exception, before the rules run again.
 */
#include "app/python/design.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "drivers/driver.h"
#include "model/fieldtext.h"
#include "optimize/problem.h"
#include "records/record.h"
#include "records/recordcheck.h"
#include "records/recordfile.h"
#include "tools/defaultrecord.h"
#include "tools/editmode.h"
#include "tools/fieldcommit.h"
#include "tools/typedentry.h"

namespace flarecal::python {
Design Design::Default()
{
    Design design;
    design.m_fields = DefaultRecord(design.m_rules);
    design.m_source = "the built-in default record";
    design.RunRules();
    return design;
}

Design Design::FromFields(const FieldSet &fields, const std::string &source)
{
    Design design;
    design.m_fields = fields;
    design.m_source = source;
    design.RunRules();
    return design;
}

Design Design::FromRecord(const std::string &bytes, const std::string &source)
{
    // The size is checked first because the copy below writes into an array of exactly kRecordSize
    // bytes.
    if (bytes.size() != kRecordSize) {
        throw std::invalid_argument("a record is " + std::to_string(kRecordSize) + " bytes, not " +
                                    std::to_string(bytes.size()));
    }
    if (const std::string problem = RecordFileProblem(bytes); !problem.empty()) {
        throw std::invalid_argument("this is no record: " + problem);
    }
    Design design;
    RecordBytes raw{};
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    ApplyRecord(DecodeRecord(raw), design.m_fields);
    design.m_source = source;
    design.RunRules();
    return design;
}

Design Design::FromRecordFile(const std::string &path, int n)
{
    // Read only, and checked as File > Open checks a file: a file that is no record file is named
    // with the reason.
    const std::vector<RecordBytes> records = ReadCheckedRecords(path);
    const auto physical = NthLiveRecord(records, n);
    if (!physical) {
        throw std::out_of_range(path + " has no record " + std::to_string(n));
    }
    // `n` counts live records only, while `physical` is the position in the file, from 1. If the
    // second of four records is not live, n = 3 gives physical 4 and so index 3.
    const RecordBytes &raw = records.at(static_cast<std::size_t>(*physical - 1));
    return FromRecord(std::string(raw.begin(), raw.end()), "record " + std::to_string(n) + " of " + path);
}

// The order matters: edit mode enables the fields, then the rules disable those they derive. The
// other way round, derived fields would be open to typing and Derived would answer false for them.
void Design::RunRules()
{
    // As in the window's edit mode: the fields a user may type into are enabled.
    SetEditMode(m_fields, true);
    m_outcome = RunHornRules(m_fields, m_rules);
}

int Design::Index(const std::string &name) const
{
    if (EqualCaseless(name, "Comment")) {
        return kCommentField;
    }
    // A name of digits alone is refused even if FindField resolves it, so a field number cannot
    // pass for a name. An empty name is refused too, since all_of is true of an empty range.
    if (const auto index = FindField(m_fields, name); index && !std::all_of(name.begin(), name.end(), ::isdigit)) {
        return *index;
    }
    throw std::out_of_range("no field is named '" + name + "'");
}

std::string Design::Text(const std::string &name) const
{
    const int index = Index(name);
    // Blanks around a field's text are padding for display; those of the comment are part of it
    // and are kept.
    return std::string(index == kCommentField ? m_fields.Text(index) : Trim(m_fields.Text(index)));
}

double Design::Value(const std::string &name) const
{
    const int index = Index(name);
    if (index == kCommentField) {
        throw std::invalid_argument("the comment is a text, not a number");
    }
    return ParseNumber(m_fields.Text(index)).value_or(std::numeric_limits<double>::quiet_NaN());
}

void Design::Set(const std::string &name, const std::string &text)
{
    const int index = Index(name);
    if (!m_fields.Enabled(index)) {
        throw std::invalid_argument(CommitName(m_fields, index) + " is derived from the other fields of this horn "
                                    "and cannot be typed into.");
    }
    const TypedEntry result = TypeIntoField(m_fields, m_rules, index, text);
    if (result.rejected) {
        throw std::invalid_argument(result.message);
    }
    // The entry may change which fields are derived, so the enabled states are built up again from
    // the start, as in RunRules.
    SetEditMode(m_fields, true);
    m_outcome = RunHornRules(m_fields, m_rules);
}

std::vector<std::string> Design::Flares() const
{
    return {m_fields.FlareLabel(field::L12), m_fields.FlareLabel(field::L23), m_fields.FlareLabel(field::L34),
            m_fields.FlareLabel(field::L45)};
}

void Design::SetFlare(int segment, const std::string &label)
{
    if (segment < 1 || segment > 4) {
        throw std::invalid_argument("a horn has segments 1 to 4, not " + std::to_string(segment));
    }
    // Case and the final colon are optional for the caller: "con" and "CON:" both become "CON:".
    // An empty label gets no colon and goes to the check as it is.
    std::string caption = label;
    if (!caption.empty() && caption.back() != ':') {
        caption += ':';
    }
    for (char &c : caption) {
        // toupper is undefined for negative values, which a plain char beyond ASCII can have;
        // hence the cast.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::size_t k = static_cast<std::size_t>(segment - 1);
    if (!FlareLabelFits(k, caption)) {
        throw std::invalid_argument("segment " + std::to_string(segment) + " cannot be '" + label +
                                    "': it takes CON or EXP" + (segment == 1 ? ", HYP or TRA" : "") +
                                    " or its plain length label");
    }
    // The length fields of neighbouring segments lie four apart: segment 1 gives L12 itself,
    // segment 3 gives L12 + 8.
    m_fields.SetCaption(field::L12 + 4 * segment - 4, caption);
    RunRules();
}

std::map<std::string, std::string> Design::Texts() const
{
    std::map<std::string, std::string> texts;
    for (const std::string &name : Names()) {
        texts[name] = Text(name);
    }
    return texts;
}

std::vector<std::string> Design::Names()
{
    // The throat fields of segments 2 to 4 repeat the mouth before them and take no name.
    std::vector<std::string> names;
    for (int i = 0; i < kCommentField; ++i) {
        if (i == field::S2b || i == field::S3b || i == field::S4b) {
            continue;
        }
        std::string caption(IsLengthField(i) ? DefaultCaption(i) : DefaultCaption(i));
        // Drops the colon that ends the caption, so "L12:" gives the name "L12". The default
        // caption is used since the current one may be a flare label such as "CON:", which several
        // segments can share.
        caption.pop_back();
        names.push_back(caption);
    }
    names.push_back("Comment");
    return names;
}

std::string Design::ToRecord() const
{
    const RecordBytes bytes = EncodeRecord(RecordFromFields(m_fields, ' '));
    return std::string(bytes.begin(), bytes.end());
}

std::string Design::Message() const
{
    // After a fault only the fixed text is given, not what the rules may have left in m_rules.
    if (Faulted()) {
        return std::string(kRuleFaultText);
    }
    std::string text = m_rules.heading;
    for (const std::string *part : {&m_rules.expression, &m_rules.note}) {
        const std::string_view trimmed = Trim(*part);
        if (!trimmed.empty()) {
            // A blank goes in only when something precedes, so an empty heading leaves no leading
            // blank, and empty parts add nothing.
            text += (text.empty() ? "" : " ") + std::string(trimmed);
        }
    }
    return text;
}

}  // namespace flarecal::python
