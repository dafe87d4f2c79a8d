// Two Flarecals on one data folder: the second is told plainly that the first is running with
// that folder and touches none of its files, the first keeps working, and the lock of a
// program that was killed does not block the next start.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/childprocess.h"
#include "formfixture.h"
#include "records/datadir.h"
#include "records/recordfile.h"

namespace flarecal {
namespace {

using namespace testsupport;

// Every file of the folder with its bytes, and every folder by name.
std::map<std::string, std::string> Snapshot(const std::filesystem::path &folder)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        files[name] = entry.is_regular_file() ? ReadBytes(entry.path()) : "<folder>";
    }
    return files;
}

std::string RunningMessage(const std::filesystem::path &folder)
{
    return "Flarecal is already running with the data folder " + folder.string() + ".  Flarecal cannot start.";
}

// The second start is refused with the running message, and the folder is as it was.
void ExpectRefused(const std::filesystem::path &folder)
{
    const auto before = Snapshot(folder);
    testing::ScriptedDialogs dialogs;
    RecordingHost host;
    InputForm second(folder, dialogs, host);
    EXPECT_FALSE(second.Start());
    EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{RunningMessage(folder)});
    EXPECT_TRUE(second.QueryClose());
    second.Close();
    EXPECT_EQ(Snapshot(folder), before);
}

TEST(TwoPrograms, ASecondFormIsRefusedAndTheFirstKeepsWorking)
{
    FormFixture first;
    first.StartWithLive(3);
    first.form->Next();
    first.form->Edit();
    first.Type(field::VEL, "340");
    // The first is writing its options when the second starts: the copy on its way is the
    // first one's, not a leftover for the second to clear away. (Regression: the second start
    // removed it, and could write the settings, before it found the folder locked.)
    WriteBytes(TempPathFor(first.folder / kSettingsFileName), "120");

    ExpectRefused(first.folder.Path());

    first.dialogs.AnswerMessage(Answer::Yes);  // save the edit
    first.form->Next();
    first.form->Add();
    first.dialogs.AnswerMessage(Answer::Yes);
    first.form->Delete();
    first.dialogs.AnswerMessage(Answer::Yes);
    ASSERT_TRUE(first.form->QueryClose());
    first.form->Close();
    EXPECT_EQ(first.dialogs.MessageTexts().size(), 3u) << "only the three questions";
    EXPECT_EQ(first.StoredRecord(2).fields[field::VEL], "  340.00");
    EXPECT_EQ(first.FileBytes().size(), 3 * kRecordSize);

    // Once the first has ended, the folder is free.
    FormFixture next;
    next.form = std::make_unique<InputForm>(first.folder.Path(), next.dialogs, next.host);
    EXPECT_TRUE(next.form->Start());
    EXPECT_EQ(next.form->CounterText(), "Record 1 of 3");
}

// Started on a file of the user's, a Flarecal holds its data folder all the same: its settings
// and driver library are there. It can still open the folder's own file, and leave it again.
TEST(TwoPrograms, AFormOnAUsersFileHoldsItsDataFolderToo)
{
    FormFixture first;
    const TempFolder elsewhere;
    const std::filesystem::path horns = elsewhere / "horns.dat";
    WriteBytes(horns, Bytes({EncodeRecord(RecordFromFields(DefaultRecord(), ' ')), RecordWithComment("X")}));
    WriteBytes(first.RecordFile(), Bytes({RecordWithComment("old"), RecordWithComment("A")}));
    first.form->SetStartFile(horns);
    ASSERT_TRUE(first.form->Start());
    ASSERT_EQ(first.form->RecordFilePath(), horns);
    ExpectRefused(first.folder.Path());

    EXPECT_TRUE(first.form->OpenFile(first.RecordFile()));
    EXPECT_EQ(first.form->CounterText(), "Record 1 of 2");
    ExpectRefused(first.folder.Path());
    EXPECT_TRUE(first.form->OpenFile(horns));
    ExpectRefused(first.folder.Path());
    EXPECT_TRUE(first.dialogs.MessageTexts().empty()) << first.dialogs.LastMessage();

    first.dialogs.AnswerMessage(Answer::Yes);
    ASSERT_TRUE(first.form->QueryClose());
    EXPECT_TRUE(first.form->Close());
    testing::ScriptedDialogs dialogs;
    RecordingHost host;
    InputForm next(first.folder.Path(), dialogs, host);
    EXPECT_TRUE(next.Start()) << dialogs.LastMessage();
}

TEST(TwoPrograms, AFlarecalInAnotherProcessIsRefusedAndKeepsWorking)
{
    TempFolder folder;
    WriteBytes(folder / kRecordFileName, Bytes({RecordWithComment("old"), RecordWithComment("A")}));
    Channel ready, go;
    const pid_t first = Spawn([&] {
        ready.KeepWriteEnd();
        go.KeepReadEnd();
        testing::ScriptedDialogs dialogs;
        RecordingHost host;
        InputForm form(folder.Path(), dialogs, host);
        if (!form.Start()) {
            return 1;
        }
        ready.Send('R');
        if (go.Receive() != 'G') {
            return 2;
        }
        form.Add();
        form.TextEdited(kCommentField, "added by the first");
        dialogs.AnswerMessage(Answer::Yes);  // exit
        dialogs.AnswerMessage(Answer::Yes);  // save
        if (!form.QueryClose()) {
            return 3;
        }
        form.Close();
        return dialogs.MessageTexts().size() == 2 ? 0 : 4;
    });
    ASSERT_EQ(ready.Receive(), 'R');

    ExpectRefused(folder.Path());

    go.Send('G');
    ASSERT_EQ(WaitFor(first), 0);
    const std::vector<RecordBytes> records = SplitRecords(ReadBytes(folder / kRecordFileName));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(DecodeRecord(records[2]).comment, "added by the first");
}

