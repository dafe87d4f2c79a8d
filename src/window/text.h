#pragma once
// The characters of the program's texts, for the surfaces that show them.

#include <string>
#include <string_view>

namespace flarecal {

/// The characters of a text of the program. Its texts are single bytes, ISO 8859-1, as the
/// record file keeps them; a name that came from the file system and holds characters beyond
/// that set (an overlaid file's "測定.frd") is kept as its UTF-8 bytes instead. A text is taken
/// for such a name when it is valid UTF-8 and holds a character above U+00FF, which no text of
/// ISO 8859-1 letters and signs does.
std::u32string TextCharacters(std::string_view text);

/// TextCharacters of `text` as UTF-8.
std::string TextAsUtf8(std::string_view text);

/// A message for a terminal, as UTF-8: one that is UTF-8 already (made with a name or a word
/// as the system gave it) stays as it is; any other is a text of the program (TextAsUtf8).
std::string MessageAsUtf8(std::string_view text);

/// The text of the program that holds `characters`: ISO 8859-1 when they all fit, UTF-8
/// otherwise (TextCharacters gives them back).
std::string TextOf(const std::u32string &characters);

}  // namespace flarecal
