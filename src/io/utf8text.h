#pragma once
// The program's texts (single-byte, ISO 8859-1, as the record file holds them) as the UTF-8
// that the files and streams for other tools carry, and file names the other way round.

#include <filesystem>
#include <string>
#include <string_view>

namespace flarecal {

/// The UTF-8 text of a single-byte (ISO 8859-1) text.
std::string Utf8FromLatin1(std::string_view text);

/// The UTF-8 text of a single-byte text for one line of a file: control characters (CR and LF
/// of a crafted record among them) become blanks, so that the text cannot start a line of its
/// own.
std::string Utf8Line(std::string_view text);

/// A file name as the program's texts show it, for messages: the name's bytes decoded as the
/// system encodes names (UTF-8), as ISO 8859-1 when every character fits and as UTF-8 when one
/// does not (window/text.h tells the two apart); a byte that is no UTF-8 shows escaped as
/// "\xFF", as is a control character ("\x0A").
std::string ShownPath(const std::filesystem::path &path);

}  // namespace flarecal
