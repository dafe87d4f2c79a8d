// Crash safety: a Flarecal that adds, edits, deletes and compacts records is killed with SIGKILL
// at random moments, again and again, and after each kill a fresh start must find every record
// that had been stored before, in a well-formed file.
//
// The writing program is a forked copy of this test (the driver below). It runs one input form
// after another on the data folder, each driven by the monkey with a mix rich in record commands
// and random answers to every question, until it is killed. After every event that changed the
// record file, or the record shown, it writes to a journal (flushed to disk) the live records
// that the file holds once the write has returned, and the position of the record shown. Its
// compactions are slowed at every step, so that many kills land inside them; every tenth run holds
// still inside one until it is killed, so that some do whatever the speed of the machine.
//
// It runs twice: on FLARECAL.DAT itself, and on a record file kept in another folder that
// FLARECAL.DAT links to, which must stay a link. FLARECAL_CRASH_KILLS sets the number of kills
// (default 150 each) for longer runs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/childprocess.h"
#include "formfixture.h"
#include "formmonkey.h"
#include "records/recordfile.h"

namespace flarecal {
namespace {

using namespace testsupport;

using LiveList = std::vector<RecordBytes>;

int Kills()
{
    const char *kills = std::getenv("FLARECAL_CRASH_KILLS");
    return kills ? std::max(1, std::atoi(kills)) : 150;
}

// The live records after record 1, which every start rewrites.
LiveList LiveAfterFirst(const std::vector<RecordBytes> &records)
{
    LiveList live;
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (IsLive(records[i])) {
            live.push_back(records[i]);
        }
    }
    return live;
}

// ---- The journal --------------------------------------------------------------------------------
// A sequence of entries: 'J', the position of the record shown among the live records after
// record 1 (-1 for record 1) and their number as 32-bit integers, the records, 'E'; and the
// single bytes 'C' (a compaction has begun), 'c' (it has ended) and 'H' (the driver holds still
// inside a compaction, waiting for its kill).

class Journal {
public:
    explicit Journal(const std::filesystem::path &path)
        : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644))
    {
    }
    ~Journal() { ::close(m_fd); }
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    void State(int position, const LiveList &live)
    {
        std::string entry = "J";
        const std::int32_t numbers[] = {position, static_cast<std::int32_t>(live.size())};
        entry.append(reinterpret_cast<const char *>(numbers), sizeof numbers);
        entry += Bytes(live);
        entry += 'E';
        Write(entry);
    }
    void Marker(char marker) { Write(std::string(1, marker)); }

private:
    void Write(const std::string &bytes)
    {
        if (::write(m_fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(m_fd) != 0) {
            ::_exit(5);
        }
    }
    int m_fd;
};

struct JournalState {
    bool any = false;        // a complete entry was written
    int position = -1;       // of the last complete entry
    LiveList live;           // of the last complete entry
    bool compacting = false; // the last thing written was the start of a compaction
};

JournalState ReadJournal(const std::filesystem::path &path)
{
    const std::string bytes = ReadBytes(path);
    JournalState state;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes[at] == 'H') {
            ++at;  // held inside the compaction that 'C' began
            continue;
        }
        if (bytes[at] == 'C' || bytes[at] == 'c') {
            state.compacting = bytes[at++] == 'C';
            continue;
        }
        std::int32_t numbers[2];
        if (bytes[at] != 'J' || at + 1 + sizeof numbers > bytes.size()) {
            break;
        }
        std::memcpy(numbers, bytes.data() + at + 1, sizeof numbers);
        const std::size_t records = static_cast<std::size_t>(numbers[1]);
        const std::size_t end = at + 1 + sizeof numbers + records * kRecordSize;
        if (end >= bytes.size() || bytes[end] != 'E') {
            break;  // cut short by the kill
        }
        state.any = true;
        state.position = numbers[0];
        state.live = SplitRecords(std::string_view(bytes).substr(at + 1 + sizeof numbers, records * kRecordSize));
        state.compacting = false;
        at = end + 1;
    }
    return state;
}

// Whether the driver journaled that it holds still inside a compaction.
bool HoldsStill(const std::filesystem::path &path)
{
    const std::string bytes = ReadBytes(path);
    return !bytes.empty() && bytes.back() == 'H';
}

// ---- The writing program ------------------------------------------------------------------------

