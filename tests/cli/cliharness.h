#pragma once
// Running the built flarecal-cli as a user runs it, for the command-line tests.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "records/record.h"
#include "support/tempfolder.h"

namespace flarecal::testing {

struct CliRun {
    int status = -1;   ///< exit status, -1 when the program did not exit normally
    std::string out;   ///< standard output
    std::string err;   ///< standard error
};

inline std::string ReadFile(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Quotes `word` for the shell.
inline std::string ShellQuote(const std::string &word)
{
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

/// Runs flarecal-cli with `arguments`, a shell-quoted argument text such as "show --record 2",
/// with its data folder `home` (by default an empty folder of its own, so that no record file
/// of the user's is read), after the shell commands `setup` ("ulimit -v 400000;").
inline CliRun RunCliWith(const std::string &arguments, const std::filesystem::path &home, const std::string &setup = "")
{
    char pattern[] = "/tmp/flarecal-cli-run-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(pattern);
    const std::filesystem::path dataFolder = home.empty() ? dir / "home" : home;
    std::filesystem::create_directories(dataFolder);
    // Under timeout, so that a run that hangs (on a pipe, say) fails the test instead of stopping it.
    const std::string command = setup + "FLARECAL_HOME=" + ShellQuote(dataFolder.string()) + " timeout 60 " +
                                ShellQuote(FLARECAL_CLI_PATH) + " " + arguments + " >" +
                                ShellQuote((dir / "out").string()) + " 2>" + ShellQuote((dir / "err").string());
    const int status = std::system(command.c_str());
    CliRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(dir / "out");
    run.err = ReadFile(dir / "err");
    std::filesystem::remove_all(dir);
    return run;
}

/// A test with a scratch folder of its own, removed with everything in it.
class ScratchTest : public ::testing::Test {
protected:
    std::string Path(const std::string &name) const { return (m_folder / name).string(); }

    testsupport::TempFolder m_folder;
    const std::filesystem::path &m_dir = m_folder.Path();
};

/// Runs flarecal-cli with `arguments` and an empty data folder of its own.
inline CliRun RunCli(const std::string &arguments) { return RunCliWith(arguments, {}); }

/// Runs flarecal-cli with `arguments` and a data folder of its own whose settings file FLARECAL.INI
/// holds `settings` ("012").
inline CliRun RunCliWithSettings(const std::string &arguments, const std::string &settings)
{
    char pattern[] = "/tmp/flarecal-cli-home-XXXXXX";
    const std::filesystem::path home = ::mkdtemp(pattern);
    std::ofstream(home / "FLARECAL.INI", std::ios::binary) << settings;
    CliRun run = RunCliWith(arguments, home);
    std::filesystem::remove_all(home);
    return run;
}

/// A record file holding `records` (the fields of each and its delete flag) in order.
inline void WriteRecordFile(const std::filesystem::path &file, const std::vector<std::pair<FieldSet, char>> &records)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const auto &[fields, flag] : records) {
        const RecordBytes bytes = EncodeRecord(RecordFromFields(fields, flag));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

/// Runs flarecal-cli with the words `command` and `args`, each passed as one argument.
inline CliRun RunCli(const std::string &command, const std::vector<std::string> &args)
{
    std::string arguments = ShellQuote(command);
    for (const std::string &arg : args) {
        arguments += " " + ShellQuote(arg);
    }
    return RunCli(arguments);
}

}  // namespace flarecal::testing
