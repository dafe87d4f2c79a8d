#pragma once
// The JSON the program writes, in one place: strings escaped by nlohmann-json, in UTF-8
// whatever the text's own encoding. Numbers are given as their text, so that a value keeps the
// decimals the program prints everywhere else.

#include <string>
#include <string_view>

namespace flarecal::json {

/// A JSON string of UTF-8 text; a malformed byte becomes U+FFFD.
std::string Quote(std::string_view utf8);

/// A JSON string of a text of the program (single-byte, ISO 8859-1).
std::string QuoteLatin1(std::string_view text);

/// A JSON object written member by member, in the order they are added.
class Object {
public:
    /// Adds `key` with `value`, which is JSON text already (a number, true, null, a Quote ...).
    Object &Raw(std::string_view key, std::string_view value);
    /// Adds `key` with the JSON string of UTF-8 `text`.
    Object &String(std::string_view key, std::string_view text) { return Raw(key, Quote(text)); }
    /// Adds `key` with the JSON string of the single-byte `text`.
    Object &Latin1(std::string_view key, std::string_view text) { return Raw(key, QuoteLatin1(text)); }

    /// The object's text, with no blanks, as one line of JSON Lines wants it.
    std::string Text() const { return m_text.empty() ? "{}" : m_text + "}"; }

private:
    std::string m_text;
};

}  // namespace flarecal::json