// Runs forms on `folder` until killed. It returns, with its exit status, only when something is
// wrong: 3 a start was refused, 4 the counter disagrees with the file, 5 the journal cannot be
// written (and 99 from Spawn for an exception). With `hold` it stops for good a few steps into its
// first compaction that has them, after journaling 'H'.
int Drive(const std::filesystem::path &folder, const std::filesystem::path &journalPath, unsigned seed, bool hold)
{
    Journal journal(journalPath);
    Random random(seed);
    RandomDialogs dialogs(random);
    MonkeyHost host(random, dialogs, folder);
    EventMix mix;
    mix.commands = 30;
    mix.keyDown = 12;
    mix.labels = 2;
    mix.fieldClick = 0;
    mix.menus = 2;
    mix.mouse = 0;
    // Only a file with deleted records is compacted: exits come often, so that kills land there.
    mix.exit = 6;
    // Undo and Redo write single records as the record commands do, but not only the record
    // shown, which Acceptable below does not model; the monkey test covers them.
    mix.undo = 0;
    FormMonkey monkey(random, mix);
    bool compacting = false;
    int steps = 0;  // of the compaction under way
    const int holdAt = Uniform(random, 0, 4);
    monkey.compactionHook = [&](FileStep step) {
        if (!compacting) {
            journal.Marker('C');
            compacting = true;
            steps = 0;
        }
        if (hold && steps++ == holdAt) {
            journal.Marker('H');
            for (;;) {
                ::pause();
            }
        }
        // Longest between the steps that matter most: before the rename and around it.
        const int longest = step == FileStep::WriteTemp ? 100 : 1500;
        std::this_thread::sleep_for(std::chrono::microseconds(Uniform(random, 0, longest)));
    };
    for (;;) {
        InputForm form(folder, dialogs, host);
        host.Attach(form);
        if (!form.Start()) {
            return 3;
        }
        std::optional<std::pair<int, LiveList>> journaled;
        for (;;) {
            const std::vector<RecordBytes> records = SplitRecords(ReadBytes(folder / kRecordFileName));
            const auto now = std::make_pair(form.DisplayIndex() - 2, LiveAfterFirst(records));
            if (static_cast<int>(now.second.size()) + 1 != form.LiveCount()) {
                return 4;  // the counter no longer matches the file
            }
            if (now != journaled) {
                journal.State(now.first, now.second);
                journaled = now;
            }
            monkey.Step(form);
            if (monkey.TakeClosed()) {
                journal.Marker('c');
                compacting = false;
                break;
            }
        }
    }
}

// ---- The test -----------------------------------------------------------------------------------

