#include "io/utf8text.h"

#include <algorithm>

namespace flarecal {

std::string Utf8FromLatin1(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out.push_back(ch);
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string Utf8Line(std::string_view text)
{
    std::string line(text);
    for (char &ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            ch = ' ';
        }
    }
    return Utf8FromLatin1(line);
}

namespace {

// The UTF-8 sequence at `at`: its length in bytes and its code point; a length of 0 when the
// byte there starts no valid sequence (then one byte is passed over).
struct Sequence {
    std::size_t length;
    char32_t code;
};

Sequence SequenceAt(std::string_view text, std::size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3
                             : c >= 0xF0 && c < 0xF5 ? 4 : 0;
    char32_t code = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    std::size_t taken = 1;
    while (length > 1 && taken < length && at + taken < text.size() &&
           (static_cast<unsigned char>(text[at + taken]) & 0xC0) == 0x80) {
        code = (code << 6) | (static_cast<unsigned char>(text[at + taken]) & 0x3F);
        ++taken;
    }
    constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = length > 0 && taken == length && code >= kShortest[length] && code <= 0x10FFFF &&
                       !(code >= 0xD800 && code <= 0xDFFF);
    return valid ? Sequence{length, code} : Sequence{0, 0};
}

}  // namespace

std::string ShownPath(const std::filesystem::path &path)
{
    const std::string text = path.string();
    // The program's texts are ISO 8859-1; a name with characters beyond it is kept as UTF-8,
    // which the surfaces that show texts recognise (window/text.h).
    bool beyondLatin1 = false;
    for (std::size_t i = 0; i < text.size();) {
        const Sequence s = SequenceAt(text, i);
        beyondLatin1 = beyondLatin1 || s.code > 0xFF;
        i += std::max<std::size_t>(s.length, 1);
    }
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const Sequence s = SequenceAt(text, i);
        if (s.length == 0 || s.code < 0x20 || s.code == 0x7F) {
            // A byte that is no UTF-8, or a control character that would break the message's
            // line, is shown by its value, as ls -b shows it.
            constexpr char kHex[] = "0123456789ABCDEF";
            const auto c = static_cast<unsigned char>(text[i]);
            out += std::string("\\x") + kHex[c >> 4] + kHex[c & 0xF];
            ++i;
        } else if (beyondLatin1) {
            out.append(text, i, s.length);
            i += s.length;
        } else {
            out.push_back(static_cast<char>(s.code));
            i += s.length;
        }
    }
    return out;
}

}  // namespace flarecal
