#include "app/cli/args.h"

#include <charconv>

namespace flarecal::cli {

std::optional<std::string> Args::Get(const std::string &name) const
{
    const auto it = values.find(name);
    if (it == values.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<Args> ParseArgs(const std::vector<std::string> &words, const std::set<std::string> &names,
                              std::string &error)
{
    Args args;
    for (std::size_t i = 0; i < words.size(); i += 2) {  // every option is followed by its value
        const std::string &word = words[i];
        if (word.rfind("--", 0) != 0 || names.count(word.substr(2)) == 0) {
            error = "unknown argument '" + word + "'";
            return std::nullopt;
        }
        if (i + 1 >= words.size()) {
            error = "option " + word + " needs a value";
            return std::nullopt;
        }
        if (!args.values.emplace(word.substr(2), words[i + 1]).second) {
            error = "option " + word + " is given twice";
            return std::nullopt;
        }
    }
    return args;
}

std::optional<long> ParseWhole(const std::string &text, long lo, long hi)
{
    long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < lo || value > hi) {
        return std::nullopt;
    }
    return value;
}

}  // namespace flarecal::cli
