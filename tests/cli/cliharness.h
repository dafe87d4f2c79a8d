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
#include <vector>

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

/// Runs flarecal-cli with `arguments`, a shell-quoted argument text such as "show --record 2".
inline CliRun RunCli(const std::string &arguments)
{
    char pattern[] = "/tmp/flarecal-cli-run-XXXXXX";
    const std::filesystem::path dir = ::mkdtemp(pattern);
    const std::string command = ShellQuote(FLARECAL_CLI_PATH) + " " + arguments + " >" + ShellQuote((dir / "out").string()) +
                                " 2>" + ShellQuote((dir / "err").string());
    const int status = std::system(command.c_str());
    CliRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(dir / "out");
    run.err = ReadFile(dir / "err");
    std::filesystem::remove_all(dir);
    return run;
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
