// Files in the data folder that Flarecal did not write, or that it cannot write, met through
// the input form: record files cut short or full of garbage, settings files of any size, a data
// folder that refuses writes, and a disk that fills up while a record is written. Each must give
// a clear message or a sound fallback, and no record that could be read may be lost.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/childprocess.h"
#include "formfixture.h"
#include "form/filecommands.h"
#include "records/datadir.h"
#include "records/recordfile.h"
#include "records/settingsfile.h"
#include "io/systemcalls.h"
#include "window/recordingcanvas.h"
#include "results/resultpages.h"
#include "results/resultviews.h"

namespace flarecal {
namespace {

using namespace testsupport;

// The live records after record 1 (which every start-up rewrites), as the program reads them.
std::vector<RecordBytes> LiveAfterFirst(const std::string &bytes)
{
    std::vector<RecordBytes> live;
    const std::vector<RecordBytes> records = SplitRecords(bytes);
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (IsLive(records[i])) {
            live.push_back(records[i]);
        }
    }
    return live;
}

// The default record with some field texts, flare labels or the comment replaced, byte for byte.
RecordBytes Patched(std::initializer_list<std::pair<std::size_t, std::string_view>> patches)
{
    RecordBytes record = RecordWithComment("patched");
    for (const auto &[offset, text] : patches) {
        std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    return record;
}

constexpr std::size_t At(int field) { return static_cast<std::size_t>(field) * kFieldWidth; }
constexpr std::size_t Label(int segment) { return kFlareLabelOffset + 4 * static_cast<std::size_t>(segment - 1); }

RecordBytes RandomBytes(unsigned seed, bool live)
{
    std::mt19937 random(seed);
    RecordBytes record;
    for (char &c : record) {
        c = static_cast<char>(random() & 0xff);
    }
    if (live) {
        record[kDeleteFlagOffset] = ' ';
    }
    return record;
}

// Draws the result pages for real, so that a hostile design also goes through the drawing.
struct DrawingHost : RecordingHost {
    RecordingCanvas page{kPageWidth, kPageHeight};
    ResultViews views;
    DrawingHost() { views.Setup(15, 15, page); }
};

struct HostileFixture : FormFixture {
    DrawingHost drawing;

    HostileFixture()
    {
        drawing.onDraw = [this](int window) {
            const InputForm &f = *form;
            const ResultDrawing &given = *drawing.drawing;
            drawing.views.Draw(drawing.page, window,
                               RunView{given.tables, f.Extremes(), f.Options(), f.Fields()}, given.frame);
        };
        form = std::make_unique<InputForm>(folder.Path(), dialogs, drawing);
        drawing.form = form.get();
    }
};

struct HostileFileCase {
    const char *name;
    std::string file;  // the bytes after a stale record 1 and a plain record "A"
};

void PrintTo(const HostileFileCase &c, std::ostream *os) { *os << c.name; }

class HostileRecordFileTest : public ::testing::TestWithParam<HostileFileCase> {};

// Every record is shown, opened for editing and left, copied by Add, drawn and calculated where
// the rules allow it; the file is then compacted. Every live record must come out as it went in.
TEST_P(HostileRecordFileTest, EveryReadableRecordIsShownAndKept)
{
    const HostileFileCase &c = GetParam();
    HostileFixture f;
    const std::string bytes = Bytes({RecordWithComment("old"), RecordWithComment("A")}) + c.file;
    WriteBytes(f.RecordFile(), bytes);
    WriteBytes(f.folder / kSettingsFileName, "120");  // plane wavefront, masked: Calculate asks nothing
    ASSERT_TRUE(f.form->Start());
    const std::vector<RecordBytes> before = LiveAfterFirst(bytes);
    const int live = 1 + static_cast<int>(before.size());
    ASSERT_EQ(f.form->CounterText(), "Record 1 of " + std::to_string(live));

    for (int n = 2; n <= live; ++n) {
        f.form->Next();
        ASSERT_EQ(f.form->CounterText(), "Record " + std::to_string(n) + " of " + std::to_string(live));
        const Record stored = DecodeRecord(before[static_cast<std::size_t>(n - 2)]);
        EXPECT_EQ(f.Comment(), stored.comment) << "record " << n;
        EXPECT_EQ(f.Text(field::VEL), stored.fields[field::VEL]) << "record " << n;
        f.form->ToolCommand(WindowFrame::Tool::Schematic);
        f.form->KeyDown(Key::Escape);
        f.form->Calculate();
        f.form->KeyDown(Key::Escape);
        f.form->Edit();
        f.Key(kEscape);
    }
    f.form->KeyDown(Key::Home);
    f.form->KeyDown(Key::End);
    f.form->Add();
    const RecordBytes added = SplitRecords(f.FileBytes()).back();
    EXPECT_EQ(DecodeRecord(added).comment, kNewRecordComment);
    f.Key(kEscape);
    f.dialogs.AnswerMessage(Answer::Yes);
    ASSERT_TRUE(f.form->QueryClose());
    f.form->Close();

    std::vector<RecordBytes> expected = before;
    expected.push_back(added);
    const std::string after = f.FileBytes();
    EXPECT_EQ(after.size() % kRecordSize, 0u);
    EXPECT_EQ(LiveAfterFirst(after), expected);
    for (const std::string &text : f.dialogs.MessageTexts()) {
        EXPECT_TRUE(text == kRuleFaultText || text == kCalculationErrorText ||
                    text == "Are you sure you want to exit Flarecal?")
            << text;
    }

    FormFixture restarted;
    WriteBytes(restarted.RecordFile(), after);
    ASSERT_TRUE(restarted.form->Start());
    EXPECT_EQ(restarted.form->CounterText(), "Record 1 of " + std::to_string(live + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileRecordFileTest,
    ::testing::Values(
        // A last record cut inside its fields reads as completed with blanks and is kept so.
        HostileFileCase{"CutInsideTheFields", Bytes(RecordWithComment("B")).substr(0, 200)},
        HostileFileCase{"CutInsideTheComment", Bytes(RecordWithComment("B")).substr(0, 300)},
        // Less than half a record does not count as one (the file's length rounds to records).
        HostileFileCase{"TailTooShortForARecord", Bytes(RecordWithComment("B")) + std::string(100, '7')},
        HostileFileCase{"GarbageBytes", Bytes({RandomBytes(1, true), RandomBytes(2, true), RandomBytes(3, false),
                                              RandomBytes(4, true)})},
        HostileFileCase{"TextNotRecords", std::string("This is not a record file.\r\n") + std::string(700, 'x')},
        HostileFileCase{"NonNumericTexts",
                        Bytes({Patched({{At(field::ANG), "xx x Pi "},
                                       {At(field::VEL), "abcdefgh"},
                                       {At(field::DEN), "-0.00120"},
                                       {At(field::S1), "  1..2  "},
                                       {At(field::L12), " INVALID"},
                                       {At(field::F12), "????????"},
                                       {At(field::SD), "        "},
                                       {At(field::CMS), "1E999   "},
                                       {At(field::RE), "  -7.10 "},
                                       {At(field::VRC), "1e5     "}}),
                              Patched({{At(field::BL), "    0.00"}, {At(field::MMD), "99999999"}})})},
        HostileFileCase{"NonNumericHyperbolicAndTractrix",
                        Bytes({Patched({{Label(1), "HYP:"}, {At(field::FLA), "garbage!"}, {At(field::S2), "  -1.00 "}}),
                              Patched({{Label(1), "TRA:"}, {At(field::F12), "  ,,,,  "}, {At(field::S1), "    0.00"}}),
                              Patched({{Label(1), "HYP:"},
                                       {At(field::ANG), "0.0 x Pi"},
                                       {At(field::FLA), "    0.00"}})})},
        HostileFileCase{"UnknownFlareLabels",
                        Bytes({Patched({{Label(1), "ABC:"}, {Label(2), "\xff\xff\xff\xff"}, {Label(3), "CON:"}}),
                              Patched({{Label(1), "L12:"}, {Label(2), "L23:"}})})},
        HostileFileCase{"Latin1Texts",
                        Bytes({Patched({{kCommentOffset, "Horn f\xfcr B\xe4sse, \xbd Raum \xa9 \xe9t\xe9"},
                                       {At(field::VEL), "34400\xb2\xb3\xb9"},
                                       {At(field::S1), "\xa0\xa0" "150.00"}})})},
        HostileFileCase{"NulBytes",
                        std::string(kRecordSize, '\0') +
                            Bytes({Patched({{At(field::S1), std::string_view("  150\0.00", 8)},
                                           {kCommentOffset, std::string_view("nul\0inside", 10)}})})},
        HostileFileCase{"DeletedFlagsOfEveryKind",
                        Bytes({RecordWithComment("deleted", 'X'), RecordWithComment("lower x", 'x'),
                              RecordWithComment("nul flag", '\0'), RecordWithComment("high flag", '\xd8')})}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Record counts ------------------------------------------------------------------------------

// A file written by another program may hold more than the 999 live records Flarecal makes
// room for. They are all shown and kept; only Add stays disabled until fewer than 999 are left.
TEST(RecordCount, MoreThan999LiveRecordsAreAllShownButAddStaysDisabled)
{
    FormFixture f;
    std::vector<RecordBytes> records{RecordWithComment("old")};
    for (int i = 2; i <= 1200; ++i) {
        records.push_back(RecordWithComment("record " + std::to_string(i)));
    }
    f.StartWith(records);
    EXPECT_EQ(f.form->CounterText(), "Record 1 of 1200");
    EXPECT_EQ(f.Buttons(), "-N---");

    f.form->KeyDown(Key::End);
    EXPECT_EQ(f.form->CounterText(), "Record 1200 of 1200");
    EXPECT_EQ(f.Comment(), "record 1200");
    for (int deleted = 0; deleted < 202; ++deleted) {
        f.dialogs.AnswerMessage(Answer::Yes);
        f.form->Delete();
    }
    EXPECT_EQ(f.form->CounterText(), "Record 998 of 998");
    EXPECT_EQ(f.Buttons(), "P-EAD") << "room for one more";
    f.form->Add();
    EXPECT_EQ(f.form->CounterText(), "Record 999 of 999");
    EXPECT_EQ(f.Buttons(), "P---D");

    f.dialogs.AnswerMessage(Answer::Yes);
    ASSERT_TRUE(f.form->QueryClose());
    f.form->Close();
    const std::vector<RecordBytes> kept = LiveAfterFirst(f.FileBytes());
    ASSERT_EQ(kept.size(), 998u);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end() - 1, records.begin() + 1));
}

TEST(RecordCount, AFileOfOnlyDeletedRecordsGetsItsDefaultRecordBack)
{
    FormFixture f;
    f.StartWith({RecordWithComment("old", 'X'), RecordWithComment("B", 'X'), RecordWithComment("C", 'X')});
    EXPECT_EQ(f.form->CounterText(), "Record 1 of 1");
    EXPECT_EQ(f.Buttons(), "---A-");
    EXPECT_TRUE(IsLive(SplitRecords(f.FileBytes()).front()));

    f.dialogs.AnswerMessage(Answer::Yes);
    ASSERT_TRUE(f.form->QueryClose());
    f.form->Close();
    EXPECT_EQ(f.FileBytes(), Bytes(EncodeRecord(RecordFromFields(DefaultRecord(), ' '))));
}

// ---- Settings file ------------------------------------------------------------------------------

TEST(HostileSettings, AnySettingsFileLetsTheProgramStartAndCalculate)
{
    struct Case {
        const char *name;
        std::function<void(const std::filesystem::path &)> make;
        std::string after;  // the first bytes of the file after start-up; empty: not a file
        bool asked;         // the masking question is asked
    };
    const auto file = [](std::string bytes) {
        return [bytes](const std::filesystem::path &p) { WriteBytes(p, bytes); };
    };
    std::string big(3 << 20, '\x9c');
    big.replace(0, 3, "122");
    const Case cases[] = {
        {"Empty", file(""), "000", true},
        {"OneByte", file("2"), "000", true},
        {"TwoBytes", file("12"), "12", false},
        {"Garbage", file(std::string("\xff\x00z", 3)), std::string("\xff\x00z", 3), false},
        {"Text", file("[Options]\r\nwavefront=plane\r\n"), "[Op", false},
        {"Oversized", file(big), "122", false},
        {"Folder", [](const std::filesystem::path &p) { std::filesystem::create_directory(p); }, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        const std::filesystem::path settings = f.folder / kSettingsFileName;
        c.make(settings);
        ASSERT_TRUE(f.form->Start());
        const std::string started = c.after.empty() ? "" : ReadBytes(settings);
        if (c.after.empty()) {
            ASSERT_EQ(f.dialogs.MessageTexts().size(), 1u);
            EXPECT_NE(f.dialogs.LastMessage().find(settings.string()), std::string::npos) << f.dialogs.LastMessage();
        } else {
            EXPECT_TRUE(f.dialogs.AskedList().empty());
            EXPECT_EQ(ReadBytes(settings).substr(0, c.after.size()), c.after);
        }
        f.dialogs.Clear();
        if (c.asked) {
            f.dialogs.AnswerMessage(Answer::No);
        }
        f.form->Calculate();
        if (c.after.empty()) {
            EXPECT_EQ(f.dialogs.LastMessage(), kCalculationErrorText);
            EXPECT_EQ(f.form->Frame().CurrentWindow(), 1);
        } else {
            EXPECT_EQ(f.dialogs.AskedList().size(), c.asked ? 1u : 0u);
            EXPECT_GE(f.form->Frame().CurrentWindow(), 2);
            // The Options dialog opens on the file and writes three valid digits back.
            const SettingsFile options(settings);
            OptionsDialogState dialog(options);
            dialog.Accept(options);
            const std::string accepted = ReadBytes(settings);
            EXPECT_EQ(accepted.substr(0, 3), std::string(EncodeSettings(dialog.Choices()).data(), 3));
            EXPECT_EQ(accepted.size(), std::max<std::size_t>(3, started.size()));
            if (started.size() > 3) {
                EXPECT_EQ(accepted.substr(3), started.substr(3)) << "the bytes after the record stay";
            }
        }
    }
}

// ---- Data folder --------------------------------------------------------------------------------

TEST(HostileFolder, AMissingDataFolderIsCreatedWithItsParents)
{
    TempFolder parent;
    testing::ScriptedDialogs dialogs;
    RecordingHost host;
    const std::filesystem::path data = parent / "not" / "yet" / "there";
    InputForm form(data, dialogs, host);
    ASSERT_TRUE(form.Start());
    EXPECT_TRUE(std::filesystem::is_directory(data / kExportFolderName));
    EXPECT_EQ(ReadBytes(data / kRecordFileName).size(), kRecordSize);
    EXPECT_TRUE(dialogs.AskedList().empty());
}

// A folder that can be read but not written: the records can be browsed, changed in place and
// added, but the compaction cannot replace the file; the user is told and nothing is lost.
TEST(HostileFolder, AReadOnlyFolderWithAWritableRecordFileKeepsEveryRecord)
{
    FormFixture f;
    WriteBytes(f.RecordFile(), Bytes({RecordWithComment("old"), RecordWithComment("A"), RecordWithComment("B", 'X')}));
    WriteBytes(f.folder / kSettingsFileName, "000");
    std::filesystem::create_directory(f.folder / kExportFolderName);
    ::chmod(f.RecordFile().c_str(), 0666);
    std::string after;
    {
        const ReadOnlyFolder readOnly(f.folder.Path());
        if (!readOnly.Effective()) {
            GTEST_SKIP() << "cannot give up root to make the folder read-only";
        }
        ASSERT_TRUE(f.form->Start());
        f.form->Next();
        f.form->Add();
        f.Type(kCommentField, "added");
        f.dialogs.AnswerMessage(Answer::Yes);  // exit
        f.dialogs.AnswerMessage(Answer::Yes);  // save the comment
        ASSERT_TRUE(f.form->QueryClose());
        f.dialogs.AnswerMessage(Answer::Yes);  // exit without compacting
        EXPECT_TRUE(f.form->Close());
        after = f.FileBytes();
    }
    // Why, in the user's terms, and how many deleted records stay.
    EXPECT_EQ(f.dialogs.LastMessage(),
              "The record file " + f.RecordFile().string() +
                  " cannot be compacted: its deleted records can only be taken out by writing the file anew in its "
                  "folder " + std::filesystem::canonical(f.folder.Path()).string() + ", which is read-only.  No record was lost." +
                  UncompactedExitQuestion(1));
    const std::vector<RecordBytes> records = SplitRecords(after);
    ASSERT_EQ(records.size(), 4u) << "not compacted";
    EXPECT_EQ(DecodeRecord(records[1]).comment, "A");
    EXPECT_EQ(records[2], RecordWithComment("B", 'X'));
    EXPECT_EQ(DecodeRecord(records[3]).comment, "added");
}

// With no deleted record there is nothing to compact: Open and Exit write nothing and ask nothing,
// also where the folder is read-only and the compaction could not be done.
TEST(HostileFolder, NothingToCompactInAReadOnlyFolderIsNoQuestion)
{
    FormFixture f;
    WriteBytes(f.RecordFile(), Bytes({RecordWithComment("old"), RecordWithComment("A")}));
    WriteBytes(f.folder / kSettingsFileName, "000");
    std::filesystem::create_directory(f.folder / kExportFolderName);
    const TempFolder other;
    WriteBytes(other / "other.dat", Bytes({EncodeRecord(RecordFromFields(DefaultRecord(), ' ')), RecordWithComment("B")}));
    ::chmod(f.RecordFile().c_str(), 0666);
    ::chmod((other / "other.dat").c_str(), 0666);
    ::chmod(other.Path().c_str(), 0777);
    const ReadOnlyFolder readOnly(f.folder.Path());
    if (!readOnly.Effective()) {
        GTEST_SKIP() << "cannot give up root to make the folder read-only";
    }
    ASSERT_TRUE(f.form->Start());
    f.dialogs.Clear();
    EXPECT_TRUE(f.form->OpenFile(other / "other.dat"));
    EXPECT_TRUE(f.form->OpenFile(f.RecordFile()));
    f.dialogs.AnswerMessage(Answer::Yes);  // exit
    ASSERT_TRUE(f.form->QueryClose());
    EXPECT_TRUE(f.form->Close());
    EXPECT_EQ(f.dialogs.MessageTexts(), std::vector<std::string>{"Are you sure you want to exit Flarecal?"});
    EXPECT_EQ(SplitRecords(f.FileBytes()).size(), 2u);
}

// File messages name what they are about: a new file that can't be made "cannot be created",
// and a user's folder is a folder, not the data folder the program then falls back on.
TEST(HostileFolder, FileMessagesNameTheRightThing)
{
    FormFixture f;
    WriteBytes(f.RecordFile(), Bytes({RecordWithComment("old"), RecordWithComment("A")}));
    WriteBytes(f.folder / kSettingsFileName, "000");
    std::filesystem::create_directory(f.folder / kExportFolderName);
    const TempFolder elsewhere;
    const std::filesystem::path closed = elsewhere / "closed";
    std::filesystem::create_directory(closed);
    WriteBytes(closed / "horns.dat", Bytes({RecordWithComment("old")}));
    ::chmod(closed.c_str(), 0311);  // its files can be reached, but the folder can't be opened
    ::chmod(elsewhere.Path().c_str(), 0777);
    const std::filesystem::path lockedIn = f.folder / "sub";
    std::filesystem::create_directory(lockedIn);
    ::chmod(f.RecordFile().c_str(), 0666);
    ::chmod(f.folder.Path().c_str(), 0777);
    ::chmod(lockedIn.c_str(), 0555);
    std::vector<std::string> messages;
    {
        const ReadOnlyFolder readOnly(lockedIn);
        if (!readOnly.Effective()) {
            GTEST_SKIP() << "cannot give up root to make the folder read-only";
        }
        f.form->SetStartFile(closed / "horns.dat");
        ASSERT_TRUE(f.form->Start());
        EXPECT_FALSE(f.form->SaveAs(lockedIn / "copy.dat"));
        messages = f.dialogs.MessageTexts();
        ASSERT_TRUE(f.form->Close());
    }
    ::chmod(closed.c_str(), 0700);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "The folder " + closed.string() + " cannot be opened: Permission denied.  Flarecal opens "
                            "the records of its data folder instead.",
                            "The record file " + (lockedIn / "copy.dat").string() + " cannot be created: Permission denied.",
                        }));
}

// A pipe where a file of the folder should be: the start must not wait for a writer that never
// comes. Each start runs in a child process that is ended if it waits on the pipe. (Regression: a pipe
// named FLARECAL.INI or FLARECAL.BAK kept the start waiting for ever.)
TEST(HostileFolder, APipeInPlaceOfAFileDoesNotHangTheStart)
{
    struct Case {
        const char *name;
        std::string_view file;
        int status;  // of the child: 0 started, 1 refused, 2 started after a message naming the file
    };
    for (const Case &c : {Case{"SettingsFile", kSettingsFileName, 2}, Case{"RecordFile", kRecordFileName, 1},
                          Case{"BackupFile", kBackupFileName, 0}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteBytes(folder / kRecordFileName, Bytes({RecordWithComment("old"), RecordWithComment("A")}));
        std::filesystem::remove(folder / c.file);
        ASSERT_EQ(::mkfifo((folder / c.file).c_str(), 0600), 0);
        const pid_t child = Spawn([&] {
            testing::ScriptedDialogs dialogs;
            RecordingHost host;
            InputForm form(folder.Path(), dialogs, host);
            const bool started = form.Start();
            if (!dialogs.AskedList().empty() && dialogs.LastMessage().find(c.file) == std::string::npos) {
                return 3;
            }
            return started && !dialogs.AskedList().empty() ? 2 : started ? 0 : 1;
        });
        EXPECT_EQ(WaitUnlessBlockedOnPipe(child), c.status) << kBlockedOnPipe << " is a start waiting on the pipe";
    }
}

// ---- A full disk --------------------------------------------------------------------------------

// The disk fills up at `limit` bytes while a command writes: the command is refused with a
// message naming the record file, the file keeps exactly its bytes, the window keeps agreeing
// with it, and once there is room again the same command works.
struct FullDiskCase {
    const char *name;
    std::function<void(FormFixture &)> prepare;  // from record 2 of 3, browsing
    std::function<void(FormFixture &)> command;
    std::function<std::uintmax_t(const std::string &)> limit;  // from the file's bytes before the command
};

void PrintTo(const FullDiskCase &c, std::ostream *os) { *os << c.name; }

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDiskTest, RefusedWriteLeavesFileAndWindowAsTheyWere)
{
    const FullDiskCase &c = GetParam();
    FormFixture f;
    f.StartWithLive(3);
    f.form->Next();
    if (c.prepare) {
        c.prepare(f);
    }
    const std::string before = f.FileBytes();
    const std::string counter = f.form->CounterText();
    const std::string buttons = f.Buttons();
    f.dialogs.Clear();
    {
        const FileSizeLimit full(c.limit(before));
        c.command(f);
    }
    const std::vector<std::string> messages = f.dialogs.MessageTexts();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find(f.RecordFile().string() + " cannot be"), std::string::npos) << messages.back();
    EXPECT_EQ(f.FileBytes(), before);
    EXPECT_EQ(f.form->CounterText(), counter);
    EXPECT_EQ(f.Buttons(), buttons);
    EXPECT_EQ(f.form->RecordCount(), CountRecords(before.size()));

    // With room again the command goes through, and what it wrote is what the window shows.
    f.dialogs.Clear();
    c.command(f);
    EXPECT_EQ(f.form->LiveCount(), static_cast<int>(LiveAfterFirst(f.FileBytes()).size()) + 1);
    EXPECT_EQ(f.form->RecordCount(), CountRecords(f.FileBytes().size()));
    EXPECT_EQ(f.FileBytes().size() % kRecordSize, 0u);
}

void EditVelocity(FormFixture &f)
{
    f.form->Edit();
    f.Type(field::VEL, "340");
}

void AnswerAndRun(FormFixture &f, std::initializer_list<Answer> answers, void (InputForm::*command)())
{
    for (const Answer a : answers) {
        f.dialogs.AnswerMessage(a);
    }
    (f.form.get()->*command)();
}

std::uintmax_t AtEnd(const std::string &bytes) { return bytes.size(); }
std::uintmax_t InsideTheNewRecord(const std::string &bytes) { return bytes.size() + 200; }
std::uintmax_t InsideRecordTwo(const std::string &) { return kRecordSize + 100; }
std::uintmax_t BeforeRecordTwo(const std::string &) { return kRecordSize; }

INSTANTIATE_TEST_SUITE_P(
    Commands, FullDiskTest,
    ::testing::Values(
        FullDiskCase{"AddAtTheEnd", {}, [](FormFixture &f) { f.form->Add(); }, AtEnd},
        // Regression: a write cut short inside the new record left its first bytes at the end of
        // the file, which the next start counted as one more live record.
        FullDiskCase{"AddInsideTheNewRecord", {}, [](FormFixture &f) { f.form->Add(); }, InsideTheNewRecord},
        FullDiskCase{"SavePromptYes", EditVelocity,
                     [](FormFixture &f) { AnswerAndRun(f, {Answer::Yes}, &InputForm::Next); }, BeforeRecordTwo},
        // Regression: a save cut short left a record half new and half old.
        FullDiskCase{"SavePromptYesInsideTheRecord", EditVelocity,
                     [](FormFixture &f) { AnswerAndRun(f, {Answer::Yes}, &InputForm::Next); }, InsideRecordTwo},
        FullDiskCase{"Delete", {}, [](FormFixture &f) { AnswerAndRun(f, {Answer::Yes}, &InputForm::Delete); },
                     BeforeRecordTwo},
        FullDiskCase{"DeleteInsideTheRecord", {},
                     [](FormFixture &f) { AnswerAndRun(f, {Answer::Yes}, &InputForm::Delete); }, InsideRecordTwo},
        FullDiskCase{"PageDownEndingAnEdit", EditVelocity,
                     [](FormFixture &f) {
                         f.dialogs.AnswerMessage(Answer::No);  // the save prompt of the Next that follows
                         f.form->KeyDown(Key::PageDown);
                     },
                     InsideRecordTwo}),
    [](const auto &info) { return std::string(info.param.name); });

// The disk is full when the program ends: the compaction is refused and the file stays whole
// with its deleted records. The user who stays can go on working and exit later; the one who
// leaves anyway finds every record at the next start, whose exit finishes the job.
TEST(FullDisk, CompactionAtExitKeepsTheFileWhole)
{
    for (const Answer exitAnyway : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(exitAnyway == Answer::Yes ? "exit anyway" : "stay");
        FormFixture f;
        f.StartWith({RecordWithComment("old"), RecordWithComment("A"), RecordWithComment("B", 'X'),
                     RecordWithComment("C")});
        const std::string before = f.FileBytes();
        f.dialogs.AnswerMessage(Answer::Yes);
        ASSERT_TRUE(f.form->QueryClose());
        {
            const FileSizeLimit full(kRecordSize + 100);
            f.dialogs.AnswerMessage(exitAnyway);
            EXPECT_EQ(f.form->Close(), exitAnyway == Answer::Yes);
        }
        EXPECT_NE(f.dialogs.LastMessage().find(" cannot be compacted: its compacted copy " +
                                               TempPathFor(f.RecordFile()).string() +
                                               " cannot be written: File too large.  No record was lost."),
                  std::string::npos)
            << f.dialogs.LastMessage();
        EXPECT_EQ(f.dialogs.AskedList().back().message.defaultButton, Answer::No);
        EXPECT_EQ(f.FileBytes(), before);
        EXPECT_FALSE(std::filesystem::exists(TempPathFor(f.RecordFile())));

        if (exitAnyway == Answer::No) {
            f.form->Next();
            EXPECT_EQ(f.form->CounterText(), "Record 2 of 3");
            EXPECT_TRUE(f.form->Close());
            EXPECT_EQ(LiveAfterFirst(f.FileBytes()), (std::vector{RecordWithComment("A"), RecordWithComment("C")}));
            continue;
        }
        InputForm restarted(f.folder.Path(), f.dialogs, f.host);
        ASSERT_TRUE(restarted.Start());
        EXPECT_EQ(restarted.CounterText(), "Record 1 of 3");
        EXPECT_TRUE(restarted.Close());
        EXPECT_EQ(LiveAfterFirst(f.FileBytes()), (std::vector{RecordWithComment("A"), RecordWithComment("C")}));
    }
}

// Whatever stops the compaction at the exit, not only a file error, is told and refuses the
// close; the file stays whole and open, and the next exit compacts it. (Regression: too little
// memory for the compaction ended the program with std::bad_alloc.)
TEST(FailedExit, AnyFailureOfTheCompactionIsToldAndRefusesTheClose)
{
    struct Case {
        const char *name;
        std::function<void()> fail;
        std::string reason;  // after "The record file <path>"
    };
    const Case cases[] = {
        {"OutOfMemory", [] { throw std::bad_alloc(); }, " cannot be compacted: there is not enough memory."},
        {"AnyOtherError", [] { throw std::length_error("vector too long"); }, " cannot be compacted: vector too long."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        f.StartWith({RecordWithComment("old"), RecordWithComment("A"), RecordWithComment("B", 'X')});
        const std::string before = f.FileBytes();
        f.dialogs.AnswerMessage(Answer::Yes);
        ASSERT_TRUE(f.form->QueryClose());
        {
            // The failure strikes while the compacted copy is written.
            struct FailingCopy : SystemCalls {
                std::function<void()> fail;
                int copy = -1;
                int Open(const char *path, int flags, mode_t mode) override
                {
                    const int fd = SystemCalls::Open(path, flags, mode);
                    if (std::string_view(path).ends_with(kTempSuffix)) {
                        copy = fd;
                    }
                    return fd;
                }
                ssize_t PWrite(int fd, const void *data, std::size_t size, off_t offset) override
                {
                    if (fd == copy) {
                        fail();
                    }
                    return SystemCalls::PWrite(fd, data, size, offset);
                }
            } failing;
            failing.fail = c.fail;
            const ScopedSystemCalls scoped(failing);
            f.dialogs.AnswerMessage(Answer::No);
            EXPECT_FALSE(f.form->Close());
        }
        const MessageRequest &asked = f.dialogs.AskedList().back().message;
        EXPECT_EQ(asked.text, "The record file " + f.RecordFile().string() + c.reason + "  No record was lost." +
                                  UncompactedExitQuestion(1));
        EXPECT_EQ(asked.buttons, Buttons::YesNo);
        EXPECT_EQ(f.FileBytes(), before);
        EXPECT_FALSE(std::filesystem::exists(TempPathFor(f.RecordFile())));

        f.form->Next();
        EXPECT_EQ(f.form->CounterText(), "Record 2 of 2");
        EXPECT_TRUE(f.form->Close());
        EXPECT_EQ(LiveAfterFirst(f.FileBytes()), std::vector{RecordWithComment("A")});
    }
}

// A record file with another hard link (a name of the same file elsewhere): the compaction, which
// writes the file anew under one name, parted the two silently. Kept (the default), the file is
// left uncompacted and that is told; on the user's choice it is compacted and the notice says the
// other name keeps the file as it was.
TEST(FailedExit, HardLinksAreKeptOrPartedAndTold)
{
    for (const HardLinkChoice choice : {HardLinkChoice::Keep, HardLinkChoice::Break}) {
        const bool keep = choice == HardLinkChoice::Keep;
        SCOPED_TRACE(keep ? "Keep" : "Break");
        FormFixture f;
        f.StartWith({RecordWithComment("old"), RecordWithComment("A"), RecordWithComment("B", 'X')});
        const std::filesystem::path other = f.folder / "backup-name.dat";
        std::filesystem::create_hard_link(f.RecordFile(), other);
        if (!keep) {
            f.form->SetHardLinkChoice(choice);
        }
        const std::string before = f.FileBytes();
        f.dialogs.AnswerMessage(Answer::Yes);
        ASSERT_TRUE(f.form->QueryClose());
        EXPECT_TRUE(f.form->Close());
        const MessageRequest &told = f.dialogs.AskedList().back().message;
        EXPECT_EQ(told.text, HardLinkNotice(f.RecordFile(), 1, 1, keep));
        EXPECT_EQ(told.buttons, Buttons::Ok);
        if (keep) {
            EXPECT_EQ(told.text, "The record file " + f.RecordFile().string() +
                                     " has another hard link (a name of the same file elsewhere), so it has not been "
                                     "compacted: compacting writes the file anew under this name only, and the other "
                                     "would go on showing it as it was. Its deleted record stays in it. Tools > Options "
                                     "can choose to compact it anyway.");
            EXPECT_EQ(f.FileBytes(), before);
            EXPECT_TRUE(std::filesystem::equivalent(other, f.RecordFile()));
        } else {
            EXPECT_EQ(LiveAfterFirst(f.FileBytes()), std::vector{RecordWithComment("A")});
            EXPECT_EQ(ReadBytes(other), before);
            EXPECT_FALSE(std::filesystem::equivalent(other, f.RecordFile()));
        }
    }
}

}  // namespace
}  // namespace flarecal
