// The File commands of the input form: Open, Save As and Import Records, the file named on the
// command line, and what each does with files that cannot be used: say why, change nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formfixture.h"
#include "io/systemcalls.h"
#include "support/childprocess.h"
#include "records/datadir.h"
#include "records/recordfile.h"

namespace flarecal {
namespace {

using namespace testsupport;
using Kind = FocusTarget::Kind;

// Record 1 as the program itself wants it, with the blank flag of a live record. A file that
// begins with these bytes is opened without the message about a design of its own in record 1.
RecordBytes DefaultBytes() { return EncodeRecord(RecordFromFields(DefaultRecord(), ' ')); }

// Comments of the live records of a file, in order.
std::vector<std::string> LiveComments(const std::filesystem::path &file)
{
    std::vector<std::string> comments;
    for (const RecordBytes &r : SplitRecords(ReadBytes(file))) {
        if (IsLive(r)) {
            comments.push_back(DecodeRecord(r).comment);
        }
    }
    return comments;
}

// The form on the data folder with record 1 and "A", "B", "C" (and "gone", deleted, after "A"),
// and another folder with a record file of its own: record 1 and "X", "Y".
struct FilesFixture : FormFixture {
    // The order of these members matters: `other` is built from `elsewhere`, and
    // `anotherFlarecal`, declared last, is destroyed first, so its file is closed before the
    // folder goes.
    TempFolder elsewhere;
    std::filesystem::path other = elsewhere / "horns.dat";
    std::optional<flarecal::RecordFile> anotherFlarecal;  // holds `other` open when a case wants it

