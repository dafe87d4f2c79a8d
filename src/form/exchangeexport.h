#pragma once
// "Export to File..." of the Tools menu: what the window in front can be written as besides the
// export folder's text file, and the bytes of each. The charts give the chart data, FRD, ZMA and
// CSV; the schematic diagram the horn data, the profile in mm, a DXF half section and an SVG
// cutting template.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "form/inputform.h"
#include "model/checked.h"
#include "window/menurules.h"
#include "window/dialogs.h"

namespace flarecal {

enum class ExchangeFormat { ChartData, Frd, Zma, Csv, HornData, ProfileText, Dxf, Svg };

struct ExchangeType {
    ExchangeFormat format;
    std::string_view caption;  ///< for the file dialog's type list
    std::string_view suffix;   ///< without the dot: "frd"
};

/// The types the window in front of `form` offers, the export folder's text file first; none
/// outside the result windows, and none on a schematic whose Export is disabled (a direct
/// radiator has no horn).
std::vector<ExchangeType> ExchangeTypes(const InputForm &form);

/// The facts the menus of the main window follow (MenuStatesFor), with `overlays` laid.
MenuFacts MenuFactsOf(const InputForm &form, std::size_t overlays);

/// The file of `format` for the run and design `form` shows. CalculationError where the horn
/// profile is undefined.
std::string ExchangeFile(const InputForm &form, ExchangeFormat format);

/// What Export to File says when ExchangeFile meets an undefined horn profile, and when a page
/// cannot be drawn into an image: "The horn profile cannot be computed: " or "The page cannot be
/// drawn: ", then the error's details.
std::string ExchangeFailureText(const CalculationError &error);
std::string ImageFailureText(const CalculationError &error);

/// The type a file dialog's answer means: the first of `suffixes` that `file` ends in (".DXF" as
/// well as ".dxf") when it is not the `chosen` type's, so that a name typed with another type's
/// extension gets that type; otherwise `chosen`.
std::size_t TypeForFile(const std::vector<std::string_view> &suffixes, std::string_view file, std::size_t chosen);

/// Writes `bytes` to `file` whole, through a temporary file renamed over it. On a failure tells
/// the user through `dialogs` ("Cannot write '/home/me/horn.frd': the folder does not exist.",
/// titled "Error Saving File", stop icon) and returns false; the file is then as it was.
bool SaveExchangeFile(const std::filesystem::path &file, std::string_view bytes, Dialogs &dialogs);

}  // namespace flarecal
