/*
 * Drives the export dialog without a window: a test types a text, calls Save or Delete, and then
 * looks at the messages shown, the state of the dialog and the files on disk. Questions go to a
 * scripted Dialogs, whose record runs on through all dialogs a test opens, so message indices
 * count from the start of the test or from the last clear. Names are ISO 8859-1 in the dialog and
 * UTF-8 on disk, and an existing file is matched without regard to case. Each dialog test owns a
 * temporary directory, and listing it afterwards shows that nothing else was written. The last
 * tests call ReplaceFile directly for the faults and links that the dialog tests do not reach.
 */
#include "results/exportdialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/checked.h"
#include "results/exportfolder.h"

namespace flarecal {
namespace {
namespace fs = std::filesystem;

// The common tail of the refusals for a single file; the tests put "Cannot replace" or "Cannot
// delete" with the file name in front of it.
constexpr const char *kInUse = "  Access is denied.\nMake sure that the file is currently not in use.";

// Answers the questions from a script (the default button when it runs out) and keeps every
// message shown.
class ScriptedDialogs : public Dialogs {
public:
    // Requests are kept in the order shown, plain messages and questions alike, so a confirmed
    // action that then fails adds two entries.
    std::vector<MessageRequest> asked;
    std::deque<Answer> answers;

    Answer Message(const MessageRequest &request) override
    {
        asked.push_back(request);
        // A message with only an OK button takes nothing from the queue, so a script lists answers
        // to real questions alone. Once the queue is empty a question gets its default, which for
        // the confirmations here is No, so an unplanned question changes no file.
        if (request.buttons == Buttons::Ok || answers.empty()) {
            return request.defaultButton;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::string Prompt(const std::string &, const std::string &) override
    {
        // A call here is a failure in itself; the empty return value merely lets the test run on
        // to its other checks.
        ADD_FAILURE() << "the export dialog prompts for nothing";
        return {};
    }
    std::string ChooseOption(const OptionRequest &) override
    {
        ADD_FAILURE() << "the export dialog offers no options";
        return {};
    }
};

void ExpectStop(const MessageRequest &request, const std::string &text, const std::string &title)
{
    EXPECT_EQ(request.text, text);
    EXPECT_EQ(request.title, title);
    EXPECT_EQ(request.icon, Icon::Stop);
    EXPECT_EQ(request.buttons, Buttons::Ok);
}

// Checks the default button as well: No must be preselected, so that confirming by habit neither
// replaces nor deletes a file.
void ExpectQuestion(const MessageRequest &request, const std::string &text, const std::string &title, Icon icon)
{
    EXPECT_EQ(request.text, text);
    EXPECT_EQ(request.title, title);
    EXPECT_EQ(request.icon, icon);
    EXPECT_EQ(request.buttons, Buttons::YesNo);
    EXPECT_EQ(request.defaultButton, Answer::No);
}

// A data directory of its own per test, with the export folder in it.
class ExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The random number keeps tests that run at the same time, or leftovers of an aborted run,
        // from sharing a directory.
        m_root = fs::temp_directory_path() / ("flarecal-export-" + std::to_string(std::random_device()()));
        fs::create_directories(Folder());
    }

