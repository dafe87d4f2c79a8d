/*
 * Works out which menu commands are available from a snapshot of the main window, and words the
 * Driver Limits heading; both results depend on the arguments alone, so they must be computed
 * again when a fact changes.
 */
#include "window/menurules.h"

#include "window/windowframe.h"

namespace flarecal {

MenuStates MenuStatesFor(const MenuFacts &facts)
{
    const int w = facts.window;
    // Both range tests rely on the order in which WindowFrame numbers its pages.
    const bool result = w >= WindowFrame::kSchematic && w <= WindowFrame::kDisplacement;
    const bool chart = w >= WindowFrame::kImpedance && w <= WindowFrame::kDisplacement;
    MenuStates states;
    states.overlaysMenu = chart && !facts.busy;
    // With a limit of 8, a count of 7 still allows one more.
    states.overlayAdd = facts.overlays < facts.overlayLimit;
    states.overlaysRemoveAll = facts.overlays > 0;
    states.legendPosition = facts.overlays > 0;
    states.exportToFile = facts.exportTypes;
    states.saveImage = result;
    states.copyData = chart;
    states.useDriver = w == WindowFrame::kInput && facts.editMode;
    states.addDriver = w == WindowFrame::kInput;
    states.driverLimits = facts.resultsCurrent;
    return states;
}

std::string DriverLimitsHeading(const std::optional<std::string> &match)
{
    return match ? "The record's driver is " + *match + " of the driver library."
                 : "The record's driver is not in the driver library: Xmax and Pe are remembered for its fields.";
}

}  // namespace flarecal
