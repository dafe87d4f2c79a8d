#pragma once
// When the Overlays menu, the exchange commands (Export to File, Save Image, Copy Data) and the
// driver tools can be used, from the state of the main window, and what the driver tools say
// when they cannot. The Qt menus mirror these states.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace flarecal {

/// What the menus depend on.
struct MenuFacts {
    int window = 1;              ///< the page in front, as WindowFrame numbers them
    bool busy = false;           ///< a calculation runs
    bool editMode = false;       ///< the input window edits a record
    bool resultsCurrent = false; ///< the charts still show the record's design (the SPL entry is listed)
    std::size_t overlays = 0;    ///< overlays laid over the charts
    bool exportTypes = false;    ///< the page in front offers exchange types
    std::size_t overlayLimit = 8; ///< the most overlays there can be
};

struct MenuStates {
    bool overlaysMenu = false;  ///< the Overlays menu: on a chart while no calculation runs
    bool overlayAdd = false;    ///< Overlay Record and Overlay File: while there is room
    bool overlaysRemoveAll = false;
    bool legendPosition = false;  ///< Legend Position: while there are overlays, hence a legend
    bool exportToFile = false;  ///< visible
    bool saveImage = false;     ///< visible on the result pages
    bool copyData = false;      ///< visible on the charts
    bool useDriver = false;     ///< the input window in edit mode
    bool addDriver = false;     ///< the input window
    bool driverLimits = false;  ///< the limits come from the last run while it shows the record
};

MenuStates MenuStatesFor(const MenuFacts &facts);

inline constexpr std::string_view kLibraryClosedText = "The driver library is not open.";
inline constexpr std::string_view kDriverAirText = "The record's VEL and DEN must be numbers to describe its driver.";

/// The first line of Driver Limits: the library's driver the record's is (`match`, its name), or
/// that it is none.
std::string DriverLimitsHeading(const std::optional<std::string> &match);

}  // namespace flarecal
