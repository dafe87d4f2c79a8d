#pragma once
// The sentences the desktop program gives when it cannot start.

#include <string>
#include <string_view>

namespace flarecal {

/// Why no window can be opened, for the values of DISPLAY and WAYLAND_DISPLAY (empty when unset).
std::string NoDisplayMessage(std::string_view display, std::string_view waylandDisplay);

/// `reason` (a FileError's sentence: no data folder, no record file) followed by "  Flarecal
/// cannot start."
std::string CannotStartMessage(std::string_view reason);

}  // namespace flarecal
