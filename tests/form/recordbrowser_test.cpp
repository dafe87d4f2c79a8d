// The record commands of the input form, driven through its events: start-up, browsing, the
// button states after every command, Add, Edit, Delete, the save prompt, the end of the program,
// and what reaches the record file.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "formfixture.h"
#include "records/recordfile.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

using namespace testsupport;
using Kind = FocusTarget::Kind;
using Asked = testing::ScriptedDialogs::Asked;

// Record 1 as every start-up writes it.
RecordBytes DefaultBytes() { return EncodeRecord(RecordFromFields(DefaultRecord(), ' ')); }

// ---- Start-up ---------------------------------------------------------------------------------

struct StartCase {
    const char *name;
    // A missing file and an empty one are different cases: nullopt writes nothing to disk, while
    // an empty vector makes a file of zero bytes. Both must end up as a file that holds just
    // record 1.
    std::optional<std::vector<RecordBytes>> file;  // nothing: no record file at all
    const char *counter;
    // One character for each of Previous, Next, Edit, Add and Delete, in that order, with '-' for
    // a disabled button. "-N-A-" therefore means that just Next and Add are enabled.
    const char *buttons;
    // This counts physical records, deleted ones included, so it can exceed the total in the
    // counter. DeletedRecordsNotCounted expects 3 records in the file but "Record 1 of 2".
    int records;  // in the file afterwards
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// StartCase. Without it a failing case would be reported as a dump of raw bytes instead of its
// name.
void PrintTo(const StartCase &c, std::ostream *os) { *os << c.name; }

class StartUpTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUpTest, RewritesRecordOneAndCountsLiveRecords)
{
    const StartCase &c = GetParam();
    FormFixture f;
    // The file has to be in place before Start, which reads it, rewrites its first record and
    // counts the live ones.
    if (c.file) {
        WriteBytes(f.RecordFile(), Bytes(*c.file));
    }
    ASSERT_TRUE(f.form->Start());

    EXPECT_EQ(f.form->CounterText(), c.counter);
    EXPECT_EQ(f.Buttons(), c.buttons);
    const std::string bytes = f.FileBytes();
    // The size is asserted first because the substr calls below throw std::out_of_range when the
    // file is shorter than the offset they start from.
    ASSERT_EQ(bytes.size(), kRecordSize * static_cast<std::size_t>(c.records));
    EXPECT_EQ(bytes.substr(0, kRecordSize), Bytes(DefaultBytes()));
    // With an empty file the substr at kRecordSize would throw, and with a single record there is
    // nothing behind record 1 to compare.
    if (c.file && c.file->size() > 1) {
        EXPECT_EQ(bytes.substr(kRecordSize), Bytes(*c.file).substr(kRecordSize)) << "only record 1 is rewritten";
    }
    EXPECT_EQ(ReadBytes(f.folder / "FLARECAL.INI"), "000");
    EXPECT_TRUE(std::filesystem::is_directory(f.folder / "EXPORT"));

    // The default record with its derived fields, window 1, the focus on Calculate.
    const FieldSet expected = DefaultRecord();
    // The fields are disabled as well as filled, because the form starts in browsing mode and
    // takes entries after Edit or Add.
    for (int i = 0; i < kFieldCount; ++i) {
        EXPECT_EQ(f.Text(i), expected.Text(i)) << "field " << i;
        EXPECT_FALSE(f.form->Fields().Enabled(i)) << "field " << i;
    }
    EXPECT_EQ(f.form->Frame().CurrentWindow(), 1);
    EXPECT_EQ(f.form->Frame().Caption(), "Flarecal - Input Parameters");
    EXPECT_EQ(f.form->Focus(), FocusTarget::On(Kind::CmdCalculate));
    EXPECT_EQ(f.form->Status().text, " Calculate results");
    EXPECT_TRUE(f.form->ButtonEnabled(Kind::CmdCalculate));
    EXPECT_TRUE(f.dialogs.AskedList().empty());
}

// The count includes record 1, whose comment "live" the start replaces with the default record, so
// LiveRecords(999) gives a counter of 999 and not 1000.
std::vector<RecordBytes> LiveRecords(int count)
{
    std::vector<RecordBytes> records(static_cast<std::size_t>(count), RecordWithComment("live"));
    return records;
}

// The start counts records but does not compact the file: of "old", "B" flagged 'X' and "C", two
// are live while all three stay on disk. With 999 live records Add is off from the beginning. The
// lambda turns the case names into test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, StartUpTest,
    ::testing::Values(StartCase{"NoRecordFile", std::nullopt, "Record 1 of 1", "---A-", 1},
                      StartCase{"EmptyRecordFile", std::vector<RecordBytes>{}, "Record 1 of 1", "---A-", 1},
                      StartCase{"StaleDefaultRewritten", std::vector{RecordWithComment("old"), RecordWithComment("A")},
                                "Record 1 of 2", "-N-A-", 2},
                      StartCase{"DeletedRecordsNotCounted",
                                std::vector{RecordWithComment("old"), RecordWithComment("B", 'X'),
                                            RecordWithComment("C")},
                                "Record 1 of 2", "-N-A-", 3},
                      StartCase{"FullFileDisablesAdd", LiveRecords(999), "Record 1 of 999", "-N---", 999}),
    [](const auto &info) { return std::string(info.param.name); });

