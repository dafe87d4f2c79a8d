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

/// A file name as the program's single-byte texts show it: the name's bytes decoded as the
/// system encodes names (UTF-8); a character beyond ISO 8859-1, or a byte that is no UTF-8,
/// shows as "?".
std::string ShownPath(const std::filesystem::path &path);

}  // namespace flarecal
