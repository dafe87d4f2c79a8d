/*
 * Turns the text of a frequency-response file into a Curve, and writes such text back out.
 * ReadCurveFile checks the size and loads the bytes, ReadCurve cuts them into numbered lines, and
 * a Reader takes these in order until one is refused or the text ends. The first line of numbers
 * fixes the column layout that later lines are checked against. Finish comes last: it reports the
 * refusal if there was one, and otherwise sorts and merges the points and hands the curve over.
 */
#include "results/curvefile.h"
#include "io/utf8text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "model/fieldtext.h"
#include "io/fileio.h"
#include "io/inputfile.h"

namespace flarecal {
namespace {

// 64 x 2^20 = 67,108,864 bytes. The refusal in ReadCurveFile spells the limit out as 64 MB, so the
// two have to change together.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kMagnitudeColumn = "spl (db)";
constexpr std::string_view kPhaseColumn = "spl minimum phase (deg)";

// Empty tokens are dropped, so a run of separators counts as one: "100, 85" split at commas and
// blanks gives "100" and "85". The tokens are views into `line` and live no longer than its text.
std::vector<std::string_view> Split(std::string_view line, std::string_view separators)
{
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = std::min(line.find_first_of(separators, start), line.size());
        if (end > start) {
            tokens.push_back(line.substr(start, end - start));
        }
        start = end + 1;
    }
    return tokens;
}

bool AllNumbers(const std::vector<std::string_view> &tokens)
{
    return std::all_of(tokens.begin(), tokens.end(), [](std::string_view t) { return IsNumber(t); });
}

// The columns of a line. Semicolons separate columns and leave the comma to decimals, as do
// tabs and blanks when every blank-separated token is a number; otherwise commas separate too.
std::vector<std::string_view> Columns(std::string_view line)
{
    if (line.find(';') != std::string_view::npos) {
        return Split(line, "; \t");
    }
    std::vector<std::string_view> tokens = Split(line, kBlanks);
    // A lone token does not settle what the comma means: "100,85" is one token, so it falls
    // through to the comma split and gives 100 and 85. "100,5 85,2" gives two numbers here and
    // keeps its decimal commas.
    if (tokens.size() >= 2 && AllNumbers(tokens)) {
        return tokens;
    }
    return Split(line, ", \t");
}

// The names of a heading line: tab, comma or semicolon separated when it has any of them
// (names such as "Freq (hertz)" hold blanks), blank separated otherwise.
std::vector<std::string> HeadingNames(std::string_view line)
{
    const bool delimited = line.find_first_of("\t,;") != std::string_view::npos;
    std::vector<std::string> names;
    for (const std::string_view token : Split(line, delimited ? "\t,;" : " ")) {
        std::string name(Trim(token));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        names.push_back(std::move(name));
    }
    return names;
}

std::string Quoted(std::string_view token)
{
    constexpr std::size_t kShown = 40;
    return "'" + std::string(token.substr(0, kShown)) + (token.size() > kShown ? "...'" : "'");
}

std::string Numbers(std::size_t n) { return n == 1 ? "one number" : std::to_string(n) + " numbers"; }

// Collects one curve from lines given in file order. Finish may be called once only, since it
// moves the curve out. Words count as a heading while m_curve.f is empty and as a footer
// afterwards.
class Reader {
public:
    // Takes one line (without its line end); false with the error set when it is refused.
    bool Line(int number, std::string_view line)
    {
        line = Trim(line);
        if (line.empty()) {
            return true;
        }
        if (line.front() == '*' || line.front() == '#' || line.front() == '\'') {
            Keep(line.substr(1));
            return true;
        }
        const std::vector<std::string_view> columns = Columns(line);
        if (columns.empty()) {
            return true;  // separators alone, as a spreadsheet writes for an empty row
        }
        // The first column alone decides between words and numbers: "abc 85" is a heading or
        // footer, while "100 abc" is a line of numbers with a bad value and is refused below.
        if (!IsNumber(columns.front())) {
            if (!m_curve.f.empty()) {
                // A footer, as some programs write: skipped, unless numbers follow it.
                if (m_footer.empty()) {
                    m_footerLine = number;
                }
                m_footer.emplace_back(line);
                return true;
            }
            // A later heading replaces the names of an earlier one, so Layout sees those of the
            // last heading before the numbers.
            m_heading = HeadingNames(line);
            Keep(line);
            return true;
        }
        if (!m_footer.empty()) {
            return Fail(m_footerLine, "words between the lines of numbers, " + Quoted(m_footer.front()) + ".");
        }
        std::vector<double> values;
        for (const std::string_view column : columns) {
            const auto value = ParseNumber(column);
            if (!value) {
                return Fail(number, Quoted(column) + " is not a number.");
            }
            values.push_back(*value);
        }
        if (m_curve.f.empty() && !Layout(number, values.size())) {
            return false;
        }
        // Guards the indexing below: m_magnitude and, when there is a phase, m_phase are less than
        // m_columns.
        if (values.size() < m_columns) {
            return Fail(number, Numbers(values.size()) + ", but the lines before have " + std::to_string(m_columns) +
                                    ".");
        }
        // Extra numbers are ignored, and only the first such line is remembered for the note in
        // Finish. When Layout cuts five unnamed columns to three, the first line of numbers
        // already counts as wider.
        if (values.size() > m_columns && m_wider == 0) {
            m_wider = number;
        }
        const double f = values[0];
        // Written as a negation so that NaN is refused too; SortAndMerge relies on this, as a NaN
        // would break the ordering and the test for equal frequencies.
        if (!(f > 0)) {
            return Fail(number, "the frequency " + std::string(columns[0]) + " is not above 0 Hz.");
        }
        m_curve.f.push_back(f);
        m_curve.magnitude.push_back(values[m_magnitude]);
        if (m_curve.hasPhase) {
            m_curve.phase.push_back(values[m_phase]);
        }
        return true;
    }