// There is no FLARECAL.DAT here, so the comment "kept" in record 2 can come from the backup alone.
// Record 1 of the backup is no proof, since the start overwrites it anyway.
TEST(StartUp, ToldWhenAnInterruptedCompactionWasRecovered)
{
    FormFixture f;
    // The old two-step compaction stopped after renaming the file: only the backup is left.
    WriteBytes(f.folder / "FLARECAL.BAK", Bytes({RecordWithComment("old"), RecordWithComment("kept")}));
    ASSERT_TRUE(f.form->Start());

    ASSERT_EQ(f.dialogs.AskedList().size(), 1u);
    const MessageRequest &told = f.dialogs.AskedList()[0].message;
    EXPECT_EQ(told.text, RecoveryMessage(Recovery::RestoredBackup));
    EXPECT_EQ(told.icon, Icon::Information);
    EXPECT_EQ(f.form->CounterText(), "Record 1 of 2");
    EXPECT_EQ(f.StoredRecord(2).comment, "kept");
}

// Each case breaks a different condition of the start, but all must end the same way: one message,
// an unchanged record file where there is one, and a form that stays inert.
TEST(StartUp, RefusesToStartWhenTheRecordFileCannotBeUsed)
{
    struct Case {
        const char *name;
        std::function<void(FormFixture &)> prepare;
    };
    // It is declared outside the loop so that the first form outlives the prepare lambda and still
    // holds the folder when the second form tries to start.
    std::unique_ptr<FormFixture> holder;  // a first Flarecal on the same folder
    const Case cases[] = {
        {"DataFolderIsAFile",
         [](FormFixture &f) {
             // A regular file now stands at the path of the data folder, so no record file can be
             // opened or created below it.
             std::filesystem::remove_all(f.folder.Path());
             WriteBytes(f.folder.Path(), "not a folder");
         }},
        {"RecordFileIsAFolder", [](FormFixture &f) { std::filesystem::create_directory(f.RecordFile()); }},
        {"FolderHeldByAnotherFlarecal",
         [&holder](FormFixture &f) {
             holder = std::make_unique<FormFixture>();
             // The holder lends its own dialogs and host, but its form is replaced by one on the
             // folder of f. That way the messages of the two forms stay apart, and the count of
             // one message below concerns just the second form.
             holder->form = std::make_unique<InputForm>(f.folder.Path(), holder->dialogs, holder->host);
             ASSERT_TRUE(holder->form->Start());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        c.prepare(f);
        // The first two cases have no regular record file to read, so the bytes are taken only
        // where one exists. In the third case the first form has already written it.
        const std::string before = std::filesystem::is_regular_file(f.RecordFile()) ? f.FileBytes() : "";

        EXPECT_FALSE(f.form->Start());
        ASSERT_EQ(f.dialogs.MessageTexts().size(), 1u);
        EXPECT_TRUE(f.dialogs.LastMessage().ends_with("  Flarecal cannot start.")) << f.dialogs.LastMessage();
        if (std::filesystem::is_regular_file(f.RecordFile())) {
            EXPECT_EQ(f.FileBytes(), before);
        }
        // A form that did not start ignores the window's events and lets it close.
        f.form->Next();
        EXPECT_TRUE(f.form->QueryClose());
        // The first form works in the folder of f, so it is released while f still exists, and
        // before the next case begins.
        holder.reset();
    }
}

TEST(StartUp, ReadOnlyDataFolderCannotHoldRecords)
{
    FormFixture f;
    WriteBytes(f.RecordFile(), Bytes({RecordWithComment("old"), RecordWithComment("A")}));
    // The bytes are read before the permissions change, so the comparison at the end shows that a
    // refused start wrote nothing.
    const std::string before = f.FileBytes();
    ::chmod(f.RecordFile().c_str(), 0444);
    // The guard needs a name to last until the end of the test; an unnamed temporary would be
    // destroyed before Start runs.
    const ReadOnlyFolder readOnly(f.folder.Path());
    // Root passes the permission checks, so under root the start could succeed and the
    // expectations would say nothing about a read-only folder.
    if (!readOnly.Effective()) {
        GTEST_SKIP() << "cannot give up root to make the folder read-only";
    }
    EXPECT_FALSE(f.form->Start());
    EXPECT_TRUE(f.dialogs.LastMessage().ends_with("  Flarecal cannot start.")) << f.dialogs.LastMessage();
    EXPECT_EQ(f.FileBytes(), before);
}

// ---- Browsing -----------------------------------------------------------------------------------

TEST(Browsing, SkipsDeletedRecordsAndFollowsTheKeys)
{
    FormFixture f;
    // Physical records: 1 default, 2 "A", 3 deleted "B", 4 "C", 5 "D": four live records.
    f.StartWith({RecordWithComment("old"), RecordWithComment("A"), RecordWithComment("B", 'X'),
                 RecordWithComment("C"), RecordWithComment("D")});
    // Record 1 was written with the comment "old", but the start has replaced it, so this is what
    // the form shows there.
    const std::string defaultComment = "Default horn loudspeaker parameters";

    // The steps run in sequence on one form, and each begins where the one before it ended.
    // Inserting, removing or reordering a step changes what the later ones must expect.
    struct Step {
        const char *name;
        std::function<void(InputForm &)> act;
        const char *counter;
        // The physical number in the file, as opposed to the position among live records in the
        // counter. "C" is the third live record but physical record 4, because the deleted "B"
        // still takes up place 3.
        int record;
        std::string comment;
        const char *buttons;
        // A move leaves the focus on the button of its own direction while that button is enabled.
        // At either end of the file the button goes off, so the focus passes to the opposite one:
        // Next onto the last record ends on CmdPrevious.
        Kind focus;
    };
    // The flags stand for Shift, Ctrl and Alt in that order. A page key alone moves by one record,
    // with exactly one modifier it jumps to the first or last record, and with two it does not
    // move.
    const KeyModifiers none, shift{true, false, false}, ctrl{false, true, false}, alt{false, false, true};
    const std::vector<Step> steps = {
        {"Next", [](InputForm &form) { form.Next(); }, "Record 2 of 4", 2, "A", "PNEAD", Kind::CmdNext},
        {"NextSkipsDeleted", [](InputForm &form) { form.Next(); }, "Record 3 of 4", 4, "C", "PNEAD", Kind::CmdNext},
        {"NextToLast", [](InputForm &form) { form.Next(); }, "Record 4 of 4", 5, "D", "P-EAD", Kind::CmdPrevious},
        {"NextAtLastDoesNothing", [](InputForm &form) { form.Next(); }, "Record 4 of 4", 5, "D", "P-EAD",
         Kind::CmdPrevious},
        {"PreviousSkipsDeleted",
         [](InputForm &form) {
             // From physical record 5 the first call goes to 4 and the second to 2, passing over
             // deleted record 3. The counter goes from 4 to 3 to 2.
             form.Previous();
             form.Previous();
         },
         "Record 2 of 4", 2, "A", "PNEAD", Kind::CmdPrevious},
        {"Home", [](InputForm &form) { form.KeyDown(Key::Home); }, "Record 1 of 4", 1, defaultComment, "-N-A-",
         Kind::CmdNext},
        {"End", [](InputForm &form) { form.KeyDown(Key::End); }, "Record 4 of 4", 5, "D", "P-EAD", Kind::CmdPrevious},
        {"ShiftPageUp", [&](InputForm &form) { form.KeyDown(Key::PageUp, shift); }, "Record 1 of 4", 1,
         defaultComment, "-N-A-", Kind::CmdNext},
        {"CtrlPageDown", [&](InputForm &form) { form.KeyDown(Key::PageDown, ctrl); }, "Record 4 of 4", 5, "D",
         "P-EAD", Kind::CmdPrevious},
        {"AltPageUp", [&](InputForm &form) { form.KeyDown(Key::PageUp, alt); }, "Record 1 of 4", 1, defaultComment,
         "-N-A-", Kind::CmdNext},
        {"PageDown", [&](InputForm &form) { form.KeyDown(Key::PageDown, none); }, "Record 2 of 4", 2, "A", "PNEAD",
         Kind::CmdNext},
        {"TwoModifiersDoNotMove", [&](InputForm &form) { form.KeyDown(Key::PageDown, {true, true, false}); },
         "Record 2 of 4", 2, "A", "PNEAD", Kind::CmdNext},
        {"PageUp", [&](InputForm &form) { form.KeyDown(Key::PageUp, none); }, "Record 1 of 4", 1, defaultComment,
         "-N-A-", Kind::CmdNext},
        {"PreviousAtFirstDoesNothing", [](InputForm &form) { form.Previous(); }, "Record 1 of 4", 1, defaultComment,
         "-N-A-", Kind::CmdNext},
    };
    // The counter and the physical number are checked together, since a mistake in skipping
    // deleted records can leave one right and the other wrong.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*f.form);
        EXPECT_EQ(f.form->CounterText(), step.counter);
        EXPECT_EQ(f.form->CurrentRecord(), step.record);
        EXPECT_EQ(f.Comment(), step.comment);
        EXPECT_EQ(f.Buttons(), step.buttons);
        EXPECT_EQ(Describe(f.form->Focus()), Describe(FocusTarget::On(step.focus)));
    }
    EXPECT_TRUE(f.dialogs.AskedList().empty()) << "browsing without changes asks nothing";
}

TEST(Browsing, RecordCommandsActOnlyInTheInputWindow)
{
    FormFixture f;
    f.StartWithLive(3);
    f.form->ToolCommand(WindowFrame::Tool::Schematic);
    // If the window had not changed, the commands below would be expected to work and the test
    // would prove nothing, hence the assertion.
    ASSERT_EQ(f.form->Frame().CurrentWindow(), 2);
    f.form->Next();
    f.form->KeyDown(Key::End);
    f.form->KeyDown(Key::PageDown);
    f.form->Add();
    EXPECT_EQ(f.form->CounterText(), "Record 1 of 3");
    // The counter alone would not reveal a record appended in the background; a working Add would
    // have made the file four records long.
    EXPECT_EQ(f.FileBytes().size(), 3 * kRecordSize);
}

// ---- Button states after every command ----------------------------------------------------------

struct ButtonCase {
    const char *name;
    // Live records at the start, the default record included. "StartUpOneRecord" therefore has
    // nothing to browse to and nothing that may be deleted.
    int live;
    // Brings the form to the state in which the command is given. It may be empty, and the test
    // checks for that, since calling an empty std::function throws std::bad_function_call.
    std::function<void(FormFixture &)> before;
    std::function<void(FormFixture &)> command;
    const char *buttons;  // Previous, Next, Edit, Add, Delete; '-' for off
};

void PrintTo(const ButtonCase &c, std::ostream *os) { *os << c.name; }

class ButtonStatesTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonStatesTest, HoldAfterTheCommand)
{
    const ButtonCase &c = GetParam();
    FormFixture f;
    f.StartWithLive(c.live);
    if (c.before) {
        c.before(f);
    }
    // The answer is queued for each case but matters just for the Delete ones. It has to be there
    // before the command runs, because the question is asked inside the call.
    f.dialogs.AnswerMessage(Answer::Yes);  // for Delete's question
    c.command(f);
    EXPECT_EQ(f.Buttons(), c.buttons);
}