    void TearDown() override
    {
        std::error_code ignored;
        // A test may leave the folder read-only, and entries cannot be removed from such a folder,
        // so the owner's rights come back before remove_all. The error_code overloads keep both
        // calls from throwing, also when the test has already deleted the folder.
        fs::permissions(Folder(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_root, ignored);
    }

    fs::path Folder() const { return m_root / "EXPORT"; }

    void Put(const std::string &name, const std::string &content) const
    {
        std::ofstream out(Folder() / name, std::ios::binary);
        out << content;
        EXPECT_TRUE(out.good()) << name;
    }

    std::string Read(const std::string &name) const
    {
        // A missing file reads as an empty string, so a comparison with non-empty content also
        // proves that the file exists.
        std::ifstream in(Folder() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Every name under the data directory, the export folder included, so that nothing written
    // beside or above the folder goes unseen.
    std::set<std::string> Everything() const
    {
        // A set makes the comparison independent of the order in which the file system lists its
        // entries.
        std::set<std::string> names;
        for (const auto &entry : fs::recursive_directory_iterator(m_root)) {
            names.insert(fs::relative(entry.path(), m_root).string());
        }
        return names;
    }

    // Takes away or gives back the write bits. On a folder these govern creating, renaming and
    // deleting the entries in it, on a file only writing to its content, and the tests below need
    // both cases.
    static void MakeReadOnly(const fs::path &path, bool readOnly = true)
    {
        fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        readOnly ? fs::perm_options::remove : fs::perm_options::add);
    }

    ExportDialog Open(const std::string &content = "data\r\n", int window = 2)
    {
        // The content is captured by value because the writer is called at Save, long after the
        // parameter of Open has gone.
        return ExportDialog(Folder(), window, m_dialogs, [content](std::ostream &out) { out << content; });
    }

    // Typing comes after opening, as for a user: the folder has already been listed when the text
    // arrives.
    ExportDialog OpenWith(const std::string &text)
    {
        ExportDialog dialog = Open();
        dialog.TextChanged(text);
        return dialog;
    }

    fs::path m_root;
    ScriptedDialogs m_dialogs;
};

TEST(ExportFileName, KeepsUpToEightCharactersBeforeTheFirstPeriodInSmallLetters)
{
    // The cut at the first period comes with the cut at eight characters: "ab.c.d" keeps "ab", and
    // "verylongname" keeps "verylong". The extension typed is dropped whatever it was. The last
    // case shows that letters beyond ASCII are lowered too, from C4 to E4 in ISO 8859-1.
    const std::pair<const char *, const char *> cases[] = {
        {"Horn1", "horn1.txt"},       {"Design.dat", "design.txt"}, {"verylongname", "verylong.txt"},
        {"ab.c.d", "ab.txt"},         {"ABC", "abc.txt"},           {"*", "*.txt"},
        {"*.doc", "*.txt"},           {"con.abc", "con.txt"},       {"\xC4rger", "\xE4rger.txt"},
    };
    for (const auto &[text, name] : cases) {
        EXPECT_EQ(ExportFileName(text), name) << text;
    }
}

TEST(ForbiddenCharacter, NamesTheFirstInCheckOrder)
{
    // Each character is tried alone between two letters, so the order of the checks plays no part
    // in this loop; the cases after it test the order.
    for (const char c : std::string_view("\"+,/:;<=>?[\\]|")) {
        EXPECT_EQ(ForbiddenCharacter(std::string("a") + c + "b"), c);
    }
    EXPECT_EQ(ForbiddenCharacter("a?b+c"), '+');  // + comes before ? in the check order
    // The quote is reported although the bar stands first in the name: the order of the list
    // decides, not the position in the text.
    EXPECT_EQ(ForbiddenCharacter("|x\""), '"');
    EXPECT_EQ(ForbiddenCharacter("Horn-1_a"), std::nullopt);
}

TEST(ExportDialogLayout, AdjustsTheDesignedLayoutToThePixel)
{
    // With 15 twips to the pixel this is a screen of 1280 by 960 pixels. The text box is 2385
    // wide, two pixels less than the label's 2415, and the buttons start at 240 + 2385 + 240 =
    // 2865.
    const ExportLayout vga = ExportDialogLayout(15, 19200, 14400);
    EXPECT_EQ(vga.lblFileName, (TwipRect{240, 210, 2415, 255}));
    EXPECT_EQ(vga.txtFileBox, (TwipRect{240, 600, 2385, 285}));
    EXPECT_EQ(vga.filFileListBox, (TwipRect{240, 1080, 2385, 1980}));
    EXPECT_EQ(vga.lblFolderPath, (TwipRect{240, 3240, 2415, 255}));
    EXPECT_EQ(vga.cmdSave, (TwipRect{2865, 240, 975, 375}));
    EXPECT_EQ(vga.cmdDelete, (TwipRect{2865, 720, 975, 375}));
    EXPECT_EQ(vga.cmdCancel, (TwipRect{2865, 1200, 975, 375}));
    EXPECT_EQ(vga.dialog, (TwipRect{(19200 - 4140) / 2, (14400 - 3615) / 2 - 15, 4140, 3615}));

    // With 12 twips to the pixel the same two pixels take only 24 off 2415, giving 2391, and the
    // buttons move to 240 + 2391 + 240 = 2871. The 48 in the dialog's width is four pixels; at 15
    // twips it was 60, which makes 2385 + 975 + 720 + 60 = 4140.
    const ExportLayout fine = ExportDialogLayout(12, 23040, 17280);
    EXPECT_EQ(fine.txtFileBox.width, 2391);
    EXPECT_EQ(fine.cmdSave.left, 2871);
    EXPECT_EQ(fine.dialog.width, 2391 + 975 + 720 + 48);
}

TEST_F(ExportDialogTest, CaptionFollowsTheWindowShown)
{
    EXPECT_EQ(Open("", 2).Caption(), "Export Horn Data");
    for (int window = 3; window <= 6; ++window) {
        EXPECT_EQ(Open("", window).Caption(), "Export Chart Data");
    }
    EXPECT_EQ(Open().FolderCaption(), "Folder:  " + Folder().string());
}

TEST_F(ExportDialogTest, ListsTheVisibleTextFilesOfTheFolder)
{
    ExportDialog empty = Open();
    EXPECT_EQ(empty.Text(), "*.txt");
    EXPECT_FALSE(empty.SaveEnabled());
    EXPECT_FALSE(empty.DeleteEnabled());

    // On disk names are UTF-8: "\xC3\xA4" is an a-umlaut, which the list shows as the single byte
    // \xE4; a name beyond ISO 8859-1 (a CJK character here) cannot be shown and is left out.
    for (const char *name : {"b.TXT", "a.txt", "C.Txt", "notes.md", "txt", ".hidden.txt", "\xC3\xA4.txt",
                             "\xE6\x97\xA5.txt"}) {
        Put(name, "x");
    }
    fs::create_directory(Folder() / "folder.txt");
    const ExportDialog dialog = Open();
    // The order ignores case: by plain byte values "C.Txt" would come before "a.txt". A folder, a
    // hidden file and a name without the extension are left out even though each contains "txt".
    EXPECT_EQ(dialog.Files(), (std::vector<std::string>{"a.txt", "b.TXT", "C.Txt", "\xE4.txt"}));
    // The text is still the initial "*.txt". A wildcard cannot name a file to save, but it can
    // stand for the listed files to delete.
    EXPECT_FALSE(dialog.SaveEnabled());
    EXPECT_TRUE(dialog.DeleteEnabled());
}

TEST_F(ExportDialogTest, TextDecidesWhichButtonsAreEnabled)
{
    struct Case {
        const char *text;
        bool withFiles, save, remove;
    };
    // Save needs something before the first period and no wildcard, so ".horn" fails and "h."
    // passes. Delete needs a text and at least one listed file, but does not ask whether the name
    // is among them: "horn" enables it while only x.txt is listed.
    const Case cases[] = {
        {"", true, false, false},    {"*", true, false, true},     {"*.txt", true, false, true},
        {".horn", true, false, true}, {"horn", true, true, true},  {"horn", false, true, false},
        {"a*b", true, false, true},  {"h.", true, true, true},
    };
    Put("x.txt", "x");
    // The list is read when the dialog opens. Removing x.txt between the two openings gives one
    // dialog that still lists a file and one that lists none.
    ExportDialog withFiles = Open();
    fs::remove(Folder() / "x.txt");
    ExportDialog withoutFiles = Open();
    for (const Case &c : cases) {
        ExportDialog &dialog = c.withFiles ? withFiles : withoutFiles;
        dialog.TextChanged(c.text);
        EXPECT_EQ(dialog.SaveEnabled(), c.save) << c.text;
        EXPECT_EQ(dialog.DeleteEnabled(), c.remove) << c.text;
    }
    EXPECT_FALSE(ExportDialog::AcceptsKey(' '));
    EXPECT_TRUE(ExportDialog::AcceptsKey('a'));
}

TEST_F(ExportDialogTest, ClickingAFileCopiesItsName)
{
    Put("Horn.TXT", "x");
    ExportDialog dialog = Open();
    dialog.ClickFile(0);
    // The name is copied with its capitals; they are lowered only when the file name is built from
    // the text.
    EXPECT_EQ(dialog.Text(), "Horn.TXT");
    EXPECT_TRUE(dialog.SaveEnabled());
}

TEST_F(ExportDialogTest, SaveWritesTheContentUnderTheBuiltNameAndCloses)
{
    std::vector<bool> busy;
    ExportDialog dialog = Open("Length (cm)\r\n");
    dialog.SetBusyHandler([&busy](bool on) { busy.push_back(on); });
    // The text goes through ExportFileName, so "Design.dat" is saved as design.txt.
    dialog.TextChanged("Design.dat");
    dialog.Save();
    EXPECT_TRUE(dialog.Closed());
    EXPECT_TRUE(m_dialogs.asked.empty());
    EXPECT_EQ(Read("design.txt"), "Length (cm)\r\n");
    EXPECT_EQ(Everything(), (std::set<std::string>{"EXPORT", "EXPORT/design.txt"}));
    // The busy handler must be called in pairs, on and then off; a missing second call would leave
    // the program looking busy.
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));

