#pragma once
// Command-line options of flarecal-cli: "--name value" pairs after the command word.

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

struct Args {
    std::map<std::string, std::string> values;

    std::optional<std::string> Get(const std::string &name) const;
};

/// Parses `words` (the arguments after the command) against the option names a command takes.
/// Returns nothing and sets `error` for an unknown option, a missing value or a repeated option.
std::optional<Args> ParseArgs(const std::vector<std::string> &words, const std::set<std::string> &names,
                              std::string &error);

/// A whole number in [lo, hi] or nothing.
std::optional<long> ParseWhole(const std::string &text, long lo, long hi);

}  // namespace flarecal::cli
