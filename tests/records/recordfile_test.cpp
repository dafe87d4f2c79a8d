/*
 * Runs RecordFile against real files in temporary folders: creating, reading, writing, compacting,
 * and recovering what an interrupted run left behind. Most tests lay down exact bytes, open the
 * folder, act, and then read the disk directly, so that a result does not rest on what the
 * RecordFile object says about itself. Live gives the expected outcome of a compaction, and kFile
 * is the five-record start that many tests share. Interruptions come from step hooks that throw,
 * after which the folder is opened again as a start-up would. An open RecordFile keeps others out,
 * so each reopening depends on the earlier object having been destroyed or compacted first.
 */
#include "records/recordfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "records/datadir.h"
#include "records/filledrecords.h"
#include "support/tempfolder.h"

namespace flarecal {
namespace {

using testsupport::FileSizeLimit;
using testsupport::Bytes;
using testsupport::ReadBytes;
using testsupport::Rec;
using testsupport::ReadOnlyFolder;
using testsupport::TempFolder;
using testsupport::WriteBytes;

std::vector<RecordBytes> Live(const std::vector<RecordBytes> &records)
{
    // The yardstick for compaction: order and duplicates are kept and only records that are not
    // live drop out, so kFile (1, deleted d, 3, deleted e, 5) gives 1, 3, 5.
    std::vector<RecordBytes> live;
    for (const RecordBytes &record : records) {
        if (IsLive(record)) {
            live.push_back(record);
        }
    }
    return live;
}

// The records of a file in a folder that was left alone after a start-up: no copies lying about.
std::vector<RecordBytes> WellFormedRecords(const TempFolder &folder)
{
    EXPECT_FALSE(std::filesystem::exists(folder / kBackupFileName));
    EXPECT_FALSE(std::filesystem::exists(TempPathFor(folder / kRecordFileName)));
    const std::string bytes = ReadBytes(folder / kRecordFileName);
    // Checked on the raw bytes, because SplitRecords completes a short last record with blanks and
    // would hide a file that ends inside one.
    EXPECT_EQ(bytes.size() % kRecordSize, 0u);
    return SplitRecords(bytes);
}

// Default record, a deleted one, two live ones around another deleted one.
const std::vector<RecordBytes> kFile = {Rec('1'), Rec('d', 'X'), Rec('3'), Rec('e', 'X'), Rec('5')};

TEST(CountRecords, RoundsLengthToNearestRecord)
{
    struct Case {
        std::uintmax_t bytes;
        int count;
    };
    // A record is 365 bytes, so the count changes at half a record: 182 bytes are nearer to none,
    // 183 nearer to one. One record higher it is the same: 547 = 365 + 182 still counts one, 548 =
    // 365 + 183 counts two.
    for (const Case c : {Case{0, 0}, Case{182, 0}, Case{183, 1}, Case{365, 1}, Case{547, 1}, Case{548, 2},
                         Case{730, 2}}) {
        EXPECT_EQ(CountRecords(c.bytes), c.count) << c.bytes << " bytes";
    }
}

TEST(RecordFile, CreatesAnEmptyFileAndKeepsWhatIsWritten)
{
    TempFolder folder;
    {
        RecordFile file = RecordFile::Open(folder.Path());
        EXPECT_TRUE(std::filesystem::exists(folder / kRecordFileName));
        EXPECT_EQ(file.Count(), 0);
        // Writing to number 1 of an empty file is allowed: the number just behind the last record
        // extends the file, as Append does.
        file.Write(1, Rec('a'));
        EXPECT_EQ(file.Append(Rec('b')), 2);
        EXPECT_EQ(file.Append(Rec('c')), 3);
        file.Write(2, Rec('B', 'X'));
        EXPECT_EQ(file.Count(), 3);
        EXPECT_EQ(file.Read(2), Rec('B', 'X'));
        // Every write is on disk at once, where another reader sees it.
        EXPECT_EQ(ReadBytes(folder / kRecordFileName), Bytes({Rec('a'), Rec('B', 'X'), Rec('c')}));
    }
    // The block above has ended and destroyed the first object; while it lived, this open would
    // have been refused.
    const RecordFile reopened = RecordFile::Open(folder.Path());
    EXPECT_EQ(reopened.Recovered(), Recovery::None);
    EXPECT_EQ(reopened.Count(), 3);
    EXPECT_EQ(reopened.Read(3), Rec('c'));
}

TEST(RecordFile, RefusesRecordsOutsideTheFile)
{
    TempFolder folder;
    RecordFile file = RecordFile::Open(folder.Path());
    file.Write(1, Rec('a'));
    // Records are numbered from 1. With one record present, 2 is already too far for a read, but
    // for a write the first refused number is 3, since 2 is the next free place.
    EXPECT_THROW(file.Read(0), FileError);
    EXPECT_THROW(file.Read(2), FileError);
    EXPECT_THROW(file.Write(3, Rec('c')), FileError);  // would leave a hole
    EXPECT_THROW(file.Write(0, Rec('c')), FileError);
    EXPECT_EQ(ReadBytes(folder / kRecordFileName), Bytes({Rec('a')}));
}

TEST(RecordFile, TruncatedLastRecordReadsCompletedWithBlanks)
{
    TempFolder folder;
    // 200 bytes are more than half of 365, so the rest counts as a second record, with 165 bytes
    // missing.
    const std::string cut(200, 'c');
    WriteBytes(folder / kRecordFileName, Bytes({Rec('a')}) + cut);
    RecordFile file = RecordFile::Open(folder.Path());
    ASSERT_EQ(file.Count(), 2);
    EXPECT_EQ(file.Read(2), SplitRecords(cut).front());
    // Looks at the 165 added bytes themselves, so that the test does not rest only on SplitRecords
    // filling up in the same way.
    EXPECT_EQ(std::string(file.Read(2).data() + 200, 165), std::string(165, ' '));

    // Appending behind it completes it with blanks on disk too, not with zero bytes.
    EXPECT_EQ(file.Append(Rec('z')), 3);
    EXPECT_EQ(ReadBytes(folder / kRecordFileName), Bytes({Rec('a'), SplitRecords(cut).front(), Rec('z')}));
}

TEST(RecordFile, TailTooShortForARecordIsOverwrittenByTheNextOne)
{
    TempFolder folder;
    // 100 bytes are less than half a record and count as none. The next record therefore gets
    // number 2 and starts where the fragment starts, and its 365 bytes cover all of it.
    WriteBytes(folder / kRecordFileName, Bytes({Rec('a')}) + std::string(100, 'c'));
    RecordFile file = RecordFile::Open(folder.Path());
    ASSERT_EQ(file.Count(), 1);
    EXPECT_EQ(file.Append(Rec('b')), 2);
    EXPECT_EQ(ReadBytes(folder / kRecordFileName), Bytes({Rec('a'), Rec('b')}));
}

TEST(RecordFile, CompactionKeepsLiveRecordsInOrder)
{
    TempFolder folder;
    // The 250 bytes at the end are over half a record, so they count as a sixth one; after
    // compaction 1, 3, 5 and the completed 6 should remain.
    WriteBytes(folder / kRecordFileName, Bytes(kFile) + std::string(250, '6'));
    RecordFile file = RecordFile::Open(folder.Path());
    file.Compact();
    // A successful compaction closes the object. Whoever wants to go on with the records has to
    // open the file again; calls such as Count throw from here on.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_THROW(file.Count(), FileError);
    // The record cut short was live (its flag reads as a blank) and survives, completed.
    EXPECT_EQ(WellFormedRecords(folder), Live(SplitRecords(Bytes(kFile) + std::string(250, '6'))));
}

TEST(RecordFile, SecondOpenOfTheSameFolderIsRefused)
{
    TempFolder folder;
    RecordFile first = RecordFile::Open(folder.Path());
    first.Write(1, Rec('a'));
    try {
        RecordFile::Open(folder.Path());
        FAIL() << "a second open must be refused";
    } catch (const FileError &e) {
        EXPECT_EQ(std::string(e.what()),
                  "Flarecal is already running with the data folder " + folder.Path().string() + ".");
    }
    // The first object is still in scope here, so it is the compaction, not the destructor, that
    // frees the folder for the next open.
    first.Compact();
    EXPECT_EQ(RecordFile::Open(folder.Path()).Count(), 1);
}

// The files of a folder by name ("name -> target" for a link), to show what was created.
std::set<std::string> Names(const std::filesystem::path &folder)
{
    // A directory is iterated in no particular order; the set sorts the names so that two listings
    // can be compared. Links are read, not followed, so dangling ones and loops can be listed too.
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (entry.is_symlink()) {
            name += " -> " + std::filesystem::read_symlink(entry.path()).string();
        }
        names.insert(name);
    }
    return names;
}

// A record file kept in another folder and linked into the data folder is written, compacted
// and recovered where it lies: the link stays a link and nothing else appears in the data
// folder. (Regression: the compaction renamed a new regular file over the link.)
TEST(RecordFile, ALinkedRecordFileIsWorkedOnWhereItLies)
{
    TempFolder top;
    const std::filesystem::path data = top / "data";
    const std::filesystem::path elsewhere = top / "disk" / "designs";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(elsewhere);
    WriteBytes(elsewhere / "mine.dat", Bytes(kFile));
    // A chain: FLARECAL.DAT -> ../disk/current.dat -> designs/mine.dat.
    std::filesystem::create_symlink("designs/mine.dat", top / "disk" / "current.dat");
    // A relative target counts from the folder that holds the link: this one is resolved from
    // data, the one before it from disk.
    std::filesystem::create_symlink("../disk/current.dat", data / kRecordFileName);
    WriteBytes(elsewhere / kBackupFileName, Bytes({Rec('b')}));  // beside a file of another name: not ours
    const std::set<std::string> dataBefore = Names(data);
    {
        RecordFile file = RecordFile::Open(data);
        EXPECT_EQ(file.Path(), data / kRecordFileName);
        // Path keeps the name in the data folder while RealPath has every link resolved. The
        // expected folder goes through canonical as well, in case the temporary folder itself is
        // reached through a link.
        EXPECT_EQ(file.RealPath(), std::filesystem::canonical(elsewhere) / "mine.dat");
        EXPECT_EQ(file.Recovered(), Recovery::None);
        EXPECT_EQ(file.Count(), 5);
        file.Write(1, Rec('A'));
        EXPECT_EQ(file.Append(Rec('6')), 6);
        // While the file is open, a .JNL file lies beside the real file and takes its name from
        // it, not from the link. After the compaction it must be gone again, as the listing
        // further down checks.
        EXPECT_EQ(Names(elsewhere), (std::set<std::string>{"mine.dat", "mine.dat.JNL", std::string(kBackupFileName)}));
        file.Compact();
    }
    // The listing includes the link's target, so a link replaced by a regular file of the same
    // name would show up as a difference.
    EXPECT_EQ(Names(data), dataBefore);
    EXPECT_EQ(Names(elsewhere), (std::set<std::string>{"mine.dat", std::string(kBackupFileName)}));
    // From kFile, record 1 was overwritten with A, the deleted d and e were dropped, and 6 was
    // appended at the end.
    EXPECT_EQ(SplitRecords(ReadBytes(elsewhere / "mine.dat")), (std::vector{Rec('A'), Rec('3'), Rec('5'), Rec('6')}));

    // An unfinished copy is recovered beside the real file too.
    WriteBytes(elsewhere / "mine.dat.TMP", "unfinished");
    EXPECT_EQ(RecordFile::Open(data).Recovered(), Recovery::DiscardedTemp);
    EXPECT_EQ(Names(elsewhere), (std::set<std::string>{"mine.dat", std::string(kBackupFileName)}));
}

TEST(RecordFile, LinksThatLeadNowhereAreRefusedNamingEveryPath)
{
    struct Case {
        const char *name;
        std::string link;     // the target of FLARECAL.DAT
        std::string message;  // after "The record file <data>/FLARECAL.DAT"
        std::string other = {};  // the target of the link other.dat beside it, when there is one
    };
    // The messages show a relative target joined to the folder of its link without tidying, hence
    // data/../gone, while an absolute target stands alone. For a loop the path is listed up to the
    // first name that comes round again.
    const Case cases[] = {
        {"Dangling", "../gone/designs.dat", " links to <top>/data/../gone/designs.dat, which does not exist."},
        {"DanglingInAnExistingFolder", "../disk/none.dat", " links to <top>/data/../disk/none.dat, which does not exist."},
        {"Loop", "FLARECAL.DAT",
         " cannot be opened: its links lead round in a loop (<top>/data/FLARECAL.DAT -> <top>/data/FLARECAL.DAT)."},
        {"LoopOfTwo", "other.dat",
         " cannot be opened: its links lead round in a loop (<top>/data/FLARECAL.DAT -> <top>/data/other.dat -> "
         "<top>/data/FLARECAL.DAT).",
         "FLARECAL.DAT"},
        {"Device", "/dev/null", " links to /dev/null, which is not a file."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder top;
        const std::filesystem::path data = top / "data";
        std::filesystem::create_directories(data);
        // This folder exists so that in DanglingInAnExistingFolder a file could really be created
        // through the link; an open that creates what is missing would leave none.dat here.
        std::filesystem::create_directories(top / "disk");
        std::filesystem::create_symlink(c.link, data / kRecordFileName);
        std::set<std::string> names{"FLARECAL.DAT -> " + c.link};
        if (!c.other.empty()) {
            std::filesystem::create_symlink(c.other, data / "other.dat");
            names.insert("other.dat -> " + c.other);
        }
        std::string message = c.message;
        // Each pass replaces one placeholder and the loop ends when none is left; the message for
        // LoopOfTwo holds three of them.
        for (std::size_t at; (at = message.find("<top>")) != std::string::npos;) {
            message.replace(at, 5, top.Path().string());
        }
        try {
            RecordFile::Open(data);
            ADD_FAILURE() << "opened";
        } catch (const FileError &e) {
            EXPECT_EQ(std::string(e.what()), "The record file " + (data / kRecordFileName).string() + message);
        }
        // Nothing was created, in the data folder or where the link points.
        EXPECT_EQ(Names(data), names);
        EXPECT_TRUE(std::filesystem::is_empty(top / "disk"));
    }
}

TEST(RecordFile, TheSameFileIsOpenedOnlyOnceWhateverItIsCalled)
{
    TempFolder top;
    const std::filesystem::path one = top / "one";
    const std::filesystem::path two = top / "two";
    std::filesystem::create_directories(one);
    std::filesystem::create_directories(two);
    WriteBytes(one / kRecordFileName, Bytes(kFile));
    std::filesystem::create_symlink(one / kRecordFileName, two / kRecordFileName);
    RecordFile first = RecordFile::Open(one);
    // Two other ways to the same file: through a link in a second data folder, and by its own path
    // without a data folder. Neither names the folder that is already open, so the refusal has to
    // come from the file itself.
    for (const auto &open : std::vector<std::function<void()>>{[&] { RecordFile::Open(two); },
                                                               [&] { RecordFile::OpenFile(one / kRecordFileName); }}) {
        try {
            open();
            ADD_FAILURE() << "a second open must be refused";
        } catch (const FileError &e) {
            // Both refusals name the real file, even when it was reached through the link, whereas
            // a second open of the same data folder names the folder instead.
            EXPECT_EQ(std::string(e.what()),
                      "The record file " + (one / kRecordFileName).string() + " is already open in another Flarecal.");
        }
    }
    first.Compact();
    EXPECT_EQ(RecordFile::Open(two).Count(), 3);
}

// A power cut during the compaction: the hook stops it before its k-th step, the program is
// gone, and the next start-up must find every live record.
struct PowerCut {};

StepHook StopBeforeStep(int k, int &steps)
{
    // Steps are counted from 0, and the counter goes up even when the hook throws. A run stopped
    // at step k therefore leaves k + 1, and a run that never got that far leaves k or less. The
    // counter belongs to the caller and must outlive the hook.
    return [k, &steps](FileStep) {
        if (steps++ == k) {
            throw PowerCut{};
        }
    };
}

// The record file kept elsewhere, linked into the data folder by a relative link.
struct LinkedRecordFile {
    TempFolder top;
    // Both paths are built from top, so top has to be declared before them: members are
    // initialised in the order of their declaration.
    std::filesystem::path data = top / "data";
    std::filesystem::path target = top / "elsewhere" / "designs.dat";

    explicit LinkedRecordFile(const std::string &bytes)
    {
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(target.parent_path());
        WriteBytes(target, bytes);
        std::filesystem::create_symlink("../elsewhere/designs.dat", data / kRecordFileName);
    }
};

TEST(RecordFile, CompactionInterruptedAtAnyStepLosesNoLiveRecord)
{
    for (const bool linked : {false, true}) {
        std::set<FileStep> interrupted;
        // The number of steps is not written down here: k grows until a compaction runs through
        // without being stopped. Each pass starts with fresh folders, so nothing carries over from
        // the last interruption.
        for (int k = 0;; ++k) {
            SCOPED_TRACE(std::string(linked ? "through a link, " : "") + "interrupted before step " +
                         std::to_string(k));
            TempFolder plain;
            LinkedRecordFile link(Bytes(kFile));
            const std::filesystem::path folder = linked ? link.data : plain.Path();
            if (!linked) {
                WriteBytes(folder / kRecordFileName, Bytes(kFile));
            }
            int steps = 0;
            try {
                // Declared inside the try block so that the exception destroys it on the way out;
                // otherwise the open after the interruption would be refused.
                RecordFile file = RecordFile::Open(folder);
                file.Compact([&](FileStep step) {
                    if (steps++ == k) {
                        interrupted.insert(step);
                        throw PowerCut{};
                    }
                });
            } catch (const PowerCut &) {
            }
            // With five steps, k = 4 stops before the last and leaves the counter at 5, and k = 5
            // runs through and also leaves 5. Only the comparison with k tells the two apart.
            const bool finished = steps <= k;

            const RecordFile restarted = RecordFile::Open(folder);
            const std::vector<RecordBytes> records = SplitRecords(ReadBytes(restarted.RealPath()));
            EXPECT_FALSE(std::filesystem::exists(TempPathFor(restarted.RealPath())));
            EXPECT_EQ(Live(records), Live(kFile));
            if (linked) {
                EXPECT_TRUE(std::filesystem::is_symlink(folder / kRecordFileName));
                EXPECT_EQ(restarted.RealPath(), std::filesystem::canonical(link.target));
            }
            if (finished) {
                EXPECT_EQ(records, Live(kFile));
                EXPECT_EQ(interrupted, (std::set{FileStep::CreateTemp, FileStep::WriteTemp, FileStep::SyncTemp,
                                                 FileStep::Rename, FileStep::SyncFolder}))
                    << "every step of the compaction must have been interrupted once";
                break;
            }
            // Comparing live records alone would accept a half-compacted file. The switch must be
            // all or nothing: either the five old records or the three live ones.
            EXPECT_TRUE(records == kFile || records == Live(kFile));
        }
    }
}

TEST(RecordFile, CompactionFailureLeavesNoStaleDescriptor)
{
    struct Case {
        FileStep failingStep;
        bool stillOpen;
        std::vector<RecordBytes> after;
    };
    // Before the rename the old file is still the record file; after it, the old descriptor
    // would write into a file that no longer has a name.
    for (const Case &c : {Case{FileStep::Rename, true, kFile}, Case{FileStep::SyncFolder, false, Live(kFile)}}) {
        SCOPED_TRACE(static_cast<int>(c.failingStep));
        TempFolder folder;
        WriteBytes(folder / kRecordFileName, Bytes(kFile));
        RecordFile file = RecordFile::Open(folder.Path());
        // The hook is called before its step is carried out. Failing at Rename thus means the new
        // file is not yet in place, and failing at SyncFolder means that it already is.
        const StepHook failing = [&c](FileStep step) {
            if (step == c.failingStep) {
                throw FileError("disk failure");
            }
        };
        EXPECT_THROW(file.Compact(failing), FileError);
        // The caller can go on only in the first case, where all five records are still there; in
        // the second the three live ones are on disk and the file has to be opened again.
        EXPECT_EQ(file.IsOpen(), c.stillOpen);
        EXPECT_EQ(SplitRecords(ReadBytes(folder / kRecordFileName)), c.after);
    }
}

// What an interrupted old-style compaction (rename to FLARECAL.BAK, then copy the live records
// into a new FLARECAL.DAT) can leave, and what the next start-up must make of it.
struct OldCompactionCase {
    const char *name;
    // Absent and empty are different cases: std::nullopt writes no file at all, while an empty
    // string creates one of zero bytes.
    std::optional<std::string> file;  // FLARECAL.DAT, if present
    std::vector<RecordBytes> expected;
    Recovery recovery;

    // GoogleTest finds this through the type of its argument and prints the case's name in place
    // of its raw bytes.
    friend void PrintTo(const OldCompactionCase &c, std::ostream *out) { *out << c.name; }
};

class OldCompactionTest : public ::testing::TestWithParam<OldCompactionCase> {};

TEST_P(OldCompactionTest, StartUpRecoversEveryLiveRecord)
{
    const OldCompactionCase c = GetParam();
    TempFolder folder;
    WriteBytes(folder / kBackupFileName, Bytes(kFile));
    if (c.file) {
        WriteBytes(folder / kRecordFileName, *c.file);
    }
    const RecordFile file = RecordFile::Open(folder.Path());
    EXPECT_EQ(file.Recovered(), c.recovery);
    EXPECT_EQ(WellFormedRecords(folder), c.expected);
    EXPECT_EQ(file.Count(), static_cast<int>(c.expected.size()));
}

// The backup always holds kFile. A file that is only the beginning of its live records, or all of
// them, is replaced and reported as RestoredBackup. A file with something of its own is kept and
// given what it lacks: in FileUsedAfterwards, 1 is there, 3 is there as deleted, and only 5 is
// missing, so it goes behind n. When nothing is missing the result is None, yet the backup must
// still be gone.
INSTANTIATE_TEST_SUITE_P(
    LeftOvers, OldCompactionTest,
    ::testing::Values(
        OldCompactionCase{"RenamedButNotCopied", std::nullopt, Live(kFile), Recovery::RestoredBackup},
        OldCompactionCase{"NewFileStillEmpty", "", Live(kFile), Recovery::RestoredBackup},
        OldCompactionCase{"CopyCutInsideARecord", Bytes({Rec('1')}) + std::string(200, '3'), Live(kFile),
                          Recovery::RestoredBackup},
        OldCompactionCase{"CopyCompleteBackupNotRemoved", Bytes(Live(kFile)), Live(kFile), Recovery::RestoredBackup},
        // The old program went on with a cut copy: a record was added, one copied was deleted.
        // Nothing of either file may go; the deleted record stays deleted.
        OldCompactionCase{"FileUsedAfterwards", Bytes({Rec('1'), Rec('3', 'X'), Rec('n')}),
                          {Rec('1'), Rec('3', 'X'), Rec('n'), Rec('5')}, Recovery::MergedBackup},
        OldCompactionCase{"FileUsedAfterwardsHoldsEverything", Bytes({Rec('1'), Rec('3'), Rec('5'), Rec('n')}),
                          {Rec('1'), Rec('3'), Rec('5'), Rec('n')}, Recovery::None}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RecordFile, RecoveryInterruptedAtAnyStepIsFinishedByTheNextStartUp)
{
    // Recovery has to be repeatable: wherever it stops, what it leaves must still be enough for
    // the next start-up to bring back 1, 3 and 5. As above, k grows until a run is no longer
    // interrupted.
    for (int k = 0;; ++k) {
        SCOPED_TRACE("interrupted before step " + std::to_string(k));
        TempFolder folder;
        WriteBytes(folder / kBackupFileName, Bytes(kFile));
        WriteBytes(folder / kRecordFileName, Bytes({Rec('1')}) + std::string(200, '3'));
        int steps = 0;
        try {
            // The returned object is a temporary that is destroyed at the end of this statement,
            // so it does not stand in the way of the next open.
            RecordFile::Open(folder.Path(), StopBeforeStep(k, steps));
        } catch (const PowerCut &) {
        }
        const RecordFile restarted = RecordFile::Open(folder.Path());
        EXPECT_EQ(WellFormedRecords(folder), Live(kFile));
        if (steps <= k) {
            break;
        }
    }
}

TEST(RecordFile, LeftOverCompactedCopy)
{
    struct Case {
        const char *name;
        bool fileExists;
        Recovery recovery;
        std::vector<RecordBytes> expected;
    };
    // The copy is complete in both cases; what decides is whether the record file exists. If it
    // does, it wins and keeps even its deleted records, since a copy beside it may be unfinished.
    // If it does not, the copy is all there is and becomes the record file.
    for (const Case &c : {Case{"UnfinishedCopyBesideTheFileIsRemoved", true, Recovery::DiscardedTemp, kFile},
                          Case{"OnlyCopyLeftTakesTheFilesPlace", false, Recovery::AdoptedTemp, Live(kFile)}}) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (c.fileExists) {
            WriteBytes(folder / kRecordFileName, Bytes(kFile));
        }
        WriteBytes(TempPathFor(folder / kRecordFileName), Bytes(Live(kFile)));
        const RecordFile file = RecordFile::Open(folder.Path());
        EXPECT_EQ(file.Recovered(), c.recovery);
        EXPECT_EQ(WellFormedRecords(folder), c.expected);
    }
}

TEST(RecoveryMessage, SpeaksOnlyWhenRecordsWereBroughtBack)
{
    EXPECT_TRUE(RecoveryMessage(Recovery::None).empty());
    // Discarding a copy leaves the record file unchanged, so there is nothing to tell the user.
    EXPECT_TRUE(RecoveryMessage(Recovery::DiscardedTemp).empty());
    for (const Recovery r : {Recovery::AdoptedTemp, Recovery::RestoredBackup, Recovery::MergedBackup}) {
        EXPECT_EQ(RecoveryMessage(r).back(), '.');
    }
}

// Every failure is a FileError naming the file and the reason, and leaves the records as they were.
TEST(RecordFile, OpenFailures)
{
    struct Case {
        const char *name;
        void (*prepare)(const TempFolder &);
        std::string folderName;  // the data folder inside the temporary one
        std::string message;     // what the error says, after the folder's path
    };
    const Case cases[] = {
        {"MissingDataFolder", [](const TempFolder &) {}, "missing",
         " cannot be opened: No such file or directory."},
        {"DataFolderIsAFile", [](const TempFolder &f) { WriteBytes(f / "file", "x"); }, "file",
         " cannot be opened: Not a directory."},
        {"RecordFileIsAFolder",
         [](const TempFolder &f) { std::filesystem::create_directories(f / "data" / kRecordFileName); }, "data",
         "/FLARECAL.DAT cannot be opened: Is a directory."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        c.prepare(folder);
        const std::filesystem::path data = folder / c.folderName;
        try {
            RecordFile::Open(data);
            ADD_FAILURE() << "opened";
        } catch (const FileError &e) {
            // Compares only what follows the data folder's path, which differs from run to run.
            // For RecordFileIsAFolder the rest begins with the slash before FLARECAL.DAT, as there
            // the error names the file and not the folder.
            EXPECT_EQ(std::string(e.what()).substr(std::string(e.what()).find(data.string()) + data.string().size()),
                      c.message);
        }
    }
}

TEST(RecordFile, ReadOnlyDataFolder)
{
    TempFolder folder;
    WriteBytes(folder / kRecordFileName, Bytes(kFile));
    {
        const ReadOnlyFolder readOnly(folder.Path());
        // Root may write in spite of the permission bits, so the test would prove nothing unless
        // those rights can be given up.
        if (!readOnly.Effective()) {
            GTEST_SKIP() << "cannot give up root";
        }
        EXPECT_THROW(RecordFile::Open(folder.Path()), FileError);
    }
    EXPECT_EQ(ReadBytes(folder / kRecordFileName), Bytes(kFile));

    // A writable record file in a read-only folder opens, but cannot be compacted: the file
    // stays as it was, still open.
    std::filesystem::permissions(folder / kRecordFileName, std::filesystem::perms::all);
    // Stays empty if the compaction does not throw, and then the comparison below fails; no
    // separate check is needed.
    std::string message;
    {
        const ReadOnlyFolder readOnly(folder.Path());
        RecordFile file = RecordFile::Open(folder.Path());
        try {
            file.Compact();
        } catch (const FileError &e) {
            message = e.what();
        }
        EXPECT_TRUE(file.IsOpen());
        // Five and not three: the deleted records still count, because nothing was compacted.
        EXPECT_EQ(file.Count(), 5);
    }
    EXPECT_EQ(message, "The record file " + (folder / kRecordFileName).string() + " cannot be compacted: its compacted copy " +
                           TempPathFor(folder / kRecordFileName).string() + " cannot be written: Permission denied.");
    EXPECT_EQ(WellFormedRecords(folder), kFile);
}

TEST(RecordFile, FailedWritesKeepEveryRecord)
{
    TempFolder folder;
    RecordFile file = RecordFile::Open(folder.Path());
    file.Write(1, Rec('a'));
    file.Append(Rec('b', 'X'));
    std::string appendError;
    std::string compactError;
    {
        // The file holds exactly two records, 730 bytes, which is also the limit, so not one byte
        // of a third fits.
        const FileSizeLimit full(2 * kRecordSize);  // as if the disk were full
        try {
            file.Append(Rec('c'));
        } catch (const FileError &e) {
            appendError = e.what();
        }
        {
            // The tighter limit is needed because only a is live: its compacted copy of 365 bytes
            // would fit within 730, but not within 100.
            const FileSizeLimit fuller(100);
            try {
                file.Compact();
            } catch (const FileError &e) {
                compactError = e.what();
            }
        }
    }
    const std::string path = (folder / kRecordFileName).string();
    EXPECT_EQ(appendError, "The record file " + path + " cannot be written: File too large.");
    // As on a full disk: it is the compacted copy that cannot be written, the file stays.
    EXPECT_EQ(compactError, "The record file " + path + " cannot be compacted: its compacted copy " +
                                TempPathFor(folder / kRecordFileName).string() + " cannot be written: File too large.");
    EXPECT_TRUE(file.IsOpen());
    // The deleted b is still there because the compaction did not happen, and the length check in
    // WellFormedRecords shows that the failed append left no part of c behind.
    EXPECT_EQ(WellFormedRecords(folder), (std::vector{Rec('a'), Rec('b', 'X')}));
}

}  // namespace
}  // namespace flarecal
