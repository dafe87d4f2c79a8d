#pragma once
// Tools > Tolerances...: the tolerance analysis window over the record the input window shows,
// whose result the SPL and impedance pages show as shaded bands; Tools > Clear Tolerance Bands.

#include <functional>

#include "app/optimizecommand.h"

class QMenu;
class QWidget;

namespace flarecal {

class InputForm;
class ResultViews;

/// Adds "&Tolerances..." (mnuToolsTolerances) and "Clear Tolerance &Bands" (mnuToolsClearBands)
/// at the end of `tools`. Tolerances commits a pending entry, refuses a design the rules do not
/// let the user calculate, and opens one frmTolerance beside `window` on the design shown, with
/// the run options of its result pages (or those its calculation would take); each result it ends with goes to `views` and
/// `redraw` draws the chart pages again, as Clear does after taking the bands away.
void AddToleranceCommand(QMenu &tools, QWidget &window, InputForm &form, FormForward forward, ResultViews &views,
                         std::function<void()> redraw);

}  // namespace flarecal
