// Power cuts, not only killed programs: a kill leaves the page cache to be written, a power cut
// does not. Each workload below runs once with its system calls recorded; then every state the
// disk could be left in by a power cut after every prefix of those calls is built (see
// powercut.h) and opened as the next start-up would, and must hold exactly the records
// acknowledged so far, or those of the step that was under way.
//
// The normal run checks a spread of up to kStatesPerPrefix states after each prefix;
// FLARECAL_POWERCUT_FULL=1 checks every one of them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "records/datadir.h"
#include "records/filledrecords.h"
#include "records/powercut.h"
#include "records/recordfile.h"
#include "support/tempfolder.h"

namespace flarecal {
namespace {

using testsupport::Bytes;
using testsupport::ReadBytes;
using testsupport::Rec;
using testsupport::TempFolder;
using testsupport::WriteBytes;

constexpr long long kStatesPerPrefix = 64;

long long StatesPerPrefix()
{
    const char *full = std::getenv("FLARECAL_POWERCUT_FULL");
    return full && std::string(full) == "1" ? 0 : kStatesPerPrefix;
}

/// The steps of a workload; after each, what the record file holds is acknowledged.
struct Steps {
    powercut::Recorder &recorder;
    std::filesystem::path file;  // the record file, through its link if there is one
    std::vector<std::string> acknowledged;

    void Done()
    {
        recorder.Acknowledge();
        acknowledged.push_back(ReadBytes(file));
    }
};

struct Workload {
    const char *name;
    std::function<void(const std::filesystem::path &data)> prepare;  // the files before
    std::function<void(const std::filesystem::path &data, Steps &)> run;
};

void PrintTo(const Workload &w, std::ostream *out) { *out << w.name; }

void Add(RecordFile &file, Steps &steps, const RecordBytes &record)
{
    file.Append(record);
    steps.Done();
}

void Set(RecordFile &file, Steps &steps, int n, const RecordBytes &record)
{
    file.Write(n, record);
    steps.Done();
}

// Open, add, save one record, delete another, add again, and compact at the end.
void EditAndCompact(const std::filesystem::path &data, Steps &steps)
{
    RecordFile file = RecordFile::Open(data);
    steps.Done();
    Add(file, steps, Rec('4'));
    Set(file, steps, 2, Rec('B'));       // saved with new texts
    Set(file, steps, 4, Rec('4', 'X'));  // deleted
    Add(file, steps, Rec('5'));
    file.Compact();
    steps.Done();
}

const std::vector<RecordBytes> kStart = {Rec('1'), Rec('2'), Rec('3', 'X')};

const Workload kWorkloads[] = {
    {"AddSaveDeleteCompact", [](const std::filesystem::path &data) { WriteBytes(data / kRecordFileName, Bytes(kStart)); },
     EditAndCompact},
    {"ThroughALink",
     [](const std::filesystem::path &data) {
         WriteBytes(data.parent_path() / "elsewhere" / "designs.dat", Bytes(kStart));
         std::filesystem::create_symlink("../elsewhere/designs.dat", data / kRecordFileName);
     },
     EditAndCompact},
    {"NewFile", [](const std::filesystem::path &) {},
     [](const std::filesystem::path &data, Steps &steps) {
         RecordFile file = RecordFile::Open(data);
         steps.Done();
         Set(file, steps, 1, Rec('1'));
         Add(file, steps, Rec('2'));
         file.Compact();
         steps.Done();
     }},
    // The record cut short at the end is completed with blanks by the write that follows it.
    {"AfterARecordCutShort",
     [](const std::filesystem::path &data) { WriteBytes(data / kRecordFileName, Bytes({Rec('1')}) + std::string(300, '2')); },
     [](const std::filesystem::path &data, Steps &steps) {
         RecordFile file = RecordFile::Open(data);
         steps.Done();
         Add(file, steps, Rec('3'));
         file.Compact();
         steps.Done();
     }},
    // A compaction long enough to write its copy in several blocks, each with its sectors.
    {"LargeCompaction",
     [](const std::filesystem::path &data) {
         std::vector<RecordBytes> records;
         for (int i = 0; i < 420; ++i) {
             records.push_back(Rec(static_cast<char>('A' + i % 26), i % 3 == 1 ? 'X' : ' '));
         }
         WriteBytes(data / kRecordFileName, Bytes(records));
     },
     [](const std::filesystem::path &data, Steps &steps) {
         RecordFile file = RecordFile::Open(data);
         steps.Done();
         Set(file, steps, 3, Rec('c', 'X'));
         file.Compact();
         steps.Done();
     }},
    // The start-up rebuilds the record file from an old-style FLARECAL.BAK.
    {"RecoveryFromABackup",
     [](const std::filesystem::path &data) {
         WriteBytes(data / kBackupFileName, Bytes({Rec('1'), Rec('2', 'X'), Rec('3'), Rec('4')}));
         WriteBytes(data / kRecordFileName, Bytes({Rec('1')}) + std::string(100, '3'));
     },
     [](const std::filesystem::path &data, Steps &steps) {
         RecordFile file = RecordFile::Open(data);
         steps.Done();
         Add(file, steps, Rec('5'));
     }},
};

class PowerCutTest : public ::testing::TestWithParam<Workload> {};

TEST_P(PowerCutTest, EveryStateAPowerCutLeavesOpensWithEveryAcknowledgedRecord)
{
    const Workload &workload = GetParam();
    TempFolder recording;
    const std::filesystem::path data = recording / "data";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(recording / "elsewhere");
    workload.prepare(data);

    powercut::Recorder recorder(recording.Path(), {"data", "elsewhere"});
    Steps steps{recorder, data / kRecordFileName, {ReadBytes(data / kRecordFileName)}};
    {
        const ScopedSystemCalls recording(recorder);
        workload.run(data, steps);
    }

    TempFolder replay(testsupport::MemoryOrTemporaryFolder());
    powercut::WithoutFlushing withoutFlushing;
    int failures = 0;
    const powercut::Counts counts =
        powercut::Replay(recorder, replay.Path(), StatesPerPrefix(), [&](int acknowledged, const std::string &state) {
            const ScopedSystemCalls scoped(withoutFlushing);
            std::string found;
            try {
                const RecordFile file = RecordFile::Open(replay / "data");
                found = ReadBytes(file.RealPath());
            } catch (const FileError &error) {
                found = std::string("cannot open: ") + error.what();
            }
            const std::size_t step = static_cast<std::size_t>(acknowledged);
            const bool sound = found == steps.acknowledged[step] ||
                               (step + 1 < steps.acknowledged.size() && found == steps.acknowledged[step + 1]);
            if (!sound && ++failures <= 3) {
                ADD_FAILURE() << state << ": " << acknowledged << " steps acknowledged, found " << found.size()
                              << " bytes: " << found.substr(0, 80);
            }
        });
    EXPECT_EQ(failures, 0);
    RecordProperty("prefixes", static_cast<int>(counts.prefixes));
    RecordProperty("statesChecked", static_cast<int>(counts.states));
    RecordProperty("statesPossible", static_cast<int>(counts.possible));
    std::printf("%s: %lld prefixes, %lld of %lld states checked\n", workload.name, counts.prefixes, counts.states,
                counts.possible);
}

INSTANTIATE_TEST_SUITE_P(Workloads, PowerCutTest, ::testing::ValuesIn(kWorkloads),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace flarecal
