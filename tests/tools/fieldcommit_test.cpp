/*
 * Checks what happens when a field of the input window is left: its text is formatted or refused,
 * equal boundary areas are kept equal, and the horn rules run on the result. The tests call
 * CheckRange, CommitField and SetEditMode directly, most of them on a small window built from the
 * default record. Its dialogs, its focus and a listener on the fields write to one shared log, so
 * the order of boxes, focus moves and text changes can be compared. A commit needs the field's
 * former text in the edit state, which has to be stored before the new text is written.
 */
#include "tools/fieldcommit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/fieldtext.h"
#include "tools/defaultrecord.h"
#include "tools/editmode.h"

namespace flarecal {
namespace {

using Texts = std::vector<std::pair<int, std::string>>;

// One log of everything the commit asks of the window, in order: focus moves, message boxes
// and text changes.
using Log = std::vector<std::string>;

// Answers each box with Ok and logs its text. Prompts and option lists return an empty answer and
// are not logged.
class LoggingDialogs : public Dialogs {
public:
    explicit LoggingDialogs(Log &log) : m_log(log) {}
    Answer Message(const MessageRequest &r) override
    {
        // Title, icon and buttons must all fit for a box to count as an error. With one of them
        // wrong it is logged as "other box", and the comparison with an expected "error" entry
        // fails.
        const bool errorBox = r.title == "Error" && r.icon == Icon::Exclamation && r.buttons == Buttons::Ok;
        m_log.push_back((errorBox ? "error " : "other box ") + r.text);
        return Answer::Ok;
    }
    std::string Prompt(const std::string &, const std::string &) override { return {}; }
    std::string ChooseOption(const OptionRequest &) override { return {}; }

private:
    Log &m_log;
};

// Like the window, a field that receives the focus clears fieldRejected.
class LoggingFocus : public FocusHost {
public:
    LoggingFocus(Log &log, EditState &edit) : m_log(log), m_edit(edit) {}
    void SetFocus(FocusTarget target) override
    {
        if (target.kind == FocusTarget::Field) {
            // Since the flag is cleared here, a commit that gives a refused field its focus back
            // has to set fieldRejected after that move, not before it.
            m_edit.fieldRejected = false;
            m_log.push_back("focus field " + std::to_string(target.field));
        } else {
            m_log.push_back(target.kind == FocusTarget::PicDummy ? "focus picDummy" : "focus control");
        }
    }
    void SelectAll(int) override {}

private:
    Log &m_log;
    EditState &m_edit;
};

// The input window with the default record, in edit mode.
struct Window {
    // The log and the edit state are declared ahead of the dialogs and the focus, which hold
    // references to them. A copy of this struct would still write to the log of the original, so
    // each test builds its own.
    Log log;
    FieldSet fields = DefaultRecord();
    EditState edit;
    RuleState rules;
    LoggingDialogs dialogs{log};
    LoggingFocus focus{log, edit};

    Window() { SetEditMode(fields, true); }

    // Writes the texts as they are, without check, rules or log entry, so a test can set up
    // designs that a commit would not leave behind.
    void Set(const Texts &texts)
    {
        for (const auto &[index, text] : texts) {
            fields.SetText(index, text);
        }
    }

    // The user enters field `index`, types `text` over its content and leaves it.
    CommitResult Enter(int index, const std::string &text)
    {
        // The old text must be saved before it is overwritten, because a refused entry is restored
        // from entryText.
        edit.lastField = index;
        edit.entryText = fields.Text(index);
        fields.SetText(index, text);
        // Installed only after the typing, so the log holds the changes made by the commit and not
        // the entry itself.
        fields.SetChangeListener([this](int i) { log.push_back("text " + std::to_string(i) + "=" + fields.Text(i)); });
        const CommitResult result = CommitField(fields, edit, rules, dialogs, focus, index);
        // Removed again so that texts set by the test after the commit stay out of the log.
        fields.SetChangeListener(nullptr);
        return result;
    }
};

std::string F2(double value) { return FormatField(value, Pattern::Fixed2); }
const std::string kZero = "    0.00";

struct RangeCase {
    const char *name;
    int index;
    const char *text;
    bool accepted;
    const char *result;  // the field's new text, or the message
};

// GoogleTest finds this through the namespace of the type and uses it to name the case in a
// failure.
void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }

class CheckRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CheckRangeTest, FormatsOrNamesTheLimit)
{
    const RangeCase &c = GetParam();
    FieldSet fields = DefaultRecord();
    fields.SetText(c.index, c.text);
    // A known text, so that an unexpected verdict also shows whether a message was written at all.
    std::string message = "prepared";
    // A wrong verdict ends the test here, since c.result is a field text in one case and a message
    // in the other.
    ASSERT_EQ(CheckRange(fields, c.index, CommitName(fields, c.index), message), c.accepted) << message;
    if (c.accepted) {
        EXPECT_EQ(fields.Text(c.index), c.result);
    } else {
        // The message comes without a full stop; the box shown by CommitField ends with one.
        EXPECT_EQ(message, c.result);
    }
}

