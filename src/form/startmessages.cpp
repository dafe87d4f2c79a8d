/*
 * Builds the start-up failure sentences from values passed in, without reading the environment
 * itself.
 */
#include "form/startmessages.h"

namespace flarecal {

std::string NoDisplayMessage(std::string_view display, std::string_view waylandDisplay)
{
    std::string why;
    if (display.empty() && waylandDisplay.empty()) {
        why = "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
    } else {
        why = "the display";
        if (!display.empty()) {
            why += " " + std::string(display);
        }
        if (!waylandDisplay.empty()) {
            // With ":0" and "wayland-0" the text reads "the display :0 or wayland-0 cannot be
            // opened"; with only the second set, "or" is left out.
            why += std::string(display.empty() ? " " : " or ") + std::string(waylandDisplay);
        }
        why += " cannot be opened";
    }
    return "Flarecal cannot open its window: " + why + ".  flarecal-cli calculates without a display.";
}

std::string CannotStartMessage(std::string_view reason) { return std::string(reason) + "  Flarecal cannot start."; }

}  // namespace flarecal
