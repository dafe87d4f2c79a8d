#pragma once
// The sentences the desktop program gives when it cannot start.

#include <string>
#include <string_view>

namespace flarecal {

/// Why no window can be opened, for the values of DISPLAY and WAYLAND_DISPLAY (empty when unset).
std::string NoDisplayMessage(std::string_view display, std::string_view waylandDisplay);

}  // namespace flarecal
