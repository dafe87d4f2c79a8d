#pragma once
// The results of a run in the files that other tools read: FRD (SPL with a minimum phase), ZMA
// (electrical input impedance with its phase) and CSV (every chart data column and both phases),
// beside the chart data file, whose bytes they leave alone.

#include <ostream>
#include <string>
#include <string_view>

#include "model/fieldset.h"
#include "model/resulttables.h"
#include "results/curvefile.h"

namespace flarecal {

/// The run a file is written from: its tables, its options and the design's fields.
struct ExchangeRun {
    const ResultTables &tables;
    const RunOptions &run;
    const FieldSet &fields;
    std::string source;  ///< where the design came from ("record 3 of /home/me/FLARECAL.DAT"), as UTF-8; may be empty
};

/// Why a response with points of no sound (-999.9999 dB, such as an infinite horn below its
/// cutoff) has no minimum phase: the phase would depend at every frequency on the level put in
/// place of "no sound", which is arbitrary.
inline constexpr std::string_view kNoMinimumPhase =
    "none: the response has points of no sound (-999.9999 dB), where a minimum phase means nothing";

/// The SPL table (dB) with its minimum phase (degrees, continuous), entries 1 to Points(). A
/// response with a point of no sound has none: `hasPhase` false and every phase NaN.
Curve SplCurve(const ResultTables &tables);

/// The Ze table (ohm) with the phase atan2(Xel, Rel) in degrees of the unrounded electrical
/// impedance, entries 1 to Points().
Curve ImpedanceCurve(const ResultTables &tables);

/// The "Plane Wavefront, Resonances Not Masked" of the charts' titles, for file headings.
std::string RunDescription(const RunOptions &run, const FieldSet &fields);

/// The headings' texts are UTF-8, and a record's comment stays on its own line whatever bytes
/// it holds.
///
/// FRD: "*" lines naming the program, the design, the run options and that the phase is a
/// minimum phase; then frequency, SPL exactly as the table holds it, and the minimum phase
/// wrapped into (-180, 180] with two decimals. Without a minimum phase (see kNoMinimumPhase)
/// the phase line says why and the file has two columns.
void WriteFrd(std::ostream &out, const ExchangeRun &run);

/// ZMA: "*" lines as for FRD; then frequency, Ze exactly as the table holds it, and the phase
/// atan2(Xel, Rel) with six decimals.
void WriteZma(std::ostream &out, const ExchangeRun &run);

/// The heading of the CSV file: the chart data columns and the two phases. Ra and Xa are the
/// throat resistance and reactance normalised to rho*c/S1, as the chart data file holds them.
inline constexpr std::string_view kCsvHeading =
    "Freq (hertz),Ra (normalised),Xa (normalised),SPL (dB),Ze (ohms),Xd (mm),SPL minimum phase (deg),"
    "Ze phase (deg)";

/// CSV for spreadsheets: the heading, then per entry the six chart data columns exactly as the
/// tables hold them, the minimum phase of the SPL (two decimals, wrapped) and the phase of Ze
/// (six decimals), comma-separated with period decimals, lines ending with CR LF. Without a
/// minimum phase its cells are empty.
void WriteCsv(std::ostream &out, const ExchangeRun &run);

/// What Copy Data puts on the clipboard for chart window `window` (3 to 6): a heading row and
/// one row per entry of the frequency and the chart's columns (Ra and Xa; SPL; Ze; Xd) exactly
/// as the tables hold them, tab-separated, lines ending with LF, for pasting into a spreadsheet.
/// std::invalid_argument for another window.
std::string ChartDataText(int window, const ResultTables &tables);

}  // namespace flarecal
