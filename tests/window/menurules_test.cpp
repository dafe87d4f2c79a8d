// When the Overlays menu, the exchange commands and the driver tools can be used.

#include "window/menurules.h"

#include <gtest/gtest.h>

#include "window/windowframe.h"

namespace flarecal {
namespace {

// The states as a string, one letter each or '-': Overlays menu, add (Record/File), Remove All,
// Legend Position, Export to File, Save Image, Copy Data, Use Driver, Add Current Driver, Driver Limits.
std::string Letters(const MenuStates &s)
{
    std::string text;
    for (const auto &[on, letter] : {std::pair{s.overlaysMenu, 'O'}, {s.overlayAdd, 'A'}, {s.overlaysRemoveAll, 'R'},
                                     {s.legendPosition, 'P'},
                                     {s.exportToFile, 'E'}, {s.saveImage, 'I'}, {s.copyData, 'C'},
                                     {s.useDriver, 'U'}, {s.addDriver, 'D'}, {s.driverLimits, 'L'}}) {
        text += on ? letter : '-';
    }
    return text;
}

TEST(MenuRules, FollowThePageInFrontAndTheState)
{
    struct Case {
        const char *name;
        MenuFacts facts;
        const char *states;
    } cases[] = {
        {"InputBrowsing", {WindowFrame::kInput, false, false, false, 0, false}, "-A------D-"},
        {"InputEditing", {WindowFrame::kInput, false, true, false, 0, false}, "-A-----UD-"},
        {"SchematicWithHorn", {WindowFrame::kSchematic, false, false, true, 0, true}, "-A--EI---L"},
        {"SchematicWithoutHorn", {WindowFrame::kSchematic, false, false, true, 0, false}, "-A---I---L"},
        {"ChartWithOverlay", {WindowFrame::kSpl, false, false, true, 1, true}, "OARPEIC--L"},
        {"ChartWhileCalculating", {WindowFrame::kDisplacement, true, false, true, 0, true}, "-A--EIC--L"},
        {"EightOverlaysAreAll", {WindowFrame::kImpedance, false, false, true, 8, true}, "O-RPEIC--L"},
        {"ResultsOfAnotherDesign", {WindowFrame::kInput, false, true, false, 2, false}, "-ARP---UD-"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Letters(MenuStatesFor(c.facts)), c.states) << c.name;
    }
}

}  // namespace
}  // namespace flarecal
