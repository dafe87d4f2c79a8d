#pragma once
// Driving modal dialogs from a test: exec() does not return until the dialog closes, so the test
// hands over what to do with the dialog before it opens it.

#include <functional>
#include <source_location>

class QWidget;

namespace flarecal::test {

/// Runs `action` on the modal dialog that is about to open, as soon as it is on screen. If none
/// opens within five seconds the running test fails there, naming the line that expected it.
void WhenModalOpens(std::function<void(QWidget *dialog)> action,
                    std::source_location where = std::source_location::current());

}  // namespace flarecal::test
