#pragma once
// What a tool window beside the input window (Optimize, Tolerances) checks before it opens.

#include <functional>
#include <optional>
#include <string>

#include "model/resulttables.h"

class QWidget;

namespace flarecal {

class InputForm;
class ResultViews;
struct RuleState;

/// Runs one event of the main window on its form and shows the form's state afterwards.
using FormForward = std::function<void(const std::function<void(InputForm &)> &event)>;

/// Raises `open`, the tool's window when one is open, and gives nothing. Otherwise commits a
/// pending entry and refuses, with `refusal`'s sentence, a design the rules do not let the user
/// calculate; a design that may be worked on gives the run options the tool starts from (those
/// of its result pages in `views`, else those Calculate takes).
std::optional<RunOptions> ToolWindowStart(QWidget *open, InputForm &form, const FormForward &forward,
                                          const ResultViews &views, std::string (*refusal)(const RuleState &));

}  // namespace flarecal
