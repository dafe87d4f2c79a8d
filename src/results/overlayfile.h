#pragma once
// Overlays > Overlay File: a curve file (an FRD frequency response or a ZMA impedance, such as a
// measurement) laid over the chart of its quantity: the SPL chart or the electrical impedance
// chart.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "model/resulttables.h"
#include "results/curvefile.h"
#include "results/overlays.h"
#include "window/dialogs.h"

namespace flarecal {

/// What `curve`, read from the file named `fileName`, holds as far as the file tells:
/// Spl (a frequency response in dB) or Ze (an impedance in ohms), or nothing. In this order:
/// 1. the heading's name of its magnitude column ("SPL (dB)", "Impedance(Ohm)", "|Z|");
/// 2. the suffix, .frd a response and .zma an impedance (in any case);
/// 3. the words of its comment and heading lines, when they speak of one of the two only
///    (spl, db, pressure, frd; impedance, ohm, ohms, ze, zma).
std::optional<ResultTables::Column> CurveFileQuantity(const Curve &curve, std::string_view fileName);

/// The question when the file named `fileName` does not tell: "Overlay File - Chart for
/// <fileName>", the SPL response or the electrical impedance; the codes are "SPL" and "Ze".
OptionRequest CurveQuantityQuestion(const std::string &fileName, int twipsPerPixel = 15);

/// The curve file at `path` as an overlay named `name`: read by ReadCurveFile, laid over the
/// chart CurveFileQuantity finds or, when the file does not tell, the one chosen through
/// `dialogs`. Nothing when the question is cancelled (`error` empty), or when the file cannot be
/// read or shows nothing between 10 Hz and 20 kHz (`error` says why, naming the file).
std::optional<Overlay> FileOverlay(const std::filesystem::path &path, std::string name, Dialogs &dialogs,
                                   std::string &error, int twipsPerPixel = 15);

}  // namespace flarecal
