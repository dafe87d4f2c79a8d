// Undo and Redo of the input form: every command that changes records is one step that Undo
// takes back and Redo makes again, in the window and in the record file.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "formfixture.h"
#include "form/inputformaccess.h"
#include "records/recordfile.h"

namespace flarecal {
namespace {

using namespace testsupport;
using Kind = FocusTarget::Kind;
using Tool = WindowFrame::Tool;

// What the user sees of the records: the counter, edit mode, the texts and flare labels shown,
// and the live records of the file (without their delete flags).
struct View {
    std::string counter;
    bool edit = false;
    std::vector<std::string> shown;
    std::vector<std::string> live;

    friend bool operator==(const View &, const View &) = default;
};

std::ostream &operator<<(std::ostream &os, const View &v)
{
    os << v.counter << (v.edit ? " edit" : " browse") << " |";
    for (const std::string &t : v.shown) {
        os << t << "|";
    }
    return os << " " << v.live.size() << " live";
}

View ViewOf(const FormFixture &f)
{
    View v{f.form->CounterText(), f.form->EditMode(), {}, {}};
    for (int i = 0; i < kFieldCount; ++i) {
        v.shown.push_back(f.Text(i));
    }
    for (const int label : {6, 10, 14, 18}) {
        v.shown.push_back(f.Caption(label));
    }
    for (const RecordBytes &r : SplitRecords(f.FileBytes())) {
        if (IsLive(r)) {
            v.live.emplace_back(r.data(), kDeleteFlagOffset);
        }
    }
    return v;
}

// The user leaves the field that has the focus by Tab.
void Tab(FormFixture &f) { f.form->FocusControl(FocusTarget::On(Kind::CmdCalculate)); }

struct StepCase {
    const char *name;
    std::function<void(FormFixture &)> setup;  // after the start on record 1 of four live records
    std::function<void(FormFixture &)> act;    // the command: one step
    const char *caption;                       // of Edit > Undo after it
};

void PrintTo(const StepCase &c, std::ostream *os) { *os << c.name; }

class UndoStepTest : public ::testing::TestWithParam<StepCase> {};

void EditSecond(FormFixture &f)
{
    f.form->Next();
    f.form->Edit();
}

TEST_P(UndoStepTest, UndoRestoresWhatWasAndRedoWhatCame)
{
    const StepCase &c = GetParam();
    FormFixture f;
    f.StartWithLive(4);
    c.setup(f);
    const View before = ViewOf(f);
    c.act(f);
    const View after = ViewOf(f);
    ASSERT_NE(after, before) << "the command changed nothing";
    ASSERT_TRUE(f.form->CanUndo());
    EXPECT_EQ(f.form->UndoCaption(), c.caption);

    f.form->Undo();
    EXPECT_EQ(ViewOf(f), before);
    EXPECT_TRUE(f.form->CanRedo());
    f.form->Redo();
    EXPECT_EQ(ViewOf(f), after);
    f.form->Undo();
    EXPECT_EQ(ViewOf(f), before) << "and back once more";
    EXPECT_TRUE(f.dialogs.AllAnswersUsed());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UndoStepTest,
    ::testing::Values(
        StepCase{"FieldEntry", EditSecond,
                 [](FormFixture &f) {
                     f.Type(field::MMD, "90");
                     Tab(f);
                 },
                 "&Undo MMD Entry"},
        StepCase{"SegmentAreaMirrored", EditSecond,
                 [](FormFixture &f) {
                     f.Type(field::S2, "350");  // S2 of segment 2 follows
                     Tab(f);
                 },
                 "&Undo S2 Entry"},
        StepCase{"FlareTypeByKey", EditSecond,
                 [](FormFixture &f) {
                     f.form->FocusControl(FocusTarget::OnField(field::L12));
                     f.Key('h');
                 },
                 "&Undo Flare Type"},
        StepCase{"FlareTypeByDoubleClick", EditSecond, [](FormFixture &f) { f.form->DoubleClickLabel(field::L23); },
                 "&Undo Flare Type"},
        StepCase{"SolidAngle", EditSecond, [](FormFixture &f) { f.form->DoubleClickLabel(field::ANG); },
                 "&Undo Solid Angle"},
        StepCase{"ToolWindow",
                 [](FormFixture &f) {
                     EditSecond(f);
                     f.host.onTool = [&f] {
                         // The tool writes two fields and commits one of them, as the wizard does.
                         InputFormAccess access(*f.form);
                         access.Fields().SetText(field::S1, "  120.00");
                         access.Fields().SetText(field::L12, "   25.00");
                         access.Edit().fieldPending = true;
                         access.CommitField(field::L12);
                     };
                     f.form->FocusControl(FocusTarget::OnField(field::S1));
                 },
                 [](FormFixture &f) { f.form->ToolCommand(Tool::Wizard); }, "&Undo Horn Segment Wizard"},
        StepCase{"EscAfterARejectedEntry",
                 [](FormFixture &f) {
                     EditSecond(f);
                     f.Type(field::MMD, "90");
                     Tab(f);
                     f.Type(field::VEL, "0");
                     Tab(f);  // "VEL cannot be less than 0.01." and the field gets its text back
                 },
                 [](FormFixture &f) { f.form->KeyPress(field::VEL, kEscape); }, "&Undo Discard Changes"},
        StepCase{"Delete", [](FormFixture &f) { f.form->Next(); },
                 [](FormFixture &f) {
                     f.dialogs.AnswerMessage(Answer::Yes);
                     f.form->Delete();
                 },
                 "&Undo Delete Record"},
        StepCase{"DeleteTheLast", [](FormFixture &f) { f.form->KeyDown(Key::End); },
                 [](FormFixture &f) {
                     f.dialogs.AnswerMessage(Answer::Yes);
                     f.form->Delete();
                 },
                 "&Undo Delete Record"},
        StepCase{"Add", [](FormFixture &f) { f.form->Next(); }, [](FormFixture &f) { f.form->Add(); },
                 "&Undo Add Record"}),
    [](const auto &info) { return std::string(info.param.name); });

// The fault of the issue: Esc threw away every change of an edit, without a question.
TEST(Undo, BringsBackTheEditThatEscThrewAway)
{
    FormFixture f;
    f.StartWithLive(3);
    EditSecond(f);
    f.Type(field::MMD, "90");
    Tab(f);
    f.Type(field::VEL, "0");
    Tab(f);
    ASSERT_EQ(f.dialogs.LastMessage(), "VEL cannot be less than 0.01.");
    f.form->KeyPress(field::VEL, kEscape);
    ASSERT_EQ(f.Text(field::MMD), "   83.40");

    f.form->Undo();
    EXPECT_TRUE(f.form->EditMode());
    EXPECT_EQ(f.Text(field::MMD), "   90.00");
    EXPECT_EQ(f.StoredRecord(2).fields[field::MMD], "   83.40") << "an edit again, not yet saved";
    EXPECT_TRUE(f.form->RecordChanged());
    f.dialogs.AnswerMessage(Answer::Yes);  // "Save changes to current record?"
    f.form->Next();
    EXPECT_EQ(f.StoredRecord(2).fields[field::MMD], "   90.00");
}

// No to "Save changes to current record?" throws the edit away as Esc does; Undo brings it back
// on its own record, in edit mode.
TEST(Undo, BringsBackTheEditThatTheSavePromptThrewAway)
{
    FormFixture f;
    f.StartWithLive(3);
    EditSecond(f);
    f.Type(field::MMD, "90");
    Tab(f);
    f.dialogs.AnswerMessage(Answer::No);
    f.form->Next();
    ASSERT_EQ(f.form->CounterText(), "Record 3 of 3");
    EXPECT_EQ(f.form->UndoCaption(), "&Undo Discard Changes");

    f.form->Undo();
    EXPECT_EQ(f.form->CounterText(), "Record 2 of 3");
    EXPECT_TRUE(f.form->EditMode());
    EXPECT_EQ(f.Text(field::MMD), "   90.00");
    f.form->Redo();  // thrown away again, on the record it belongs to
    EXPECT_FALSE(f.form->EditMode());
    EXPECT_EQ(f.Text(field::MMD), "   83.40");
    EXPECT_EQ(f.StoredRecord(2).fields[field::MMD], "   83.40");
}

TEST(Undo, TakesBackTheTypingFirst)
{
    FormFixture f;
    f.StartWithLive(2);
    EditSecond(f);
    f.Type(field::MMD, "90");
    Tab(f);
    f.Type(field::RE, "8");
    EXPECT_EQ(f.form->UndoCaption(), "&Undo Typing");
    f.form->Undo();
    EXPECT_EQ(f.Text(field::RE), "    7.10");
    EXPECT_FALSE(f.form->Editing().fieldPending);
    EXPECT_EQ(f.Text(field::MMD), "   90.00") << "the step before is still there";
    EXPECT_EQ(f.form->UndoCaption(), "&Undo MMD Entry");
    EXPECT_FALSE(f.form->CanRedo());
    f.form->Undo();
    EXPECT_EQ(f.Text(field::MMD), "   83.40");
    EXPECT_FALSE(f.form->RecordChanged()) << "the record shows what is stored";
    EXPECT_TRUE(f.dialogs.AskedList().empty());
}

// A step of a record that is no longer being edited is undone in the file, the record shown.
TEST(Undo, ASavedEditIsTakenBackInTheFile)
{
    FormFixture f;
    f.StartWithLive(3);
    EditSecond(f);
    f.Type(field::MMD, "90");
    f.form->KeyDown(Key::PageDown);  // saves and moves on
    ASSERT_EQ(f.StoredRecord(2).fields[field::MMD], "   90.00");
    ASSERT_EQ(f.form->CounterText(), "Record 3 of 3");

    f.form->Undo();
    EXPECT_EQ(f.StoredRecord(2).fields[field::MMD], "   83.40");
    EXPECT_EQ(f.form->CounterText(), "Record 2 of 3");
    EXPECT_FALSE(f.form->EditMode());
    EXPECT_EQ(f.Text(field::MMD), "   83.40");
    EXPECT_EQ(f.Buttons(), "PNEAD");
    f.form->Redo();
    EXPECT_EQ(f.StoredRecord(2).fields[field::MMD], "   90.00");
    EXPECT_TRUE(f.dialogs.AskedList().empty());
}

TEST(Undo, ANewChangeEndsRedoAndCaptionsFollow)
{
    FormFixture f;
    f.StartWithLive(2);
    EXPECT_FALSE(f.form->CanUndo());
    EXPECT_EQ(f.form->UndoCaption(), "&Undo");
    EXPECT_EQ(f.form->RedoCaption(), "&Redo");
    EditSecond(f);
    f.Type(field::MMD, "90");
    Tab(f);
    f.form->Undo();
    EXPECT_EQ(f.form->RedoCaption(), "&Redo MMD Entry");
    f.Type(field::RE, "8");
    Tab(f);
    EXPECT_FALSE(f.form->CanRedo());
    EXPECT_EQ(f.form->UndoCaption(), "&Undo RE Entry");

    // Not on a result page, where the record is not shown.
    f.form->KeyPress(field::RE, kEscape);
    f.form->ToolCommand(Tool::Schematic);
    ASSERT_EQ(f.form->Frame().CurrentWindow(), WindowFrame::kSchematic);
    EXPECT_FALSE(f.form->CanUndo());
    f.form->Undo();
    EXPECT_EQ(f.form->Frame().CurrentWindow(), WindowFrame::kSchematic);
}

// The record file changed behind the program's back: the step is refused, the file left alone.
TEST(Undo, RefusesWhenTheRecordNoLongerHoldsWhatTheStepLeft)
{
    FormFixture f;
    f.StartWithLive(3);
    f.form->Next();
    f.dialogs.AnswerMessage(Answer::Yes);
    f.form->Delete();
    std::string bytes = f.FileBytes();
    bytes[kRecordSize + kCommentOffset] = 'Z';  // another program's hand on record 2
    WriteBytes(f.RecordFile(), bytes);

    f.form->Undo();
    EXPECT_EQ(f.dialogs.LastMessage(), "The change cannot be undone: record 2 of the record file " +
                                           f.RecordFile().string() + " no longer holds what it did.");
    EXPECT_EQ(f.FileBytes(), bytes);
    EXPECT_FALSE(f.form->CanUndo());
    EXPECT_EQ(f.form->CounterText(), "Record 2 of 2");
}

TEST(Undo, DeleteOfARecordBeingEditedKeepsItsEntries)
{
    FormFixture f;
    f.StartWithLive(3);
    EditSecond(f);
    f.Type(field::MMD, "90");
    Tab(f);
    f.dialogs.AnswerMessage(Answer::Yes);
    f.form->Delete();
    f.form->Undo();  // the record comes back as it was deleted, with the entry
    EXPECT_EQ(f.form->CounterText(), "Record 2 of 3");
    EXPECT_EQ(f.Text(field::MMD), "   90.00");
    f.form->Undo();  // and then the entry goes, in the file: the record is no longer edited
    EXPECT_EQ(f.StoredRecord(2).fields[field::MMD], "   83.40");
    EXPECT_FALSE(f.form->CanUndo());
}

// The program's own save of a record is no change behind its back: after the edit saved by PgDn
// is taken back in a new edit, the Add before it is taken back too, and Redo brings both again.
// Delete in edit mode, after entries of the same record, goes the same way.
TEST(Undo, StepsOverARecordSavedAndEditedAgainStayReachable)
{
    const std::vector<std::pair<const char *, std::function<void(FormFixture &)>>> routes{
        {"Add, entry, PgDn, Edit", [](FormFixture &f) {
             f.form->Add();
             f.Type(field::SD, "111");
             Tab(f);
             f.form->KeyDown(Key::PageDown);  // saves record 2
             f.form->Edit();
         }},
        {"Add, entry, PgDn, Edit, Delete", [](FormFixture &f) {
             f.form->Add();
             f.Type(field::SD, "111");
             Tab(f);
             f.form->KeyDown(Key::PageDown);
             f.form->Edit();
             f.Type(field::MMD, "90");
             Tab(f);
             f.dialogs.AnswerMessage(Answer::Yes);
             f.form->Delete();
         }},
    };
    for (const auto &[name, act] : routes) {
        SCOPED_TRACE(name);
        FormFixture f;
        f.StartWithLive(1);
        act(f);
        f.dialogs.Clear();
        int undone = 0;
        while (f.form->CanUndo() && undone < 10) {
            f.form->Undo();
            ++undone;
            // What the window shows of the record it browses is what the file holds.
            if (!f.form->EditMode()) {
                EXPECT_EQ(f.Text(field::SD), f.StoredRecord(f.form->CurrentRecord()).fields[field::SD]);
            }
        }
        EXPECT_EQ(f.dialogs.LastMessage(), "");
        EXPECT_EQ(f.form->CounterText(), "Record 1 of 1");
        EXPECT_EQ(f.form->LiveCount(), 1);
        EXPECT_TRUE(f.form->CanRedo());
        while (f.form->CanRedo()) {
            f.form->Redo();
        }
        EXPECT_EQ(f.dialogs.LastMessage(), "");
        const bool deleted = name == std::string("Add, entry, PgDn, Edit, Delete");
        EXPECT_EQ(f.form->LiveCount(), deleted ? 1 : 2);
        // The entry is back: in the window being edited, or in the file with the deleted record.
        EXPECT_EQ(deleted ? f.StoredRecord(2).fields[field::SD] : f.Text(field::SD), "  111.00");
    }
}

// Text typed and not yet committed is a change: Redo is not offered and does not throw it away.
TEST(Undo, NoRedoWhileAnEntryIsTyped)
{
    FormFixture f;
    f.StartWithLive(2);
    EditSecond(f);
    f.Type(field::MMD, "90");
    Tab(f);
    f.form->Undo();
    ASSERT_TRUE(f.form->CanRedo());
    f.Type(field::RE, "8");
    EXPECT_EQ(f.form->UndoCaption(), "&Undo Typing");
    EXPECT_FALSE(f.form->CanRedo());
    EXPECT_EQ(f.form->RedoCaption(), "&Redo");
    f.form->Redo();
    EXPECT_EQ(f.Text(field::RE), "8");
    EXPECT_EQ(f.Text(field::MMD), "   83.40");
    f.form->Undo();  // the typing goes, and the step undone can be made again
    EXPECT_EQ(f.form->RedoCaption(), "&Redo MMD Entry");
}

TEST(UndoStack, CompactionRenumbersAndDropsWhatItCannotReach)
{
    const auto step = [](UndoStep::Kind kind, int record) {
        UndoStep s;
        s.kind = kind;
        s.record = record;
        s.name = std::to_string(record);
        if (kind == UndoStep::Kind::Append) {
            s.appended.resize(1);
            s.shown = 2;
        }
        return s;
    };
    using K = UndoStep::Kind;
    UndoStack stack;
    stack.Push(step(K::Edit, 2));
    stack.Push(step(K::Delete, 3));  // record 3 goes with the compaction
    stack.Push(step(K::Edit, 4));
    stack.Push(step(K::Append, 6));
    stack.Push(step(K::Edit, 5));
    stack.Push(step(K::Append, 7));  // undone below: record 7 is deleted and goes
    stack.Push(step(K::Edit, 6));
    stack.Undone();
    stack.Undone();
    stack.Undone();
    // Records 1 to 7; 3 and 7 are deleted.
    stack.Compacted({true, true, false, true, true, true, false});

    ASSERT_EQ(stack.Size(), 3u) << "the deletion and all before it; the undone addition and all after it";
    EXPECT_EQ(stack.ToUndo().kind, K::Append);
    EXPECT_EQ(stack.ToUndo().record, 5);
    EXPECT_EQ(stack.ToUndo().shown, 2);
    stack.Undone();
    EXPECT_EQ(stack.ToUndo().record, 3) << "record 4 is the third live one";
    stack.Undone();
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_EQ(stack.ToRedo().record, 3);
    stack.Redone();
    stack.Redone();
    EXPECT_EQ(stack.ToRedo().record, 4) << "the entry of record 5";
    stack.Redone();
    EXPECT_FALSE(stack.CanRedo());
}

}  // namespace
}  // namespace flarecal
