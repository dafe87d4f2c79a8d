/*
 * Offers the file types that fit the result window in front and produces the chosen one as a
 * string, which is written to disk in a separate step. ExchangeTypes decides by window,
 * TypeForFile settles the type from the name the user gave, ExchangeFile builds the bytes from the
 * form's last run and fields, and SaveExchangeFile replaces the file and reports a failure.
 * Because the content is complete before the file is touched, a horn profile that throws
 * CalculationError costs no existing file.
 */
#include "form/exchangeexport.h"
#include "io/utf8text.h"

#include <sstream>

#include "model/fieldtext.h"
#include "records/datadir.h"
#include "results/exchangefiles.h"
#include "results/exportfolder.h"
#include "results/hornprofile.h"
#include "results/overlays.h"

namespace flarecal {
namespace {

constexpr ExchangeType kChartTypes[] = {
    {ExchangeFormat::ChartData, "Chart data, as Tools > Export writes it", "txt"},
    {ExchangeFormat::Frd, "SPL with its minimum phase, FRD", "frd"},
    {ExchangeFormat::Zma, "Electrical impedance with its phase, ZMA", "zma"},
    {ExchangeFormat::Csv, "Chart data and phases for spreadsheets, CSV", "csv"},
};
// Two types share the suffix "txt", so a file name alone cannot tell them apart; TypeForFile keeps
// the user's choice between them.
constexpr ExchangeType kHornTypes[] = {
    {ExchangeFormat::HornData, "Horn data, as Tools > Export writes it", "txt"},
    {ExchangeFormat::ProfileText, "Horn profile in mm, x y lines", "txt"},
    {ExchangeFormat::Dxf, "Horn half section for CAD, DXF", "dxf"},
    {ExchangeFormat::Svg, "Cutting template at 1:1, SVG", "svg"},
};

std::string Title(const InputForm &form)
{
    // A comment of blanks counts as none, so the drawing is then titled by its record, as in
    // "Record 3".
    const std::string comment(Trim(form.Fields().Text(field::Comment)));
    return comment.empty() ? "Record " + std::to_string(form.DisplayIndex()) : comment;
}

}  // namespace

std::vector<ExchangeType> ExchangeTypes(const InputForm &form)
{
    const WindowFrame &frame = form.Frame();
    const int window = frame.CurrentWindow();
    if (window == WindowFrame::kSchematic && frame.ToolEnabled(WindowFrame::Tool::Export)) {
        return {std::begin(kHornTypes), std::end(kHornTypes)};
    }
    // The test relies on the chart windows being numbered without a gap from kImpedance to
    // kDisplacement.
    if (window >= WindowFrame::kImpedance && window <= WindowFrame::kDisplacement) {
        return {std::begin(kChartTypes), std::end(kChartTypes)};
    }
    return {};
}

MenuFacts MenuFactsOf(const InputForm &form, std::size_t overlays)
{
    const WindowFrame &frame = form.Frame();
    MenuFacts facts;
    facts.window = frame.CurrentWindow();
    facts.busy = form.Busy();
    facts.editMode = form.EditMode();
    // The SPL entry of the window list stands for all results here: it is taken as the sign that
    // the charts belong to the design shown.
    facts.resultsCurrent = frame.WindowEntryVisible(WindowFrame::kSpl);
    facts.overlays = overlays;
    facts.overlayLimit = OverlaySet::kMaxOverlays;
    facts.exportTypes = !ExchangeTypes(form).empty();
    return facts;
}

std::string ExchangeFile(const InputForm &form, ExchangeFormat format)
{
    std::ostringstream out;
    const ExchangeRun run{form.Tables(), form.Options(), form.Fields(),
                          "record " + std::to_string(form.DisplayIndex()) + " of " + form.RecordFilePath().string()};
    switch (format) {
    case ExchangeFormat::ChartData:
    case ExchangeFormat::HornData:
        // One call serves both formats because ExportContent chooses by the window in front, not
        // by `format`. The format must therefore be one that ExchangeTypes offers for that window.
        form.ExportContent()(out);
        break;
    case ExchangeFormat::Frd:
        WriteFrd(out, run);
        break;
    case ExchangeFormat::Zma:
        WriteZma(out, run);
        break;
    case ExchangeFormat::Csv:
        WriteCsv(out, run);
        break;
    case ExchangeFormat::ProfileText:
        return ProfileText(HornProfile(form.Fields(), form.ProfileVelocity()));
    case ExchangeFormat::Dxf:
        return ProfileDxf(HornProfile(form.Fields(), form.ProfileVelocity()), Title(form));
    case ExchangeFormat::Svg:
        return ProfileSvg(HornProfile(form.Fields(), form.ProfileVelocity()), Title(form));
    }
    return out.str();
}

std::size_t TypeForFile(const std::vector<std::string_view> &suffixes, std::string_view file, std::size_t chosen)
{
    const std::string name = LowerCase(file);
    // The dot is part of the comparison, so a file named "mytxt" does not count as a text file.
    const auto endsIn = [&name](std::string_view suffix) { return name.ends_with("." + std::string(suffix)); };
    // The chosen type is tried before the others. With txt, txt, dxf, svg and choice 1, "horn.txt"
    // stays 1, where the search below would give 0; "horn.DXF" gives 2.
    if (chosen < suffixes.size() && endsIn(suffixes[chosen])) {
        return chosen;
    }
    for (std::size_t i = 0; i < suffixes.size(); ++i) {
        if (endsIn(suffixes[i])) {
            return i;
        }
    }
    return chosen;
}

bool SaveExchangeFile(const std::filesystem::path &file, std::string_view bytes, Dialogs &dialogs)
{
    const FileFault fault = ReplaceFile(file, bytes);
    if (fault == FileFault::None) {
        return true;
    }
    const char *why = fault == FileFault::AccessDenied    ? "access is denied"
                      : fault == FileFault::FolderMissing ? "the folder does not exist"
                      : fault == FileFault::DiskFull      ? "the disk is full"
                                                          : "the file could not be written";
    dialogs.Message({"Cannot write '" + ShownPath(file) + "': " + why + ".", "Error Saving File", Icon::Stop,
                     Buttons::Ok, Answer::Ok});
    return false;
}

std::string ExchangeFailureText(const CalculationError &error)
{
    return "The horn profile cannot be computed: " + error.Details() + ".";
}

std::string ImageFailureText(const CalculationError &error)
{
    return "The page cannot be drawn: " + error.Details() + ".";
}

}  // namespace flarecal
