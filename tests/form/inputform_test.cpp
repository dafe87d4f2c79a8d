// The input form's focus semantics, status notes, result invalidation, window switching and
// the dispatch of the Tools and Help commands.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "formfixture.h"

namespace flarecal {
namespace {

using namespace testsupport;
using Kind = FocusTarget::Kind;
using Tool = WindowFrame::Tool;

// Puts a form with `live` records into edit mode on record 2. With the default of three there is a
// record on either side, so tests can move both ways and expect "Record 2 of 3".
struct EditingFixture : FormFixture {
    explicit EditingFixture(int live = 3)
    {
        StartWithLive(live);
        // Must come before Edit: on record 1 the Edit button is disabled and the fields stay
        // closed.
        form->Next();
        form->Edit();
    }
};

// ---- Focus --------------------------------------------------------------------------------------

TEST(Focus, ARejectedEntryKeepsTheFocusAndStopsTheCommandThatCausedIt)
{
    EditingFixture f;
    // 0.001 is below the 0.01 minimum, but typing alone reports nothing. The check runs when the
    // field loses the focus or a command commits the entry.
    f.Type(field::VEL, "0.001");
    // Clicking Next moves the focus to the button first: VEL loses it, is rejected and takes it
    // back, so the button never gets it and the click does nothing.
    f.Click(Kind::CmdNext, &InputForm::Next);

    // Comparing the whole list also proves that the message was shown only once.
    EXPECT_EQ(f.dialogs.MessageTexts(), std::vector<std::string>{"VEL cannot be less than 0.01."});
    EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(field::VEL));
    // The refused text has been replaced by the last accepted one. Without that, each later
    // attempt to leave the field would be rejected again.
    EXPECT_EQ(f.Text(field::VEL), "34400.00");
    EXPECT_EQ(f.form->Selection().field, field::VEL);
    // A button that gets the focus puts its own note in the status line, so VEL's note here is
    // evidence that the button was skipped.
    EXPECT_EQ(f.form->Status().text, " VEL   Velocity of sound in air  (cm/sec)") << "cmdNext never had the focus";
    EXPECT_EQ(f.form->CounterText(), "Record 2 of 3");
    EXPECT_TRUE(f.form->EditMode());

    // The field shows an accepted text again: the next click works (and asks about the edit).
    f.dialogs.AnswerMessage(Answer::No);
    f.Click(Kind::CmdNext, &InputForm::Next);
    EXPECT_EQ(f.form->CounterText(), "Record 3 of 3");
    EXPECT_EQ(f.dialogs.LastMessage(), "Save changes to current record?");
}

TEST(Focus, ACommandCommittingABadLengthShowsOneMessage)
{
    EditingFixture f;
    f.Type(field::L23, "1..2");
    f.form->Next();  // by its access key: the focus stays in the field
    // One entry could be checked twice, by the command and by a loss of focus. The exact list
    // fails if a second message appears.
    EXPECT_EQ(f.dialogs.MessageTexts(), std::vector<std::string>{"L23 must be a number not greater than 99999.99."});
    EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(field::L23));
    EXPECT_EQ(f.form->CounterText(), "Record 2 of 3");
}

TEST(Focus, DisabledControlsCannotTakeItAndLoseItWhenDisabled)
{
    FormFixture f;
    f.StartWithLive(2);
    f.form->FocusControl(FocusTarget::OnField(field::VEL));
    EXPECT_EQ(f.form->Focus(), FocusTarget::On(Kind::CmdCalculate)) << "fields are closed outside edit mode";
    // Edit is disabled on record 1, so the request is ignored and the focus stays where it was.
    f.form->FocusControl(FocusTarget::On(Kind::CmdEdit));
    EXPECT_EQ(f.form->Focus(), FocusTarget::On(Kind::CmdCalculate));

    // Delete needs a record other than the first. Removing record 2 of 2 brings the form back to
    // record 1, which disables the button that was just clicked.
    f.form->Next();
    f.dialogs.AnswerMessage(Answer::Yes);
    f.Click(Kind::CmdDelete, &InputForm::Delete);
    // Back on record 1 the Delete button is disabled: the focus goes on to Calculate.
    EXPECT_FALSE(f.form->ButtonEnabled(Kind::CmdDelete));
    EXPECT_EQ(f.form->Focus(), FocusTarget::On(Kind::CmdCalculate));
}

