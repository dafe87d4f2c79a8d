#pragma once
// The printed page of a result window (2 schematic diagram to 6 displacement chart): a heading
// in capitals, the parameter list of the record shown, the drawing and the comment, in an
// 80-character block of Courier New 10 centred across the paper. A printed chart is not a copy
// of the screen: its data are computed again, one frequency per printer pixel column.

#include <functional>
#include <string>
#include <vector>

#include "model/calculation.h"
#include "model/fieldset.h"
#include "model/resulttables.h"
#include "window/canvas.h"
#include "results/chartgeometry.h"
#include "results/charts.h"
#include "results/overlays.h"
#include "window/dialogs.h"
#include "window/twiprect.h"

namespace flarecal {

inline constexpr int kPrintLineWidth = 80;  ///< characters of the text block

/// The printer font, Courier New 10.
Font PrintFont();

/// "Are you sure you want to print the schematic diagram?" (window 2) ... "the diaphragm
/// displacement chart?" (window 6), titled "Confirm Print", Yes and No, Yes the default.
MessageRequest PrintConfirmation(int window);

/// What the progress window frmPrint says for chart `window` (3 to 6): "Now printing acoustical
/// impedance chart." ...; empty for the schematic diagram, which has no progress window.
std::string PrintProgressText(int window);

/// Where the controls of frmPrint stand, in twips of its client area.
struct PrintProgressLayout {
    TwipRect label;   ///< lblText, sized to its text
    TwipRect panel;   ///< pnlMessage, the progress bar
    int width = 0;    ///< client area
    int height = 0;
};

/// lblText at 240, 240 (its left equal to its top); pnlMessage 210 high, under the label and as
/// wide, its bottom 150 above the client's. Counted with its frame the window is 2 x 240 +
/// label width + 90 wide and 2 x 240 + label height + 375 + 300 high, 90 and 375 being the
/// borders and caption of a fixed window, which the window manager adds here.
PrintProgressLayout LayoutPrintProgress(int labelWidth, int labelHeight);

/// The heading of the page for `window` in capitals, with the displacement chart's display
/// `factor`, the wavefront suffix of the charts and the masking suffix of charts 4 to 6, for
/// example " SPL RESPONSE [DB] - PLANE W/F - NOT MASKED" (the leading blank belongs to it).
/// CalculationError for window 3 when S1 is 0.
std::string PrintHeading(int window, double factor, const RunOptions &run, const FieldSet &fields);

/// One item of a printed line, starting at character `column` (from 1) of the text block.
struct PrintItem {
    int column = 1;
    std::string text;
    friend bool operator==(const PrintItem &, const PrintItem &) = default;
};

/// A printed line: its items, none for an empty line.
using PrintLine = std::vector<PrintItem>;

/// The parameter list of fields 0 to 33, line by line: each item is the caption of its label
/// without the colon, blanks up to 4 characters, ": " and the field text as displayed, as in
/// "VEL : 34400.00", at columns 1, 22, 44 and 65 (fields 28 to 33: 1, 22 and 44); empty lines
/// and rules of 80 "-" between the groups, ending with one empty line.
std::vector<PrintLine> ParameterList(const FieldSet &fields);

/// The data of a printed chart: one entry per printer pixel column, six-decimal text as in the
/// result tables, and their own extremes.
struct PrintData {
    ResultTables tables;
    ChartExtremes extremes;
};

/// Computes chart `window` (3 to 6) again across a plot `Wp` twips wide, one entry per `PX`
/// twips: at offset x the frequency 10 x 10^(x (3 + log10 2) / Wp), evaluated on a copy of the
/// run's `state` (the impedance chart needs only the throat impedance). `progress` hears x x
/// 100 / Wp per column. The sweep engine computes the columns on `threads` threads (0: every
/// core), with the scalar path's results. CalculationError when the model fails at a print
/// frequency.
PrintData ComputePrintData(int window, const CalculationState &state, const FieldSet &fields, double Wp, double PX,
                           const Progress &progress = {}, int threads = 0);

/// What a page is printed from: the window shown, the input fields and the state and extremes
/// the last calculation left, and the screen values the printed drawings keep their proportions
/// from. Printing reads these and changes none of them.
struct PrintSource {
    int window = 2;                  ///< currentWindow, 2 to 6
    const FieldSet &fields;
    const CalculationState &state;
    const ChartExtremes &extremes;   ///< of the last calculation: the SPL chart keeps its maximum
    const ChartGeometry &geometry;   ///< the screen's: plot aspect W / H and TPPY
    double schematicAspect = 0;      ///< Wb / Hb of the screen's drawing box
    const ChartOverlays *overlays = nullptr;  ///< drawn over a chart's own curves, with the legend
};

/// What was printed, for the caller and for tests.
struct PrintedPage {
    std::string heading;
    double drawingTop = 0;   ///< Y0p
    ChartAxis axis;          ///< the chart's scale (charts only)
};

/// Prints the page of `source.window` on `printer`, whose pixel is `PX` twips wide. For a chart
/// the data are computed first, reporting `progress`, so a CalculationError leaves the page
/// untouched.
PrintedPage DrawPrintPage(Canvas &printer, const PrintSource &source, double PX, const Progress &progress = {});

/// The page around a printed drawing: six empty lines, `heading` centred between rules of 80
/// "-", an empty line, the parameter list of `fields`; then `draw` is given the drawing's top
/// (0.62 character heights above the next line) and returns the height it drew; the text goes on
/// half a character height below it with two empty lines and the comment of `fields` in
/// capitals between rules. Returns the drawing's top.
double DrawPrintFrame(Canvas &printer, const std::string &heading, const FieldSet &fields,
                      const std::function<double(double top)> &draw);

/// Texts of the print jobs: failures and the way round a missing printer.
namespace printtext {
/// The model failed at one of the printed chart's frequencies.
inline constexpr const char *kCalculationFault = "Invalid result.  The chart cannot be printed.";
/// Asked when no printer is set up: Yes writes a PDF file instead.
MessageRequest NoPrinterQuestion();
/// The printer refused the job or failed during it.
inline constexpr const char *kPrinterFault =
    "The printer cannot print.  Check that it is switched on and ready, then print again.";
/// The PDF file `path` cannot be written, for `reason`.
std::string PdfFault(const std::string &path, const std::string &reason);
}  // namespace printtext

}  // namespace flarecal