bool SameBut(const LiveList &a, const LiveList &b, int position)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (static_cast<int>(i) != position && a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// Whether `found` can be what the file holds when the program was killed after journaling
// `stored` with the record at `position` shown: exactly `stored`, or `stored` with the writes of
// the one command that was under way: the record shown saved or deleted, a record added (after
// saving the one shown).
bool Acceptable(const LiveList &found, const LiveList &stored, int position)
{
    if (SameBut(found, stored, position)) {
        return true;
    }
    if (position >= 0 && static_cast<std::size_t>(position) < stored.size()) {
        LiveList deleted = stored;
        deleted.erase(deleted.begin() + position);
        if (found == deleted) {
            return true;
        }
    }
    return found.size() == stored.size() + 1 && SameBut(LiveList(found.begin(), found.end() - 1), stored, position);
}

std::string Describe(const LiveList &live)
{
    std::string text = std::to_string(live.size()) + " records:";
    for (const RecordBytes &r : live) {
        text += " [" + DecodeRecord(r).comment + "]";
    }
    return text;
}

// Run on a record file in the data folder, and on one kept in another folder and linked into it.
class CrashSafety : public ::testing::TestWithParam<bool> {};

TEST_P(CrashSafety, KilledAtRandomMomentsLosesNoStoredRecord)
{
    const bool linked = GetParam();
    TempFolder data;
    TempFolder work;
    const std::filesystem::path journal = work / "journal";
    // The file the records are in: FLARECAL.DAT itself, or the file its link leads to.
    const std::filesystem::path recordFile = linked ? work / "disk" / "designs.dat" : data / kRecordFileName;
    std::vector<RecordBytes> start{RecordWithComment("old")};
    for (int i = 2; i <= 6; ++i) {
        start.push_back(RecordWithComment("record " + std::to_string(i)));
    }
    if (linked) {
        std::filesystem::create_directories(recordFile.parent_path());
        std::filesystem::create_symlink(recordFile, data / kRecordFileName);
    }
    WriteBytes(recordFile, Bytes(start));
    WriteBytes(data / kSettingsFileName, "120");  // no questions before a calculation

    Random random(20240611);
    LiveList expected = LiveAfterFirst(start);
    int position = -1;
    int inCompaction = 0;
    const int kills = Kills();
    for (int kill = 1; kill <= kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        std::filesystem::remove(journal);
        const unsigned seed = 1000 + static_cast<unsigned>(kill);
        const bool hold = kill % 10 == 1;
        const pid_t child = Spawn([&] { return Drive(data.Path(), journal, seed, hold); });
        ASSERT_GT(child, 0);
        if (hold) {
            while (!HoldsStill(journal)) {
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the driver ended by itself (seed " << seed << ")";
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } else {
            const int delay = Chance(random, 15) ? Uniform(random, 0, 500) : Uniform(random, 500, 30000);
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
        }
        ::kill(child, SIGKILL);
        ASSERT_EQ(WaitFor(child), 128 + SIGKILL) << "the driver ended by itself (seed " << seed << ")";

        const JournalState journaled = ReadJournal(journal);
        if (journaled.any) {
            expected = journaled.live;
            position = journaled.position;
        }
        inCompaction += journaled.compacting ? 1 : 0;

        // The next start recovers what the kill left and must find every stored record.
        testing::ScriptedDialogs dialogs;
        RecordingHost host;
        InputForm form(data.Path(), dialogs, host);
        ASSERT_TRUE(form.Start()) << dialogs.LastMessage();
        ASSERT_EQ(std::filesystem::is_symlink(data / kRecordFileName), linked);
        const std::string bytes = ReadBytes(recordFile);
        ASSERT_EQ(bytes.size() % kRecordSize, 0u);
        EXPECT_FALSE(std::filesystem::exists(TempPathFor(recordFile)));
        const std::vector<RecordBytes> records = SplitRecords(bytes);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records[0], EncodeRecord(RecordFromFields(DefaultRecord(), ' ')));
        for (const RecordBytes &r : records) {
            EXPECT_TRUE(r[kDeleteFlagOffset] == ' ' || r[kDeleteFlagOffset] == kDeletedFlag);
        }
        const LiveList found = LiveAfterFirst(records);
        ASSERT_TRUE(Acceptable(found, expected, position))
            << "seed " << seed << ": stored " << Describe(expected) << " with record " << position + 2
            << " shown; found " << Describe(found);
        EXPECT_EQ(form.LiveCount(), static_cast<int>(found.size()) + 1);

        // Now and then this start ends normally, compacting the file itself; when the driver
        // has added many records, it first deletes the last ones, so that the file stays small.
        LiveList kept = found;
        if (kept.size() > 40) {
            form.KeyDown(Key::End);
            while (kept.size() > 20) {
                dialogs.AnswerMessage(Answer::Yes);
                form.Delete();
                kept.pop_back();
            }
        }
        std::optional<InputForm> again;
        InputForm *open = &form;
        if (kept.size() != found.size() || Chance(random, 30)) {
            form.Close();
            EXPECT_EQ(LiveAfterFirst(SplitRecords(ReadBytes(recordFile))), kept);
            again.emplace(data.Path(), dialogs, host);
            ASSERT_TRUE(again->Start());
            open = &*again;
        }
        // A file without deleted records is not compacted: the driver's file gets one, so that
        // its first exit compacts.
        open->Add();
        dialogs.AnswerMessage(Answer::Yes);
        open->Delete();
        expected = kept;
        position = -1;
    }
    RecordProperty("kills", kills);
    RecordProperty("killsInCompaction", inCompaction);
    std::printf("%d kills, %d inside a compaction\n", kills, inCompaction);
    EXPECT_GT(inCompaction, 0) << "no kill landed inside a compaction";
}

INSTANTIATE_TEST_SUITE_P(RecordFile, CrashSafety, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "ThroughALink" : "InTheDataFolder"; });

}  // namespace
}  // namespace flarecal
