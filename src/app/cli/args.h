#pragma once
// Command-line options of flarecal-cli: "--name value" pairs, "--flag" switches and plain words
// (file names) after the command word.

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

/// What a command accepts.
struct CommandOptions {
    std::set<std::string> values;  ///< options followed by a value: "--record 3"
    std::set<std::string> flags;   ///< options without one: "--horn"
    bool positional = false;       ///< plain words (such as file names) may follow; "-" is one
};

struct Args {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    std::vector<std::string> positional;

    std::optional<std::string> Get(const std::string &name) const;
    bool Has(const std::string &flag) const { return flags.count(flag) > 0; }
};

/// Parses `words` (the arguments after the command) against `accepted`. After "--" every word is a
/// plain word. Returns nothing and sets `error` for an unknown option, a missing value, an
/// option given twice or a plain word where the command takes none.
std::optional<Args> ParseArgs(const std::vector<std::string> &words, const CommandOptions &accepted, std::string &error);

/// The same for a command whose options all take a value.
std::optional<Args> ParseArgs(const std::vector<std::string> &words, const std::set<std::string> &names,
                              std::string &error);

/// A whole number in [lo, hi] or nothing.
std::optional<long> ParseWhole(const std::string &text, long lo, long hi);

}  // namespace flarecal::cli