// The limits apply to the value as shown: 0.005 is accepted because it appears as 0.01, and
// 99999.994 because it appears as 99999.99, while 0.001 and 100000 are refused. An angle may leave
// out the separator, so 5 means 0.5, but 12 is not in the set. Field 10 is labelled EXP: in the
// default record and is still called L23 in its message, which names no lower limit because a
// length may be 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, CheckRangeTest,
    ::testing::Values(
        RangeCase{"AngleFiveIsHalf", 0, "5", true, "0.5 x Pi"},
        RangeCase{"AngleWithComma", 0, "0,5", true, "0.5 x Pi"},
        RangeCase{"AngleAsShown", 0, "4.0 x Pi", true, "4.0 x Pi"},
        RangeCase{"AngleWhole", 0, "2", true, "2.0 x Pi"},
        RangeCase{"AngleNotInSet", 0, "12", false, "ANG must be 0, 0.5, 1, 2 or 4"},
        RangeCase{"AngleTwoPeriods", 0, "1.0.0", false, "ANG must be 0, 0.5, 1, 2 or 4"},
        RangeCase{"AngleStartsWithSeparator", 0, ".,5", false, "ANG must be 0, 0.5, 1, 2 or 4"},
        RangeCase{"VelocityAtLimit", 1, "99999.99", true, "99999.99"},
        RangeCase{"VelocityAboveLimit", 1, "100000", false, "VEL cannot be greater than 99999.99"},
        RangeCase{"VelocityBelowLimit", 1, "0.001", false, "VEL cannot be less than 0.01"},
        RangeCase{"VelocityShownAsLowerLimit", 1, "0.005", true, "    0.01"},
        RangeCase{"VelocityTwoPeriods", 1, "1.2.3", false, "VEL must be a number between 0.01 and 99999.99"},
        RangeCase{"DiaphragmArea", 20, "855.3", true, "  855.30"},
        RangeCase{"InductanceZero", 26, "0", false, "LE cannot be less than 0.01"},
        RangeCase{"Density", 2, "0.0012", true, "0.001200"},
        RangeCase{"DensityBelowLimit", 2, "0.0000004", false, "DEN cannot be less than 0.000001"},
        RangeCase{"DensityAboveLimit", 2, "10", false, "DEN cannot be greater than 9.999999"},
        RangeCase{"DensityNotANumber", 2, ".", false, "DEN must be a number between 0.000001 and 9.999999"},
        RangeCase{"ComplianceLowerCaseExponent", 21, "3.31e-4", true, "3.31E-04"},
        RangeCase{"CompliancePositiveExponentSigned", 21, "20", true, "2.00E+01"},
        RangeCase{"ComplianceZero", 21, "0", false, "CMS cannot be less than 9.99E-99"},
        RangeCase{"ComplianceNegative", 21, "-1", false, "CMS cannot be less than 9.99E-99"},
        RangeCase{"ComplianceAboveLimit", 21, "1E100", false, "CMS cannot be greater than 9.99E+99"},
        RangeCase{"ComplianceNotANumber", 21, "1E", false, "CMS must be a number between 9.99E-99 and 9.99E+99"},
        RangeCase{"ThroatArea", 4, "150", true, "  150.00"},
        RangeCase{"InvalidMarkerTakenAsLimit", 7, " INVALID", true, "99999.99"},
        RangeCase{"ChamberShownAsLimit", 28, "99999.994", true, "99999.99"},
        RangeCase{"ChamberAboveLimit", 28, "100000", false, "VRC cannot be greater than 99999.99"},
        RangeCase{"LengthNamedWithoutFlareLabel", 10, "1.2.3", false, "L23 must be a number not greater than 99999.99"},
        RangeCase{"CommentAnything", 34, "  any text at all ", true, "  any text at all "}),
    [](const auto &info) { return std::string(info.param.name); });

