#pragma once
// "Export to File..." of the Tools menu: what the window in front can be written as besides the
// export folder's text file, and the bytes of each. The charts give the chart data, FRD, ZMA and
// CSV; the schematic diagram the horn data, the profile in mm, a DXF half section and an SVG
// cutting template.

#include <string>
#include <string_view>
#include <vector>

#include "form/inputform.h"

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

/// The file of `format` for the run and design `form` shows. CalculationError where the horn
/// profile is undefined.
std::string ExchangeFile(const InputForm &form, ExchangeFormat format);

}  // namespace flarecal