void Next(FormFixture &f) { f.form->Next(); }
void Last(FormFixture &f) { f.form->KeyDown(Key::End); }
// The command is called without a check for an empty function, so the cases that look at the state
// right after the start need something that does nothing.
void Nothing(FormFixture &) {}

// The cases cover both sides of each limit. Add at 998 live records reaches 999 and turns itself
// off, and Delete at 999 goes back to 998 and turns it on again. After Add the form is in edit
// mode on the last record, so Edit and Next are both off: "P--AD". Deleting the second of two
// leaves record 1 alone, which can be neither edited nor deleted: "---A-".
INSTANTIATE_TEST_SUITE_P(
    Commands, ButtonStatesTest,
    ::testing::Values(
        ButtonCase{"StartUpOneRecord", 1, {}, Nothing, "---A-"},
        ButtonCase{"StartUpSeveral", 3, {}, Nothing, "-N-A-"},
        ButtonCase{"NextToMiddle", 3, {}, Next, "PNEAD"},
        ButtonCase{"NextToLast", 2, {}, Next, "P-EAD"},
        ButtonCase{"PreviousToFirst", 3, Next, [](FormFixture &f) { f.form->Previous(); }, "-N-A-"},
        ButtonCase{"PreviousToMiddle", 3, Last, [](FormFixture &f) { f.form->Previous(); }, "PNEAD"},
        ButtonCase{"FirstRecord", 3, Last, [](FormFixture &f) { f.form->KeyDown(Key::Home); }, "-N-A-"},
        ButtonCase{"LastRecord", 3, {}, Last, "P-EAD"},
        ButtonCase{"AddFromFirst", 3, {}, [](FormFixture &f) { f.form->Add(); }, "P--AD"},
        ButtonCase{"AddReachesTheLimit", 998, {}, [](FormFixture &f) { f.form->Add(); }, "P---D"},
        ButtonCase{"EditInTheMiddle", 3, Next, [](FormFixture &f) { f.form->Edit(); }, "PN-AD"},
        ButtonCase{"DeleteInTheMiddle", 4, Next, [](FormFixture &f) { f.form->Delete(); }, "PNEAD"},
        ButtonCase{"DeleteTheLast", 3, Last, [](FormFixture &f) { f.form->Delete(); }, "P-EAD"},
        ButtonCase{"DeleteBackToRecordOne", 2, Next, [](FormFixture &f) { f.form->Delete(); }, "---A-"},
        ButtonCase{"DeleteBelowTheLimit", 999, Last, [](FormFixture &f) { f.form->Delete(); }, "P-EAD"}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Add, Edit, Delete and the save prompt ------------------------------------------------------

TEST(AddRecord, AppendsACopyOfTheShownRecordThatEscKeeps)
{
    // Add writes the new record to the file at once and then enters edit mode. Esc therefore ends
    // the editing without a question and without taking the record away again.
    FormFixture f;
    f.StartWithLive(2);
    f.form->Add();

    EXPECT_TRUE(f.form->EditMode());
    EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(field::ANG));
    EXPECT_EQ(f.form->Status().text, " ANG   Pi / 2 steradians solid radiation angle  (eighth space = corner)");
    EXPECT_EQ(f.Comment(), "NEW RECORD");
    EXPECT_EQ(f.form->CommentColour(), palette::LightRed);
    EXPECT_EQ(f.form->CounterText(), "Record 3 of 3");
    // The record is already stored with its new comment, so nothing counts as unsaved until the
    // user types.
    EXPECT_FALSE(f.form->RecordChanged());
    ASSERT_EQ(f.FileBytes().size(), 3 * kRecordSize);
    const Record added = f.StoredRecord(3);
    EXPECT_EQ(added.comment, "NEW RECORD");
    EXPECT_EQ(added.deleteFlag, ' ');
    // Comparing the encoded bytes covers all fields, the comment and the delete flag in one check.
    // The copy was made from record 1, so the values are the defaults.
    EXPECT_EQ(Bytes(EncodeRecord(added)), Bytes(RecordWithComment("NEW RECORD"))) << "a copy of the default values";

    f.Key(kEscape);
    EXPECT_FALSE(f.form->EditMode());
    EXPECT_EQ(f.Comment(), "NEW RECORD");
    EXPECT_EQ(f.FileBytes().size(), 3 * kRecordSize);
    EXPECT_EQ(f.form->CounterText(), "Record 3 of 3");
    EXPECT_TRUE(f.dialogs.AskedList().empty());
}

TEST(EditRecord, ColoursTheCommentOfANewRecord)
{
    FormFixture f;
    // The text "NEW RECORD" is stored in record 2 without any Add in this run, so the light red
    // must follow from the comment itself and not from a memory of the last command.
    f.StartWith({RecordWithComment("old"), RecordWithComment("NEW RECORD"), RecordWithComment("plain")});
    f.form->Next();
    f.form->Edit();
    EXPECT_EQ(f.form->CommentColour(), palette::LightRed);
    EXPECT_EQ(f.form->EntryMode(), "Edit");
    EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(field::ANG));
    f.Key(kEscape);
    EXPECT_EQ(f.form->Focus(), FocusTarget::On(Kind::CmdEdit));
    // Moving on to "plain" and editing it shows that the colour is worked out afresh for each edit
    // and does not carry over from the record before.
    f.form->Next();
    f.form->Edit();
    EXPECT_EQ(f.form->CommentColour(), palette::Black);
}