TEST(Focus, GettingAndLosingItSetTheEditingStateAndTheToolMenu)
{
    EditingFixture f;
    f.form->FocusControl(FocusTarget::OnField(field::S3));
    EXPECT_EQ(f.form->Editing().lastField, field::S3);
    // entryText holds the field's text as it was when the focus arrived, including the padding to
    // eight characters.
    EXPECT_EQ(f.form->Editing().entryText, " 4500.00");
    EXPECT_EQ(f.form->Selection().field, field::S3);
    // The two tool entries depend on which field has the focus: S3 offers the wizard but no
    // conversion, and BL below is the reverse.
    EXPECT_TRUE(f.form->Frame().ToolEnabled(Tool::Wizard));
    EXPECT_FALSE(f.form->Frame().ToolEnabled(Tool::Convert));

    f.form->FocusControl(FocusTarget::OnField(field::BL));
    EXPECT_FALSE(f.form->Frame().ToolEnabled(Tool::Wizard));
    EXPECT_TRUE(f.form->Frame().ToolEnabled(Tool::Convert));
    EXPECT_EQ(f.form->Status().text, " BL   Driver magnetic flux density x voice coil conductor length  (tesla.m)");

    // Leaving a length field that holds zero commits it, which clears its flare label.
    f.Type(field::L23, "0");
    f.form->FocusControl(FocusTarget::OnField(field::VEL));
    EXPECT_EQ(f.Caption(field::L23), "L23:");
    // Committing also reformats the entry: "0" becomes "0.00" padded on the left to eight
    // characters.
    EXPECT_EQ(f.Text(field::L23), "    0.00");
    EXPECT_FALSE(f.form->ButtonEnabled(Kind::CmdCalculate)) << "segment 2 is now incomplete";
    EXPECT_FALSE(f.form->Frame().ToolEnabled(Tool::Schematic));
}

// ---- Notes --------------------------------------------------------------------------------------

