#pragma once
// Frequency-response curves as plain text files: the `frequency magnitude phase` lines that
// crossover suites, measurement programs and box modellers exchange (.frd for SPL in dB, .zma
// for impedance in ohms, phases in degrees). Reading is tolerant of what those programs write;
// writing is strict, so that every reader accepts it.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace flarecal {

/// A curve against frequency: `f` in Hz (positive, strictly ascending), `magnitude` in the
/// file's unit (dB for SPL, ohms for impedance) and, when `hasPhase`, `phase` in degrees
/// (otherwise `phase` is empty).
struct Curve {
    std::vector<double> f;
    std::vector<double> magnitude;
    std::vector<double> phase;
    bool hasPhase = false;
    /// What the file says of itself: its comment lines (after the marker) and heading lines, in
    /// order, trimmed.
    std::vector<std::string> comments;
    /// The heading's name of the column the magnitude came from, in lower case ("spl (db)"), when
    /// a heading names every column; empty otherwise.
    std::string magnitudeName;
    /// What the reading did to the file's lines to make a curve of them, one sentence each:
    /// points sorted, repeated frequencies averaged, a footer skipped, columns left unread.
    std::vector<std::string> notes;
};

/// The curve in `text`. Accepted:
/// - comment lines beginning with *, # or ' (after blanks), blank lines, CR LF or LF line ends,
///   a UTF-8 byte-order mark;
/// - heading lines of words before the first line of numbers;
/// - columns separated by tabs, blanks, commas or semicolons; a decimal comma where the columns
///   are separated by semicolons, tabs or blanks ("100,5;85,2" or "100,5 85,2");
/// - two columns (frequency, magnitude) or three (and phase); more, and the first three are
///   read, except that the program's chart data file and its CSV file, whose heading names the
///   columns, give their "SPL (dB)" column (and the CSV's "SPL minimum phase (deg)");
/// - frequencies in any order, and repeated: the points are sorted, and the values at one
///   frequency averaged (the phases as directions);
/// - lines of words after the numbers (a footer), which are skipped and kept as comments.
/// Whatever of this was done is said in the curve's `notes`.
/// Returns nothing and sets `error` to a sentence naming the line ("line 7: 'abc' is not a
/// number.") for anything else, and when there is no line of numbers.
std::optional<Curve> ReadCurve(std::string_view text, std::string &error);

/// ReadCurve of the file at `path`, opened as every file a user names (a regular file only,
/// never blocking) and at most 64 MB. The error names the file: "/tmp/a.frd, line 7: ...".
std::optional<Curve> ReadCurveFile(const std::filesystem::path &path, std::string &error);

/// A curve's numbers as the texts a file carries, formatted by the caller, so that they are
/// exactly those of its tables.
struct CurveText {
    std::vector<std::string> f;
    std::vector<std::string> magnitude;
    std::vector<std::string> phase;  ///< empty for a curve without phase
};

/// Writes `comments` as lines beginning with "* ", then one line per point of `curve`:
/// frequency, magnitude and (when there is one) phase, tab-separated. Every line ends with CR LF.
void WriteCurveFile(std::ostream &out, const std::vector<std::string> &comments, const CurveText &curve);

}  // namespace flarecal