// Regression: the light red of "NEW RECORD" stayed after Add, on every record browsed to (the
// default record included) until Edit or a restart.
TEST(AddRecord, TheNewRecordColourEndsWithItsEditing)
{
    FormFixture f;
    f.StartWithLive(3);
    f.form->Add();
    ASSERT_EQ(f.form->CommentColour(), palette::LightRed);
    f.Key(kEscape);
    EXPECT_EQ(f.form->CommentColour(), palette::Black) << "browsing the new record itself";
    f.form->Previous();
    EXPECT_EQ(f.form->CommentColour(), palette::Black);
    f.form->KeyDown(Key::Home);
    EXPECT_EQ(f.Comment(), "Default horn loudspeaker parameters");
    EXPECT_EQ(f.form->CommentColour(), palette::Black);
    f.form->KeyDown(Key::End);
    // The jump returns to the record added above, whose comment was not changed. The colour needs
    // both conditions, edit mode and the text "NEW RECORD", so it comes back only now.
    f.form->Edit();
    EXPECT_EQ(f.form->CommentColour(), palette::LightRed) << "editing a record that still reads NEW RECORD";
}

TEST(SavePrompt, AnswersDecideWhatTheFileAndTheWindowHold)
{
    struct Case {
        const char *name;
        Answer answer;
        const char *counter;   // after Previous
        // Field texts are stored eight characters wide, right-aligned with two decimals, so a
        // typed "340" becomes "  340.00". The default "34400.00" remaining in the file shows that
        // nothing was written.
        const char *storedVel; // record 2 in the file
        bool editMode;
    };
    const Case cases[] = {
        {"YesStores", Answer::Yes, "Record 1 of 3", "  340.00", false},
        {"NoDiscards", Answer::No, "Record 1 of 3", "34400.00", false},
        {"CancelStays", Answer::Cancel, "Record 2 of 3", "34400.00", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        f.StartWithLive(3);
        f.form->Next();
        f.form->Edit();
        f.Type(field::VEL, "340");
        // The answer has to be queued before the click, since the command asks its question and
        // acts on the reply within the same call.
        f.dialogs.AnswerMessage(c.answer);
        // The click takes the focus from the field, which commits the typed entry, and then runs
        // Previous. Calling Previous directly would leave out that focus change.
        f.Click(Kind::CmdPrevious, &InputForm::Previous);

        ASSERT_EQ(f.dialogs.AskedList().size(), 1u);
        const MessageRequest &asked = f.dialogs.AskedList()[0].message;
        EXPECT_EQ(asked.text, "Save changes to current record?");
        EXPECT_EQ(asked.title, "Confirm Changes");
        EXPECT_EQ(asked.icon, Icon::Question);
        EXPECT_EQ(asked.buttons, Buttons::YesNoCancel);
        EXPECT_EQ(asked.defaultButton, Answer::Yes);
        EXPECT_EQ(f.form->CounterText(), c.counter);
        EXPECT_EQ(f.StoredRecord(2).fields[field::VEL], c.storedVel);
        EXPECT_EQ(f.form->EditMode(), c.editMode);
        // Cancel gives up the move and not the edit: the new value stays in the window as an
        // unsaved change, while record 2 in the file still has the old one.
        if (c.answer == Answer::Cancel) {
            EXPECT_EQ(f.Text(field::VEL), "  340.00") << "the entry was committed before the question";
            EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(field::VEL));
            EXPECT_TRUE(f.form->RecordChanged());
        }
    }
}

