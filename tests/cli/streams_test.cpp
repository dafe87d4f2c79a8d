// What flarecal-cli reads and writes besides plain files: it never waits on a pipe nobody
// writes or reads, never reads a device or a whole huge file, and writes devices and pipes in
// place but files only whole.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "cli/cliharness.h"
#include "records/record.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

namespace fs = std::filesystem;
using testing::CliRun;
using testing::ReadFile;
using testing::RunCli;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;  // its shadow memory needs terabytes of address space
#else
constexpr bool kAddressSanitizer = false;
#endif

class CliStreams : public testing::ScratchTest {};

TEST_F(CliStreams, RefusesToReadWhatIsNotAFile)
{
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    const struct {
        std::string file;
        std::string sentence;
    } inputs[] = {
        {Path("pipe"), "The record file " + Path("pipe") + " cannot be read: it is a named pipe, not a file."},
        {m_dir.string(), "The record file " + m_dir.string() + " cannot be read: it is a folder, not a file."},
        {"/dev/zero", "The record file /dev/zero cannot be read: it is a device, not a file."},
    };
    for (const auto &input : inputs) {
        const std::vector<std::pair<std::string, std::vector<std::string>>> runs{
            {"show", {"--data-file", input.file}},
            {"calc", {"--data-file", input.file}},
            {"export", {"--horn", "--data-file", input.file}},
            {"batch", {input.file}},
        };
        for (const auto &[command, args] : runs) {
            const CliRun run = RunCli(command, args);
            EXPECT_EQ(run.status, 1) << command << " " << input.file;
            EXPECT_EQ(run.err, "flarecal-cli " + command + ": " + input.sentence + "\n");
        }
    }
}

TEST_F(CliStreams, ReadsOnlyTheRecordsItNeeds)
{
    // The data folder's file of 1 GB whose first record is the default: record 1 comes at once,
    // and in an address space that reading the whole file could never fit in. Named with
    // --data-file, the same file is looked at first and refused at once for its length, which is
    // no whole number of records.
    fs::create_directories(m_dir / "home");
    const fs::path big = m_dir / "home" / "FLARECAL.DAT";
    testing::WriteRecordFile(big, {{DefaultRecord(), ' '}});
    fs::resize_file(big, 1u << 30);
    const std::string limit = kAddressSanitizer ? "" : "ulimit -v 400000; ";
    const CliRun run = testing::RunCliWith("show", m_dir / "home", limit);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("34\tComment:\tDefault horn loudspeaker parameters\n"), std::string::npos);
    const CliRun named = testing::RunCliWith("show --data-file " + testing::ShellQuote(big.string()), {}, limit);
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err, "flarecal-cli show: " + big.string() + " is not a Flarecal record file: its length, 1073741824 bytes, is no whole number of 365-byte records.\n");
}

