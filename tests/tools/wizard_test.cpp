/*
 * Checks the wizard that computes one parameter of a horn segment, the target, from the others and
 * writes the segment back to the input fields. Tests of the whole path call OpenWizard, which
 * commits a pending entry, asks for a missing flare and shows the form; a ScriptedWizardWindow
 * then plays the user. Tests of the form alone build it with OpenForm. Both share a
 * FakeInputWindow, which holds the fields and records commits, focus moves, messages and rule
 * runs. A calculation has to succeed before Save is offered, and entering a field afterwards
 * withdraws it.
 */
#include "tools/wizard.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "model/fieldtext.h"
#include "support/fakeinputwindow.h"

namespace flarecal {
namespace {

using testing::FakeInputWindow;
using Texts = std::map<int, std::string>;

// Gives the padded two-decimal form that the fields hold, such as "  150.00" for 150. Expected
// texts go through it too, because the tests compare the padding along with the digits.
std::string Shown(double value) { return FormatField(value, Pattern::Fixed2); }

// Stands in for frmWizard: runs `action` on the open form, as the user would, and checks that
// the window closes the way the action ends.
class ScriptedWizardWindow : public WizardWindow {
public:
    explicit ScriptedWizardWindow(std::function<void(WizardForm &)> action = {}) : m_action(std::move(action)) {}
    void Show(WizardForm &form) override
    {
        ++shown;
        // Calling an empty std::function throws, and several tests pass no action because they
        // only count how often the wizard is shown.
        if (m_action) {
            m_action(form);
        }
        // An action may return early, for instance at a failed ASSERT. The form is then cancelled,
        // so that OpenWizard gets it back closed.
        if (form.Closed() == WizardForm::Closing::Open) {
            form.Cancel();
        }
        // Kept in the window so that a test can still check how the form ended once OpenWizard has
        // returned.
        closing = form.Closed();
    }
    int shown = 0;
    WizardForm::Closing closing = WizardForm::Closing::Open;

private:
    std::function<void(WizardForm &)> m_action;
};

// The user clicks into field `i` and types `text` over it.
void Type(WizardForm &form, int i, const std::string &text)
{
    // Entering the field comes first: it leaves the previous field, whose entry is checked and
    // formatted by that, and remembers the text that field `i` goes back to if the new one is
    // refused.
    form.FocusIn(WizardFocus::OnField(i));
    form.EditText(i, text);
}

// A design whose fields 4 to 19 are zero apart from `values`, with the flare labels given.
FieldSet Design(const Texts &values, const std::map<int, std::string> &labels)
{
    // The default record supplies whatever lies outside fields 4 to 19. Within them, segment 1 has
    // its throat area, mouth area and length in fields 4, 5 and 6, segment 2 in 8, 9 and 10,
    // segment 3 in 12, 13 and 14, and segment 4 in 16, 17 and 18.
    FieldSet fields = DefaultRecord();
    for (int i = 4; i <= 19; ++i) {
        fields.SetText(i, Shown(0));
    }
    for (const auto &[i, text] : values) {
        fields.SetText(i, text);
    }
    // The caption of a length field carries the flare of its segment. Going back to the default
    // caption takes the default record's flares away, so only the segments in `labels` have one.
    for (const int length : {6, 10, 14, 18}) {
        fields.SetCaption(length, std::string(DefaultCaption(length)));
    }
    for (const auto &[i, caption] : labels) {
        fields.SetCaption(i, caption);
    }
    return fields;
}

// Formats any numeric fields by their number, lengths and frequencies as well as areas, so that
// designs and expected values are written as plain numbers.
Texts Areas(std::initializer_list<std::pair<const int, double>> values)
{
    Texts texts;
    for (const auto &[i, v] : values) {
        texts[i] = Shown(v);
    }
    return texts;
}

// Four conical segments whose boundary areas disagree everywhere, so that every copy of the
// boundary areas made on Save shows.
FieldSet MismatchedFourSegments()
{
    // Each inner boundary is stored twice, as the mouth of one segment and the throat of the next:
    // 200 and 210 in fields 5 and 8, 400 and 410 in 9 and 12, 800 and 820 in 13 and 16. The value
    // found after Save therefore tells which side was copied.
    return Design(Areas({{4, 100}, {5, 200}, {6, 10}, {8, 210}, {9, 400}, {10, 20}, {12, 410}, {13, 800}, {14, 30},
                         {16, 820}, {17, 1600}, {18, 40}}),
                  {{6, "CON:"}, {10, "CON:"}, {14, "CON:"}, {18, "CON:"}});
}

// An exponential segment 2 after an empty segment 1 that has no flare yet.
FieldSet SegmentTwoOnly()
{
    return Design(Areas({{8, 300}, {9, 4500}, {10, 150}}), {{10, "EXP:"}});
}

FieldSet Hyperbolic()
{
    // FLA is held in field 11, although the horn consists of segment 1 alone.
    return Design(Areas({{4, 50}, {5, 500}, {6, 60}, {11, 0.5}}), {{6, "HYP:"}});
}

FieldSet Tractrix(double S2 = 5000)
{
    // Field 7 is the frequency, 100 Hz. Length field 6 stays at zero because a tractrix derives
    // it. At 100 Hz the full mouth has a radius of 54.75 cm and so an area of about 9417 sq cm:
    // the default 5000 lies below it and 9500 beyond it.
    return Design(Areas({{4, 100}, {5, S2}, {7, 100}}), {{6, "TRA:"}});
}

// ---------------------------------------------------------------------------------------------
// Opening

TEST(OpenWizard, EmptyFieldIsCommittedAndWizardStaysClosed)
{
    FakeInputWindow window;  // the default record: segment 2 runs from 300 to 4500 sq cm
    window.Focus(9);
    window.Type(9, "");
    ScriptedWizardWindow wizard;
    OpenWizard(window, wizard);
    EXPECT_EQ(wizard.shown, 0);
    // The entry is committed just once, and that commit alone sets the field to 0.00. The user is
    // left in field 9 instead of getting a wizard.
    EXPECT_EQ(window.commits, 1);
    EXPECT_EQ(window.Fields().Text(9), Shown(0));  // an emptied mouth area clears the horn from there
    EXPECT_EQ(window.selected, std::vector<int>{9});
    EXPECT_EQ(window.notes, std::vector<int>{9});
}

TEST(OpenWizard, PendingEntryIsCommittedFromTheFocusSinkFirst)
{
    struct Case {
        const char *typed;
        bool opens;
        const char *message;
    };
    // Both entries are committed once, but only the valid one lets the wizard open; the refused
    // one ends the call with its message.
    for (const Case c : {Case{"250", true, ""}, Case{"1.2.3", false, "S2 must be a number not greater than 99999.99."}}) {
        FakeInputWindow window;
        window.Focus(5);
        window.Type(5, c.typed);
        ScriptedWizardWindow wizard;
        OpenWizard(window, wizard);
        EXPECT_EQ(wizard.shown, c.opens ? 1 : 0) << c.typed;
        EXPECT_EQ(window.dialogs.LastMessage(), c.message) << c.typed;
        ASSERT_FALSE(window.focusMoves.empty());
        // The focus has to leave the field before anything else happens, because that is what gets
        // the typed text committed.
        EXPECT_EQ(window.focusMoves.front(), FocusTarget::On(FocusTarget::PicDummy)) << c.typed;
        EXPECT_EQ(window.commits, 1) << c.typed;
    }
}

TEST(OpenWizard, AsksTheFlareOfASegmentWithoutOne)
{
    struct Case {
        const char *name;
        FieldSet fields;
        int f;
        std::size_t families;  // options the chooser offers
    };
    // The number of flares offered depends on the field: four at field 4 of segment 1, two at
    // field 13 of segment 3. Field 11 gets two as well, although it holds FLA once segment 1 is
    // hyperbolic.
    const Case cases[] = {
        {"NewSegment1", Design({}, {}), 4, 4},
        {"NewSegment3", DefaultRecord(), 13, 2},
        {"FlaFieldWithoutFlare", Design({}, {}), 11, 2},
    };
    for (const Case &c : cases) {
        for (const std::string answer : {"", "EXP"}) {
            FakeInputWindow window(c.fields);
            window.Focus(c.f);
            window.dialogs.AnswerChoice(answer);
            std::string caption;
            // The caption is copied while the form is open. If the question is cancelled the
            // action does not run, and the caption stays empty.
            ScriptedWizardWindow wizard([&caption](WizardForm &form) { caption = form.Caption(); });
            OpenWizard(window, wizard);
            ASSERT_EQ(window.dialogs.AskedList().size(), 1u) << c.name;
            const auto &asked = window.dialogs.AskedList().front();
            EXPECT_EQ(asked.title, "Horn Segment Wizard - Flare") << c.name;
            EXPECT_EQ(asked.options.codes.size(), c.families) << c.name;
            EXPECT_EQ(window.focusMoves.front(), FocusTarget::On(FocusTarget::PicDummy)) << c.name;
            // The focus goes back to the starting field whether the question was answered or
            // cancelled.
            EXPECT_EQ(window.focusMoves.back(), FocusTarget::OnField(c.f)) << c.name;
            EXPECT_EQ(wizard.shown, answer.empty() ? 0 : 1) << c.name;
            EXPECT_EQ(caption, answer.empty() ? "" : "Horn Segment Wizard - Exponential Flare") << c.name;
            // The rules run once after the wizard has closed, even though it is cancelled here; a
            // cancelled question does not run them.
            EXPECT_EQ(window.rulesRuns, answer.empty() ? 0 : 1) << c.name;
        }
    }
}

TEST(OpenWizard, FieldThatIsNoNumberGetsItsEntryTextBack)
{
    struct Case {
        int f;
        const char *text;
        const char *message;
    };
    // The last text is above the limit by only 0.005 and is still refused.
    const Case cases[] = {
        {9, "4.5.0", "S3 must be a number not greater than 99999.99."},
        {10, "100000", "L23 cannot be greater than 99999.99."},  // named L23 although it reads EXP:
        {6, "99999.995", "L12 cannot be greater than 99999.99."},
    };
    for (const Case &c : cases) {
        FakeInputWindow window;
        window.Focus(c.f);
        // Read before Type, since this is the text that the field must get back.
        const std::string entry = window.Fields().Text(c.f);
        window.Type(c.f, c.text);
        // With nothing pending there is no commit to refuse the text, so the check made on opening
        // has to catch it.
        window.edit.fieldPending = false;  // as read from a file, not typed
        ScriptedWizardWindow wizard;
        OpenWizard(window, wizard);
        EXPECT_EQ(wizard.shown, 0) << c.f;
        EXPECT_EQ(window.dialogs.MessageTexts(), std::vector<std::string>{c.message}) << c.f;
        EXPECT_EQ(window.Fields().Text(c.f), entry) << c.f;
        EXPECT_EQ(window.selected, std::vector<int>{c.f}) << c.f;
    }
}

// ---------------------------------------------------------------------------------------------
// Set-up

struct SetUpCase {
    const char *name;
    // A function, so that the fields are built when the test runs and not while the list of cases
    // is set up.
    std::function<FieldSet()> design;
    int f;
    const char *answer;  // of the flare question, when it is asked
    const char *caption;
    // The labels of hidden fields are compared too; their texts and enabled states are not.
    std::array<const char *, 6> labels;
    std::array<const char *, 6> texts;  // as the window opens (the target empty, focus in field 0)
    int target;
    const char *remembered;  // the target's text at set-up
    int lastShown;           // fields 0 to lastShown are shown
    // The target, and the field that only shows a result where the family has one.
    std::vector<int> disabled;
};

// GoogleTest prints a failing parameter with this operator; without it the case would appear as
// raw bytes.
std::ostream &operator<<(std::ostream &os, const SetUpCase &c) { return os << c.name; }

class WizardSetUpTest : public ::testing::TestWithParam<SetUpCase> {};

TEST_P(WizardSetUpTest, ShowsTheSegment)
{
    const SetUpCase &c = GetParam();
    FakeInputWindow window(c.design());
    window.Focus(c.f);
    // An answer is queued only for the cases that expect the flare question; the others have a
    // flare already.
    if (*c.answer != '\0') {
        window.dialogs.AnswerChoice(c.answer);
    }
    // The expectations sit inside the action. If the wizard did not open they would not run and
    // the test would pass, so this flag proves that they did.
    bool checked = false;
    ScriptedWizardWindow wizard([&](WizardForm &form) {
        checked = true;
        EXPECT_EQ(form.Caption(), c.caption);
        EXPECT_EQ(form.Target(), c.target);
        EXPECT_EQ(form.RememberedTarget(), c.remembered);
        EXPECT_EQ(form.Focus(), WizardFocus::OnField(0));
        EXPECT_FALSE(form.SaveEnabled());
        EXPECT_TRUE(form.CalculateEnabled());
        for (int i = 0; i < kWizardFields; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(form.Label(i), c.labels[std::size_t(i)]);
            EXPECT_EQ(form.FieldVisible(i), i <= c.lastShown);
            if (i <= c.lastShown) {
                EXPECT_EQ(form.Text(i), c.texts[std::size_t(i)]);
                const bool disabled = std::find(c.disabled.begin(), c.disabled.end(), i) != c.disabled.end();
                EXPECT_EQ(form.FieldEnabled(i), !disabled);
            }
        }
        for (int i = 0; i < kWizardOptions; ++i) {
            SCOPED_TRACE(i);
            // Where the fields end at 4, that field is a CIR or FTA which is only computed and has
            // no option. A hyperbolic segment shows field 5 as well; its field 4 is FLA, an entry
            // that can be the target.
            const bool resultOnly = i == 4 && c.lastShown == 4;
            EXPECT_EQ(form.OptionVisible(i), i <= c.lastShown && !resultOnly);
            EXPECT_EQ(form.OptionSelected(i), i == c.target);
            EXPECT_EQ(form.OptionCaption(i), i == c.target ? " Calculate " : "");
        }
    });
    OpenWizard(window, wizard);
    EXPECT_TRUE(checked);
}

// The function at the end names each test after its case. GoogleTest wants those names unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Families, WizardSetUpTest,
    ::testing::Values(
        // atan((sqrt(300/pi) - sqrt(150/pi)) / 20) = 8.14 degrees; field 1 already shows the
        // throat of segment 2, which is the same 300.
        SetUpCase{"ConicalSegment1", [] { return DefaultRecord(); }, 5, "", "Horn Segment Wizard - Conical Flare",
                  {"S1:", "S2:", "L12:", "FTA:", "FLA:", "CIR:"},
                  {"  150.00", "  300.00", "   20.00", "", "", ""}, 3, "    8.14", 3, {3}},
        // Segment 2 starts at 250 while segment 1 ends at 300, and segment 3 starts at 5000: the
        // wizard joins the neighbours (300, 5000) but its angle is that of 250 to 4500 over 150.
        SetUpCase{"ConicalSegment2JoinsNeighbours",
                  [] {
                      // The areas shown, 300 and 5000, would give about 11.4 degrees over 150. The
                      // expected 10.92 therefore shows that the remembered angle comes from the
                      // segment's own fields 8 and 9, not from the joined areas.
                      return Design(Areas({{4, 150}, {5, 300}, {6, 20}, {8, 250}, {9, 4500}, {10, 150}, {12, 5000},
                                           {13, 9000}, {14, 50}}),
                                    {{6, "CON:"}, {10, "CON:"}, {14, "EXP:"}});
                  },
                  10, "", "Horn Segment Wizard - Conical Flare", {"S2:", "S3:", "L23:", "FTA:", "FLA:", "CIR:"},
                  {"  300.00", " 5000.00", "  150.00", "", "", ""}, 3, "   10.92", 3, {3}},
        SetUpCase{"ExponentialSegment2", [] { return DefaultRecord(); }, 10, "",
                  "Horn Segment Wizard - Exponential Flare", {"S2:", "S3:", "L23:", "F23:", "CIR:", "CIR:"},
                  {"  300.00", " 4500.00", "  150.00", "", "", ""}, 3, "   49.42", 4, {3, 4}},
        SetUpCase{"NewExponentialSegment3", [] { return DefaultRecord(); }, 12, "EXP",
                  "Horn Segment Wizard - Exponential Flare", {"S3:", "S4:", "L34:", "F34:", "CIR:", "CIR:"},
                  {" 4500.00", "    0.00", "    0.00", "", "", ""}, 3, "    0.00", 4, {3, 4}},
        SetUpCase{"HyperbolicFromFla", Hyperbolic, 11, "", "Horn Segment Wizard - Hyperbolic-Exponential Flare",
                  {"S1:", "S2:", "L12:", "F12:", "FLA:", "CIR:"},
                  {"   50.00", "  500.00", "   60.00", "", "    0.50", ""}, 3, "  129.54", 5, {3, 5}},
        SetUpCase{"Tractrix", [] { return Tractrix(); }, 5, "", "Horn Segment Wizard - Tractrix Flare",
                  {"S1:", "S2:", "L12:", "F12:", "FTA:", "CIR:"},
                  {"  100.00", " 5000.00", "", "  100.00", "", ""}, 2, "   99.37", 4, {2, 4}},
        // Beyond the full mouth the rules mark L12 INVALID; the wizard starts from 0.00.
        SetUpCase{"TractrixInvalidLength", [] { return Tractrix(9500); }, 4, "", "Horn Segment Wizard - Tractrix Flare",
                  {"S1:", "S2:", "L12:", "F12:", "FTA:", "CIR:"},
                  {"  100.00", " 9500.00", "", "  100.00", "", ""}, 2, "    0.00", 4, {2, 4}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Editing

// A wizard on an open form of the default record's exponential segment 2, without the window.
struct OpenForm {
    // The focus is set before the form is built, in the order in which the wizard is opened from a
    // field. `f` picks the segment: 4 and 5 give segment 1, 10 gives segment 2.
    explicit OpenForm(const FieldSet &fields = DefaultRecord(), int f = 10) : window(fields)
    {
        window.Focus(f);
        form.emplace(window, WizardFamilyCode(window.Fields(), f, ""));
    }
    FakeInputWindow window;
    // Optional because it can only be built in the constructor's body, after the focus is set. It
    // works on `window`, which is declared first so that it is destroyed last.
    std::optional<WizardForm> form;
};

TEST(WizardEditing, FocusSelectsRemembersAndEmptiesTargetAndResultOnly)
{
    OpenForm open;
    WizardForm &form = *open.form;
    // Taking the selection also clears it: the second call finds nothing until another field is
    // entered.
    EXPECT_EQ(form.TakeSelection(), 0);
    EXPECT_EQ(form.TakeSelection(), std::nullopt);
    form.Calculate();  // F23 and CIR of 300 to 4500 over 150
    ASSERT_TRUE(form.SaveEnabled());
    EXPECT_EQ(form.Text(3), "   49.42");
    EXPECT_NE(form.Text(4), "");

    // Entering a field after a calculation empties target 3 and result field 4, since an edit
    // could make them wrong. The target's value is still remembered, and Save gives way to
    // Calculate.
    form.FocusIn(WizardFocus::OnField(2));
    EXPECT_EQ(form.TakeSelection(), 2);
    EXPECT_EQ(form.EntryText(), "  150.00");
    EXPECT_EQ(form.FailureField(), 2);
    EXPECT_EQ(form.Text(3), "");
    EXPECT_EQ(form.Text(4), "");
    EXPECT_EQ(form.RememberedTarget(), "   49.42");
    EXPECT_FALSE(form.SaveEnabled());
    EXPECT_TRUE(form.CalculateEnabled());
}

// Regression: a text shown right-aligned (" 4500.00") did not pass the filter itself, and the
// line edit stops filtering a text that already fails: "b12" could then be typed over it.
TEST(WizardEditing, KeyFilterTakesOnlyUnsignedDecimals)
{
    for (const char *text : {"12", "12.5", "0,75", "", " 4500.00", "   "}) {
        EXPECT_TRUE(WizardForm::TextPasses(text)) << text;
    }
    // Spaces pass only in front, where the padding is: "5 " and "1 2" fail. The sign and the
    // exponent are refused as in the prompt dialog.
    for (const char *text : {"a", "1e3", "-5", "+5", "5 ", "1 2", " b12", "  150.0b"}) {
        EXPECT_FALSE(WizardForm::TextPasses(text)) << text;
    }
}

TEST(WizardEditing, LeavingAFieldChecksAndFormatsItsEntry)
{
    struct Case {
        const char *typed;
        const char *after;    // the text of field 1 after leaving it
        const char *message;  // the message shown, or empty
    };
    // The limit applies to the value rounded to two decimals: 99999.994 exceeds 99999.99 but is
    // taken and shown as 99999.99. A comma counts as the decimal point, so "4600,5" becomes
    // 4600.50.
    const Case cases[] = {
        {"", " 4500.00", ""},  // an empty field gets its text back
        {"4600,5", " 4600.50", ""},
        {"99999.994", "99999.99", ""},
        {"100000", " 4500.00", "S3 cannot be greater than 99999.99."},
        {"1.2.3", " 4500.00", "S3 must be a number not greater than 99999.99."},
    };
    for (const Case &c : cases) {
        OpenForm open;
        WizardForm &form = *open.form;
        Type(form, 1, c.typed);
        // The entry is checked when the focus moves on. A refused entry brings back the text from
        // before the edit and pulls the focus back to field 1.
        form.FocusIn(WizardFocus::OnField(2));
        const bool rejected = *c.message != '\0';
        EXPECT_EQ(form.Text(1), c.after) << c.typed;
        EXPECT_EQ(open.window.dialogs.LastMessage(), c.message) << c.typed;
        EXPECT_EQ(form.EntryInvalid(), rejected) << c.typed;
        EXPECT_EQ(form.Focus(), WizardFocus::OnField(rejected ? 1 : 2)) << c.typed;
    }
}

TEST(WizardEditing, CalculateDoesNothingAfterARejectedEntry)
{
    OpenForm open;
    WizardForm &form = *open.form;
    Type(form, 0, "123456");
    form.Calculate();  // the click leaves field 0 first
    // Exactly one message: after the refusal the calculation is not tried, so it adds no message
    // of its own.
    EXPECT_EQ(open.window.dialogs.MessageTexts(), std::vector<std::string>{"S2 cannot be greater than 99999.99."});
    EXPECT_EQ(form.Focus(), WizardFocus::OnField(0));
    EXPECT_EQ(form.Text(3), "");
    EXPECT_FALSE(form.SaveEnabled());

    // No FocusIn is needed, because the refusal has put the focus back in field 0.
    form.EditText(0, "320");  // corrected: the next click calculates
    form.Calculate();
    EXPECT_TRUE(form.SaveEnabled());
    EXPECT_EQ(form.Text(0), "  320.00");
}

TEST(WizardEditing, ArrowsAndEnterCycleOverTheFieldsPassingTheTarget)
{
    struct Case {
        const char *name;
        std::function<FieldSet()> design;
        int f;
        int from;
        WizardKey key;
        int to;
    };
    // The keys skip the target and the fields that only show a result. With target 2 a tractrix
    // goes from 1 to 3 and from there to 0, not to its FTA in field 4. With target 3 an
    // exponential segment cycles over 0, 1 and 2, while a hyperbolic one goes from 2 to 4. Enter
    // moves on as Down does.
    const Case cases[] = {
        {"TractrixDownPassesL12", [] { return Tractrix(); }, 4, 1, WizardKey::Down, 3},
        {"TractrixUpPassesL12", [] { return Tractrix(); }, 4, 3, WizardKey::Up, 1},
        {"TractrixEnterWrapsToS1", [] { return Tractrix(); }, 4, 3, WizardKey::Enter, 0},
        {"ExponentialUpWraps", [] { return DefaultRecord(); }, 10, 0, WizardKey::Up, 2},
        {"ExponentialDownWraps", [] { return DefaultRecord(); }, 10, 2, WizardKey::Down, 0},
        {"HyperbolicReachesFla", Hyperbolic, 4, 2, WizardKey::Down, 4},
        {"HyperbolicWrapsFromFla", Hyperbolic, 4, 4, WizardKey::Enter, 0},
    };
    for (const Case &c : cases) {
        OpenForm open(c.design(), c.f);
        WizardForm &form = *open.form;
        form.FocusIn(WizardFocus::OnField(c.from));
        form.NavigationKey(c.from, c.key);
        EXPECT_EQ(form.Focus(), WizardFocus::OnField(c.to)) << c.name;
    }
}

TEST(WizardEditing, ChoosingAnOptionMovesTheTarget)
{
    OpenForm open;
    WizardForm &form = *open.form;
    form.Calculate();  // F23 49.43
    ASSERT_TRUE(form.SaveEnabled());
    // Entering field 2 empties target 3 but keeps 49.42 as its remembered text, which ChooseOption
    // writes back when the target moves away.
    Type(form, 2, "160");
    form.ChooseOption(2);  // leaves field 2 first: 160.00 becomes the remembered text
    EXPECT_EQ(form.Target(), 2);
    EXPECT_EQ(form.Focus(), WizardFocus::OnOption(2));
    EXPECT_EQ(form.Text(3), "   49.42");  // the former target, open again with its result
    EXPECT_TRUE(form.FieldEnabled(3));
    EXPECT_EQ(form.OptionCaption(3), "");
    EXPECT_FALSE(form.OptionSelected(3));
    EXPECT_EQ(form.Text(2), "");
    EXPECT_FALSE(form.FieldEnabled(2));
    // The new target starts out remembering the checked entry, 160.00, although its field is shown
    // empty. The calculation below replaces both.
    EXPECT_EQ(form.RememberedTarget(), "  160.00");
    EXPECT_EQ(form.OptionCaption(2), " Calculate ");
    EXPECT_TRUE(form.OptionSelected(2));
    EXPECT_EQ(form.Text(4), "");
    EXPECT_FALSE(form.SaveEnabled());
    EXPECT_TRUE(form.CalculateEnabled());

    // The typed 160 plays no part. With sound at 344 m/s, which the 54.75 cm radius at 100 Hz
    // implies, the length is 34400 * ln(4500 / 300) / (4 * pi * 49.42) = 150.004, shown as 150.00
    // although the frequency was rounded.
    form.Calculate();  // L23 from 300, 4500 and 49.43 Hz
    EXPECT_EQ(form.Text(2), "  150.00");
    EXPECT_EQ(form.RememberedTarget(), "  150.00");
}

// ---------------------------------------------------------------------------------------------
// Calculate

TEST(WizardCalculate, SuccessShowsResultAndOffersSave)
{
    OpenForm open(Tractrix(), 5);
    WizardForm &form = *open.form;
    form.Calculate();  // L12 of 100 to 5000 sq cm at 100 Hz
    // The length is the distance along the tractrix between the two radii. Measured from the full
    // mouth, the throat lies at 107.77 cm and the 5000 sq cm mouth at 8.40 cm, which leaves 99.37.
    EXPECT_EQ(form.Text(2), "   99.37");
    EXPECT_EQ(form.RememberedTarget(), "   99.37");
    EXPECT_EQ(form.Text(4), "   46.78");  // mouth FTA asin(sqrt(5000/pi) / 54.75)
    EXPECT_TRUE(form.SaveEnabled());
    // Save and Calculate swap places: an unchanged form has nothing left to calculate, and the
    // focus moves to Save as the next step.
    EXPECT_FALSE(form.CalculateEnabled());
    EXPECT_EQ(form.Focus(), WizardFocus::On(WizardFocus::Save));
    EXPECT_TRUE(open.window.dialogs.MessageTexts().empty());
}

TEST(WizardCalculate, FailureShowsMessageAndMovesTheFocus)
{
    struct Case {
        const char *name;
        std::function<FieldSet()> design;
        int f;
        int focusField;  // the field the user last entered
        int target;
        // Typed while target 3 is still the one from the set-up, so no case types into field 3.
        Texts typed;
        const char *message;
        // The field that must have the focus after the message.
        int focus;
    };
    // Equal areas of 300 at both ends leave no flare from which a length could follow. In the last
    // case the radius grows by about 0.0003 cm over 1000 cm, an angle of some 0.00002 degrees, far
    // below the limit of 0.01.
    const Case cases[] = {
        // The failure names field 1.
        {"NamedField", [] { return DefaultRecord(); }, 5, 2, 3, {{1, "100"}}, "S2 must be greater than S1.", 1},
        // No field named: the field last entered.
        {"FailureField", [] { return DefaultRecord(); }, 10, 0, 2, {{1, "300"}},
         "Invalid result.  L23 indeterminate.", 0},
        // The field last entered became the target: the next field instead.
        {"FailureFieldIsTarget", [] { return DefaultRecord(); }, 10, 2, 2, {{1, "300"}},
         "Invalid result.  L23 indeterminate.", 3},
        // From field 3 the next field is field 0 again.
        {"TargetThreeWrapsToZero", [] { return DefaultRecord(); }, 5, 3, 3, {{0, "100"}, {1, "100.01"}, {2, "1000"}},
         "Invalid result.  FTA cannot be less than 0.01.", 0},
    };
    for (const Case &c : cases) {
        OpenForm open(c.design(), c.f);
        WizardForm &form = *open.form;
        for (const auto &[i, text] : c.typed) {
            Type(form, i, text);
        }
        // Another target for a moment, so that the field last entered may be the target itself.
        int other = 0;
        // Picks the lowest field that is neither the target nor the one to be entered: 0 for
        // target 3 and field 2, but 1 for target 2 and field 0.
        while (other == c.target || other == c.focusField) {
            ++other;
        }
        // The target's own field is closed to entry, so the target has to move away before that
        // field can be entered. An entry typed into `other` survives, because its text is put back
        // when the target moves on.
        form.ChooseOption(other);
        form.FocusIn(WizardFocus::OnField(c.focusField));
        form.ChooseOption(c.target);
        form.Calculate();
        EXPECT_EQ(open.window.dialogs.LastMessage(), c.message) << c.name;
        EXPECT_EQ(form.Focus(), WizardFocus::OnField(c.focus)) << c.name;
        EXPECT_TRUE(form.CalculateEnabled()) << c.name;
        EXPECT_FALSE(form.SaveEnabled()) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Save and Cancel

struct SaveCase {
    const char *name;
    std::function<FieldSet()> design;
    int f;
    const char *answer;  // of the flare question, when asked
    Texts typed;         // wizard fields changed before Calculate (target 3)
    // Only the fields listed are compared, so a case names just the areas it is about.
    Texts expected;      // input fields after Save
    std::map<int, std::string> labels;
};

std::ostream &operator<<(std::ostream &os, const SaveCase &c) { return os << c.name; }

class WizardSaveTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(WizardSaveTest, CopiesTheSharedAreas)
{
    const SaveCase &c = GetParam();
    FakeInputWindow window(c.design());
    window.Focus(c.f);
    if (*c.answer != '\0') {
        window.dialogs.AnswerChoice(c.answer);
    }
    ScriptedWizardWindow wizard([&c](WizardForm &form) {
        // The cases keep the target of the set-up, field 3, and type only into the fields before
        // it.
        for (const auto &[i, text] : c.typed) {
            Type(form, i, text);
        }
        form.Calculate();
        // A failed ASSERT leaves only this function. Save is then skipped, the window cancels the
        // form, and the check for Saved below fails as well.
        ASSERT_TRUE(form.SaveEnabled()) << form.Text(3);
        form.Save();
    });
    OpenWizard(window, wizard);
    EXPECT_EQ(wizard.closing, WizardForm::Closing::Saved);
    for (const auto &[i, text] : c.expected) {
        EXPECT_EQ(window.Fields().Text(i), text) << "field " << i;
    }
    for (const auto &[i, caption] : c.labels) {
        EXPECT_EQ(window.Fields().Caption(i), caption) << "label " << i;
    }
    // Saving changes the input, so the results on display no longer belong to it and are hidden.
    EXPECT_EQ(window.resultsHidden, 1);
    EXPECT_EQ(window.rulesRuns, 1);
    EXPECT_EQ(window.viewSchematicUpdates, 1);
}

// In the AllUsed cases the edited segment takes its throat from the mouth before it and its mouth
// from the throat after it, and Save writes both values to both sides. At the other boundaries the
// following throat wins. For segment 2, fields 5 and 8 become 200, 9 and 12 become 410, and 13 and
// 16 become 820. An unused segment after the last one keeps its zero throat.
INSTANTIATE_TEST_SUITE_P(
    Segments, WizardSaveTest,
    ::testing::Values(
        SaveCase{"Segment1Alone",
                 [] { return Design(Areas({{4, 100}, {5, 200}, {6, 10}}), {{6, "CON:"}}); }, 4, "", {{1, "250"}},
                 Areas({{4, 100}, {5, 250}, {6, 10}, {8, 0}}), {}},
        SaveCase{"Segment1IntoSegment2", [] { return DefaultRecord(); }, 4, "", {{1, "350"}},
                 Areas({{5, 350}, {8, 350}, {9, 4500}, {12, 0}}), {}},
        SaveCase{"Segment1AllUsed", MismatchedFourSegments, 4, "", {},
                 Areas({{4, 100}, {5, 210}, {8, 210}, {9, 410}, {12, 410}, {13, 820}, {16, 820}}), {}},
        SaveCase{"Segment2AllUsed", MismatchedFourSegments, 9, "", {},
                 Areas({{5, 200}, {8, 200}, {9, 410}, {12, 410}, {13, 820}, {16, 820}}), {}},
        SaveCase{"Segment2Segment3Unused", [] { return DefaultRecord(); }, 9, "", {{0, "320"}},
                 Areas({{5, 320}, {8, 320}, {9, 4500}, {12, 0}}), {}},
        SaveCase{"Segment3AllUsed", MismatchedFourSegments, 13, "", {},
                 Areas({{5, 210}, {8, 210}, {9, 400}, {12, 400}, {13, 820}, {16, 820}}), {}},
        SaveCase{"Segment3AfterEmptySegment2",
                 [] {
                     // Segment 2 is empty but lies between two used ones, so its ends are filled
                     // in: field 8 takes 200 from field 5 and field 9 takes 300 from field 12.
                     // Field 16 stays zero, since nothing follows segment 3.
                     return Design(Areas({{4, 100}, {5, 200}, {6, 10}, {12, 300}, {13, 600}, {14, 20}}),
                                   {{6, "CON:"}, {14, "CON:"}});
                 },
                 13, "", {}, Areas({{5, 200}, {8, 200}, {9, 300}, {12, 300}, {13, 600}, {16, 0}}), {}},
        SaveCase{"Segment4AllUsed", MismatchedFourSegments, 17, "", {},
                 Areas({{5, 210}, {8, 210}, {9, 410}, {12, 410}, {13, 800}, {16, 800}, {17, 1600}}), {}},
        SaveCase{"NewSegment3GetsItsFlare", [] { return DefaultRecord(); }, 14, "EXP", {{1, "9000"}, {2, "100"}},
                 Areas({{9, 4500}, {12, 4500}, {13, 9000}, {14, 100}}), {{14, "EXP:"}}},
        SaveCase{"NewSegment1", [] { return Design({}, {}); }, 4, "CON", {{0, "100"}, {1, "400"}, {2, "30"}},
                 Areas({{4, 100}, {5, 400}, {6, 30}, {8, 0}}), {{6, "CON:"}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WizardSave, HyperbolicAndTractrixWriteSegment1AndClearTheRest)
{
    struct Case {
        const char *name;
        FieldSet design;
        int f;
        const char *answer;
        Texts typed;
        int target;
        Texts expected;
        int focus;  // where the focus returns
    };
    // Segment 2 is left in the other fields: a single-segment horn clears it.
    const Case cases[] = {
        {"NewHyperbolic", SegmentTwoOnly(), 6, "HYP",
         {{0, "50"}, {1, "500"}, {2, "60"}, {4, "0.5"}}, 3,
         Areas({{4, 50}, {5, 500}, {6, 60}, {11, 0.5}, {8, 0}, {9, 0}, {10, 0}, {12, 0}, {19, 0}}), 6},
        // L12 is derived for a tractrix: not copied, and the focus returns to S1.
        {"NewTractrixFromL12", SegmentTwoOnly(), 6, "TRA", {{0, "100"}, {1, "5000"}, {3, "100"}}, 2,
         Areas({{4, 100}, {5, 5000}, {7, 100}, {8, 0}, {9, 0}, {10, 0}, {11, 0}}), 4},
    };
    for (const Case &c : cases) {
        FakeInputWindow window(c.design);
        window.Focus(c.f);
        window.dialogs.AnswerChoice(c.answer);
        ScriptedWizardWindow wizard([&c](WizardForm &form) {
            for (const auto &[i, text] : c.typed) {
                Type(form, i, text);
            }
            // Comes after the typing, because leaving the last typed field is what checks and
            // formats its entry.
            form.ChooseOption(c.target);
            form.Calculate();
            form.Save();
        });
        OpenWizard(window, wizard);
        EXPECT_EQ(wizard.closing, WizardForm::Closing::Saved) << c.name;
        for (const auto &[i, text] : c.expected) {
            EXPECT_EQ(window.Fields().Text(i), text) << c.name << " field " << i;
        }
        EXPECT_EQ(window.Fields().Caption(6), std::string(c.answer) + ":") << c.name;
        // Clearing covers the flares too: the EXP: of segment 2 must be gone, or the horn would
        // still seem to have a second segment.
        for (const int length : {10, 14, 18}) {
            EXPECT_EQ(window.Fields().Caption(length), DefaultCaption(length)) << c.name;
        }
        // `lastField` and the last note have to agree with the focus, so that editing goes on from
        // the field the user sees.
        EXPECT_EQ(window.focus, FocusTarget::OnField(c.focus)) << c.name;
        EXPECT_EQ(window.edit.lastField, c.focus) << c.name;
        EXPECT_EQ(window.notes.back(), c.focus) << c.name;
        EXPECT_EQ(window.rulesRuns, 1) << c.name;
        EXPECT_FALSE(window.Fields().Enabled(8)) << c.name;  // edit mode for a single segment
        EXPECT_TRUE(window.rules.calculateEnabled) << c.name << " " << window.rules.note;
    }
}

TEST(WizardCancel, LeavesTheInputUnchangedButRunsTheRules)
{
    FakeInputWindow window;
    window.Focus(10);
    // Copied before the typing. Committing "150" gives back the same "  150.00", so the comparison
    // below can cover all fields, including the one that was pending.
    const FieldSet before = window.Fields();
    window.Type(10, "150");  // pending: committed before the wizard opens
    ScriptedWizardWindow wizard([](WizardForm &form) {
        Type(form, 1, "9000");
        // The calculation succeeds on purpose: a result that could be saved must still not reach
        // the input when the form is cancelled.
        form.Calculate();
        ASSERT_TRUE(form.SaveEnabled());
        form.Cancel();
    });
    // Counted from here, so that only the runs made by OpenWizard are checked.
    const int runsBefore = window.rulesRuns;
    OpenWizard(window, wizard);
    EXPECT_EQ(wizard.closing, WizardForm::Closing::Cancelled);
    for (int i = 0; i < kFieldCount; ++i) {
        EXPECT_EQ(window.Fields().Text(i), before.Text(i)) << i;
        EXPECT_EQ(window.Fields().Caption(i), before.Caption(i)) << i;
    }
    EXPECT_EQ(window.resultsHidden, 0);
    EXPECT_EQ(window.rulesRuns, runsBefore + 1);
    EXPECT_EQ(window.focus, FocusTarget::OnField(10));
    EXPECT_EQ(window.notes.back(), 10);
    // The schematic is refreshed after Cancel just as after Save, while the results stay on
    // display.
    EXPECT_EQ(window.viewSchematicUpdates, 1);
}

// ---------------------------------------------------------------------------------------------
// Round trips: any one parameter computed from the others gives back its value. The segment is
// first made consistent to two decimals by computing its mouth from the other values.

struct RoundTripCase {
    const char *name;
    std::function<FieldSet()> design;
    int f;
    Texts given;  // typed once field 1 is the target
    // Each list ends with 1, the target of the first calculation, so that the mouth is computed
    // anew after the target has been elsewhere.
    std::vector<int> targets;
};

std::ostream &operator<<(std::ostream &os, const RoundTripCase &c) { return os << c.name; }

class WizardRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(WizardRoundTripTest, EveryTargetGivesItsValueBack)
{
    const RoundTripCase &c = GetParam();
    OpenForm open(c.design(), c.f);
    WizardForm &form = *open.form;
    // The mouth is made the target first, which opens field 3 for the given values. The old mouth
    // area then has no say in the result.
    form.ChooseOption(1);
    for (const auto &[i, text] : c.given) {
        Type(form, i, text);
    }
    form.Calculate();
    ASSERT_TRUE(form.SaveEnabled()) << open.window.dialogs.LastMessage();
    // The texts are kept, not numbers: each later target is computed from values already rounded
    // to two decimals and has to show the same text again.
    std::array<std::string, kWizardOptions> values;
    for (int i = 0; i < kWizardOptions; ++i) {
        values[std::size_t(i)] = form.Text(i);
    }
    for (const int target : c.targets) {
        // The former target gets its result back as an entry. As long as each result matches, the
        // next target starts from the same set of values.
        form.ChooseOption(target);
        form.Calculate();
        EXPECT_TRUE(form.SaveEnabled()) << "target " << target << ": " << open.window.dialogs.LastMessage();
        EXPECT_EQ(form.Text(target), values[std::size_t(target)]) << "target " << target;
    }
}

// For the conical case the mouth radius is 5.642 + 30 * tan(10 degrees) = 10.932 cm, an area of
// about 375.4 sq cm. For the exponential case 50 Hz over 150 cm widens 300 to about 4645 sq cm.
// Only the hyperbolic list has target 4, because FLA is an entry there.
INSTANTIATE_TEST_SUITE_P(
    Families, WizardRoundTripTest,
    ::testing::Values(
        RoundTripCase{"Conical", [] { return DefaultRecord(); }, 4, {{0, "100"}, {2, "30"}, {3, "10"}}, {0, 2, 3, 1}},
        RoundTripCase{"Exponential", [] { return DefaultRecord(); }, 10, {{3, "50"}}, {0, 2, 3, 1}},
        RoundTripCase{"Hyperbolic", Hyperbolic, 4, {{3, "130"}}, {0, 2, 3, 4, 1}},
        RoundTripCase{"Tractrix", [] { return Tractrix(); }, 4, {{2, "60"}}, {0, 2, 3, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flarecal
