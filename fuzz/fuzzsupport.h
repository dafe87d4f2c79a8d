#pragma once
// What the fuzz targets share: breaking off a run with a message when an invariant fails, the
// texts that give away a non-finite number, the display texts the fields may hold, and a
// readable input format for a design.

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "model/fieldset.h"
#include "model/fieldtext.h"

namespace flarecal::fuzz {

/// Ends the run as a crash, so that libFuzzer keeps the input that broke the invariant.
[[noreturn]] inline void Fail(const std::string &what)
{
    std::fprintf(stderr, "\ninvariant broken: %s\n", what.c_str());
    std::abort();
}

/// The message is built only when the condition fails.
#define FUZZ_CHECK(condition, message)                        \
    do {                                                      \
        if (!(condition)) {                                   \
            ::flarecal::fuzz::Fail(std::string(message));     \
        }                                                     \
    } while (false)

/// The input as a text of single-byte characters.
inline std::string_view AsText(const std::uint8_t *data, std::size_t size)
{
    return {reinterpret_cast<const char *>(data), size};
}

/// A folder of this process for the targets that work on files, emptied for every input and
/// removed when the run ends normally. It lies in memory (/dev/shm) where there is one, as the
/// files are flushed to disk on every write.
inline const std::filesystem::path &ScratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::error_code error;
        const std::filesystem::path shm = "/dev/shm";
        const bool inMemory = std::filesystem::is_directory(shm, error) && ::access(shm.c_str(), W_OK) == 0;
        std::string pattern = ((inMemory ? shm : std::filesystem::temp_directory_path()) / "flarecal-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            Fail("cannot create a scratch folder");
        }
        return std::filesystem::path(pattern);
    }();
    // Registered once the path exists, so that it is removed before the path itself goes.
    static const bool removedAtExit = std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }) == 0;
    (void)removedAtExit;
    return folder;
}

/// ScratchFolder() with nothing in it.
inline const std::filesystem::path &EmptyScratchFolder()
{
    const std::filesystem::path &folder = ScratchFolder();
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::filesystem::remove_all(entry.path());
    }
    return folder;
}

inline void WriteBytes(const std::filesystem::path &file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good(), "cannot write " + file.string());
}

inline std::string ReadBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// True when `text` holds the word "inf" or "nan" in any case: what the formatting of an
/// infinite or undefined double leaves ("Inf", "-Inf", "NaN", "inf", "nan"). Longer words such
/// as "Infinite" or "(Infinity)" in the program's own notes do not count.
inline bool HasNonFiniteWord(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (!std::isalpha(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        std::string word;
        while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) {
            word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(text[end]))));
            ++end;
        }
        if (word == "inf" || word == "nan") {
            return true;
        }
        i = end;
    }
    return false;
}

/// `text` with the bytes that are not printable ASCII shown as \xNN, for messages.
inline std::string Shown(std::string_view text)
{
    std::string out = "'";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f) {
            out.push_back(c);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", u);
            out += code;
        }
    }
    return out + "'";
}

/// True for the derived fields that may show the INVALID marker under the flare family of
/// segment 1: CIR or FTA always; F12 of a hyperbolic-exponential horn; L12 of a tractrix; the
/// four cutoffs of conical and exponential segments.
inline bool MayBeInvalid(const FieldSet &fields, int index)
{
    const std::string &family = fields.FlareLabel(field::L12);
    if (family == "HYP:") {
        return index == field::CIR || index == field::F12;
    }
    if (family == "TRA:") {
        return index == field::CIR || index == field::L12;
    }
    return index == field::CIR || index == field::F12 || index == field::F23 || index == field::F34 ||
           index == field::F45;
}

/// True when `text` is exactly what field `index` (0 to 33) shows for a number: "0.0 x Pi" for
/// ANG, "0.000000" for DEN, "0.00E+00" or "0.00E-00" for CMS (as typed or as the default record
/// holds it), "0.00" right-aligned to 8 characters for every other field.
inline bool IsDisplayText(int index, const std::string &text)
{
    if (index == field::ANG) {
        for (const double angle : {0.0, 0.5, 1.0, 2.0, 4.0}) {
            if (text == FormatField(angle, Pattern::AnglePi)) {
                return true;
            }
        }
        return false;
    }
    const std::optional<double> value = ParseNumber(text);
    if (!value) {
        return false;
    }
    if (index == field::DEN) {
        return text == Format(*value, Pattern::Fixed6) || text == FormatField(*value, Pattern::Fixed6);
    }
    if (index == field::CMS) {
        for (const Pattern pattern : {Pattern::ExpSigned, Pattern::ExpNegative}) {
            if (text == Format(*value, pattern) || text == FormatField(*value, pattern)) {
                return true;
            }
        }
        return false;
    }
    return text == FormatField(*value, Pattern::Fixed2);
}

/// True when field `index` (0 to 33) holds a display text, or the INVALID marker where its
/// flare family derives it.
inline bool HoldsValidText(const FieldSet &fields, int index)
{
    const std::string &text = fields.Text(index);
    return IsDisplayText(index, text) || (text == kInvalid && MayBeInvalid(fields, index));
}

/// Index of the first field 0 to 33 that does not hold a valid text, or nothing.
inline std::optional<int> FirstInvalidField(const FieldSet &fields)
{
    for (int i = 0; i < 34; ++i) {
        if (!HoldsValidText(fields, i)) {
            return i;
        }
    }
    return std::nullopt;
}

/// One line of a design text: "<n>=<text>" sets the text of field n (0 to 34), "L<n>=<text>"
/// the caption of label n (0 to 35). Returns false for a line of neither form.
inline bool ApplyDesignLine(std::string_view line, FieldSet &fields)
{
    const bool label = !line.empty() && line.front() == 'L';
    if (label) {
        line.remove_prefix(1);
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0 || equals > 2) {
        return false;
    }
    int index = 0;
    for (const char c : line.substr(0, equals)) {
        if (c < '0' || c > '9') {
            return false;
        }
        index = 10 * index + (c - '0');
    }
    const std::string text(line.substr(equals + 1));
    if (label && index < kLabelCount) {
        fields.SetCaption(index, text);
        return true;
    }
    if (!label && index < kFieldCount) {
        fields.SetText(index, text);
        return true;
    }
    return false;
}

/// Calls `each` with every line of `text` (split at line feeds).
template <typename Each>
void ForEachLine(std::string_view text, Each each)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        each(text.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

}  // namespace flarecal::fuzz
