/*
 * Sorts the words after a command into options, switches and plain words in one pass from left to
 * right, and turns option texts into whole numbers. The first word that does not fit ends the pass
 * with nothing returned, so a caller never gets half-read arguments. A name's place in `accepted`
 * decides whether the word after it is used up as its value.
 */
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

std::vector<std::string> Args::All(const std::string &name) const
{
    const auto it = repeated.find(name);
    return it == repeated.end() ? std::vector<std::string>{} : it->second;
}

std::optional<Args> ParseArgs(const std::vector<std::string> &words, const CommandOptions &accepted, std::string &error)
{
    Args args;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string &word = words[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        // A single "-" does not start with "--", so it lands here as a plain word.
        if (optionsEnded || word.rfind("--", 0) != 0) {
            if (!accepted.positional) {
                error = "unexpected argument '" + word + "'";
                return std::nullopt;
            }
            args.positional.push_back(word);
            continue;
        }
        const std::size_t equals = word.find('=');
        // For "--record=3" the "=" is at 8, so 6 characters from position 2 give "record".
        const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const std::string option = "--" + name;
        if (accepted.flags.count(name) > 0) {
            if (equals != std::string::npos) {
                error = "option " + option + " takes no value";
                return std::nullopt;
            }
            if (!args.flags.insert(name).second) {
                error = "option " + word + " is given twice";
                return std::nullopt;
            }
            continue;
        }
        if (accepted.values.count(name) == 0) {
            error = "unknown option '" + option + "'";
            return std::nullopt;
        }
        if (equals == std::string::npos && i + 1 >= words.size()) {
            error = "option " + option + " needs a value";
            return std::nullopt;
        }
        // The next word is taken whatever it looks like: "--out --horn" makes "--horn" the value.
        // "--out=" gives an empty one.
        const std::string value = equals == std::string::npos ? words[++i] : word.substr(equals + 1);
        if (accepted.repeatable.count(name) > 0) {
            args.repeated[name].push_back(value);
            // Get() therefore returns the last value given, while All() has them in order.
            args.values[name] = value;
        } else if (!args.values.emplace(name, value).second) {
            error = "option " + option + " is given twice";
            return std::nullopt;
        }
    }
    return args;
}

std::optional<Args> ParseArgs(const std::vector<std::string> &words, const std::set<std::string> &names,
                              std::string &error)
{
    return ParseArgs(words, CommandOptions{names, {}, false}, error);
}

std::optional<long> ParseWhole(const std::string &text, long lo, long hi)
{
    long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer check refuses "3x", where from_chars stops early without an error; a number
    // too large for long sets ec.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < lo || value > hi) {
        return std::nullopt;
    }
    return value;
}

}  // namespace flarecal::cli
