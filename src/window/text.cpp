/*
 * Converts between byte strings, which may hold UTF-8 or Latin-1, and sequences of characters.
 * TextCharacters decides which encoding a string is in, using the strict decoder Utf8Characters,
 * and TextAsUtf8 builds on that decision. TextOf goes the other way, and MessageAsUtf8 applies a
 * different rule that prefers UTF-8 whenever the bytes are valid.
 */
#include "window/text.h"

#include <algorithm>
#include <optional>

namespace flarecal {

namespace {

// The characters of `text` read as UTF-8, or nothing when it is not valid UTF-8.
std::optional<std::u32string> Utf8Characters(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the sequence length; 0 marks a byte that cannot
        // start one, such as a stray continuation byte.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // Checking the whole sequence against the end here lets the loop below read its bytes
        // without further bounds checks.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            return std::nullopt;
        }
        // The mask keeps the payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For E2 82
        // AC, c starts as 2, becomes 0x82 and ends as 0x20AC.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            c = (c << 6) | (next & 0x3F);
        }
        constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Indexed by length, the table rejects characters written longer than needed, such as C0
        // 80 for 0. Surrogates and values above 0x10FFFF are not valid UTF-8 either.
        if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return std::nullopt;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string Utf8Of(const std::u32string &characters)
{
    std::string out;
    // One byte a character is the least needed; longer sequences make the string grow.
    out.reserve(characters.size());
    for (const char32_t c : characters) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace

std::u32string TextCharacters(std::string_view text)
{
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!plain) {
        if (std::optional<std::u32string> utf8 = Utf8Characters(text)) {
            // Valid UTF-8 is accepted only if some character lies beyond Latin-1. The bytes C3 A9
            // alone therefore fall through and are read as two characters, 0xC3 and 0xA9.
            if (std::any_of(utf8->begin(), utf8->end(), [](char32_t c) { return c > 0xFF; })) {
                return *utf8;
            }
        }
    }
    std::u32string latin1;
    latin1.reserve(text.size());
    for (const char c : text) {
        // The cast matters where char is signed: without it, bytes from 0x80 up would turn into
        // huge character values.
        latin1.push_back(static_cast<unsigned char>(c));
    }
    return latin1;
}

std::string TextAsUtf8(std::string_view text) { return Utf8Of(TextCharacters(text)); }

std::string MessageAsUtf8(std::string_view text)
{
    // Valid UTF-8 is kept byte for byte, so C3 A9 stays one character, where TextAsUtf8 would give
    // C3 83 C2 A9.
    return Utf8Characters(text) ? std::string(text) : TextAsUtf8(text);
}

std::string TextOf(const std::u32string &characters)
{
    // When every character fits in one byte, the narrowing copy loses nothing and gives Latin-1; a
    // single larger character switches the whole string to UTF-8, which TextCharacters then
    // recognises by that character.
    if (std::all_of(characters.begin(), characters.end(), [](char32_t c) { return c <= 0xFF; })) {
        return std::string(characters.begin(), characters.end());
    }
    return Utf8Of(characters);
}

}  // namespace flarecal