    std::optional<Curve> Finish(std::string &error)
    {
        if (!m_error.empty()) {
            error = m_error;
            return std::nullopt;
        }
        if (m_curve.f.empty()) {
            error = "there is no line of numbers (frequency, magnitude and optionally phase).";
            return std::nullopt;
        }
        if (m_wider != 0) {
            m_curve.notes.push_back("Line " + std::to_string(m_wider) + " has more than " + Numbers(m_columns) +
                                    "; only the first " + std::to_string(m_columns) + " of each line were read.");
        }
        SortAndMerge();
        if (!m_footer.empty()) {
            m_curve.notes.push_back(
                (m_footer.size() == 1 ? "Line " + std::to_string(m_footerLine) + ", " + Quoted(m_footer.front()) +
                                            ", was skipped: it is not numbers."
                                      : "Lines " + std::to_string(m_footerLine) + " to " +
                                            std::to_string(m_footerLine + static_cast<int>(m_footer.size()) - 1) +
                                            " after the numbers, from " + Quoted(m_footer.front()) +
                                            ", were skipped: they are not numbers."));
            for (const std::string &line : m_footer) {
                Keep(line);
            }
        }
        return std::move(m_curve);
    }

private:
    void Keep(std::string_view comment)
    {
        comment = Trim(comment);
        if (!comment.empty()) {
            m_curve.comments.emplace_back(comment);
        }
    }