    OpenWith("\xC4rger").Save();  // a single-byte A-umlaut becomes a UTF-8 name on disk
    EXPECT_EQ(Read("\xC3\xA4rger.txt"), "data\r\n");
}

TEST_F(ExportDialogTest, SavingTheSameNameInOtherLettersAsksToReplace)
{
    // The first save creates abc.txt without a question, since no such file exists yet. The counts
    // below therefore start at zero.
    OpenWith("ABC").Save();
    ASSERT_EQ(Read("abc.txt"), "data\r\n");

    ExportDialog refused = ExportDialog(Folder(), 3, m_dialogs, [](std::ostream &out) { out << "new"; });
    refused.TextChanged("abc");
    m_dialogs.answers = {Answer::No};
    refused.Save();
    ASSERT_EQ(m_dialogs.asked.size(), 1u);
    ExpectQuestion(m_dialogs.asked[0], "File 'abc.txt' already exists.  Do you want to replace it?",
                   "Confirm File Save", Icon::Exclamation);
    EXPECT_FALSE(refused.Closed());
    // The request for focus is handed out once: taking it clears it, so the second call returns
    // false.
    EXPECT_TRUE(refused.TakeFocusRequest());
    EXPECT_FALSE(refused.TakeFocusRequest());
    EXPECT_EQ(Read("abc.txt"), "data\r\n");

    // A file whose name differs in case is the same file on any system: it is replaced in place.
    fs::rename(Folder() / "abc.txt", Folder() / "ABC.TXT");
    ExportDialog replaced = ExportDialog(Folder(), 3, m_dialogs, [](std::ostream &out) { out << "new"; });
    replaced.TextChanged("abc");
    m_dialogs.answers = {Answer::Yes};
    replaced.Save();
    EXPECT_TRUE(replaced.Closed());
    // The new content must be under the old name. Writing to abc.txt would leave two files that
    // differ only in case where the file system tells them apart.
    EXPECT_EQ(Read("ABC.TXT"), "new");
    EXPECT_EQ(Everything(), (std::set<std::string>{"EXPORT", "EXPORT/ABC.TXT"}));
}

TEST_F(ExportDialogTest, RefusedNamesLeaveTheFolderAlone)
{
    struct Case {
        const char *text;
        const char *message;
    };
    // These texts leave Save enabled, because something other than a wildcard precedes the first
    // period, so the refusal comes from Save itself. Device names are compared after the name is
    // built: "CON.doc" becomes con.txt and is refused like "con".
    const Case cases[] = {
        {"a:b", "File name cannot contain : character."},
        {"a?b+c", "File name cannot contain + character."},
        {"a/../../b", "File name cannot contain / character."},
        {"x\\..", "File name cannot contain \\ character."},
        {"con", "The file name 'con.txt' is a reserved device name."},
        {"CON.doc", "The file name 'con.txt' is a reserved device name."},
        {"my horn", "File name cannot contain a blank or a control character."},
        {"a\tb", "File name cannot contain a blank or a control character."},
    };
    for (const Case &c : cases) {
        m_dialogs.asked.clear();
        ExportDialog dialog = OpenWith(c.text);
        dialog.Save();
        ASSERT_EQ(m_dialogs.asked.size(), 1u) << c.text;
        ExpectStop(m_dialogs.asked[0], c.message, "File Name Error");
        EXPECT_FALSE(dialog.Closed());
        EXPECT_TRUE(dialog.TakeFocusRequest());
        EXPECT_EQ(Everything(), (std::set<std::string>{"EXPORT"})) << c.text;
    }
    // Only the whole name before the extension counts as a device name, so "con1" is accepted.
    OpenWith("con1").Save();
    EXPECT_EQ(Read("con1.txt"), "data\r\n");
}

TEST_F(ExportDialogTest, NamesThatWouldLeaveTheFolderCannotBeSaved)
{
    // The texts that begin with a period have nothing before it, and the ones with a star hold a
    // wildcard, so Save is disabled for them as for the empty text.
    for (const char *text : {"..", "../evil", "..\\evil", "./x", ".", "*", "*.txt", ""}) {
        ExportDialog dialog = OpenWith(text);
        EXPECT_FALSE(dialog.SaveEnabled()) << text;
        // Save is called although its button is disabled. It must do nothing at all, not even show
        // a message, so the rule does not depend on the button.
        dialog.Save();
        EXPECT_FALSE(dialog.Closed());
    }
    EXPECT_TRUE(m_dialogs.asked.empty());
    EXPECT_EQ(Everything(), (std::set<std::string>{"EXPORT"}));
}

TEST_F(ExportDialogTest, DeleteAsksAboutTheOneFileOrAllFiles)
{
    Put("Only.TXT", "x");
    // With a single file listed, a wildcard asks about that file by name rather than about all
    // files. The question shows the lowered name, yet Only.TXT is what gets deleted.
    ExportDialog one = OpenWith("*");
    m_dialogs.answers = {Answer::Yes};
    one.Delete();
    ExpectQuestion(m_dialogs.asked.at(0), "Are you sure you want to delete file 'only.txt'?", "Confirm File Delete",
                   Icon::Question);
    EXPECT_EQ(Everything(), (std::set<std::string>{"EXPORT"}));
    EXPECT_EQ(one.Text(), "*.txt");
    EXPECT_FALSE(one.DeleteEnabled());
    EXPECT_TRUE(one.TakeFocusRequest());

    Put("a.txt", "x");
    Put("b.txt", "x");
    Put("keep.md", "x");
    ExportDialog all = OpenWith("*.anything");
    // The extension after the star has no effect. The first Delete is refused and must leave both
    // files listed, the second is confirmed; with the question asked earlier that makes three.
    m_dialogs.answers = {Answer::No, Answer::Yes};
    all.Delete();
    EXPECT_EQ(all.Files().size(), 2u);
    all.Delete();
    ASSERT_EQ(m_dialogs.asked.size(), 3u);
    ExpectQuestion(m_dialogs.asked[2], "Are you sure you want to delete all files?", "Confirm File Delete",
                   Icon::Question);
    // Deleting all files means the files in the list, so keep.md stays.
    EXPECT_EQ(Everything(), (std::set<std::string>{"EXPORT", "EXPORT/keep.md"}));
    EXPECT_TRUE(all.Files().empty());
    EXPECT_FALSE(all.DeleteEnabled());
}

TEST_F(ExportDialogTest, DeleteOfANamedFile)
{
    Put("Horn.txt", "x");
    Put("other.txt", "x");
    // "HORN.dat" builds the name horn.txt, which finds Horn.txt on disk. After the refusal the
    // text stays as typed; after the deletion it returns to "*.txt".
    ExportDialog dialog = OpenWith("HORN.dat");
    m_dialogs.answers = {Answer::No};
    dialog.Delete();
    ExpectQuestion(m_dialogs.asked.at(0), "Are you sure you want to delete file 'horn.txt'?", "Confirm File Delete",
                   Icon::Question);
    EXPECT_EQ(dialog.Text(), "HORN.dat");
    EXPECT_EQ(Read("Horn.txt"), "x");

    m_dialogs.answers = {Answer::Yes};
    dialog.Delete();
    EXPECT_EQ(dialog.Files(), (std::vector<std::string>{"other.txt"}));
    EXPECT_EQ(dialog.Text(), "*.txt");
    EXPECT_TRUE(dialog.DeleteEnabled());

    dialog.TextChanged("nothere");
    // No confirmation is shown for a name that does not exist: the count goes from two to three
    // with the error message alone.
    dialog.Delete();
    ASSERT_EQ(m_dialogs.asked.size(), 3u);
    ExpectStop(m_dialogs.asked[2], "File 'nothere.txt' not found.", "Error Deleting File");
    EXPECT_TRUE(dialog.TakeFocusRequest());
    EXPECT_EQ(Read("other.txt"), "x");
}

TEST_F(ExportDialogTest, ReadOnlyFolderRefusesSaveAndDelete)
{
    Put("one.txt", "old");
    MakeReadOnly(Folder());

    ExportDialog save = OpenWith("horn");
    // No horn.txt exists, so there is no question about replacing it and the refusal is the only
    // message.
    save.Save();
    ASSERT_EQ(m_dialogs.asked.size(), 1u);
    ExpectStop(m_dialogs.asked[0], std::string("Cannot replace 'horn.txt'.") + kInUse, "Error Saving File");
    EXPECT_FALSE(save.Closed());
    EXPECT_TRUE(save.TakeFocusRequest());

    // One answer is for the named delete and one for the wildcard delete after it. Each shows a
    // question and then a refusal, which takes the count from one to three and then to five.
    m_dialogs.answers = {Answer::Yes, Answer::Yes};
    ExportDialog named = OpenWith("one");
    named.Delete();
    ASSERT_EQ(m_dialogs.asked.size(), 3u);
    ExpectStop(m_dialogs.asked[2], std::string("Cannot delete 'one.txt'.") + kInUse, "Error Deleting File");
    EXPECT_EQ(named.Text(), "one");
    EXPECT_TRUE(named.TakeFocusRequest());

    ExportDialog single = OpenWith("*");
    single.Delete();
    ASSERT_EQ(m_dialogs.asked.size(), 5u);
    ExpectStop(m_dialogs.asked[4], std::string("Cannot delete 'one.txt'.") + kInUse, "Error Deleting File");

    // The folder has to be writable for a moment to receive the second file; with two files listed
    // the wildcard leads to the question about all files and its own refusal text.
    MakeReadOnly(Folder(), false);
    Put("two.txt", "x");
    MakeReadOnly(Folder());
    m_dialogs.answers = {Answer::Yes};
    ExportDialog several = OpenWith("*");
    several.Delete();
    ASSERT_EQ(m_dialogs.asked.size(), 7u);
    ExpectStop(m_dialogs.asked[6],
               "Cannot delete all files.  Access is denied.\nMake sure that a file is currently not in use.",
               "Error Deleting File");
    // A failed delete leaves the list and the Delete button as they were, so the user can try
    // again.
    EXPECT_EQ(several.Files().size(), 2u);
    EXPECT_TRUE(several.DeleteEnabled());
    EXPECT_EQ(Read("one.txt"), "old");
}

TEST_F(ExportDialogTest, FailedWritesLeaveNothingHalfWritten)
{
    Put("horn.txt", "old");

    // The content cannot be computed: the old file stays as it was.
    ExportDialog failing(Folder(), 2, m_dialogs, [](std::ostream &out) {
        // Part of the content is written before the exception, so the old file survives only if
        // the content is complete before the file is touched. The exception must not leave Save;
        // it becomes a message, second after the confirmed question.
        out << "Length (cm)\r\n";
        throw CalculationError("division by zero");
    });
    failing.TextChanged("horn");
    m_dialogs.answers = {Answer::Yes};
    failing.Save();
    ExpectStop(m_dialogs.asked.at(1), "Cannot save 'horn.txt'.  Invalid result.  Change input data.",
               "Error Saving File");
    EXPECT_FALSE(failing.Closed());
    EXPECT_EQ(Read("horn.txt"), "old");

    // A read-only file is not replaced.
    MakeReadOnly(Folder() / "horn.txt");
    m_dialogs.answers = {Answer::Yes};
    // The folder is still writable here, so a new file could be renamed over horn.txt whatever its
    // mode. The refusal has to come from looking at the write permission of the file itself.
    ExportDialog readOnly = OpenWith("horn");
    readOnly.Save();
    ExpectStop(m_dialogs.asked.back(), std::string("Cannot replace 'horn.txt'.") + kInUse, "Error Saving File");
    EXPECT_EQ(Read("horn.txt"), "old");
    EXPECT_EQ(Everything(), (std::set<std::string>{"EXPORT", "EXPORT/horn.txt"}));

    // The export folder has gone since the dialog opened.
    ExportDialog missing = OpenWith("other");
    // The file gets its write permission back before the folder is removed with it.
    fs::permissions(Folder() / "horn.txt", fs::perms::owner_write, fs::perm_options::add);
    fs::remove_all(Folder());
    // Save must not create the folder anew; it reports the loss and leaves the dialog open.
    missing.Save();
    ExpectStop(m_dialogs.asked.back(), "Cannot save 'other.txt'.  The export folder does not exist.",
               "Error Saving File");
    EXPECT_FALSE(missing.Closed());
    EXPECT_TRUE(missing.TakeFocusRequest());
    EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(ExportDialogTest, ReplaceFileKeepsNoTemporaryFile)
{
    EXPECT_EQ(ReplaceFile(Folder() / "a.txt", "one"), FileFault::None);
    EXPECT_EQ(ReplaceFile(Folder() / "a.txt", "two"), FileFault::None);
    EXPECT_EQ(Read("a.txt"), "two");
    fs::create_directory(Folder() / "dir.txt");
    // A directory under the target name is a general failure, while a missing parent folder has a
    // fault of its own, on which the dialog can base a different message.
    EXPECT_EQ(ReplaceFile(Folder() / "dir.txt", "x"), FileFault::Failed);
    EXPECT_EQ(ReplaceFile(m_root / "none" / "a.txt", "x"), FileFault::FolderMissing);
    EXPECT_EQ(Everything(), (std::set<std::string>{"EXPORT", "EXPORT/a.txt", "EXPORT/dir.txt"}));
}

// What Save Image and Export to File write over: a link stays a link and its file gets the new
// bytes, the file keeps its mode, and the file system's longest name works.
TEST_F(ExportDialogTest, ReplaceFileWritesThroughLinksAndKeepsTheMode)
{
    fs::create_directories(m_root / "real");
    std::ofstream(m_root / "real" / "chart.png") << "old";
    fs::permissions(m_root / "real" / "chart.png", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(m_root / "real" / "chart.png", Folder() / "chart.png");
    // Renaming a new file onto the link would replace the link and leave the old bytes in the real
    // folder, so the link has to be followed first.
    EXPECT_EQ(ReplaceFile(Folder() / "chart.png", "new"), FileFault::None);
    EXPECT_TRUE(fs::is_symlink(Folder() / "chart.png"));
    EXPECT_EQ(Read("chart.png"), "new");
    EXPECT_EQ(fs::status(m_root / "real" / "chart.png").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A single entry means that no temporary file was left beside the real file either.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_root / "real"), fs::directory_iterator()), 1);

    // 251 letters and ".txt" make 255 bytes, the usual limit for one name. A temporary name made
    // by adding to the target's name would be too long and fail.
    const std::string longest(251, 'n');
    EXPECT_EQ(ReplaceFile(Folder() / (longest + ".txt"), "x"), FileFault::None);
    EXPECT_EQ(Read(longest + ".txt"), "x");
}

}  // namespace
}  // namespace flarecal
