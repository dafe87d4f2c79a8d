// A record file kept on another disk and linked into the data folder, met through the input
// form: every start, Add, Delete and exit works on the file the link leads to, and the link
// stays a link. (Regression: the start-up and Add wrote the target, but the compaction at the
// exit renamed a new regular file over the link, so the two parted ways.)

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "formfixture.h"
#include "records/datadir.h"
#include "records/recordfile.h"

namespace flarecal {
namespace {

using namespace testsupport;

// The comments of the live records after record 1, as the file holds them.
std::vector<std::string> LiveComments(const std::filesystem::path &file)
{
    std::vector<std::string> comments;
    const std::vector<RecordBytes> records = SplitRecords(ReadBytes(file));
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (IsLive(records[i])) {
            comments.push_back(DecodeRecord(records[i]).comment);
        }
    }
    return comments;
}

std::set<std::string> Names(const std::filesystem::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(LinkedRecordFile, SurvivesTenAddDeleteExitCyclesAsALink)
{
    TempFolder top;
    const std::filesystem::path data = top / "data";
    const std::filesystem::path target = top / "other disk" / "designs.dat";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(target.parent_path());
    WriteBytes(target, Bytes({RecordWithComment("old"), RecordWithComment("A"), RecordWithComment("B", 'X'),
                              RecordWithComment("C")}));
    std::filesystem::create_symlink(target, data / kRecordFileName);

    std::vector<std::string> expected{"A", "C"};
    for (int cycle = 1; cycle <= 10; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        testing::ScriptedDialogs dialogs;
        RecordingHost host;
        InputForm form(data, dialogs, host);
        ASSERT_TRUE(form.Start());
        ASSERT_EQ(form.CounterText(), "Record 1 of " + std::to_string(expected.size() + 1));
        if (cycle % 2 == 0) {
            form.Next();
            dialogs.AnswerMessage(Answer::Yes);
            form.Delete();
            expected.erase(expected.begin());
        }
        form.Add();
        form.TextEdited(kCommentField, "cycle " + std::to_string(cycle));
        expected.push_back("cycle " + std::to_string(cycle));
        dialogs.AnswerMessage(Answer::Yes);  // exit
        dialogs.AnswerMessage(Answer::Yes);  // save the comment
        ASSERT_TRUE(form.QueryClose());
        ASSERT_TRUE(form.Close());
        EXPECT_TRUE(dialogs.AllAnswersUsed());

        ASSERT_TRUE(std::filesystem::is_symlink(data / kRecordFileName));
        EXPECT_EQ(std::filesystem::read_symlink(data / kRecordFileName), target);
        EXPECT_EQ(LiveComments(target), expected);
        EXPECT_EQ(ReadBytes(target).size(), (expected.size() + 1) * kRecordSize) << "compacted";
        EXPECT_EQ(Names(data), (std::set<std::string>{"EXPORT", "FLARECAL.DAT", "FLARECAL.INI"}));
        EXPECT_EQ(Names(target.parent_path()), std::set<std::string>{"designs.dat"});
    }
}

TEST(LinkedRecordFile, ALinkThatLeadsNowhereStopsTheStartWithAClearMessage)
{
    TempFolder top;
    const std::filesystem::path data = top / "data";
    std::filesystem::create_directories(top / "unmounted");
    std::filesystem::create_directories(data);
    std::filesystem::create_symlink(top / "unmounted" / "designs.dat", data / kRecordFileName);
    testing::ScriptedDialogs dialogs;
    RecordingHost host;
    InputForm form(data, dialogs, host);
    EXPECT_FALSE(form.Start());
    EXPECT_EQ(dialogs.MessageTexts(),
              std::vector<std::string>{"The record file " + (data / kRecordFileName).string() + " links to " +
                                       (top / "unmounted" / "designs.dat").string() +
                                       ", which does not exist.  Flarecal cannot start."});
    EXPECT_TRUE(std::filesystem::is_empty(top / "unmounted")) << "no file is made where the link points";
}

}  // namespace
}  // namespace flarecal
