#pragma once
// The commands of flarecal-cli, each with the text of its usage and help: the one table that
// main() dispatches on and that --help and the manual page are made from. A new command is
// one row of it and one function that takes the words after its name and returns the exit
// status.

#include <string>
#include <string_view>
#include <vector>

namespace flarecal::cli {

int RunCalc(const std::vector<std::string> &words);    ///< calc: sweep or one frequency
int RunShow(const std::vector<std::string> &words);    ///< show: the window as a record loads it
int RunPlot(const std::vector<std::string> &words);    ///< plot: a result page as an image
int RunExport(const std::vector<std::string> &words);  ///< export: the horn profile
int RunBatch(const std::vector<std::string> &words);   ///< batch: one line of JSON per record
int RunOptimize(const std::vector<std::string> &words);  ///< optimize: search a design for a response
int RunDrivers(const std::vector<std::string> &words); ///< drivers: the driver library (drivers.cpp)
int RunLimits(const std::vector<std::string> &words);  ///< limits: what the driver can take (limits.cpp)
int RunTolerance(const std::vector<std::string> &words);  ///< tolerance: the spread of the response (tolerance.cpp)

/// One option of a command and what it does, for the help and the manual page.
struct OptionHelp {
    std::string_view option;  ///< "--record N"
    std::string_view text;
};

struct Command {
    std::string_view name;
    std::string_view synopsis;     ///< the options after "flarecal-cli NAME"
    std::string_view summary;      ///< one line for the list of commands
    std::string_view description;  ///< paragraphs separated by "\n\n"
    std::vector<OptionHelp> options;
    int (*run)(const std::vector<std::string> &words);
};

/// Every command, in the order the help lists them.
const std::vector<Command> &Commands();

/// The command called `name`, or nullptr.
const Command *FindCommand(std::string_view name);

/// "flarecal-cli NAME: `message`" and the command's usage on standard error; returns kUsage.
/// For arguments that cannot be parsed: an unknown option, a missing value.
int UsageError(std::string_view name, const std::string &message);

}  // namespace flarecal::cli