TEST(DeleteRecord, MarksTheRecordAndShowsItsNeighbour)
{
    // With the live records default, "A" and "B", one step leads to "A" and two lead to "B".
    // Deleting "A" moves "B" up to position 2 of 2; deleting "B" has no record after it, so the
    // form falls back to "A", also 2 of 2.
    struct Case {
        const char *name;
        int steps;  // Next presses before Delete
        Answer answer;
        const char *counter;
        std::string comment;
    };
    const Case cases[] = {
        {"NoKeepsIt", 1, Answer::No, "Record 2 of 3", "A"},
        {"MiddleShowsTheNext", 1, Answer::Yes, "Record 2 of 2", "B"},
        {"LastShowsThePrevious", 2, Answer::Yes, "Record 2 of 2", "A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        f.StartWithLive(3);
        for (int i = 0; i < c.steps; ++i) {
            f.form->Next();
        }
        // The physical number is taken before the command, because a confirmed Delete makes the
        // form show another record.
        const int deleted = f.form->CurrentRecord();
        f.dialogs.AnswerMessage(c.answer);
        f.Click(Kind::CmdDelete, &InputForm::Delete);

        const MessageRequest &asked = f.dialogs.AskedList().at(0).message;
        EXPECT_EQ(asked.text, "Are you sure you want to delete the current record?");
        EXPECT_EQ(asked.title, "Confirm Record Delete");
        EXPECT_EQ(asked.buttons, Buttons::YesNo);
        EXPECT_EQ(asked.defaultButton, Answer::No);
        EXPECT_EQ(f.form->Status().text, " Delete current record");
        EXPECT_EQ(f.form->CounterText(), c.counter);
        EXPECT_EQ(f.Comment(), c.comment);
        // Deleting sets a flag in place and moves no record, so the physical number still finds
        // the deleted one afterwards.
        EXPECT_EQ(f.StoredRecord(deleted).deleteFlag, c.answer == Answer::Yes ? 'X' : ' ');
        EXPECT_EQ(f.FileBytes().size(), 3 * kRecordSize) << "deleted records stay until the end";
    }
}

// Delete during an edit writes what the window shows, not what the file held before, so the
// unsaved 340 ends up in the record that is marked as deleted.
TEST(DeleteRecord, WritesTheShownTextsWithTheFlag)
{
    FormFixture f;
    f.StartWithLive(3);
    f.form->Next();
    f.form->Edit();
    f.Type(field::VEL, "340");
    // This one answer is for the question about deleting; no reply to a save prompt is scripted.
    f.dialogs.AnswerMessage(Answer::Yes);
    f.Click(Kind::CmdDelete, &InputForm::Delete);

    const Record deleted = f.StoredRecord(2);
    EXPECT_EQ(deleted.deleteFlag, 'X');
    EXPECT_EQ(deleted.fields[field::VEL], "  340.00");
    EXPECT_FALSE(f.form->EditMode());
    EXPECT_EQ(f.Comment(), "B");
    EXPECT_EQ(f.form->BufferDeleteFlag(), ' ') << "the next write is a live record again";
}

// No answer is queued in this test, as the page keys must store the edit by themselves. The stored
// text is checked along with the empty list of questions, since a lost edit would ask nothing
// either.
TEST(PageKeysInEditMode, SaveTheEditBeforeMoving)
{
    FormFixture f;
    f.StartWithLive(3);
    f.form->Next();
    f.form->Edit();
    f.Type(field::VEL, "340");
    // The key saves the edit; Next then moves on without a save prompt for what was just saved.
    EXPECT_TRUE(f.form->KeyDown(Key::PageDown));

    EXPECT_EQ(f.StoredRecord(2).fields[field::VEL], "  340.00");
    EXPECT_TRUE(f.dialogs.AskedList().empty()) << f.dialogs.LastMessage();
    EXPECT_EQ(f.form->CounterText(), "Record 3 of 3");
    EXPECT_FALSE(f.form->EditMode());
    // The move ended on the last record, where Next is off, so the focus and its status text
    // belong to the Previous button.
    EXPECT_EQ(f.form->Status().text, " Show previous record");

    // With a modifier the jump asks nothing.
    f.form->Edit();
    f.Type(field::VEL, "341");
    // Ctrl is the second flag. The text must be stored in record 3, where it was typed, before the
    // form jumps to record 1.
    f.form->KeyDown(Key::PageUp, {false, true, false});
    EXPECT_EQ(f.StoredRecord(3).fields[field::VEL], "  341.00");
    EXPECT_EQ(f.form->CounterText(), "Record 1 of 3");
    EXPECT_TRUE(f.dialogs.AskedList().empty()) << f.dialogs.LastMessage();
}

// Regression: an edit saved by PgUp or PgDn still counted as changed, so the next move, or the
// exit, asked "Save changes to current record?" over a record nobody had touched (here the
// default record, reached by Ctrl+PgUp after a comment typed into a new record).
TEST(PageKeysInEditMode, NothingIsPendingAfterTheSave)
{
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "File > Exit" : "PgDn");
        FormFixture f;
        f.StartWithLive(2);
        // Add on record 1 of 2 creates record 3, so the jump below crosses record 2 and ends on a
        // record that was not edited.
        f.form->Add();
        f.Type(kCommentField, "horn for the garden");
        f.form->KeyDown(Key::PageUp, {false, true, false});
        ASSERT_EQ(f.form->CounterText(), "Record 1 of 3");
        EXPECT_EQ(f.StoredRecord(3).comment, "horn for the garden");
        EXPECT_FALSE(f.form->RecordChanged());
        if (exit) {
            // Just the exit question gets an answer. The list of messages compared below would
            // show a save prompt as a second entry.
            f.dialogs.AnswerMessage(Answer::Yes);  // "Are you sure you want to exit Flarecal?"
            EXPECT_TRUE(f.form->FileExit());
            // FileExit has already asked and been confirmed, so the QueryClose that follows must
            // let the window close without repeating the question.
            EXPECT_TRUE(f.form->QueryClose());
            EXPECT_EQ(f.dialogs.MessageTexts(), std::vector<std::string>{"Are you sure you want to exit Flarecal?"});
        } else {
            f.form->KeyDown(Key::PageDown);
            EXPECT_EQ(f.form->CounterText(), "Record 2 of 3");
            EXPECT_TRUE(f.dialogs.AskedList().empty()) << f.dialogs.LastMessage();
        }
    }
}

