#pragma once
// Command-line options of flarecal-cli, the one parser of every command: "--name value" and
// "--name=value" pairs, options that may be given more than once, "--flag" switches and plain
// words (file names) after the command word.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace flarecal::cli {

/// Exit statuses of flarecal-cli.
inline constexpr int kOk = 0;
inline constexpr int kUsage = 1;             ///< bad argument, missing record, unreadable file
inline constexpr int kCalculationFailed = 2; ///< "Invalid result.  Change input data."
inline constexpr int kDesignBlocked = 3;     ///< the horn segment rules refuse the design

/// Exit status of optimize when no candidate kept every limit.
inline constexpr int kNoDesignFound = 4;

/// The highest record number --record takes: the live records of a file of any size.
inline constexpr long kMaxRecordNumber = 2147483647;

/// What a command accepts.
struct CommandOptions {
    std::set<std::string> values;  ///< options followed by a value: "--record 3"
    std::set<std::string> flags;   ///< options without one: "--horn"
    bool positional = false;       ///< plain words (such as file names) may follow; "-" is one
    std::set<std::string> repeatable = {};  ///< options of `values` that may be given more than once
};

struct Args {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    std::map<std::string, std::vector<std::string>> repeated;  ///< every value of a repeatable option
    std::vector<std::string> positional;

    std::optional<std::string> Get(const std::string &name) const;
    /// Every value of a repeatable option, in the order given.
    std::vector<std::string> All(const std::string &name) const;
    bool Has(const std::string &flag) const { return flags.count(flag) > 0; }
};

/// Parses `words` (the arguments after the command) against `accepted`. A value follows its
/// option as the next word or after "=" in the same word. After "--" every word is a plain
/// word. Returns nothing and sets `error` for an unknown option, a missing value, a value given
/// to a switch, an option given twice that is not repeatable, or a plain word where the
/// command takes none.
std::optional<Args> ParseArgs(const std::vector<std::string> &words, const CommandOptions &accepted, std::string &error);

/// The same for a command whose options all take a value.
std::optional<Args> ParseArgs(const std::vector<std::string> &words, const std::set<std::string> &names,
                              std::string &error);

/// A whole number in [lo, hi] or nothing.
std::optional<long> ParseWhole(const std::string &text, long lo, long hi);

}  // namespace flarecal::cli