TEST(Notes, ShowWhatIsUnderThePointer)
{
    // One pointer event and the status text expected right after it.
    struct Case {
        const char *name;
        std::function<void(InputForm &)> event;
        const char *note;
    };
    // The form shows record 1 outside edit mode, with the focus on Calculate. Cases that show
    // nothing therefore expect " Calculate results", the focused button's note left in place,
    // whereas the message area replaces it with an empty one.
    const Case cases[] = {
        {"EnabledButton", [](InputForm &form) { form.MouseOverButton(Kind::CmdNext); }, " Show next record"},
        {"DisabledButtonShowsNothing", [](InputForm &form) { form.MouseOverButton(Kind::CmdEdit); },
         " Calculate results"},
        {"Counter", [](InputForm &form) { form.MouseOverCounter(); }, " Record number"},
        {"LabelOfADisabledField", [](InputForm &form) { form.MouseOverLabel(field::VEL); },
         " VEL   Velocity of sound in air  (cm/sec)"},
        {"DisabledFieldShowsNothing", [](InputForm &form) { form.MouseOverField(field::VEL); }, " Calculate results"},
        {"DisabledLengthShowsTheLabelOverIt", [](InputForm &form) { form.MouseOverField(field::L12); },
         " CON   Horn segment 1 conical flare axial length  (cm)"},
        {"MessageArea", [](InputForm &form) { form.MouseOverMessage(); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form for each case keeps a note left by one event from satisfying the next.
        FormFixture f;
        f.StartWithLive(2);
        c.event(*f.form);
        EXPECT_EQ(f.form->Status().text, c.note);
    }
}

TEST(Notes, FollowTheDesignShown)
{
    EditingFixture f;
    f.Type(field::ANG, "0");
    // Leaving ANG commits the zero. Only then does the field read "0.0 x Pi" and do the notes
    // describe an infinite horn.
    f.form->FocusControl(FocusTarget::OnField(field::VEL));
    ASSERT_EQ(f.Text(field::ANG), "0.0 x Pi");
    f.form->MouseOverField(field::ANG);
    EXPECT_EQ(f.form->Status().text, " ANG   Infinite horn");
    // The message area was empty for the default design in the test above; here it has something
    // to report about segment 2.
    f.form->MouseOverMessage();
    EXPECT_EQ(f.form->Status().text, " Horn segment 2 has infinite axial length");

    f.form->FocusControl(FocusTarget::OnField(field::L12));
    // Pressing h in the length field of segment 1 switches its flare type, and the note for FLA
    // then names the hyperbolic-exponential flare.
    f.form->KeyPress(field::L12, 'h');
    f.form->MouseOverLabel(field::FLA);
    EXPECT_EQ(f.form->Status().text, " FLA   Hyperbolic-exponential horn flare parameter");
}

// ---- Result invalidation ------------------------------------------------------------------------

TEST(Invalidation, ChangesOfTheValuesShownHideTheResults)
{
    // In each case below the two flags are opposites. Either the results still stand, so page 2 is
    // listed and there is nothing new to draw, or they are hidden and View Schematic is offered
    // again.
    struct Case {
        const char *name;
        std::function<void(FormFixture &)> event;
        bool listed;     // Window menu entry 2 afterwards
        bool schematic;  // View Schematic enabled afterwards
    };
    const Case cases[] = {
        {"TypingInEditMode", [](FormFixture &f) { f.Type(field::VEL, "340"); }, false, true},
        {"ClickOnALabel", [](FormFixture &f) { f.form->ClickLabel(field::SD); }, false, true},
        {"EscWithoutChanges", [](FormFixture &f) { f.Key(kEscape); }, true, false},
        {"EscAfterChanges",
         [](FormFixture &f) {
             // Typing already hides the results, so the schematic is drawn again for 340 and
             // window 1 is brought back. Page 2 is then listed when Esc arrives, and its
             // disappearance can only come from that key.
             f.Type(field::VEL, "340");
             f.form->ToolCommand(Tool::Schematic);
             f.form->WindowMenu(1);
             f.Key(kEscape);
         },
         false, true},
        {"NextRecord", [](FormFixture &f) { f.form->Next(); }, false, true},
        {"PageUpAtAnyRecord", [](FormFixture &f) { f.form->KeyDown(Key::PageUp, {true, false, false}); }, false, true},
        {"WindowMenuBackToInput", [](FormFixture &f) { f.form->WindowMenu(1); }, true, false},
        {"F2BackToInput", [](FormFixture &f) { f.form->KeyDown(Key::F2); }, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditingFixture f;
        f.form->FocusControl(FocusTarget::OnField(field::VEL));
        f.form->ToolCommand(Tool::Schematic);
        ASSERT_EQ(f.form->Frame().CurrentWindow(), 2);
        // The case name selects the setup: names containing "BackToInput" start their event from
        // window 2, the others from window 1. Renaming a case can change what it tests.
        if (std::string(c.name).find("BackToInput") == std::string::npos) {
            f.form->KeyDown(Key::Escape);  // back to window 1 without touching View Schematic
        }
        // Without this precondition, a case expecting a hidden entry would pass even if its event
        // did nothing.
        ASSERT_TRUE(f.form->Frame().WindowEntryVisible(2));
        c.event(f);
        EXPECT_EQ(f.form->Frame().WindowEntryVisible(2), c.listed);
        EXPECT_EQ(f.form->Frame().ToolEnabled(Tool::Schematic), c.schematic);
    }
}

TEST(Invalidation, DeleteEnablesViewSchematicWhateverTheRules)
{
    FormFixture f;
    FieldSet broken = DefaultRecord();
    broken.SetText(field::L23, "    0.00");  // segment 2 incomplete: the rules block
    f.StartWith({RecordWithComment("old"), EncodeRecord(RecordFromFields(broken, ' ')), RecordWithComment("B")});
    f.form->Next();
    // Confirms that Next landed on the incomplete record and that its zero length really blocks
    // calculation before the deletion.
    ASSERT_FALSE(f.form->ButtonEnabled(Kind::CmdCalculate));
    f.dialogs.AnswerMessage(Answer::Yes);
    f.form->Delete();
    EXPECT_TRUE(f.form->Frame().ToolEnabled(Tool::Schematic));
}

// ---- Windows ------------------------------------------------------------------------------------

TEST(Windows, F2AndEscDoNothingBeforeThereAreResults)
{
    FormFixture f;
    f.StartWithLive(1);
    // Plain F2 steps forward and Shift+F2 steps back, so both directions are tried. Each returns
    // true, meaning the key is consumed even though the window does not change.
    for (const KeyModifiers modifiers : {KeyModifiers{}, KeyModifiers{true, false, false}}) {
        EXPECT_TRUE(f.form->KeyDown(Key::F2, modifiers));
        EXPECT_EQ(f.form->Frame().CurrentWindow(), 1);
    }
    EXPECT_FALSE(f.form->KeyDown(Key::Escape)) << "in window 1 Esc belongs to the field";
    EXPECT_TRUE(f.form->Frame().WindowEntryChecked(1));
    for (int w = 2; w <= 6; ++w) {
        EXPECT_FALSE(f.form->Frame().WindowEntryVisible(w));
    }
}

TEST(Windows, ViewSchematicDrawsPageTwoAndF2TogglesWithIt)
{
    FormFixture f;
    f.StartWithLive(1);
    f.form->ToolCommand(Tool::Schematic);
    // The exact list shows that a single page was drawn, not the full set of results.
    EXPECT_EQ(f.host.calls, std::vector<std::string>{"draw 2"});
    EXPECT_EQ(f.form->Frame().CurrentWindow(), 2);
    EXPECT_EQ(f.form->Frame().Caption(), "Flarecal - Schematic Diagram");
    EXPECT_TRUE(f.form->Frame().WindowEntryVisible(2));
    EXPECT_FALSE(f.form->Frame().WindowEntryVisible(3));
    EXPECT_FALSE(f.form->Frame().ToolEnabled(Tool::Schematic));

    std::vector<int> shown;
    // Only windows 1 and 2 are listed, so forward and backward steps give the same result: from 2
    // the four presses lead to 1, 2, 1, 2.
    for (const bool shift : {false, false, true, true}) {
        f.form->KeyDown(Key::F2, {shift, false, false});
        shown.push_back(f.form->Frame().CurrentWindow());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 1, 2}));
    f.form->KeyDown(Key::Escape);
    EXPECT_EQ(f.form->Frame().CurrentWindow(), 1);
    EXPECT_FALSE(f.form->Frame().ToolEnabled(Tool::Schematic)) << "the schematic still matches the values shown";
}

TEST(Windows, FullResultsCycleThroughAllSixPages)
{
    // A direct radiator in a closed box: no horn to export from the schematic.
    FieldSet design = DefaultRecord();
    // Clears the run of fields from S2 to F45 by index, so it depends on the order in which the
    // field constants are numbered.
    for (int i = field::S2; i <= field::F45; ++i) {
        design.SetText(i, "    0.00");
    }
    // The captions of the length fields carry the flare type, so zeroing the texts is not enough.
    // The default captions have to be put back as well.
    for (const int length : {6, 10, 14, 18}) {
        design.SetCaption(length, std::string(DefaultCaption(length)));
    }
    design.SetText(field::S1, "  855.30");
    FormFixture f;
    f.StartWith({RecordWithComment("old"), EncodeRecord(RecordFromFields(design, ' '))}, "014");
    f.form->Next();
    f.form->Calculate();
    // Calculate leaves the last page in front, and the table of steps below starts from there.
    ASSERT_EQ(f.form->Frame().CurrentWindow(), 6);

    struct Step {
        KeyModifiers modifiers;
        int window;
    };
    const KeyModifiers plain, shift{true, false, false}, ctrl{false, true, false}, alt{false, false, true};
    // From window 6 plain F2 wraps to 1, and Shift goes back to 6. Ctrl and Alt count as forward
    // steps: 6 to 1, then 1 to 2. Shift then walks back from 2 to 1 and wraps to 6, and plain F2
    // ends at 1.
    const Step steps[] = {{plain, 1}, {shift, 6}, {ctrl, 1}, {alt, 2}, {shift, 1}, {shift, 6}, {plain, 1}};
    for (const Step &step : steps) {
        f.form->KeyDown(Key::F2, step.modifiers);
        EXPECT_EQ(f.form->Frame().CurrentWindow(), step.window);
        // With no horn in the design, only the schematic page turns Export off. The flag must be
        // switched on each page change, whichever key caused it.
        EXPECT_EQ(f.form->Frame().ToolEnabled(Tool::Export), step.window != 2) << step.window;
    }
    f.form->WindowMenu(2);
    EXPECT_FALSE(f.form->Frame().ToolEnabled(Tool::Export));
    f.form->WindowMenu(5);
    EXPECT_TRUE(f.form->Frame().ToolEnabled(Tool::Export));
    // The host is told which page is in front, so the call recorded from window 5 is "sample 5".
    f.form->ToolCommand(Tool::Sample);
    EXPECT_EQ(f.host.calls.back(), "sample 5");
}

TEST(Windows, WindowMenuSettlesAPendingEntryFirst)
{
    EditingFixture f;
    // Drawing the schematic and returning makes page 2 available first, so that the typing below
    // has a result to hide.
    f.form->ToolCommand(Tool::Schematic);
    f.form->WindowMenu(1);
    ASSERT_EQ(f.form->Frame().CurrentWindow(), 1);
    // Typing hides the results, so only the input window is left to choose.
    f.Type(field::VEL, "0.001");
    f.form->WindowMenu(2);
    EXPECT_EQ(f.form->Frame().CurrentWindow(), 1);
    // Choosing a hidden entry is dropped before the pending text is checked, so the bad value
    // causes no message.
    EXPECT_TRUE(f.dialogs.AskedList().empty());

    f.Type(field::VEL, "0.001");
    // The input window is still offered, so this choice is carried out and commits the entry
    // first, even though window 1 is already in front.
    f.form->WindowMenu(1);
    EXPECT_EQ(f.dialogs.LastMessage(), "VEL cannot be less than 0.01.");
    EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(field::VEL));
}