// The window counts records in 16 bits; the command line reads and numbers a file past that.
TEST_F(CliStreams, ANamedFileBeyondTheWindowsCountIsRead)
{
    const fs::path file = m_dir / "many.dat";
    const std::vector<std::pair<FieldSet, char>> records(32768, {DefaultRecord(), ' '});
    testing::WriteRecordFile(file, records);
    const CliRun run = RunCli("show --record 32768 --data-file " + testing::ShellQuote(file.string()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Default horn loudspeaker parameters"), std::string::npos);
}

// A file named with --data-file, or piped in, is looked at as the desktop program looks at a file
// it opens, and refused with the reason rather than read as records ("Invalid entry").
TEST_F(CliStreams, RefusesWhatIsNoRecordFileAndSaysWhy)
{
    testing::WriteRecordFile(m_dir / "good.dat", {{DefaultRecord(), ' '}, {DefaultRecord(), ' '}});
    const std::string good = ReadFile(m_dir / "good.dat");
    std::string badSecond = good;
    badSecond[2 * kRecordSize - 1] = 'Q';  // record 2's delete flag
    const struct {
        const char *name;
        std::string bytes;
        std::string why;
    } cases[] = {
        {"notes.txt", "Horn ideas\nlonger throat\n", "its length, 25 bytes, is no whole number of 365-byte records"},
        {"picture.png", "\x89PNG" + std::string(kRecordSize - 4, '\0'), "record 1 is no parameter record"},
        {"second.dat", badSecond, "record 2 is no parameter record"},  // refused although record 1 is asked for
        {"short.dat", good + "tail", "its length, 734 bytes, is no whole number of 365-byte records"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = m_dir / c.name;
        std::ofstream(file, std::ios::binary) << c.bytes;
        for (const char *command : {"show", "calc"}) {
            const CliRun run = RunCli(std::string(command) + " --record 1 --data-file " + testing::ShellQuote(file.string()));
            EXPECT_EQ(run.status, 1) << command;
            EXPECT_EQ(run.err, "flarecal-cli " + std::string(command) + ": " + file.string() +
                                   " is not a Flarecal record file: " + c.why + ".\n");
            EXPECT_EQ(run.out, "");
        }
        EXPECT_EQ(ReadFile(file), c.bytes) << "left as it was";
    }
    // Piped in, a record at a time: each as it comes, and the length at the end.
    const struct {
        std::string bytes;
        std::string err;
    } piped[] = {
        {"\x89PNG" + std::string(kRecordSize - 4, '\0'), "Standard input is not a Flarecal record file: record 1 is no parameter record."},
        {good + "tail", "Standard input is not a Flarecal record file: its length, 734 bytes, is no whole number of 365-byte records."},
    };
    for (const auto &p : piped) {
        std::ofstream(m_dir / "in", std::ios::binary | std::ios::trunc) << p.bytes;
        const CliRun run = testing::RunCliWith("batch -", {}, "cat " + testing::ShellQuote(Path("in")) + " | ");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(p.err), std::string::npos) << run.err;
    }
    const CliRun fine = RunCli("show --record 2 --data-file " + testing::ShellQuote(Path("good.dat")));
    EXPECT_EQ(fine.status, 0) << fine.err;
}

TEST_F(CliStreams, WritesDevicesAndPipesInPlace)
{
    // A device is written, not replaced.
    const CliRun null = RunCli("calc", {"--format", "frd", "--out", "/dev/null"});
    EXPECT_EQ(null.status, 0) << null.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // A pipe with a reader gets the whole output.
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    std::string piped;
    std::thread reader([&] {
        std::ifstream in(Path("pipe"), std::ios::binary);
        piped.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    const CliRun toPipe = RunCli("export", {"--horn", "--format", "xy-mm", "--out", Path("pipe")});
    reader.join();
    EXPECT_EQ(toPipe.status, 0) << toPipe.err;
    EXPECT_EQ(piped, RunCli("export", {"--horn", "--format", "xy-mm"}).out);
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));

    // A pipe nobody reads is refused at once instead of waiting for a reader.
    const CliRun unread = RunCli("calc", {"--out", Path("pipe")});
    EXPECT_EQ(unread.status, 1);
    EXPECT_EQ(unread.err, "flarecal-cli calc: cannot write " + Path("pipe") + ": no program is reading from the pipe\n");
}

TEST_F(CliStreams, WritesFilesWholeAndThroughLinks)
{
    fs::create_directories(m_dir / "real");
    std::ofstream(m_dir / "real" / "horn.frd") << "old";
    fs::create_symlink(m_dir / "real" / "horn.frd", m_dir / "link.frd");
    const CliRun run = RunCli("calc", {"--format", "frd", "--out", Path("link.frd")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.frd"));  // the link stays, the file it names is replaced
    EXPECT_EQ(ReadFile(m_dir / "real" / "horn.frd"), RunCli("calc", {"--format", "frd"}).out);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "real"), fs::directory_iterator()), 1);

    const struct {
        std::string out;
        std::string why;
    } refused[] = {
        {Path("missing/horn.frd"), "the folder does not exist"},
        {m_dir.string(), "it is a folder"},
        {Path("dangling.frd"), "it is a link to a file that does not exist"},
    };
    fs::create_symlink(m_dir / "nowhere" / "x.frd", m_dir / "dangling.frd");
    for (const auto &c : refused) {
        const CliRun failed = RunCli("calc", {"--format", "frd", "--out", c.out});
        EXPECT_EQ(failed.status, 1) << c.out;
        EXPECT_EQ(failed.err, "flarecal-cli calc: cannot write " + c.out + ": " + c.why + "\n");
    }
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
    EXPECT_FALSE(fs::exists(m_dir / "nowhere"));
}

// Hidden temporary files left in `folder`.
int HiddenFiles(const fs::path &folder)
{
    int count = 0;
    for (const auto &entry : fs::directory_iterator(folder)) {
        count += entry.path().filename().string().starts_with('.') ? 1 : 0;
    }
    return count;
}

TEST_F(CliStreams, WritesEveryNameAndFolderTheSystemTakes)
{
    const std::string expected = RunCli("calc", {"--format", "frd"}).out;
    // The longest name the file system takes: the temporary name is cut to fit beside it.
    for (const std::size_t length : {247u, 248u, 255u}) {
        const std::string name(length, 'h');
        const CliRun run = RunCli("calc", {"--format=frd", "--out=" + Path(name)});
        EXPECT_EQ(run.status, 0) << length << ": " << run.err;
        EXPECT_EQ(ReadFile(m_dir / name), expected) << length;
    }
    EXPECT_EQ(HiddenFiles(m_dir), 0);

    // A working folder whose path is longer than PATH_MAX: reached only step by step, as a
    // shell's cd does; a relative --out works there as a redirection does.
    const std::string step(200, 'd');
    const std::string script = "cd " + testing::ShellQuote(m_dir.string()) + " && for i in $(seq 25); do mkdir " +
                               step + " && cd " + step + " || exit 9; done && FLARECAL_HOME=" +
                               testing::ShellQuote(Path("home")) + " " + testing::ShellQuote(FLARECAL_CLI_PATH) +
                               " calc --format frd --out deep.frd && cat deep.frd > " +
                               testing::ShellQuote(Path("copied.frd"));
    EXPECT_EQ(std::system(("bash -c " + testing::ShellQuote(script)).c_str()), 0);
    EXPECT_EQ(ReadFile(m_dir / "copied.frd"), expected);
    std::system(("rm -rf " + testing::ShellQuote(Path(step))).c_str());  // deeper than remove_all reaches
}

TEST_F(CliStreams, LeavesNoTemporaryFileWhenStopped)
{
    // batch has its --out open while it waits for the records on its standard input; a signal
    // then stops it with the temporary file in place. (Job control, so that the shell does not
    // start the background job with SIGINT ignored.)
    ASSERT_EQ(::mkfifo(Path("in").c_str(), 0600), 0);
    for (const char *signal : {"TERM", "INT"}) {
        const std::string script =
            "set -m; cd " + testing::ShellQuote(m_dir.string()) + " || exit 1; exec 3<>in; (FLARECAL_HOME=home exec " +
            testing::ShellQuote(FLARECAL_CLI_PATH) + " batch --out out.jsonl - <in) & pid=$!; " +
            "for i in $(seq 600); do ls -A | grep -q '^\\.out\\.jsonl\\.' && break; sleep 0.05; done; " +
            "kill -" + signal + " $pid; for i in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.05; done; " +
            "kill -KILL $pid 2>/dev/null; wait $pid; echo $? > status";
        std::system(("bash -c " + testing::ShellQuote(script)).c_str());
        EXPECT_EQ(ReadFile(m_dir / "status"), std::string(signal) == "TERM" ? "143\n" : "130\n") << signal;
        EXPECT_EQ(HiddenFiles(m_dir), 0) << signal;
        EXPECT_FALSE(fs::exists(m_dir / "out.jsonl")) << signal;
    }
}

}  // namespace
}  // namespace flarecal