    FilesFixture()
    {
        WriteBytes(other, Bytes({DefaultBytes(), RecordWithComment("X"), RecordWithComment("Y")}));
        // Five records on disk, four of them live. Record 1, "old", is replaced by the default
        // record at the start and not kept at the end, unlike the record 1 of a file opened by
        // name.
        StartWith({RecordWithComment("old"), RecordWithComment("A"), RecordWithComment("gone", 'X'),
                   RecordWithComment("B"), RecordWithComment("C")});
    }
};

TEST(OpenFile, ClosesTheDataFolderFileAndShowsRecordOneOfTheNewOne)
{
    FilesFixture f;
    // Leaves record 1, so that "Record 1 of 3" further down shows that the position was reset for
    // the new file and not carried over.
    f.form->Next();
    EXPECT_EQ(f.form->WindowTitle(), "Flarecal - Input Parameters");
    ASSERT_TRUE(f.form->OpenFile(f.other));

    EXPECT_EQ(f.form->RecordFilePath(), f.other);
    EXPECT_FALSE(f.form->DataFolderFile());
    EXPECT_EQ(f.form->WindowTitle(), "Flarecal - Input Parameters - horns.dat");
    EXPECT_EQ(f.form->CounterText(), "Record 1 of 3");
    // On record 1 only Next and Add are enabled: the default record can be neither edited nor
    // deleted, and nothing comes before it.
    EXPECT_EQ(f.Buttons(), "-N-A-");
    EXPECT_EQ(f.Comment(), "Default horn loudspeaker parameters");
    EXPECT_EQ(f.form->Frame().CurrentWindow(), WindowFrame::kInput);
    f.form->Next();
    EXPECT_EQ(f.Comment(), "X");
    // The file left was compacted; neither it, which holds the data folder, nor the new one is
    // free for another Flarecal.
    EXPECT_EQ(LiveComments(f.RecordFile()),
              (std::vector<std::string>{"Default horn loudspeaker parameters", "A", "B", "C"}));
    // Five records were written at the start; the deleted "gone" is dropped when the form leaves
    // the file, which makes 4 * 365 = 1460 bytes.
    EXPECT_EQ(f.FileBytes().size(), 4 * kRecordSize);
    // Opening by folder and opening by file are both tried, since the form must hold the data
    // folder as well as the file it now works on.
    EXPECT_THROW(RecordFile::Open(f.folder.Path()), FileError);
    EXPECT_THROW(RecordFile::OpenChecked(f.other, false), FileError);
    // The latest file comes first, and the file just left is listed too, which is how the user
    // finds the way back.
    EXPECT_EQ(f.form->Recent().Entries(), (std::vector<std::filesystem::path>{f.other, f.RecordFile()}));
    EXPECT_TRUE(f.dialogs.AskedList().empty()) << f.dialogs.LastMessage();

    // Back again, by the recent list: the data folder's own file keeps its plain title.
    ASSERT_TRUE(f.form->OpenFile(f.RecordFile()));
    EXPECT_TRUE(f.form->DataFolderFile());
    EXPECT_EQ(f.form->WindowTitle(), "Flarecal - Input Parameters");
    EXPECT_EQ(f.form->CounterText(), "Record 1 of 4");
}

TEST(OpenFile, ARecordOneOfItsOwnIsKeptAtTheEnd)
{
    FilesFixture f;
    // Replaces the fixture's file by one whose record 1 is not the default record. Two records go
    // in and three come out, because the default record is put in front and the old record 1 moves
    // to the end.
    WriteBytes(f.other, Bytes({RecordWithComment("horn of a friend"), RecordWithComment("X")}));
    ASSERT_TRUE(f.form->OpenFile(f.other));
    EXPECT_EQ(f.dialogs.LastMessage(), "Record 1 of " + f.other.string() +
                                           " held a design of its own.  It has been kept as record 3, the last, "
                                           "since record 1 is always the default record.");
    EXPECT_EQ(LiveComments(f.other),
              (std::vector<std::string>{"Default horn loudspeaker parameters", "X", "horn of a friend"}));
    EXPECT_EQ(f.form->CounterText(), "Record 1 of 3");
}

// A kill while the design of record 1 is copied to the end: between the copy and the default
// record 1, or at the first journal write after the copy. The next opening finds the move done
// once, never twice. (Regression: the copy and the default record 1 were two journalled writes;
// killed between them, the next opening appended the design again.)
TEST(OpenFile, AKillWhileRecordOneMovesLeavesItThereOnce)
{
    // Each pass builds a new fixture and file, so the second kill does not start from what the
    // first one left.
    for (const bool atRecordOne : {true, false}) {
        SCOPED_TRACE(atRecordOne ? "killed before record 1 is written" : "killed at the next journal write");
        FilesFixture f;
        WriteBytes(f.other, Bytes({RecordWithComment("horn of a friend"), RecordWithComment("X")}));
        // The opening runs in a child process, because the kill ends the whole process. The parent
        // then opens what the child left on disk.
        const pid_t child = testsupport::Spawn([&] {
            struct KillAfterCopy : SystemCalls {
                std::filesystem::path journal;
                bool atRecordOne = false;
                int journalFd = -1;
                bool copied = false;  // a record has been written at the end of the file
                int Open(const char *path, int flags, mode_t mode) override
                {
                    const int fd = SystemCalls::Open(path, flags, mode);
                    // Remembers the descriptor of the journal, since PWrite is given only
                    // descriptors and has to tell journal writes from record writes.
                    if (journal == path) {
                        journalFd = fd;
                    }
                    return fd;
                }
                ssize_t PWrite(int fd, const void *data, std::size_t size, off_t offset) override
                {
                    // The check comes before the real write, so the write it stops at never
                    // reaches the disk. With atRecordOne that is the first write at offset 0 of a
                    // file other than the journal, otherwise the first write to the journal; both
                    // count only after the copy.
                    if (copied && (atRecordOne ? fd != journalFd && offset == 0 : fd == journalFd)) {
                        ::_exit(0);
                    }
                    const ssize_t written = SystemCalls::PWrite(fd, data, size, offset);
                    // Set after the write has been done, so the copy itself is on disk before any
                    // kill. The file holds two records of 365 bytes, so the design of record 1
                    // goes in at offset 730, which meets offset > 0.
                    copied = copied || (journalFd >= 0 && fd != journalFd && offset > 0);
                    return written;
                }
            } killing;
            killing.journal = JournalPathFor(f.other);
            killing.atRecordOne = atRecordOne;
            // The replaced calls are in force only within this scope of the child; the parent
            // opens the file with the ordinary ones.
            const ScopedSystemCalls scoped(killing);
            f.form->OpenFile(f.other);
            // Reached only if no write met the kill condition. The exit status 1 then fails the
            // check on WaitFor, so a case that never reached its kill point cannot pass unnoticed.
            return 1;  // not killed
        });
        ASSERT_EQ(testsupport::WaitFor(child), 0);

        // The form of the parent opens the interrupted file. "horn of a friend" must be there
        // once, as record 3, whichever of the two writes was cut off.
        ASSERT_TRUE(f.form->OpenFile(f.other));
        EXPECT_EQ(LiveComments(f.other),
                  (std::vector<std::string>{"Default horn loudspeaker parameters", "X", "horn of a friend"}));
    }
}

// Whatever cannot be opened leaves the file that was open open, as it was, and the other file
// untouched, with a message that names the file and says why.
TEST(OpenFile, RefusesWhatItCannotUseAndChangesNothing)
{
    // `make` prepares the target in the given fixture and returns its path. `reason` is the end of
    // the message; left empty, it stands for the message about a file open elsewhere, which is
    // compared whole.
    struct Case {
        const char *name;
        std::function<std::filesystem::path(FilesFixture &)> make;
        std::string reason;
    };
    const Case cases[] = {
        {"Picture",
         [](FilesFixture &f) {
             // 8 + 357 bytes make exactly 365, the length of one record, so the file passes the
             // check of the length and is refused for its content.
             WriteBytes(f.elsewhere / "horn.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(357, 'p'));
             return f.elsewhere / "horn.png";
         },
         " is not a Flarecal record file: record 1 is no parameter record."},
        {"CutShort",
         [](FilesFixture &f) {
             // The file had 3 * 365 = 1095 bytes. Cut to 800 it holds two whole records and 70
             // bytes more, so the length alone gives it away.
             WriteBytes(f.other, ReadBytes(f.other).substr(0, 800));
             return f.other;
         },
         " is not a Flarecal record file: its length, 800 bytes, is no whole number of 365-byte records."},
        {"Folder",
         [](FilesFixture &f) { return f.elsewhere.Path(); }, " is not a Flarecal record file: it is no regular file."},
        {"Gone", [](FilesFixture &f) { return f.elsewhere / "gone.dat"; },
         " cannot be opened: No such file or directory."},
        {"OpenInAnotherFlarecal",
         [](FilesFixture &f) {
             // Kept in the fixture and not in a local variable, so that the file is still held
             // when the test calls OpenFile after this function has returned.
             f.anotherFlarecal.emplace(flarecal::RecordFile::OpenChecked(f.other, false));
             return f.other;
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FilesFixture f;
        // Record 2 in edit mode is the state that must survive the refusal. Nothing has been typed
        // yet, so no save prompt gets in before the message under test.
        f.form->Next();
        f.form->Edit();
        const std::filesystem::path target = c.make(f);
        // A folder or a missing file has no bytes to compare, and the empty string makes the check
        // further down skip it.
        const std::string before = std::filesystem::is_regular_file(target) ? ReadBytes(target) : "";
        const std::string data = f.FileBytes();

        EXPECT_FALSE(f.form->OpenFile(target));
        const std::string message = f.dialogs.LastMessage();
        EXPECT_NE(message.find(target.string()), std::string::npos) << message;
        if (!c.reason.empty()) {
            EXPECT_TRUE(message.ends_with(c.reason)) << message;
        } else {
            EXPECT_EQ(message, "The record file " + target.string() + " is already open in another Flarecal.");
        }
        EXPECT_EQ(f.form->RecordFilePath(), f.RecordFile());
        EXPECT_EQ(f.FileBytes(), data);
        // The counter counts live records only: five are on disk, but "gone" is not among the 4.
        EXPECT_EQ(f.form->CounterText(), "Record 2 of 4");
        EXPECT_TRUE(f.form->EditMode());
        if (!before.empty()) {
            EXPECT_EQ(ReadBytes(target), before);
        }
        // A refused opening must not leave a temporary file beside the target either.
        EXPECT_FALSE(std::filesystem::exists(TempPathFor(target)));
        // The file is still the form's: a record command writes to it.
        f.Type(field::MMD, "90");
        // PageDown leaves the record and thereby saves it. The entry "90" is stored in the field's
        // eight characters as "   90.00", in record 2 of the file that stayed open.
        f.form->KeyDown(Key::PageDown);
        EXPECT_EQ(f.StoredRecord(2).fields[field::MMD], "   90.00");
    }
}

// The prompt is met twice with the same edit pending: Cancel keeps the file, the record and edit
// mode, so the second opening asks again and this time saves.
TEST(OpenFile, TheSavePromptComesFirstAndCancelStopsIt)
{
    FilesFixture f;
    f.form->Next();
    f.form->Edit();
    f.Type(field::MMD, "90");
    f.dialogs.AnswerMessage(Answer::Cancel);
    EXPECT_FALSE(f.form->OpenFile(f.other));
    EXPECT_EQ(f.dialogs.LastMessage(), "Save changes to current record?");
    EXPECT_EQ(f.form->RecordFilePath(), f.RecordFile());
    EXPECT_TRUE(f.form->EditMode());

    f.dialogs.AnswerMessage(Answer::Yes);
    EXPECT_TRUE(f.form->OpenFile(f.other));
    // After Yes the edit is written before the file is left, and the compaction then drops "gone":
    // four records remain, with "A" at index 1 holding the new MMD.
    EXPECT_EQ(SplitRecords(f.FileBytes()).size(), 4u);
    EXPECT_EQ(DecodeRecord(SplitRecords(f.FileBytes())[1]).fields[field::MMD], "   90.00");
}

// An empty file opened by mistake is made a record file only when the user says so.
TEST(OpenFile, AsksBeforeMakingAnEmptyFileARecordFile)
{
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        FilesFixture f;
        const std::filesystem::path empty = f.elsewhere / "empty.dat";
        WriteBytes(empty, "");
        // Forgets what was asked so far, so that the list of messages compared below holds the
        // question of this opening alone.
        f.dialogs.Clear();
        f.dialogs.AnswerMessage(answer);
        EXPECT_EQ(f.form->OpenFile(empty), answer == Answer::Yes);
        EXPECT_EQ(f.dialogs.MessageTexts(),
                  std::vector<std::string>{empty.string() + " is empty.  Make it a Flarecal record file?"});
        // No leaves the file at 0 bytes; Yes writes one record, the default record 1, which makes
        // 365 bytes.
        EXPECT_EQ(ReadBytes(empty).size(), answer == Answer::Yes ? kRecordSize : 0u);
        EXPECT_EQ(f.form->RecordFilePath(), answer == Answer::Yes ? empty : f.RecordFile());
    }
}

// The data folder always holds two records here, so "Record 1 of 2" marks the fallback in the
// refused cases. "Existing" has two as well, and is told apart by the path of the record file.
TEST(StartFile, IsOpenedInsteadOfTheDataFoldersOrCreated)
{
    struct Case {
        const char *name;
        std::function<std::filesystem::path(const TempFolder &)> make;
        bool opened;
        const char *counter;
        // Ok means that no question is expected: no answer is scripted for it, and the checks
        // below take the other branch.
        Answer answer = Answer::Ok;  // to the question whether to make a record file of it
    };
    const Case cases[] = {
        {"Existing",
         [](const TempFolder &t) {
             WriteBytes(t / "horns.dat", Bytes({DefaultBytes(), RecordWithComment("X")}));
             return t / "horns.dat";
         },
         true, "Record 1 of 2"},
        {"New", [](const TempFolder &t) { return t / "new.dat"; }, true, "Record 1 of 1", Answer::Yes},
        {"NewRefused", [](const TempFolder &t) { return t / "typo.dat"; }, false, "Record 1 of 2", Answer::No},
        {"Empty",
         [](const TempFolder &t) {
             WriteBytes(t / "empty.dat", "");
             return t / "empty.dat";
         },
         true, "Record 1 of 1", Answer::Yes},
        {"EmptyRefused",
         [](const TempFolder &t) {
             WriteBytes(t / "empty.dat", "");
             return t / "empty.dat";
         },
         false, "Record 1 of 2", Answer::No},
        {"NoRecordFile",
         [](const TempFolder &t) {
             // The text is 17 bytes long with its newline, the number the message quotes.
             WriteBytes(t / "notes.txt", "tweeter at 2 kHz\n");
             return t / "notes.txt";
         },
         false, "Record 1 of 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        TempFolder elsewhere;
        const std::filesystem::path file = c.make(elsewhere);
        const std::string before = std::filesystem::exists(file) ? ReadBytes(file) : "";
        WriteBytes(f.RecordFile(), Bytes({RecordWithComment("old"), RecordWithComment("A")}));
        // Worked out before Start, because Start may create the file, and the wording depends on
        // whether it existed beforehand.
        const std::string question = std::filesystem::exists(file)
                                         ? file.string() + " is empty.  Make it a Flarecal record file?"
                                         : "The record file " + file.string() + " does not exist.  Create it?";
        // Has to come before Start, which is where the choice between this file and the one of the
        // data folder is made.
        f.form->SetStartFile(file);
        if (c.answer != Answer::Ok) {
            f.dialogs.AnswerMessage(c.answer);
        }
        ASSERT_TRUE(f.form->Start());
        EXPECT_EQ(f.form->CounterText(), c.counter);
        if (c.answer != Answer::Ok) {
            // Asked first, and only that; a file refused is left as it was, or not made.
            EXPECT_EQ(f.dialogs.MessageTexts(), std::vector<std::string>{question});
            EXPECT_EQ(f.form->RecordFilePath(), c.opened ? file : f.RecordFile());
            if (!c.opened) {
                EXPECT_EQ(std::filesystem::exists(file) ? ReadBytes(file) : "missing",
                          std::filesystem::exists(file) ? before : "missing");
                // A refusal by the user needs no further message; the checks below for a file not
                // opened expect the one about a file that is no record file.
                continue;
            }
        }
        if (c.opened) {
            EXPECT_EQ(f.form->RecordFilePath(), file);
            // Whether the file existed, was empty or was new, its first 365 bytes are the default
            // record once it is open.
            EXPECT_EQ(ReadBytes(file).substr(0, kRecordSize), Bytes(DefaultBytes()));
            if (c.answer == Answer::Ok) {
                EXPECT_TRUE(f.dialogs.AskedList().empty()) << f.dialogs.LastMessage();
            }
        } else {
            EXPECT_EQ(f.form->RecordFilePath(), f.RecordFile());
            // Unlike a refusal by OpenFile, the message at the start goes on to say which records
            // are used instead, since no file was open before.
            EXPECT_EQ(f.dialogs.LastMessage(), file.string() +
                                                   " is not a Flarecal record file: its length, 17 bytes, is no whole "
                                                   "number of 365-byte records.  Flarecal opens the records of its "
                                                   "data folder instead.");
            EXPECT_EQ(ReadBytes(file), before);
        }
    }
}

TEST(SaveAs, WritesTheLiveRecordsAndWorksOnTheNewFile)
{
    FilesFixture f;
    // The edit is made on a record behind the deleted one, so its number has to change from 5 in
    // the old file to 4 in the copy.
    f.form->KeyDown(Key::End);  // "C", record 5 of the file, 4 of the live ones
    f.form->Edit();
    f.Type(field::MMD, "90");
    f.form->FocusControl(FocusTarget::On(Kind::CmdCalculate));
    f.form->ToolCommand(WindowFrame::Tool::Schematic);  // from a result page
    ASSERT_EQ(f.form->Frame().CurrentWindow(), WindowFrame::kSchematic);
    const std::filesystem::path copy = f.elsewhere / "copy.dat";
    // Yes saves the edit to the old file before the copy is made, which is why both files hold
    // 90.00 until the undo below.
    f.dialogs.AnswerMessage(Answer::Yes);  // save the edit first
    ASSERT_TRUE(f.form->SaveAs(copy));

    EXPECT_EQ(LiveComments(copy), (std::vector<std::string>{"Default horn loudspeaker parameters", "A", "B", "C"}));
    EXPECT_EQ(ReadBytes(copy).size(), 4 * kRecordSize);
    EXPECT_EQ(f.form->RecordFilePath(), copy);
    EXPECT_EQ(f.form->WindowTitle(), "Flarecal - Input Parameters - copy.dat");
    // SaveAs was called from the schematic, but the form comes back to the input window, on the
    // same record "C".
    EXPECT_EQ(f.form->Frame().CurrentWindow(), WindowFrame::kInput);
    EXPECT_EQ(f.form->CounterText(), "Record 4 of 4");
    EXPECT_EQ(f.Comment(), "C");
    EXPECT_FALSE(f.form->EditMode());
    EXPECT_EQ(f.FileBytes().size(), 4 * kRecordSize) << "the file left is compacted";

    // Undo goes on, on the new file: the entry of MMD was saved, so it is taken back there.
    f.form->Undo();
    // The undo writes to the file now open and to no other: index 3 is "C" in both files, back at
    // 83.40 in the copy and still 90.00 in the file left behind.
    EXPECT_EQ(DecodeRecord(SplitRecords(ReadBytes(copy))[3]).fields[field::MMD], "   83.40");
    EXPECT_EQ(DecodeRecord(SplitRecords(f.FileBytes())[3]).fields[field::MMD], "   90.00");
}

// The target is a folder, a file held by another opening, or a path in a folder that does not
// exist. In each case the form must stay on its old file.
TEST(SaveAs, RefusesWhereItCannotWriteAndChangesNothing)
{
    struct Case {
        const char *name;
        std::function<std::filesystem::path(FilesFixture &)> make;
        std::string start;  // how the message begins, after which it names the target
    };
    const Case cases[] = {
        {"Folder", [](FilesFixture &f) { return f.elsewhere.Path(); }, "The record file "},
        {"OpenInAnotherFlarecal",
         [](FilesFixture &f) {
             f.anotherFlarecal.emplace(flarecal::RecordFile::OpenChecked(f.other, false));
             return f.other;
         },
         "The record file "},
        {"NoSuchFolder", [](FilesFixture &f) { return f.elsewhere / "none" / "copy.dat"; }, "The record file "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FilesFixture f;
        const std::filesystem::path target = c.make(f);
        const std::string before = std::filesystem::is_regular_file(target) ? ReadBytes(target) : "";
        const std::string data = f.FileBytes();
        EXPECT_FALSE(f.form->SaveAs(target));
        const std::string message = f.dialogs.LastMessage();
        EXPECT_TRUE(message.starts_with(c.start + target.string())) << message;
        EXPECT_EQ(f.form->RecordFilePath(), f.RecordFile());
        // Five records including "gone" are on disk before and after: the old file is compacted
        // only when it is really left, so a failed SaveAs may not touch it.
        EXPECT_EQ(f.FileBytes(), data) << "not even compacted";
        if (!before.empty()) {
            EXPECT_EQ(ReadBytes(target), before);
        }
        EXPECT_FALSE(std::filesystem::exists(TempPathFor(target)));
    }
}

TEST(ImportRecords, AppendsTheLiveRecordsOfAnotherFileAsOneStep)
{
    FilesFixture f;
    // Of these four records two are imported: record 1 equals the default record and "old X" is
    // deleted.
    WriteBytes(f.other, Bytes({DefaultBytes(), RecordWithComment("X"), RecordWithComment("old X", 'X'),
                               RecordWithComment("Y")}));
    // Starts from record 2, so that the undo can be seen to return to the record shown before the
    // import.
    f.form->Next();
    f.form->ImportRecords(f.other);

    EXPECT_EQ(LiveComments(f.RecordFile()),
              (std::vector<std::string>{"Default horn loudspeaker parameters", "A", "B", "C", "X", "Y"}))
        << "record 1 of the file was the default record, and is not imported";
    // Four live records and two new ones make six, and the form shows the first of the new ones,
    // number 5.
    EXPECT_EQ(f.form->CounterText(), "Record 5 of 6");
    EXPECT_EQ(f.Comment(), "X");
    EXPECT_EQ(f.form->Status().text, "2 records imported from horns.dat.");
    EXPECT_TRUE(f.dialogs.AskedList().empty()) << f.dialogs.LastMessage();
    EXPECT_EQ(ReadBytes(f.other).size(), 4 * kRecordSize) << "the other file is only read";

    EXPECT_EQ(f.form->UndoCaption(), "&Undo Import Records");
    // One undo takes back both records, and one redo brings both again together with the position
    // on the first of them. The live records are compared, not the length of the file.
    f.form->Undo();
    EXPECT_EQ(LiveComments(f.RecordFile()),
              (std::vector<std::string>{"Default horn loudspeaker parameters", "A", "B", "C"}));
    EXPECT_EQ(f.form->CounterText(), "Record 2 of 4");
    f.form->Redo();
    EXPECT_EQ(LiveComments(f.RecordFile()).size(), 6u);
    EXPECT_EQ(f.form->CounterText(), "Record 5 of 6");
}

TEST(ImportRecords, TakesNoMoreThanFitsBelowTheLimit)
{
    FormFixture f;
    // 997 live records leave room for two up to the limit of 999, so "P" and "Q" go in and "R" is
    // left out.
    f.StartWithLive(997);
    TempFolder elsewhere;
    WriteBytes(elsewhere / "many.dat", Bytes({RecordWithComment("P"), RecordWithComment("Q"), RecordWithComment("R")}));
    f.form->ImportRecords(elsewhere / "many.dat");
    EXPECT_EQ(f.dialogs.LastMessage(), "2 of the 3 records have been imported; the others do not fit, since a "
                                       "record file holds at most 999 live records.");
    EXPECT_EQ(f.form->CounterText(), "Record 998 of 999");
    EXPECT_EQ(f.Comment(), "P") << "a record 1 that is no default record is imported too";
    // The same limit applies to Add: with 999 live records its button is off.
    EXPECT_FALSE(f.form->ButtonEnabled(Kind::CmdAdd));

    // Without this, LastMessage could still return the text of the first import if the second one
    // said nothing.
    f.dialogs.Clear();
    f.form->ImportRecords(elsewhere / "many.dat");
    EXPECT_EQ(f.dialogs.LastMessage(), "No record can be imported: the record file holds 999 live records, and "
                                       "Flarecal adds records only to a file of fewer than 999.");
    EXPECT_EQ(f.form->CounterText(), "Record 998 of 999");
}

TEST(ImportRecords, RefusesWhatItCannotReadAndChangesNothing)
{
    struct Case {
        const char *name;
        std::function<std::filesystem::path(FilesFixture &)> make;
        std::string message;  // after the path of the file
    };
    const Case cases[] = {
        {"TextFile",
         [](FilesFixture &f) {
             // 730 bytes are exactly two records, so the length is accepted and the content has to
             // give the file away.
             WriteBytes(f.elsewhere / "notes.txt", std::string(730, 'n'));
             return f.elsewhere / "notes.txt";
         },
         " is not a Flarecal record file: record 1 is no parameter record."},
        {"TheFileOpen", [](FilesFixture &f) { return f.RecordFile(); },
         " is the record file open: its records are here already."},
        {"Gone", [](FilesFixture &f) { return f.elsewhere / "gone.dat"; },
         " cannot be opened: No such file or directory."},
        {"OnlyTheDefaultRecord",
         [](FilesFixture &f) {
             // The default record is left out of an import, so a file with nothing else has
             // nothing to give, though it is a valid record file.
             WriteBytes(f.other, Bytes({DefaultBytes()}));
             return f.other;
         },
         " holds no records to import."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FilesFixture f;
        f.form->Next();
        const std::filesystem::path file = c.make(f);
        const std::string data = f.FileBytes();
        f.form->ImportRecords(file);
        EXPECT_TRUE(f.dialogs.LastMessage().ends_with(file.string() + c.message) ||
                    f.dialogs.LastMessage() == "The record file " + file.string() + c.message)
            << f.dialogs.LastMessage();
        EXPECT_EQ(f.FileBytes(), data);
        EXPECT_EQ(f.form->CounterText(), "Record 2 of 4");
        // A refused import must not leave an empty step that the user could undo.
        EXPECT_FALSE(f.form->CanUndo());
    }
}

// Delete can be undone until the file is compacted; the other steps of a file wait for it while
// another file is open, renumbered by the compaction.
TEST(FileHistory, IsKeptPerFileAndOutlivesTheCompaction)
{
    FilesFixture f;
    f.form->Next();  // "A", record 2
    // Scripted ahead for the question that Delete asks.
    f.dialogs.AnswerMessage(Answer::Yes);
    f.form->Delete();
    f.form->KeyDown(Key::End);  // "C", record 5
    f.form->Edit();
    f.Type(field::MMD, "90");
    f.form->KeyDown(Key::PageUp);  // saved
    // Leaving the file compacts it. "A" and "gone" are dropped, so "C" moves from record 5 to
    // record 3, and the step kept for its MMD entry has to follow it there.
    ASSERT_TRUE(f.form->OpenFile(f.other));
    EXPECT_FALSE(f.form->CanUndo()) << "a file of its own history";

    ASSERT_TRUE(f.form->OpenFile(f.RecordFile()));
    ASSERT_EQ(LiveComments(f.RecordFile()), (std::vector<std::string>{"Default horn loudspeaker parameters", "B", "C"}));
    ASSERT_TRUE(f.form->CanUndo());
    // The entry of MMD is the latest step and is offered first; it was made on record 5 and must
    // now act on record 3.
    EXPECT_EQ(f.form->UndoCaption(), "&Undo MMD Entry");
    f.form->Undo();
    EXPECT_EQ(f.form->CounterText(), "Record 3 of 3");
    EXPECT_EQ(f.StoredRecord(3).fields[field::MMD], "   83.40");
    EXPECT_FALSE(f.form->CanUndo()) << "the deleted record went with the compaction";
}

}  // namespace
}  // namespace flarecal