    // Points in ascending order of frequency, each frequency once: measurement programs write
    // sweeps downwards or repeat the frequency where two ranges meet.
    void SortAndMerge()
    {
        Curve &c = m_curve;
        // Sorting indices instead of values keeps the frequency, magnitude and phase of a point
        // together across the three vectors.
        std::vector<std::size_t> order(c.f.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        const bool sorted = std::is_sorted(c.f.begin(), c.f.end());
        std::stable_sort(order.begin(), order.end(), [&c](std::size_t a, std::size_t b) { return c.f[a] < c.f[b]; });
        Curve merged;
        std::size_t repeated = 0;
        // Each pass takes the run of equal frequencies from `first` up to, not including, `last`;
        // the entry at `first` matches itself, so the loop advances. Frequencies 100, 200, 200
        // give runs of one and two, and magnitudes 84 and 86 in the second become 85.
        for (std::size_t first = 0; first < order.size();) {
            std::size_t last = first;
            double magnitude = 0, sine = 0, cosine = 0;
            for (; last < order.size() && c.f[order[last]] == c.f[order[first]]; ++last) {
                magnitude += c.magnitude[order[last]];
                if (c.hasPhase) {
                    constexpr double kRadians = 3.14159265358979323846 / 180;
                    sine += std::sin(c.phase[order[last]] * kRadians);
                    cosine += std::cos(c.phase[order[last]] * kRadians);
                }
            }
            const auto count = static_cast<double>(last - first);
            merged.f.push_back(c.f[order[first]]);
            // A single point is copied unchanged. Sending its phase through sine and cosine would
            // fold it into -180 to 180, turning 270 into -90.
            if (last - first == 1) {
                merged.magnitude.push_back(c.magnitude[order[first]]);
                if (c.hasPhase) {
                    merged.phase.push_back(c.phase[order[first]]);
                }
            } else {
                ++repeated;
                merged.magnitude.push_back(magnitude / count);
                if (c.hasPhase) {
                    // The mean direction, so that 179 and -179 degrees give 180, not 0.
                    merged.phase.push_back(std::atan2(sine, cosine) * 180 / 3.14159265358979323846);
                }
            }
            first = last;
        }
        if (!sorted) {
            c.notes.push_back("The frequencies were not in ascending order; the points were sorted by frequency.");
        }
        if (repeated > 0) {
            c.notes.push_back(std::string(repeated == 1 ? "One frequency appears" : std::to_string(repeated) +
                                                                                       " frequencies appear") +
                              " more than once; the values of each were averaged.");
        }
        // Only the three number vectors are replaced, so the comments, notes, names and hasPhase
        // stay in place. The frequencies are now distinct and ascending, as Curve promises.
        c.f = std::move(merged.f);
        c.magnitude = std::move(merged.magnitude);
        c.phase = std::move(merged.phase);
    }

    bool Fail(int number, const std::string &why)
    {
        m_error = "line " + std::to_string(number) + ": " + why;
        return false;
    }

    // Which columns make the curve, decided by the first line of numbers.
    bool Layout(int number, std::size_t columns)
    {
        m_columns = columns;
        // Two or three columns are taken by position whatever the heading says; the heading only
        // supplies a name, and only when it has one for each column.
        if (columns == 2 || columns == 3) {
            m_magnitude = 1;
            m_phase = 2;
            m_curve.hasPhase = columns == 3;
            if (m_heading.size() == columns) {
                m_curve.magnitudeName = m_heading[m_magnitude];
            }
            return true;
        }
        // Gives the index of the name, or m_heading.size() when it is absent. Under the size test
        // below that equals `columns`, so an index less than `columns` means found.
        const auto named = [this](std::string_view name) {
            return static_cast<std::size_t>(std::find(m_heading.begin(), m_heading.end(), name) - m_heading.begin());
        };
        // m_columns stays at the full width here, since the named columns can lie beyond the
        // third. Without a phase column m_phase equals `columns`, and hasPhase keeps it from being
        // used.
        if (columns > 3 && m_heading.size() == columns && named(kMagnitudeColumn) < columns) {
            m_magnitude = named(kMagnitudeColumn);
            m_phase = named(kPhaseColumn);
            m_curve.hasPhase = m_phase < columns;
            m_curve.magnitudeName = m_heading[m_magnitude];
            return true;
        }
        if (columns > 3) {
            // Further columns (a coherence, a second channel) are not the curve's.
            m_columns = 3;
            m_magnitude = 1;
            m_phase = 2;
            m_curve.hasPhase = true;
            if (m_heading.size() >= columns) {
                m_curve.magnitudeName = m_heading[m_magnitude];
            }
            return true;
        }
        return Fail(number, Numbers(columns) +
                                "; a curve has two columns (frequency, magnitude) or three (frequency, "
                                "magnitude, phase).");
    }

    Curve m_curve;
    std::vector<std::string> m_heading;
    std::size_t m_columns = 0;
    std::size_t m_magnitude = 1;
    std::size_t m_phase = 2;
    std::string m_error;
    int m_wider = 0;                  // the first line with more numbers than are read
    std::vector<std::string> m_footer;  // lines of words after the numbers
    int m_footerLine = 0;
};

}  // namespace

std::optional<Curve> ReadCurve(std::string_view text, std::string &error)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would stick to the first token and make a first line of numbers look
    // like words.
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    Reader reader;
    int number = 0;
    while (!text.empty()) {
        // The last line may lack a line end: find then gives npos, which is held to the size, and
        // the second min keeps end + 1 from passing it.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (!reader.Line(++number, line)) {
            break;
        }
    }
    return reader.Finish(error);
}

std::optional<Curve> ReadCurveFile(const std::filesystem::path &path, std::string &error)
{
    constexpr std::string_view kWhat = "curve file";
    std::string bytes;
    try {
        const UniqueFd file = OpenInputFile(path, kWhat);
        const std::uintmax_t size = fileio::Size(file.Get(), kWhat, path);
        if (size > kMaxFileBytes) {
            error = "The curve file " + ShownPath(path) + " is larger than 64 MB; it cannot be a curve.";
            return std::nullopt;
        }
        bytes = fileio::ReadAt(file.Get(), 0, static_cast<std::size_t>(size), kWhat, path);
    } catch (const FileError &e) {
        error = e.what();
        return std::nullopt;
    }
    auto curve = ReadCurve(bytes, error);
    if (!curve) {
        error = ShownPath(path) + ", " + error;
    }
    return curve;
}

// `f`, `magnitude` and a non-empty `phase` must have equal lengths, because the loop runs over `f`
// and indexes the others unchecked. A comment must hold no line end, or its rest would land on a
// line without the marker.
void WriteCurveFile(std::ostream &out, const std::vector<std::string> &comments, const CurveText &curve)
{
    constexpr std::string_view kLineEnd = "\r\n";
    for (const std::string &comment : comments) {
        out << "* " << comment << kLineEnd;
    }
    const bool phase = !curve.phase.empty();
    for (std::size_t i = 0; i < curve.f.size(); ++i) {
        out << curve.f[i] << '\t' << curve.magnitude[i];
        if (phase) {
            out << '\t' << curve.phase[i];
        }
        out << kLineEnd;
    }
}

}  // namespace flarecal