// Regression: PgUp ending an edit left Edit disabled while browsing when no Previous followed
// to enable it again (two modifiers held; the save prompt of that Previous, which could be
// cancelled too, is no longer asked after the save).
TEST(PageKeysInEditMode, LeaveEditAvailableWhenTheyGoNoFurther)
{
    FormFixture f;
    f.StartWithLive(3);
    f.form->Next();
    f.form->Edit();
    f.Type(field::VEL, "340");
    // Shift and Ctrl together: the key ends the edit and saves it, but two modifiers select no
    // move. The form stays on record 2, so the buttons must be right without the help of a move.
    f.form->KeyDown(Key::PageUp, {true, true, false});
    EXPECT_FALSE(f.form->EditMode());
    EXPECT_EQ(f.form->CounterText(), "Record 2 of 3");
    EXPECT_EQ(f.Buttons(), "PNEAD");
    EXPECT_EQ(f.StoredRecord(2).fields[field::VEL], "  340.00");
}

// Regression: answering No reloaded the record in edit mode, which left an entry pending; the
// next command then committed that field on the record shown by then, which could reject it
// while browsing and put the text of the record before into it.
TEST(SavePrompt, NoLeavesNothingToCommitOnTheNextRecord)
{
    FormFixture f;
    FieldSet foreign = DefaultRecord();
    // Eight characters like any stored field, but not a number. If this text were checked as an
    // entry it would be rejected, which makes an unwanted commit on record 3 visible.
    foreign.SetText(field::VEL, "fast    ");  // written by another program
    f.StartWith({RecordWithComment("old"), RecordWithComment("A"), EncodeRecord(RecordFromFields(foreign, ' '))});
    f.form->Next();
    f.form->Edit();
    f.Type(field::VEL, "340");
    f.dialogs.AnswerMessage(Answer::No);
    // Answering No discards the 340 and still carries out Next, so the form now shows the record
    // with the unreadable number.
    f.Click(Kind::CmdNext, &InputForm::Next);
    ASSERT_EQ(f.form->CounterText(), "Record 3 of 3");
    EXPECT_FALSE(f.form->Editing().fieldPending);
    // The save prompt answered above is removed from the list, so the check below counts just the
    // questions asked from here on.
    f.dialogs.Clear();

    f.form->Previous();
    EXPECT_EQ(f.form->CounterText(), "Record 2 of 3");
    EXPECT_TRUE(f.dialogs.AskedList().empty()) << f.dialogs.LastMessage();
    f.form->Next();
    // Going back and forth must leave the foreign text as it is in the file: browsing shows it
    // without validating, reformatting or replacing it.
    EXPECT_EQ(f.Text(field::VEL), "fast    ");
}