// The comment field has no range, so it is accepted and the caller's message text stays as it was.
TEST(CheckRange, CommentLeavesTheMessage)
{
    FieldSet fields = DefaultRecord();
    std::string message = "prepared";
    EXPECT_TRUE(CheckRange(fields, kCommentField, "Comment", message));
    EXPECT_EQ(message, "prepared");
}

// Emptying a field is no error, but the outcome depends on the field. ANG and the chamber fields
// VRC and ATC go to zero, whereas VEL, DEN, SD, CMS and the comment show the text they had before.
TEST(CommitField, EmptyFieldsTakeTheirRule)
{
    struct Case {
        int index;
        std::string after;
    };
    const Case cases[] = {
        {field::ANG, "0.0 x Pi"},  {field::VEL, "34400.00"}, {field::DEN, "0.001205"}, {field::SD, "  855.30"},
        {field::CMS, "3.31E-04"},  {field::VRC, kZero},      {field::ATC, kZero},
        {kCommentField, "Default horn loudspeaker parameters"},
    };
    for (const Case &c : cases) {
        Window window;
        const CommitResult result = window.Enter(c.index, "");
        EXPECT_EQ(window.fields.Text(c.index), c.after) << "field " << c.index;
        EXPECT_FALSE(result.rejected);
        // Focus moves and text changes may be logged; only error boxes are ruled out.
        for (const std::string &entry : window.log) {
            EXPECT_FALSE(entry.starts_with("error")) << entry;
        }
    }
}

// Emptying a field clears the horn from there to its end, as a later segment cannot stand without
// the one before it. In segments 2 to 4 an emptied area or length clears from the throat area: L23
// (10) from field 8, field 13 from field 12. In segment 1 the throat S1 survives unless it is
// emptied itself. The cutoff F23 (11) reaches back to field 5.
TEST(CommitField, EmptySegmentFieldClearsFromItsArea)
{
    struct Case {
        int index;
        int first;  // first field that is cleared
    };
    const Case cases[] = {{4, 4}, {5, 5}, {6, 5}, {7, 5}, {11, 5}, {8, 8}, {10, 8}, {13, 12}, {17, 16}, {18, 16}};
    for (const Case &c : cases) {
        Window window;
        for (int i = 4; i <= 19; ++i) {
            // All sixteen fields start at 1.00, so a zero afterwards can only come from the
            // clearing.
            window.fields.SetText(i, F2(1));
        }
        for (const int i : {6, 10, 14, 18}) {
            window.fields.SetCaption(i, "EXP:");
        }
        window.Enter(c.index, "");
        for (int i = 4; i <= 19; ++i) {
            if (i == c.index || i % 4 == 3) {
                continue;  // the cutoffs are derived by the rules afterwards
            }
            // Tests both directions: fields from c.first on must be zero, and those before it must
            // not be.
            EXPECT_EQ(window.fields.Text(i) == kZero, i >= c.first) << "emptied " << c.index << ", field " << i;
        }
        EXPECT_EQ(window.fields.Text(c.index), kZero);
        // The flare labels sit on the length fields. Those in the cleared part return to their
        // default, the others keep EXP:.
        for (const int i : {6, 10, 14, 18}) {
            EXPECT_EQ(window.fields.Caption(i), i >= c.first ? DefaultCaption(i) : "EXP:")
                << "emptied " << c.index << ", label " << i;
        }
    }
}

// S1 is the first segment field, so emptying it clears all four segments. The rules then find no
// horn and disable the calculation.
TEST(CommitField, ClearingTheThroatLeavesNoHorn)
{
    Window window;
    window.Enter(field::S1, "");
    EXPECT_EQ(window.rules.heading, "ERROR:");
    EXPECT_EQ(window.rules.expression, "S1 = 0.00");
    EXPECT_EQ(window.rules.note, " No horn segment parameters specified");
    EXPECT_FALSE(window.rules.calculateEnabled);
    EXPECT_TRUE(window.fields.Enabled(field::L12));  // edit mode is set again for the plain family
}

// One commit on a changed default record. Only the fields listed in `after` are compared.
struct MirrorCase {
    const char *name;
    Texts design;  // changes to the default record (segment 1 CON 150-300, segment 2 EXP 300-4500)
    int index;
    const char *text;
    Texts after;
};

