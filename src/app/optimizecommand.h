#pragma once
// Tools > Optimize...: the design search window over the record the input window shows.

#include <functional>
#include <optional>

#include "app/toolwindow.h"

class QMenu;
class QWidget;

namespace flarecal {

class FieldSet;
class InputForm;
class ResultViews;


/// Adds "Optimi&ze..." (mnuToolsOptimize) at the end of `tools`. It commits a pending entry,
/// refuses a design the rules do not let the user calculate, and opens one frmOptimize beside
/// `window` on the design shown; its "Add as New Record" goes through the form's Add. `xmaxOf`
/// gives the Xmax the driver library knows for a design's driver, if any. The search starts with
/// the wavefront and masking of the design's result pages in `views`, else those Calculate takes.
void AddOptimizeCommand(QMenu &tools, QWidget &window, InputForm &form, FormForward forward, const ResultViews &views,
                        std::function<std::optional<double>(const FieldSet &)> xmaxOf);

}  // namespace flarecal