// The two rules apply at different times. Outer blanks go when the record is stored, so "  spaced
// out  " is read back as "spaced out", while the length is cut as soon as the text is typed.
TEST(CommentField, IsTrimmedWhenStoredAndCutToItsLength)
{
    FormFixture f;
    f.StartWithLive(1);
    f.form->Add();
    f.Type(kCommentField, "  spaced out  ");
    // For the save prompt that Previous raises, because the comment has been changed since Add
    // stored the record.
    f.dialogs.AnswerMessage(Answer::Yes);
    f.form->Previous();
    EXPECT_EQ(f.StoredRecord(2).comment, "spaced out");

    f.form->Next();
    EXPECT_EQ(f.Comment(), "spaced out");
    f.form->Edit();
    // Of the 80 characters the last four are dropped at once, before anything is saved.
    f.Type(kCommentField, std::string(80, 'c'));
    EXPECT_EQ(f.Comment(), std::string(76, 'c'));
}

// ---- File failures ------------------------------------------------------------------------------

TEST(FileFailure, AFailedAddLeavesTheWindowAndTheFileAsTheyWere)
{
    FormFixture f;
    f.StartWithLive(2);
    f.form->Next();
    const std::string before = f.FileBytes();
    {
        // The limit equals the present size, so what exists can still be rewritten but not one
        // byte can be appended. The inner block ends the limit before Add is tried again.
        const FileSizeLimit full(before.size());  // the disk is full: the new record cannot be appended
        f.form->Add();
    }
    ASSERT_EQ(f.dialogs.MessageTexts().size(), 1u);
    EXPECT_NE(f.dialogs.LastMessage().find("FLARECAL.DAT"), std::string::npos) << f.dialogs.LastMessage();
    EXPECT_EQ(f.FileBytes(), before);
    // Add must not count or show the new record until it is stored. Otherwise the window would say
    // 3 of 3 while the file holds two records.
    EXPECT_EQ(f.form->CounterText(), "Record 2 of 2");
    EXPECT_EQ(f.form->RecordCount(), 2);
    EXPECT_EQ(f.Comment(), "A");
    EXPECT_FALSE(f.form->EditMode());
    EXPECT_FALSE(f.form->RecordChanged());
    EXPECT_EQ(f.Buttons(), "P-EAD");

    // Once there is room again the same command works.
    f.form->Add();
    // The second try gives record 3 and not 4, so the failed one has left no gap and no stray
    // count behind.
    EXPECT_EQ(f.form->CounterText(), "Record 3 of 3");
    EXPECT_EQ(f.StoredRecord(3).comment, "NEW RECORD");
}