TEST(Windows, EscOnAResultPageReturnsToTheFieldBeingEdited)
{
    EditingFixture f;
    f.form->FocusControl(FocusTarget::OnField(field::SD));
    f.form->ToolCommand(Tool::Schematic);
    f.form->FocusControl(FocusTarget::On(Kind::CmdNext));  // what a page switch may leave behind
    // SD was selected before, so the field alone cannot show that Esc selected it again. The
    // serial number has to grow for that.
    const unsigned selections = f.form->Selection().serial;
    EXPECT_TRUE(f.form->KeyDown(Key::Escape));
    EXPECT_EQ(f.form->Frame().CurrentWindow(), 1);
    EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(field::SD));
    EXPECT_EQ(f.form->Selection().field, field::SD);
    EXPECT_GT(f.form->Selection().serial, selections);
}

// ---- Tools and Help -----------------------------------------------------------------------------

TEST(Tools, DispatchOnlyWhatTheWindowOffers)
{
    // The same command can be tried from the input window or from the schematic, and the host's
    // call list shows whether it was passed on.
    struct Case {
        const char *name;
        Tool tool;
        bool schematicFirst;  // View Schematic before, so window 2 is in front
        const char *call;     // or empty when the entry is hidden or disabled
    };
    const Case cases[] = {
        {"OptionsInTheInputWindow", Tool::Options, false, "options"},
        {"WizardNeedsAHornField", Tool::Wizard, false, ""},
        {"ExportIsHiddenInTheInputWindow", Tool::Export, false, ""},
        {"ExportFromTheSchematic", Tool::Export, true, "export"},
        {"PrintFromTheSchematic", Tool::Print, true, "print"},
        {"SampleIsOnlyForCharts", Tool::Sample, true, ""},
        {"OptionsFromTheSchematic", Tool::Options, true, "options"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        f.StartWithLive(1);
        if (c.schematicFirst) {
            f.form->ToolCommand(Tool::Schematic);
            // Opening the schematic records a "draw 2" call, which would otherwise spoil the exact
            // comparison below.
            f.host.calls.clear();
        }
        f.form->ToolCommand(c.tool);
        // An empty string stands for no call, so its first character decides between a list of one
        // entry and an empty list.
        EXPECT_EQ(f.host.calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
}

TEST(Tools, WizardAndConverterFollowTheFocusedField)
{
    EditingFixture f;
    f.form->FocusControl(FocusTarget::OnField(field::S2));
    f.form->ToolCommand(Tool::Wizard);
    f.form->ToolCommand(Tool::Convert);
    f.form->FocusControl(FocusTarget::OnField(field::RMS));
    f.form->ToolCommand(Tool::Wizard);
    f.form->ToolCommand(Tool::Convert);
    // Four commands were given but two reached the host: the wizard for S2 and the converter for
    // RMS. The list also fixes their order.
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{"wizard", "convert"}));
}

TEST(Help, HelpAndAboutCommitFirst)
{
    for (const bool help : {true, false}) {
        EditingFixture f;
        // Both commands have the same signature, so one member pointer lets the loop run the same
        // checks on each.
        const auto command = help ? &InputForm::HelpCommand : &InputForm::AboutCommand;
        f.Type(field::VEL, "0.001");
        (f.form.get()->*command)();
        // The rejected entry stops the command before it reaches the host.
        EXPECT_TRUE(f.host.calls.empty());
        EXPECT_EQ(f.dialogs.LastMessage(), "VEL cannot be less than 0.01.");
        (f.form.get()->*command)();
        // The rejection put an accepted text back in VEL, so the same command, given again, goes
        // through without any retyping.
        EXPECT_EQ(f.host.calls, std::vector<std::string>{help ? "help" : "about"});
    }
}

}  // namespace
}  // namespace flarecal