void PrintTo(const MirrorCase &c, std::ostream *os) { *os << c.name; }

class MirrorTest : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(MirrorTest, KeepsBoundaryAreasEqual)
{
    const MirrorCase &c = GetParam();
    Window window;
    // Written without a commit, so a design may start with unequal boundary areas.
    window.Set(c.design);
    window.Enter(c.index, c.text);
    for (const auto &[index, text] : c.after) {
        EXPECT_EQ(window.fields.Text(index), text) << "field " << index;
    }
}

// Removes the second segment of the default record, which leaves the cone from 150 to 300 sq cm.
const Texts kSingleSegment = {{8, kZero}, {9, kZero}, {10, kZero}};

// A boundary area is held twice, as the mouth of one segment and the throat of the next: fields 5
// and 8, 9 and 12, 13 and 16. Leaving either one updates the other, but a mouth is passed on only
// when a later segment is in use, for which an INVALID cutoff is enough. An area of 0 is not
// copied. When field 9 is entered while 8 is still zero, 8 takes the 300.00 of field 5. Field 28
// is no segment field, so 300 and 280 stay unequal.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, MirrorTest,
    ::testing::Values(
        MirrorCase{"MouthIntoNextThroatInUse", {}, 5, "350", {{5, "  350.00"}, {8, "  350.00"}}},
        MirrorCase{"ThroatBackIntoMouth", {}, 8, "380", {{5, "  380.00"}, {8, "  380.00"}}},
        MirrorCase{"NextSegmentUnused", kSingleSegment, 5, "350", {{5, "  350.00"}, {8, kZero}}},
        MirrorCase{"ZeroCopiesNothing", {}, 5, "0", {{5, kZero}, {8, "  300.00"}}},
        MirrorCase{"LaterSegmentTakesEarlierBoundary", {{8, kZero}}, 9, "5000", {{8, "  300.00"}, {9, " 5000.00"}}},
        MirrorCase{"InvalidCutoffMarksSegmentInUse", {{8, kZero}, {9, kZero}, {10, kZero}, {15, " INVALID"}}, 5,
                   "350", {{8, "  350.00"}}},
        MirrorCase{"ThirdBoundary", {{12, F2(4500)}, {13, F2(9000)}, {14, F2(50)}, {16, F2(9000)}}, 16, "9500",
                   {{13, " 9500.00"}, {16, " 9500.00"}, {9, " 4500.00"}}},
        MirrorCase{"ChamberFieldIsNotMirrored", {{8, F2(280)}}, 28, "50", {{5, "  300.00"}, {8, "  280.00"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Both areas of segment 3 are set, so the missing flare type alone makes the length go back to
// zero.
TEST(CommitField, LengthCountsOnlyWithFlareType)
{
    Window window;
    window.Set({{12, F2(4500)}, {13, F2(9000)}});
    window.Enter(field::L34, "20");
    EXPECT_EQ(window.fields.Text(field::L34), kZero);
    EXPECT_EQ(window.fields.Caption(field::L34), "L34:");
}

// A length of 0 takes the flare type away, except for TRA:, where L12 is locked and does not
// define the horn.
TEST(CommitField, ZeroLengthClearsFlareLabel)
{
    struct Case {
        const char *label;
        int index;
        const char *after;
    };
    const Case cases[] = {
        {"CON:", 6, "L12:"}, {"TRA:", 6, "TRA:"}, {"EXP:", 10, "L23:"}, {"CON:", 14, "L34:"}, {"EXP:", 18, "L45:"},
    };
    for (const Case &c : cases) {
        Window window;
        window.fields.SetCaption(c.index, c.label);
        window.Enter(c.index, "0");
        EXPECT_EQ(window.fields.Caption(c.index), c.after) << c.label << " in field " << c.index;
    }
}

// A hyperbolic-exponential horn whose L12 was cleared to 0 kept the hyperbolic family's locked
// segments 2 to 4 and an editable F23 until another flare key was pressed.
TEST(CommitField, ClearedHyperbolicLengthOpensTheConicalAndExponentialFields)
{
    Window window;
    window.fields.SetCaption(field::L12, "HYP:");
    ResetSegments(window.fields, 8);
    window.fields.SetText(field::FLA, F2(0.5));
    // Has to follow the change of the label, because SetEditMode picks the locked fields by the
    // family it finds in L12.
    SetEditMode(window.fields, true);
    // Makes sure that the hyperbolic lock is in force; otherwise the checks after the commit could
    // pass without any change.
    ASSERT_FALSE(window.fields.Enabled(field::S3));
    window.Enter(field::L12, "0");
    EXPECT_EQ(window.fields.Caption(field::L12), "L12:");
    EXPECT_TRUE(window.fields.Enabled(field::S3));
    EXPECT_TRUE(window.fields.Enabled(field::L23));
    // In the plain family the cutoffs are derived, so F23, open for the hyperbolic one, has to be
    // locked again.
    EXPECT_FALSE(window.fields.Enabled(field::F23));
    EXPECT_FALSE(window.fields.Enabled(field::F12));
}

TEST(CommitField, RejectedEntryGetsPreviousTextBack)
{
    Window window;
    const CommitResult result = window.Enter(field::VEL, "0.001");
    // The order matters: the focus leaves the field before the box opens, and the old text is back
    // before the field gets the focus again, so the refused text is never taken as its starting
    // content.
    const Log expected = {"focus picDummy", "error VEL cannot be less than 0.01.", "text 1=34400.00", "focus field 1"};
    EXPECT_EQ(window.log, expected);
    EXPECT_TRUE(result.rejected);
    // Still set although the focus returned to the field, which clears the flag: the commit sets
    // it last.
    EXPECT_TRUE(window.edit.fieldRejected);
    EXPECT_TRUE(window.rules.calculateEnabled);  // the rules ran on the restored text
}

// The text put back is itself a zero length. The steps after the check must still run on it, so
// the EXP: label is lost and the rules report L23.
TEST(CommitField, RejectedLengthStillLosesFlareLabelAndRunsRules)
{
    Window window;
    window.Set({{field::L23, kZero}});
    const CommitResult result = window.Enter(field::L23, "1.2.3");
    ASSERT_TRUE(result.rejected);
    // Entry 0 of the log is the move of the focus to picDummy.
    EXPECT_EQ(window.log.at(1), "error L23 must be a number not greater than 99999.99.");
    EXPECT_EQ(window.fields.Text(field::L23), kZero);
    EXPECT_EQ(window.fields.Caption(field::L23), "L23:");
    EXPECT_EQ(window.rules.heading, "ERROR:");
    EXPECT_EQ(window.rules.expression, "L23 = 0.00");
}

// The entry itself is valid and is kept; it is the rules that fail, on a VEL the user did not
// touch. A refused entry and a rule fault are therefore reported separately, and the fault box is
// the last thing logged.
TEST(CommitField, RuleFaultIsShown)
{
    Window window;
    window.Set({{field::VEL, "abc"}});  // as a record file may hold it
    const CommitResult result = window.Enter(field::S1, "160");
    EXPECT_FALSE(result.rejected);
    EXPECT_EQ(result.rules, RuleOutcome::Fault);
    EXPECT_EQ(window.log.back(), "error Invalid entry.  Change input data.");
    EXPECT_TRUE(window.rules.ruleFault);
}

// HYP: leaves F23 open and TRA: F12, each of which the other families derive; TRA: locks L12
// instead. CON: and the plain label lock the four cutoffs only. Field 3 is locked in each family.
TEST(SetEditMode, KeepsDerivedFieldsOfTheFlareFamilyDisabled)
{
    struct Case {
        const char *family;
        std::set<int> disabled;
    };
    const Case cases[] = {
        {"HYP:", {3, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"TRA:", {3, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"CON:", {3, 7, 11, 15, 19}},
        {"L12:", {3, 7, 11, 15, 19}},
    };
    for (const Case &c : cases) {
        // An otherwise empty record shows that the label of L12 alone decides which fields are
        // locked.
        FieldSet fields;
        fields.SetCaption(field::L12, c.family);
        SetEditMode(fields, true);
        for (int i = 0; i < kFieldCount; ++i) {
            EXPECT_EQ(fields.Enabled(i), c.disabled.count(i) == 0) << c.family << " field " << i;
        }
        // Leaving edit mode locks all fields, whatever the family.
        SetEditMode(fields, false);
        for (int i = 0; i < kFieldCount; ++i) {
            EXPECT_FALSE(fields.Enabled(i)) << c.family << " field " << i;
        }
    }
}

}  // namespace
}  // namespace flarecal