TEST(FileFailure, ARecordGoneFromTheFileIsReportedAndNothingMoves)
{
    FormFixture f;
    f.StartWithLive(3);
    f.form->Next();
    // Two of the three records remain in the file, but the form counted them at the start and
    // still believes in a third. The End key is what makes it try to read the lost one.
    std::filesystem::resize_file(f.RecordFile(), 2 * kRecordSize);  // cut short behind the program's back
    f.form->KeyDown(Key::End);

    ASSERT_EQ(f.dialogs.MessageTexts().size(), 1u);
    EXPECT_NE(f.dialogs.LastMessage().find("FLARECAL.DAT"), std::string::npos) << f.dialogs.LastMessage();
    EXPECT_EQ(f.form->CounterText(), "Record 2 of 3");
    EXPECT_EQ(f.Comment(), "A");
    EXPECT_EQ(f.Buttons(), "PNEAD");
    // A failed read is reported without ending the session: records that are still in the file can
    // be reached as before.
    f.form->Previous();
    EXPECT_EQ(f.form->CounterText(), "Record 1 of 3");
}

// ---- End of the program -------------------------------------------------------------------------

TEST(Exit, AsksAndCompactsTheFile)
{
    FormFixture f;
    f.StartWith(
        {RecordWithComment("old"), RecordWithComment("A"), RecordWithComment("B", 'X'), RecordWithComment("C")});

    // No keeps the program open, so FileExit can ask the same question again further down.
    f.dialogs.AnswerMessage(Answer::No);
    EXPECT_FALSE(f.form->QueryClose());
    const MessageRequest &asked = f.dialogs.AskedList().at(0).message;
    EXPECT_EQ(asked.text, "Are you sure you want to exit Flarecal?");
    EXPECT_EQ(asked.title, "Confirm Exit");
    EXPECT_EQ(asked.defaultButton, Answer::Yes);
    EXPECT_EQ(f.form->Focus(), FocusTarget::On(Kind::CmdCalculate)) << "back from picDummy";

    f.dialogs.AnswerMessage(Answer::Yes);
    // One Yes is queued for both calls: FileExit asks, and QueryClose then accepts without asking.
    EXPECT_TRUE(f.form->FileExit());
    EXPECT_TRUE(f.form->QueryClose());
    f.form->Close();
    // The four physical records have become three: record 1 holds the defaults in place of "old",
    // "B" is gone, and "C" has moved from place 4 to place 3. The order of the live records is
    // kept.
    EXPECT_EQ(f.FileBytes(), Bytes({DefaultBytes(), RecordWithComment("A"), RecordWithComment("C")}));
    EXPECT_FALSE(std::filesystem::exists(f.folder / "FLARECAL.BAK"));
    f.form->Next();  // ignored once closed
    EXPECT_EQ(f.form->CounterText(), "Record 1 of 3");
}

TEST(Exit, SavePromptAndRejectedEntriesCanStopIt)
{
    FormFixture f;
    f.StartWithLive(2);
    f.form->Next();
    f.form->Edit();
    f.Type(field::VEL, "0.001");
    // The entry is checked before anything else is asked, so no exit question needs an answer
    // here. The value 0.001 lies below the minimum of 0.01 and the focus returns to the field for
    // correction.
    EXPECT_FALSE(f.form->FileExit()) << "the rejected entry keeps the window";
    EXPECT_EQ(f.dialogs.LastMessage(), "VEL cannot be less than 0.01.");
    EXPECT_EQ(f.form->Focus(), FocusTarget::OnField(field::VEL));

    f.Type(field::VEL, "340");
    // The replies are used in the order in which they are queued, and the exit question comes
    // before the save prompt. Swapping the two lines would answer Cancel to the exit itself.
    f.dialogs.AnswerMessage(Answer::Yes);     // exit
    f.dialogs.AnswerMessage(Answer::Cancel);  // save prompt
    EXPECT_FALSE(f.form->QueryClose());
    EXPECT_TRUE(f.form->EditMode());

    // The cancelled attempt leaves no confirmation behind, so both questions come again and both
    // need a new answer.
    f.dialogs.AnswerMessage(Answer::Yes);
    f.dialogs.AnswerMessage(Answer::Yes);
    EXPECT_TRUE(f.form->QueryClose());
    f.form->Close();
    // Nothing was deleted, so compaction changes no positions and the edited record is still
    // number 2 after Close.
    EXPECT_EQ(f.StoredRecord(2).fields[field::VEL], "  340.00");
}

}  // namespace
}  // namespace flarecal
