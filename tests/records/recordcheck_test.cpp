// Record files named by the user: what counts as one, opening one anywhere (with its lock and
// the copy a compaction leaves), and writing a new one.

#include "records/recordcheck.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "records/datadir.h"
#include "records/recordfile.h"
#include "support/tempfolder.h"

namespace flarecal {
namespace {

using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

// A parameter record whose texts are all `fill`, with flare labels a window can show.
RecordBytes Param(char fill, char flag = ' ', std::string_view labels = "CON:EXP:L34:L45:")
{
    // The fill has to come first: the 16 label characters and the delete flag then overwrite their
    // own places in it. Labels of another length would leave fill characters among them or run
    // into the flag.
    RecordBytes bytes;
    bytes.fill(fill);
    std::copy(labels.begin(), labels.end(), bytes.begin() + kFlareLabelOffset);
    bytes[kDeleteFlagOffset] = flag;
    return bytes;
}

// Records lie in a file back to back, with no header and no separator, so the joined bytes are a
// whole file; no records give an empty one.
std::string Bytes(const std::vector<RecordBytes> &records)
{
    std::string bytes;
    for (const RecordBytes &record : records) {
        bytes.append(record.data(), record.size());
    }
    return bytes;
}

// `records` as the content of a new file.
fileio::ByteProducer Content(const std::vector<RecordBytes> &records)
{
    // The lambda owns the joined bytes, so `records` may be a temporary that is gone before the
    // producer runs. The content reaches the sink in one piece.
    return [bytes = Bytes(records)](const fileio::ByteSink &sink) { sink(bytes); };
}

// An empty answer means that the bytes are a record file. Otherwise the answer is the reason,
// worded so that an error message can end with it.
TEST(RecordFileProblem, NamesWhatNoRecordFileCanHold)
{
    struct Case {
        const char *name;
        std::string bytes;
        std::string problem;
    };
    const std::string two = Bytes({Param('a'), Param('b', 'X', "TRA:L23:L34:L45:")});
    // Records are counted from 1 in the reasons, and the first bad one is named: the unknown flag
    // 'Q' sits behind a good record and gives "record 2". The text of 365 bytes has a fitting
    // length, so its content must refuse it. The last case is one record over the limit, 32768 of
    // them.
    const Case cases[] = {
        {"Empty", "", ""},
        {"LiveAndDeleted", two, ""},
        {"HyperbolicSegmentOne", Bytes({Param('c', ' ', "HYP:L23:L34:L45:")}), ""},
        {"CutShort", two.substr(0, 400), "its length, 400 bytes, is no whole number of 365-byte records"},
        {"Text", std::string(365, 'x'), "record 1 is no parameter record"},
        {"DeleteFlagOfNoKind", Bytes({Param('a'), Param('b', 'Q')}), "record 2 is no parameter record"},
        {"TractrixInSegmentTwo", Bytes({Param('a', ' ', "CON:TRA:L34:L45:")}), "record 1 is no parameter record"},
        {"SegmentLabelsSwapped", Bytes({Param('a', ' ', "L23:L12:L34:L45:")}), "record 1 is no parameter record"},
        {"TooMany", std::string((kMaxRecords + 1) * kRecordSize, ' '), "it holds more than 32767 records"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RecordFileProblem(c.bytes), c.problem) << c.name;
    }
}

// Files that are no record file are refused with their name and the reason, and left as they were.
TEST(OpenFile, RefusesWhatIsNoRecordFileAndChangesNothing)
{
    TempFolder folder;
    struct Case {
        const char *name;
        std::function<std::filesystem::path()> make;
        std::string reason;  // the end of the message
    };
    // Each file is made when its case runs, by a lambda that also returns the path to open.
    const Case cases[] = {
        {"Picture",
         [&] {
             // 8 signature bytes and 357 zero bytes make 365, the length of one record, so the
             // picture passes the length check and is refused for what it holds.
             WriteBytes(folder / "photo.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(357, '\0'));
             return folder / "photo.png";
         },
         "is not a Flarecal record file: record 1 is no parameter record."},
        {"CutShort",
         [&] {
             WriteBytes(folder / "short.dat", Bytes({Param('a')}).substr(0, 300));
             return folder / "short.dat";
         },
         "is not a Flarecal record file: its length, 300 bytes, is no whole number of 365-byte records."},
        {"Huge",
         [&] {
             WriteBytes(folder / "huge.dat", "");
             // 64 MiB are 183859 records and 329 bytes over, wrong in number as well as in length.
             // The expected reason is the number, so that has to be checked before the length.
             std::filesystem::resize_file(folder / "huge.dat", 64u << 20);  // sparse: nothing is written
             return folder / "huge.dat";
         },
         "is not a Flarecal record file: it holds more than 32767 records."},
        {"Pipe",
         [&] {
             ::mkfifo((folder / "pipe").c_str(), 0600);
             // A plain read-only open of a pipe waits for a writer, and none comes here. An open
             // that waited would hang the test instead of failing it.
             return folder / "pipe";
         },
         "is not a Flarecal record file: it is no regular file."},
        {"Folder",
         [&] {
             std::filesystem::create_directory(folder / "designs");
             return folder / "designs";
         },
         "is not a Flarecal record file: it is no regular file."},
        {"Missing", [&] { return folder / "gone.dat"; }, "cannot be opened: No such file or directory."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = c.make();
        // False for the pipe, the folder and the missing file, which have no bytes to compare;
        // reading the pipe would wait as well.
        const bool regular = std::filesystem::is_regular_file(path);
        const std::string before = regular ? ReadBytes(path) : "";
        try {
            RecordFile::OpenChecked(path, false);
            ADD_FAILURE() << "opened";
        } catch (const FileError &error) {
            const std::string text = error.what();
            EXPECT_NE(text.find(path.string()), std::string::npos) << text;
            EXPECT_TRUE(text.ends_with(c.reason)) << text;
        }
        if (regular) {
            EXPECT_EQ(ReadBytes(path), before);
        }
        // A refused file must not have a copy begun beside it either.
        EXPECT_FALSE(std::filesystem::exists(TempPathFor(path)));
    }
}

TEST(OpenFile, LocksTheFileItselfByEveryName)
{
    TempFolder folder;
    WriteBytes(folder / "designs.dat", Bytes({Param('a'), Param('b')}));
    std::filesystem::create_symlink(folder / "designs.dat", folder / "link.dat");
    // `first` stays alive through the loop below and holds the lock that both names run into.
    RecordFile first = RecordFile::OpenChecked(folder / "designs.dat", false);
    EXPECT_EQ(first.Count(), 2);
    for (const char *name : {"designs.dat", "link.dat"}) {
        SCOPED_TRACE(name);
        try {
            RecordFile::OpenChecked(folder / name, false);
            ADD_FAILURE() << "a second RecordFile opened it";
        } catch (const FileError &error) {
            // The message gives the path of the file itself, even when the open came through
            // link.dat.
            EXPECT_EQ(std::string(error.what()),
                      "The record file " + (folder / "designs.dat").string() + " is already open in another Flarecal.");
        }
    }
    // Compaction ends the hold of `first` on the file, so the next open succeeds although `first`
    // still exists.
    first.Compact();
    EXPECT_NO_THROW(RecordFile::OpenChecked(folder / "link.dat", false)) << "the lock goes with the file";
}

// Regression guard: a compaction through a link must replace the file, not the link.
TEST(OpenFile, ACompactionThroughALinkKeepsTheLink)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "real");
    WriteBytes(folder / "real" / "designs.dat", Bytes({Param('a'), Param('b', 'X'), Param('c')}));
    std::filesystem::create_symlink(folder / "real" / "designs.dat", folder / "link.dat");
    RecordFile file = RecordFile::OpenChecked(folder / "link.dat", false);
    // The path is resolved on opening. The compaction has to rename its copy onto this path,
    // because a rename onto link.dat would replace the link.
    EXPECT_EQ(file.RealPath(), folder / "real" / "designs.dat");
    file.Compact();
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.dat"));
    EXPECT_EQ(ReadBytes(folder / "link.dat"), Bytes({Param('a'), Param('c')}));
}

// A file the user names may have a neighbour with the copy's name that is the user's own. The copy
// is therefore judged by its content before it is removed or put in the file's place.
TEST(OpenFile, RecoversOnlyACopyThatIsARecordFile)
{
    struct Case {
        const char *name;
        bool file;         // designs.dat exists
        std::string copy;  // designs.dat.TMP
        Recovery recovery;
        std::string opened;  // the records opened
        bool copyStays;
    };
    const std::string whole = Bytes({Param('a'), Param('b')});
    const std::string compacted = Bytes({Param('a')});
    const std::string notes = "my notes about the horn\n";
    // The first copy is one whole record of 365 bytes: it passes as a record file and goes, as
    // designs.dat is there. The same bytes take the file's place when it is missing. The 200 bytes
    // and the notes are no record file, so they stay and nothing is reported.
    const Case cases[] = {
        {"UnfinishedCopyGoes", true, compacted.substr(0, 365), Recovery::DiscardedTemp, whole, false},
        {"CutCopyIsNoRecordFileAndStays", true, compacted.substr(0, 200), Recovery::None, whole, true},
        {"MissingFileIsTheCopy", false, compacted, Recovery::AdoptedTemp, compacted, false},
        {"UsersOwnFileOfThatNameStays", true, notes, Recovery::None, whole, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::filesystem::path path = folder / "designs.dat";
        if (c.file) {
            WriteBytes(path, whole);
        }
        WriteBytes(TempPathFor(path), c.copy);
        // With `false` a missing file is not created, so in the case without designs.dat the open
        // can succeed only by taking over the copy.
        const RecordFile file = RecordFile::OpenChecked(path, false);
        EXPECT_EQ(file.Recovered(), c.recovery);
        EXPECT_EQ(ReadBytes(file.RealPath()), c.opened);
        EXPECT_EQ(std::filesystem::exists(TempPathFor(path)), c.copyStays);
    }
}

TEST(OpenFile, CreatesAMissingFileOnlyWhenAsked)
{
    TempFolder folder;
    // The refused open must not leave an empty file behind, or the next one would find it and
    // succeed.
    EXPECT_THROW(RecordFile::OpenChecked(folder / "new.dat", false), FileError);
    EXPECT_FALSE(std::filesystem::exists(folder / "new.dat"));
    RecordFile file = RecordFile::OpenChecked(folder / "new.dat", true);
    EXPECT_EQ(file.Count(), 0);
    // Record 1 of an empty file is the place just behind its end, so this write extends the file.
    file.Write(1, Param('a'));
    EXPECT_EQ(ReadBytes(folder / "new.dat"), Bytes({Param('a')}));
}

TEST(CreateFile, ReplacesAFileNobodyHoldsAndOpensIt)
{
    TempFolder folder;
    const std::filesystem::path target = folder / "copy.dat";
    WriteBytes(target, Bytes({Param('z')}));
    // Create replaces the old content and returns the new file open and locked, which the refusals
    // below depend on.
    RecordFile created = RecordFile::Create(target, Content({Param('a'), Param('b')}));
    EXPECT_EQ(ReadBytes(target), Bytes({Param('a'), Param('b')}));
    EXPECT_EQ(created.Count(), 2);
    EXPECT_THROW(RecordFile::OpenChecked(target, false), FileError) << "it is held";

    // Held by another: refused, untouched.
    EXPECT_THROW(RecordFile::Create(target, Content({Param('c')})), FileError);
    // The refusal has to come before the replacement: the records are still a and b, not c.
    EXPECT_EQ(ReadBytes(target), Bytes({Param('a'), Param('b')}));

    std::filesystem::create_directory(folder / "designs");
    EXPECT_THROW(RecordFile::Create(folder / "designs", Content({Param('c')})), FileError);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "designs"));
    // A folder as the target is refused without a copy left beside it.
    EXPECT_FALSE(std::filesystem::exists(TempPathFor(folder / "designs")));
}

TEST(ReadCheckedRecords, ReadsOnlyWhatIsARecordFile)
{
    TempFolder folder;
    WriteBytes(folder / "a.dat", Bytes({Param('a'), Param('b', 'X')}));
    const std::vector<RecordBytes> records = ReadCheckedRecords(folder / "a.dat");
    // Stops the test here if the number is wrong, because the next check reads the second record.
    // Deleted records are returned too, with their flag.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], Param('b', 'X'));
    WriteBytes(folder / "b.txt", "hello");
    EXPECT_THROW(ReadCheckedRecords(folder / "b.txt"), FileError);
    // A missing file is an error and not an empty list, so a caller can tell it from a file
    // without records.
    EXPECT_THROW(ReadCheckedRecords(folder / "none.dat"), FileError);
}

}  // namespace
}  // namespace flarecal
