// Keys and double-clicks of the input form: the keystroke filter, the flare type keys, Enter,
// Esc, the arrow keys, the angle cycle and the label and field double-clicks.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formfixture.h"

namespace flarecal {
namespace {

using namespace testsupport;
using Kind = FocusTarget::Kind;
using Tool = WindowFrame::Tool;

// Record 2, a copy of the default record (a conical segment 1 and an exponential segment 2), in
// edit mode.
struct EditingFixture : FormFixture {
    // Next has to come before Edit, since Edit opens the record that is shown. Without Edit the
    // fields stay disabled and would take neither the focus nor keys.
    EditingFixture()
    {
        StartWithLive(2);
        form->Next();
        form->Edit();
    }

    // Gives the field the focus before sending the key, as a user would. Moving the focus also
    // checks an entry still pending in the field being left. The result of KeyPress is dropped, so
    // tests that care about the inserted character call KeyPress themselves.
    void Press(int index, char ch)
    {
        form->FocusControl(FocusTarget::OnField(index));
        form->KeyPress(index, ch);
    }
};

// ---- Keystroke filter ---------------------------------------------------------------------------

struct FilterCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char *name;
    int field;
    char typed;
    // The character that KeyPress hands back for insertion, which may differ from the one typed
    // ('e' comes back as 'E' in CMS); empty when the key is swallowed.
    std::optional<char> inserted;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case's name in
// its messages; without it a failure would show the raw bytes of the struct.
void PrintTo(const FilterCase &c, std::ostream *os) { *os << c.name; }

class KeystrokeFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(KeystrokeFilterTest, PassesOnlyWhatTheFieldAccepts)
{
    const FilterCase &c = GetParam();
    EditingFixture f;
    f.form->FocusControl(FocusTarget::OnField(c.field));
    EXPECT_EQ(f.form->KeyPress(c.field, c.typed), c.inserted);
}

// ANG takes only characters that can occur in one of its angles 0, 0.5, 1, 2 and 4, or a decimal
// comma: '5' passes and '3' does not. CMS is written with an exponent, as in -3.31E-04, and so
// needs E and both signs, which VEL refuses.
INSTANTIATE_TEST_SUITE_P(
    Fields, KeystrokeFilterTest,
    ::testing::Values(FilterCase{"AngleTakesFive", field::ANG, '5', '5'},
                      FilterCase{"AngleRefusesThree", field::ANG, '3', {}},
                      FilterCase{"AngleTakesComma", field::ANG, ',', ','},
                      FilterCase{"BackspaceAlwaysPasses", field::ANG, kBackspace, kBackspace},
                      FilterCase{"NumberRefusesLetters", field::VEL, 'a', {}},
                      FilterCase{"NumberRefusesMinus", field::VEL, '-', {}},
                      FilterCase{"NumberTakesPeriod", field::VEL, '.', '.'},
                      FilterCase{"LengthTakesDigits", field::L12, '7', '7'},
                      FilterCase{"LengthRefusesOtherLetters", field::L12, 'x', {}},
                      FilterCase{"ComplianceMakesCapitalE", field::CMS, 'e', 'E'},
                      FilterCase{"ComplianceTakesMinus", field::CMS, '-', '-'},
                      FilterCase{"ComplianceTakesPlus", field::CMS, '+', '+'},
                      FilterCase{"CommentTakesAnything", kCommentField, '#', '#'}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(KeystrokeFilter, DropsEveryKeyOutsideTheInputWindowAndInDisabledFields)
{
    EditingFixture f;
    f.form->FocusControl(FocusTarget::OnField(field::VEL));
    // Another window comes to the front while the edit goes on. The Escape further down only
    // brings the input window back: the next '1' is accepted, which it would not be had the edit
    // been discarded.
    f.form->ToolCommand(Tool::Schematic);
    ASSERT_EQ(f.form->Frame().CurrentWindow(), 2);
    EXPECT_EQ(f.form->KeyPress(field::VEL, '1'), std::nullopt);
    f.form->KeyDown(Key::Escape);
    EXPECT_EQ(f.form->KeyPress(field::VEL, '1'), '1');
    EXPECT_EQ(f.form->KeyPress(field::F12, '1'), std::nullopt) << "F12 is derived for a conical segment";
}

// Regression: a pasted negative value got into the fields without a lower limit, and one as
// long as -12345.67 was stored cut to the 8 characters of the record (-12345.6).
TEST(KeystrokeFilter, APastedMinusIsRefusedWhereNoneCanBeTyped)
{
    EditingFixture f;
    f.Type(field::VRC, "-12345.67");
    EXPECT_EQ(f.Text(field::VRC), "   43.00");
    // A refused paste leaves nothing pending, so the later move to CMS has no entry of VRC to
    // check and brings up no message.
    EXPECT_FALSE(f.form->Editing().fieldPending);
    f.Type(field::CMS, "-3.31E-04");
    EXPECT_EQ(f.Text(field::CMS), "-3.31E-04") << "CMS takes a minus, and its range check refuses the value";
    // The range check of CMS runs when the focus leaves it, not while its text changes; this move
    // is what brings the message up.
    f.form->FocusControl(FocusTarget::OnField(field::VRC));
    EXPECT_EQ(f.dialogs.LastMessage(), "CMS cannot be less than 9.99E-99.");
}

// ---- Flare type keys ----------------------------------------------------------------------------

struct FlareCase {
    const char *name;
    int field;
    char key;
    // Null leaves the field's text alone. The message below must be an empty string instead, never
    // null, because the test reads its first character.
    const char *typed;         // put into the field first, or null
    const char *segment1;      // label 6 afterwards
    const char *segment2;      // label 10 afterwards
    int focus;                 // field with the focus afterwards
    bool wizard;               // Tools > Horn Segment Wizard enabled afterwards
    const char *message;       // the error shown, or empty
};

void PrintTo(const FlareCase &c, std::ostream *os) { *os << c.name; }

class FlareKeyTest : public ::testing::TestWithParam<FlareCase> {};

TEST_P(FlareKeyTest, ChoosesTheSegmentsFlare)
{
    const FlareCase &c = GetParam();
    EditingFixture f;
    f.form->FocusControl(FocusTarget::OnField(c.field));
    // Read before the test's own text goes in, so that it holds what a refusal has to bring back.
    const std::string entry = f.Text(c.field);
    if (c.typed) {
        // Hands the whole text over at once, so the flare key that follows is the only key sent.
        // That key then has to judge the entry before it may change the flare.
        f.form->TextEdited(c.field, c.typed);
    }
    EXPECT_EQ(f.form->KeyPress(c.field, c.key), std::nullopt) << "flare keys are never inserted";

    EXPECT_EQ(f.Caption(field::L12), c.segment1);
    EXPECT_EQ(f.Caption(field::L23), c.segment2);
    EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(c.focus));
    EXPECT_EQ(f.form->Frame().ToolEnabled(Tool::Wizard), c.wizard);
    EXPECT_EQ(f.dialogs.LastMessage(), c.message);
    if (*c.message) {
        EXPECT_EQ(f.Text(c.field), entry) << "a refused length gets its text back";
        EXPECT_EQ(f.form->Selection().field, c.field);
    }
}

// The form starts with segment 1 conical and segment 2 exponential, so CON: and EXP: together mean
// that nothing changed. Under H and T the second label falls back to L23:, as that segment is
// locked. T also locks L12, the field the key was pressed in, so the focus has to move on and
// lands in S1. Of the refused lengths, 1..2 is no number and 100000 exceeds 99999.99; both keep
// the old flare.
INSTANTIATE_TEST_SUITE_P(
    Keys, FlareKeyTest,
    ::testing::Values(
        FlareCase{"LowerCaseESetsExponential", field::L12, 'e', nullptr, "EXP:", "EXP:", field::L12, true, ""},
        FlareCase{"CapitalCInL23SetsConical", field::L23, 'C', nullptr, "CON:", "CON:", field::L23, true, ""},
        FlareCase{"SameTypeOnlyChecksTheNumber", field::L12, 'c', nullptr, "CON:", "EXP:", field::L12, true, ""},
        FlareCase{"HIsOnlyForSegmentOne", field::L23, 'h', nullptr, "CON:", "EXP:", field::L23, true, ""},
        FlareCase{"TIsOnlyForSegmentOne", field::L23, 't', nullptr, "CON:", "EXP:", field::L23, true, ""},
        FlareCase{"HSetsHyperbolic", field::L12, 'h', nullptr, "HYP:", "L23:", field::L12, true, ""},
        FlareCase{"TSetsTractrixFromS1", field::L12, 'T', nullptr, "TRA:", "L23:", field::S1, false, ""},
        FlareCase{"NotANumberIsRefused", field::L12, 'e', "1..2", "CON:", "EXP:", field::L12, true,
                  "L12 must be a number not greater than 99999.99."},
        FlareCase{"TooLongIsRefused", field::L23, 'c', "100000", "CON:", "EXP:", field::L23, true,
                  "L23 cannot be greater than 99999.99."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FlareKeys, HyperbolicAndTractrixLockTheOtherSegments)
{
    for (const char key : {'h', 't'}) {
        SCOPED_TRACE(key);
        // A new form for each key, so that both start from the conical and exponential horn and T
        // is not tried on a horn that H has already locked.
        EditingFixture f;
        f.Press(field::L12, key);
        for (int i = field::S2b; i <= field::F45; ++i) {
            // FLA lies inside the locked range but belongs to the hyperbolic horn, where it stays
            // open; its text is therefore left out of the check for zeros.
            if (i != field::FLA) {
                EXPECT_EQ(f.Text(i), "    0.00") << "field " << i;
            }
            EXPECT_EQ(f.form->Fields().Enabled(i), key == 'h' && i == field::FLA) << "field " << i;
        }
        // The two families swap the open field of segment 1: a hyperbolic horn takes its length
        // L12 and keeps F12 closed, a tractrix horn takes F12 and keeps L12 closed.
        EXPECT_EQ(f.form->Fields().Enabled(field::L12), key == 'h');
        EXPECT_EQ(f.form->Fields().Enabled(field::F12), key == 't');
        EXPECT_EQ(f.Caption(field::F23), key == 'h' ? "FLA:" : "F23:");
    }
}

// Regression: after T the status bar still showed the note S1 got with the focus, which named the
// hyperbolic-exponential throat area when the horn had been one.
TEST(FlareKeys, TractrixShowsTheNoteOfItsOwnThroatArea)
{
    EditingFixture f;
    // H has to come first, so that S1 belongs to a hyperbolic horn before T changes the family. It
    // leaves L12 open, so the second key can be pressed there too.
    f.Press(field::L12, 'h');
    f.Press(field::L12, 't');
    ASSERT_EQ(f.form->Focus(), FocusTarget::OnField(field::S1));
    EXPECT_EQ(f.form->Status().text, " S1   Tractrix horn throat area  (sq cm)");
}

// ---- Enter, arrows and Esc ----------------------------------------------------------------------

TEST(EnterKey, MovesToTheNextOpenFieldInTabOrder)
{
    struct Case {
        int from, to;
    };
    // Tab order 0, 4, 5, 6, 7, 9 ... 34, 1, 2, 8, 12, 16, 3; F12 and CIR are derived here.
    const Case cases[] = {{0, 4}, {6, 9}, {34, 1}, {2, 8}, {16, 0}};
    // From 6 the next stop would be 7, which is F12 and closed, so Enter goes on to 9. From 16
    // only 3 is left, which is CIR and closed too, so the order wraps around to 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        EditingFixture f;
        f.form->FocusControl(FocusTarget::OnField(c.from));
        // Enter is used up by the move and must not reach the field as a character.
        EXPECT_EQ(f.form->KeyPress(c.from, kEnter), std::nullopt);
        EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(c.to));
    }
}

struct ArrowCase {
    const char *name;
    char family;  // 'c' as loaded, or the flare key pressed in L12 first: 'h', 't'
    int from;
    Key key;
    int to;
};

void PrintTo(const ArrowCase &c, std::ostream *os) { *os << c.name; }

class ArrowKeyTest : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowKeyTest, MovesByColumnSkippingLockedFields)
{
    const ArrowCase &c = GetParam();
    EditingFixture f;
    // The flare key goes first because it decides which fields are open and may move the focus
    // itself, as T does from L12 to S1.
    if (c.family != 'c') {
        f.Press(field::L12, c.family);
    }
    f.form->FocusControl(FocusTarget::OnField(c.from));
    // Guards the table: a starting field that is locked in this family could not take the focus,
    // and the arrow would then be tried from somewhere else.
    ASSERT_EQ(f.form->Focus(), FocusTarget::OnField(c.from));
    EXPECT_TRUE(f.form->KeyDown(c.key));
    EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(c.to));
}

// Neighbours in a column of the segment rows are 4 apart, so Down goes from 4 to 8 and Up from 22
// to 18. Locked fields are passed over: with a hyperbolic horn 8, 12 and 16 are closed and Down
// from 4 reaches 20; with a tractrix horn 6, 10, 14 and 18 are closed and Down from 2 reaches 22.
// From 33 the target is 11 only while FLA is open, otherwise 23. Past the ends the keys change
// columns, as between 27 and 0 or 34 and 1.
INSTANTIATE_TEST_SUITE_P(
    Grid, ArrowKeyTest,
    ::testing::Values(ArrowCase{"DownInAColumn", 'c', 4, Key::Down, 8},
                      ArrowCase{"DownFromDenToL12", 'c', 2, Key::Down, 6},
                      ArrowCase{"DownFromDenPastTractrix", 't', 2, Key::Down, 22},
                      ArrowCase{"DownFromS1PastHyperbolic", 'h', 4, Key::Down, 20},
                      ArrowCase{"DownFromF12OfTractrix", 't', 7, Key::Down, 23},
                      ArrowCase{"DownFromVinToTheTop", 'c', 27, Key::Down, 0},
                      ArrowCase{"DownFromAtcToFla", 'h', 33, Key::Down, 11},
                      ArrowCase{"DownFromAtcToRe", 'c', 33, Key::Down, 23},
                      ArrowCase{"DownFromCommentToVel", 'c', 34, Key::Down, 1},
                      ArrowCase{"UpFromAngToVin", 'c', 0, Key::Up, 27},
                      ArrowCase{"UpFromVelToComment", 'c', 1, Key::Up, 34},
                      ArrowCase{"UpFromMmdOfTractrix", 't', 22, Key::Up, 2},
                      ArrowCase{"UpFromMmdOfHyperbolic", 'h', 22, Key::Up, 6},
                      ArrowCase{"UpFromMmdToL45", 'c', 22, Key::Up, 18},
                      ArrowCase{"UpFromReOfTractrix", 't', 23, Key::Up, 7},
                      ArrowCase{"UpFromSdOfHyperbolic", 'h', 20, Key::Up, 4},
                      ArrowCase{"UpFromLrc", 'c', 31, Key::Up, 28}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EscapeKey, DiscardsTheEditWithoutCommittingIt)
{
    struct Case {
        const char *name;
        int field;
        const char *typed;
    };
    // Neither a range message nor a length commit may come up for an entry being thrown away.
    const Case cases[] = {{"OutOfRange", field::VEL, "0.001"}, {"LengthNotANumber", field::L23, "1..2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditingFixture f;
        // Taken before anything is typed. It serves twice below, for the text shown again in the
        // field and for the same field of record 2 as stored.
        const std::string stored = f.Text(c.field);
        f.Type(c.field, c.typed);
        f.Key(kEscape);

        // Checks that no dialog came up at all: neither the range message of VEL, nor the number
        // message of L23, nor a question about saving.
        EXPECT_TRUE(f.dialogs.AskedList().empty()) << f.dialogs.LastMessage();
        EXPECT_EQ(f.Text(c.field), stored);
        EXPECT_FALSE(f.form->EditMode());
        EXPECT_FALSE(f.form->RecordChanged());
        EXPECT_FALSE(f.form->Editing().fieldPending);
        EXPECT_EQ(f.form->Focus(), FocusTarget::On(Kind::CmdEdit));
        EXPECT_EQ(f.Buttons(), "P-EAD");
        EXPECT_EQ(f.form->Status().text, "");
        EXPECT_EQ(f.StoredRecord(2).fields[c.field], stored);
    }
}

// The counterpart of the test above, where Escape after Edit ends on the Edit button. After Add
// the focus moves on from the fields instead.
TEST(EscapeKey, AfterAddTheFocusGoesOnInTabOrder)
{
    FormFixture f;
    f.StartWithLive(1);
    f.form->Add();  // the program's own "NEW RECORD" clears the entry mode
    f.Key(kEscape);
    EXPECT_FALSE(f.form->EditMode());
    EXPECT_EQ(f.form->Focus(), FocusTarget::On(Kind::CmdPrevious)) << "the first enabled button after the fields";
}

// ---- Double-clicks ------------------------------------------------------------------------------

TEST(AngleCycle, StepsThroughTheFiveAnglesFromLabelOrField)
{
    for (const bool label : {true, false}) {
        SCOPED_TRACE(label ? "label" : "field");
        EditingFixture f;
        // Starts outside ANG, so the label's double-click has to bring the focus to the angle
        // field by itself; the check after the loop confirms it.
        f.form->FocusControl(FocusTarget::OnField(field::VEL));
        std::vector<std::string> shown, expressions;
        for (int i = 0; i < 5; ++i) {
            if (label) {
                // A user's double-click begins with a single click, so the form gets both calls in
                // that order.
                f.form->ClickLabel(field::ANG);
                f.form->DoubleClickLabel(field::ANG);
            } else {
                f.form->FocusControl(FocusTarget::OnField(field::ANG));
                f.form->DoubleClickField(field::ANG);
            }
            shown.push_back(f.Text(field::ANG));
            expressions.push_back(f.form->Rules().expression);
        }
        // The record starts at 0.5 x Pi, so the fifth step closes the circle: 0.5, 1, 2, 4, 0 and
        // back to 0.5. The angle 0 is the only one that gives an expression, and the step after it
        // must clear that again.
        EXPECT_EQ(shown, (std::vector<std::string>{"1.0 x Pi", "2.0 x Pi", "4.0 x Pi", "0.0 x Pi", "0.5 x Pi"}));
        EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(field::ANG));
        EXPECT_EQ(f.form->Status().text, " ANG   Pi / 2 steradians solid radiation angle  (eighth space = corner)");
        EXPECT_EQ(expressions, (std::vector<std::string>{"", "", "", "Infinite horn", ""}))
            << "the rules run every step";
    }
}

TEST(AngleCycle, RefusesWhatIsNoAngleAndChecksTheFocusedFieldFirst)
{
    EditingFixture f;
    // Both digits pass the keystroke filter on their own, but 11 is none of the five angles. The
    // cycle has no place to step from, so it reports the entry and puts the old angle back.
    f.Type(field::ANG, "11");
    f.form->DoubleClickField(field::ANG);
    EXPECT_EQ(f.dialogs.LastMessage(), "ANG must be 0, 0.5, 1, 2 or 4.");
    EXPECT_EQ(f.Text(field::ANG), "0.5 x Pi");

    // The entry in VEL is still unchecked when the label is double-clicked. It has to pass before
    // the angle may change, and 0.001 lies below the limit of 0.01, so VEL gets its old text back.
    f.Type(field::VEL, "0.001");
    f.form->ClickLabel(field::ANG);
    f.form->DoubleClickLabel(field::ANG);
    EXPECT_EQ(f.dialogs.LastMessage(), "VEL cannot be less than 0.01.");
    EXPECT_EQ(f.Text(field::VEL), "34400.00");
    EXPECT_EQ(f.Text(field::ANG), "0.5 x Pi") << "the angle is not stepped after a refused field";
}

TEST(FlareLabelDoubleClick, TogglesConicalAndExponential)
{
    struct Case {
        const char *name;
        char family;  // flare key pressed in L12 first, or 'c'
        int label;
        const char *caption;  // of the label afterwards
        // Whether the double-click takes the focus to the label's own field. When it is false, the
        // focus must stay in VEL, where the test puts it first.
        bool focusMoves;
    };
    const Case cases[] = {
        {"ExponentialBecomesConical", 'c', field::L23, "CON:", true},
        {"ConicalBecomesExponential", 'c', field::L12, "EXP:", true},
        {"TractrixBecomesConical", 't', field::L12, "CON:", true},
        {"L23OfAHyperbolicHornDoesNothing", 'h', field::L23, "L23:", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditingFixture f;
        if (c.family != 'c') {
            f.Press(field::L12, c.family);
        }
        f.form->FocusControl(FocusTarget::OnField(field::VEL));
        f.form->ClickLabel(c.label);
        f.form->DoubleClickLabel(c.label);
        EXPECT_EQ(f.Caption(c.label), c.caption);
        EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(c.focusMoves ? c.label : field::VEL));
        // These checks matter most for the tractrix case, the one that starts with segment 2
        // locked and the wizard disabled: going back to conical has to open both again.
        if (c.focusMoves) {
            EXPECT_TRUE(f.form->Fields().Enabled(field::L23)) << "conical and exponential open segments 2 to 4";
            EXPECT_TRUE(f.form->Frame().ToolEnabled(Tool::Wizard));
        }
    }
}

TEST(FieldDoubleClick, OpensTheToolOfTheField)
{
    struct Case {
        int field;
        const char *call;  // or empty
    };
    const Case cases[] = {{field::S2, "wizard"}, {field::CMS, "convert"}, {field::VEL, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        // The host collects the calls made to it, so a new fixture for each field keeps the list
        // down to what this one double-click caused.
        EditingFixture f;
        f.form->FocusControl(FocusTarget::OnField(c.field));
        f.form->DoubleClickField(c.field);
        EXPECT_EQ(f.host.calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
    // S2 opens the wizard in the table above. Here the form was never put into edit mode, so the
    // same field is disabled and the double-click must not reach the host.
    FormFixture browsing;
    browsing.StartWithLive(1);
    browsing.form->DoubleClickField(field::S2);
    EXPECT_TRUE(browsing.host.calls.empty()) << "a disabled field opens nothing";
}

}  // namespace
}  // namespace flarecal