TEST(TwoPrograms, TheLockOfAKilledFlarecalDoesNotBlockTheNextStart)
{
    TempFolder folder;
    WriteBytes(folder / kRecordFileName, Bytes({RecordWithComment("old"), RecordWithComment("A")}));
    Channel ready;
    const pid_t crashed = Spawn([&] {
        ready.KeepWriteEnd();
        testing::ScriptedDialogs dialogs;
        RecordingHost host;
        InputForm form(folder.Path(), dialogs, host);
        if (!form.Start()) {
            return 1;
        }
        ready.Send('R');
        for (;;) {
            ::pause();
        }
    });
    ASSERT_EQ(ready.Receive(), 'R');
    ExpectRefused(folder.Path());
    ::kill(crashed, SIGKILL);
    ASSERT_EQ(WaitFor(crashed), 128 + SIGKILL);

    testing::ScriptedDialogs dialogs;
    RecordingHost host;
    InputForm form(folder.Path(), dialogs, host);
    ASSERT_TRUE(form.Start());
    EXPECT_TRUE(dialogs.AskedList().empty());
    EXPECT_EQ(form.CounterText(), "Record 1 of 2");
}

// Another program replaces the record file by a rename (a backup restored, a sync client) or
// appends a record to it between two commands of the form: the next write is refused with a
// message that says what happened, nothing is written over the other program's file, not even
// by the compaction, and Save As still keeps every record this Flarecal stored. (Regression:
// the writes went on into the unlinked file and the exit's compaction overwrote the
// replacement; an Add wrote its record over the appended one.)
TEST(ChangedByAnotherProgram, NothingIsWrittenOverItAndTheRecordsCanBeSavedElsewhere)
{
    struct Case {
        const char *name;
        std::function<void(const std::filesystem::path &file)> change;
        std::string told;
        std::vector<std::string> saved;  // the comments Save As writes
    };
    const std::vector<std::string> mine{"Default horn loudspeaker parameters", "A", "B", "mine"};
    const Case cases[] = {
        {"ReplacedByRename",
         [](const std::filesystem::path &file) {
             const std::filesystem::path copy = file.parent_path() / "restored.tmp";
             WriteBytes(copy, Bytes({RecordWithComment("restored")}));
             std::filesystem::rename(copy, file);
         },
         " was replaced, moved or removed by another program while Flarecal had it open.", mine},
        {"Appended",
         [](const std::filesystem::path &file) {
             std::ofstream(file, std::ios::binary | std::ios::app) << Bytes({RecordWithComment("theirs")});
         },
         " was changed by another program while Flarecal had it open: it holds 5 records where Flarecal left 4.",
         {"Default horn loudspeaker parameters", "A", "B", "mine", "theirs"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        f.StartWithLive(3);  // the default, "A", "B"
        f.form->Add();
        f.form->TextEdited(kCommentField, "mine");
        f.form->KeyDown(Key::PageUp);  // saved: record 4
        ASSERT_EQ(f.dialogs.MessageTexts().size(), 0u) << f.dialogs.LastMessage();
        c.change(f.RecordFile());
        const std::string theirs = f.FileBytes();

        f.form->Add();
        ASSERT_EQ(f.dialogs.MessageTexts().size(), 1u);
        EXPECT_EQ(f.dialogs.LastMessage(), "The record file " + f.RecordFile().string() + c.told +
                                               "  Flarecal writes nothing more to it, so that nothing is written over "
                                               "what is there now.  To keep the records shown here, save them to "
                                               "another file with File > Save As.");
        f.form->KeyDown(Key::End);
        f.form->Edit();
        f.Type(field::VEL, "340");
        f.form->KeyDown(Key::PageUp);  // refused as well
        EXPECT_EQ(f.FileBytes(), theirs);

        const std::filesystem::path kept = f.folder / "kept.dat";
        f.dialogs.AnswerMessage(Answer::No);  // the edit is not saved
        ASSERT_TRUE(f.form->SaveAs(kept));
        EXPECT_EQ(f.FileBytes(), theirs) << "the file left is not compacted over";
        std::vector<std::string> comments;
        for (const RecordBytes &record : SplitRecords(ReadBytes(kept))) {
            comments.push_back(DecodeRecord(record).comment);
        }
        EXPECT_EQ(comments, c.saved);
        f.dialogs.AnswerMessage(Answer::Yes);  // exit
        ASSERT_TRUE(f.form->QueryClose());
        EXPECT_TRUE(f.form->Close());
        EXPECT_EQ(f.FileBytes(), theirs);
    }
}

}  // namespace
}  // namespace flarecal
