#include "records/recordlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "io/fileio.h"
#include "records/datadir.h"
#include "records/filledrecords.h"
#include "records/recordfile.h"
#include "records/resultfile.h"
#include "support/childprocess.h"
#include "support/tempfolder.h"

namespace flarecal {
namespace {

using testsupport::Bytes;
using testsupport::Channel;
using testsupport::Spawn;
using testsupport::TempFolder;
using testsupport::WaitFor;
using testsupport::WriteBytes;

// A second process that takes a lock with `hold`, says so, and keeps it until told to go.
class Holder {
public:
    explicit Holder(const std::function<void()> &hold)
    {
        m_pid = Spawn([&] {
            m_ready.KeepWriteEnd();
            m_go.KeepReadEnd();
            hold();
            m_ready.Send('y');
            m_go.Receive();
            return 0;
        });
        m_ready.KeepReadEnd();
        m_go.KeepWriteEnd();
        m_holds = m_ready.Receive() == 'y';
    }
    ~Holder()
    {
        m_go.Send('x');
        WaitFor(m_pid);
    }
    bool Holds() const { return m_holds; }
    pid_t Pid() const { return m_pid; }

private:
    Channel m_ready, m_go;
    pid_t m_pid = 0;
    bool m_holds = false;
};

// A parameter record, which a user's file must begin with.
RecordBytes Param(char fill)
{
    RecordBytes bytes;
    bytes.fill(fill);
    const std::string_view labels = "CON:EXP:L34:L45:";
    std::copy(labels.begin(), labels.end(), bytes.begin() + kFlareLabelOffset);
    bytes[kDeleteFlagOffset] = ' ';
    return bytes;
}

std::string Refusal(const std::function<void()> &open)
{
    try {
        open();
    } catch (const FileError &e) {
        return e.what();
    }
    return "opened";
}

TEST(RecordLock, TellsAnotherFlarecalFromAnotherProgramAndNamesTheFileItHolds)
{
    TempFolder top;
    const std::filesystem::path one = top / "one";
    const std::filesystem::path two = top / "two";
    std::filesystem::create_directories(one);
    std::filesystem::create_directories(two);
    const std::filesystem::path file = one / kRecordFileName;
    WriteBytes(file, Bytes({Param('a'), Param('b')}));
    // The same file under a second name, the record file of another data folder.
    std::filesystem::create_hard_link(file, two / kRecordFileName);

    struct Case {
        const char *name;
        std::function<void()> hold;  // in the other process
        std::function<void()> open;  // in this one, refused
        std::function<std::string(pid_t)> says;
        // Why a design search may not write its result into the file, after "the record file <file> is ".
        std::string result = {};
    } cases[] = {
        {"AnotherFlarecal", [&] { static RecordFile held = RecordFile::Open(one); },
         [&] { RecordFile::Open(one); },
         [&](pid_t) { return "Flarecal is already running with the data folder " + one.string() + "."; }},
        {"AnotherFlarecalOnAUsersFile", [&] { static RecordFile held = RecordFile::Open(one); },
         [&] { RecordFile::OpenChecked(file, false); },
         [&](pid_t) { return "The record file " + file.string() + " is already open in another Flarecal."; },
         "open in another Flarecal: close it there first"},
        {"AnotherProgram",
         [&] {
             static const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
             ::flock(fd, LOCK_EX);
         },
         [&] { RecordFile::Open(one); },
         [&](pid_t pid) {
             return "The record file " + file.string() + " is locked by another program (test_records, process " +
                    std::to_string(pid) + ").";
         },
         "locked by another program (test_records, process <pid>)"},
        // The folder a Flarecal locks while it opens a file of it: a folder's links are its subfolders.
        {"AnotherFlarecalOpeningAFileOfTheFolder",
         [&] {
             std::filesystem::create_directories(one / "sub");
             static const int fd = ::open(one.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
             TryLockExclusive(fd);
         },
         [&] {
             const UniqueFd folder = fileio::Open(one, O_RDONLY | O_DIRECTORY, "data folder");
             LockExclusiveOrRefuse(folder.Get(), "Busy.", "data folder", one);
         },
         [&](pid_t) { return std::string("Busy."); }},
        {"AnotherProgramOnTheFolder",
         [&] {
             static const int fd = ::open(one.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
             ::flock(fd, LOCK_EX);
         },
         [&] {
             const UniqueFd folder = fileio::Open(one, O_RDONLY | O_DIRECTORY, "data folder");
             LockExclusiveOrRefuse(folder.Get(), "Busy.", "data folder", one);
         },
         [&](pid_t pid) {
             return "The data folder " + one.string() + " is locked by another program (test_records, process " +
                    std::to_string(pid) + ").";
         }},
        // The data folder's own sentence would name this folder, not the one the other has.
        {"AnotherFlarecalThroughAHardLink", [&] { static RecordFile held = RecordFile::Open(one); },
         [&] { RecordFile::Open(two); },
         [&](pid_t) {
             return "The record file " + (two / kRecordFileName).string() + " is a hard link of " + file.string() +
                    ", which is already open in another Flarecal.";
         }},
    };
    for (const Case &c : cases) {
        const Holder holder(c.hold);
        ASSERT_TRUE(holder.Holds()) << c.name;
        EXPECT_EQ(Refusal(c.open), c.says(holder.Pid())) << c.name;
        if (!c.result.empty()) {
            std::string result = "the record file " + file.string() + " is " + c.result;
            if (const std::size_t at = result.find("<pid>"); at != std::string::npos) {
                result.replace(at, 5, std::to_string(holder.Pid()));
            }
            EXPECT_EQ(RefuseResultFile(file, std::nullopt, true).message, result) << c.name;
        }
    }
    // Once they are gone, the file is ours.
    EXPECT_EQ(RecordFile::Open(one).Count(), 2);
}

}  // namespace
}  // namespace flarecal
