/*
 * Turns a curve file into an overlay for the SPL or the impedance chart. FileOverlay runs the
 * steps in order: read the file, settle the quantity, check the frequency range, build the
 * overlay, then show the reader's notes. The quantity comes from CurveFileQuantity, which reduces
 * text to bits for the kinds it mentions and accepts a result only when it is one kind alone;
 * otherwise the user is asked.
 */
#include "results/overlayfile.h"
#include "io/utf8text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "model/fieldtext.h"

namespace flarecal {
namespace {

// Separate bits, so that the kinds found in several words or lines can be combined with |.
enum Kind { kResponse = 1, kImpedance = 2 };

// Must be lower case and free of punctuation, as they are compared with whole lower-case tokens.
constexpr std::array<std::string_view, 4> kResponseWords = {"spl", "db", "pressure", "frd"};
constexpr std::array<std::string_view, 5> kImpedanceWords = {"impedance", "ohm", "ohms", "ze", "zma"};

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The kinds the words of `text` speak of, as bits. A column heading may call an impedance
// plainly "Z" or "|Z|", which in a free comment could be anything.
int KindsIn(std::string_view text, bool column)
{
    const std::string lower = Lower(text);
    int kinds = 0;
    std::size_t start = 0;
    while (start < lower.size()) {
        // A token ends at the first character that is not a letter or digit: "SPL (dB)" gives
        // "spl", "" and "db", and "|Z|" gives "" and "z". Empty tokens match nothing, and neither
        // does a longer word such as "ohmic".
        const auto word = std::find_if_not(lower.begin() + static_cast<std::ptrdiff_t>(start), lower.end(),
                                           [](unsigned char c) { return std::isalnum(c) != 0; });
        const auto end = static_cast<std::size_t>(word - lower.begin());
        const std::string_view token = std::string_view(lower).substr(start, end - start);
        if (std::find(kResponseWords.begin(), kResponseWords.end(), token) != kResponseWords.end()) {
            kinds |= kResponse;
        }
        if (std::find(kImpedanceWords.begin(), kImpedanceWords.end(), token) != kImpedanceWords.end() ||
            (column && token == "z")) {
            kinds |= kImpedance;
        }
        start = end + 1;
    }
    return kinds;
}

std::optional<ResultTables::Column> KindOf(int kinds)
{
    // Compares the whole value rather than testing a bit, so a text that mentions both kinds (3)
    // is as undecided as one that mentions none (0).
    if (kinds == kResponse) {
        return ResultTables::Spl;
    }
    if (kinds == kImpedance) {
        return ResultTables::Ze;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ResultTables::Column> CurveFileQuantity(const Curve &curve, std::string_view fileName)
{
    if (const auto column = KindOf(KindsIn(curve.magnitudeName, true))) {
        return column;
    }
    const std::size_t dot = fileName.rfind('.');
    const std::string suffix = dot == std::string_view::npos ? std::string() : Lower(fileName.substr(dot + 1));
    if (suffix == "frd") {
        return ResultTables::Spl;
    }
    if (suffix == "zma") {
        return ResultTables::Ze;
    }
    // Gathers all lines before deciding: "SPL" in one and "impedance" in another leave the
    // question open instead of letting the first line win.
    int kinds = 0;
    for (const std::string &comment : curve.comments) {
        kinds |= KindsIn(comment, false);
    }
    return KindOf(kinds);
}

OptionRequest CurveQuantityQuestion(const std::string &fileName, int twipsPerPixel)
{
    // Integer division rounds 600 twips down to a whole number of pixels: 15 per pixel keeps 600,
    // 14 gives 588.
    const int left = 600 / twipsPerPixel * twipsPerPixel;
    return {"Overlay File - Chart for " + fileName, {" &SPL Response ", " &Electrical Impedance "}, {"SPL", "Ze"},
            left};
}

MessageRequest CurveNotesMessage(const std::string &fileName, const std::vector<std::string> &notes)
{
    std::string text = fileName + " was read as follows:";
    for (const std::string &note : notes) {
        text += "\n\n" + note;
    }
    return {text, "Overlay File", Icon::Information, Buttons::Ok, Answer::Ok};
}

std::optional<Overlay> FileOverlay(const std::filesystem::path &path, std::string name, Dialogs &dialogs,
                                   std::string &error, int twipsPerPixel)
{
    error.clear();
    std::optional<Curve> curve = ReadCurveFile(path, error);
    if (!curve) {
        return std::nullopt;
    }
    std::optional<ResultTables::Column> quantity = CurveFileQuantity(*curve, path.filename().string());
    if (!quantity) {
        const std::string chosen = dialogs.ChooseOption(CurveQuantityQuestion(name, twipsPerPixel));
        // A cancelled question is no failure: `error` is still empty from the start of the
        // function.
        if (chosen.empty()) {
            return std::nullopt;
        }
        quantity = chosen == "SPL" ? ResultTables::Spl : ResultTables::Ze;
    }
    // Takes the first and last frequencies as the lowest and highest. An overlap is enough: 5 to
    // 15 Hz passes, 5 to 9 Hz is refused. This has to come before the vectors are moved out below.
    if (curve->f.back() < 10 || curve->f.front() > 20000) {
        error = ShownPath(path) + " runs from " + FormatFixed(curve->f.front(), 1) + " to " +
                FormatFixed(curve->f.back(), 1) + " Hz: nothing of it lies within the charts' 10 Hz to 20 kHz.";
        return std::nullopt;
    }
    try {
        Overlay overlay = MeasuredOverlay(name, *quantity, std::move(curve->f), std::move(curve->magnitude),
                                          std::move(curve->phase));
        // Waits until the overlay is built, so a curve refused with invalid_argument shows its
        // error without the notes. `notes` is not among the members moved from.
        if (!curve->notes.empty()) {
            dialogs.Message(CurveNotesMessage(name, curve->notes));
        }
        return overlay;
    } catch (const std::invalid_argument &refused) {
        error = ShownPath(path) + ": " + refused.what() + ".";
        return std::nullopt;
    }
}

}  // namespace flarecal
