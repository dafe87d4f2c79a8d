#pragma once
// A way for tests to run the desktop program without a person: it starts and ends by itself.

class QWidget;

namespace flarecal {

/// The environment variable that asks for it: FLARECAL_EXIT_AFTER_START=1.
inline constexpr const char *kExitAfterStartVariable = "FLARECAL_EXIT_AFTER_START";

/// When FLARECAL_EXIT_AFTER_START is 1, ends the program the way a user would as soon as
/// `window` is shown: the window is closed and every message box is answered with its default
/// button (Yes to "Are you sure you want to exit Flarecal?"), so that the normal end, with the
/// compaction of the record file, runs. Message boxes shown while the window starts are
/// answered the same way. A close that is refused ends the program with status 1. Does nothing
/// otherwise. Call it before the window starts.
void ExitByItselfIfAsked(QWidget &window);

}  // namespace flarecal
