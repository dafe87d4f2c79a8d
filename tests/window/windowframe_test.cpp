/*
 * Checks the state behind the main window: which page is in front, which pages are listed, and
 * which tools are visible or enabled. Listing pages and showing one are separate steps, so the
 * tests first list the results and then call ShowWindow. Cycling moves among listed pages only,
 * and invalidating the results takes pages 2 to 6 off the list again.
 */
#include "window/windowframe.h"

#include <gtest/gtest.h>

namespace flarecal {
namespace {

using Tool = WindowFrame::Tool;

TEST(WindowFrame, StartsOnInputWithOnlyItsEntry)
{
    const WindowFrame frame;
    EXPECT_EQ(frame.CurrentWindow(), 1);
    EXPECT_EQ(frame.Caption(), "Flarecal - Input Parameters");
    EXPECT_TRUE(frame.WindowEntryVisible(1));
    EXPECT_TRUE(frame.WindowEntryChecked(1));
    for (int window = 2; window <= 6; ++window) {
        EXPECT_FALSE(frame.WindowEntryVisible(window)) << window;
    }
    for (const Tool tool : {Tool::Sample, Tool::Compare, Tool::Export, Tool::Print}) {
        EXPECT_FALSE(frame.ToolVisible(tool));
    }
    EXPECT_TRUE(frame.ToolVisible(Tool::Wizard));
    EXPECT_FALSE(frame.ToolEnabled(Tool::Wizard));
    EXPECT_FALSE(frame.ToolEnabled(Tool::Convert));
    EXPECT_TRUE(frame.ToolVisible(Tool::Options));
    // With a single listed page, cycling stays on it in both directions.
    EXPECT_EQ(frame.CycleTarget(false), 1);
    EXPECT_EQ(frame.CycleTarget(true), 1);
}

// A start page, a direction and the page expected next. allResults chooses between pages 1 to 6
// being listed and just 1 and 2.
struct CycleCase {
    const char *name;
    bool allResults;
    int from;
    bool backward;
    int to;
};

class WindowCycleTest : public ::testing::TestWithParam<CycleCase> {};

TEST_P(WindowCycleTest, MovesBetweenListedPages)
{
    const CycleCase c = GetParam();
    WindowFrame frame;
    if (c.allResults) {
        frame.ListAllResults(2);
    } else {
        frame.ListSchematic();
    }
    // The start page has to be among those listed above, as cycling steps from the page in front.
    frame.ShowWindow(c.from, false);
    EXPECT_EQ(frame.CycleTarget(c.backward), c.to);
}

// Both ends wrap: with all pages listed, 6 goes forward to 1 and 1 goes back to 6. With two pages
// either direction leads to the other one.
INSTANTIATE_TEST_SUITE_P(
    Keys, WindowCycleTest,
    ::testing::Values(CycleCase{"FullForward", true, 3, false, 4}, CycleCase{"FullWrapsToInput", true, 6, false, 1},
                      CycleCase{"FullBackFromInput", true, 1, true, 6}, CycleCase{"FullBack", true, 4, true, 3},
                      CycleCase{"SchematicOnlyForward", false, 1, false, 2},
                      CycleCase{"SchematicOnlyForwardBack", false, 2, false, 1},
                      CycleCase{"SchematicOnlyBackward", false, 1, true, 2},
                      CycleCase{"SchematicOnlyBackwardBack", false, 2, true, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WindowFrame, ToolsFollowThePageInFront)
{
    WindowFrame frame;
    frame.ListAllResults(4);
    frame.ShowWindow(4, false);
    EXPECT_EQ(frame.Caption(), "Flarecal - SPL Response");
    EXPECT_TRUE(frame.WindowEntryChecked(4));
    EXPECT_FALSE(frame.WindowEntryChecked(1));
    for (const Tool tool : {Tool::Sample, Tool::Compare, Tool::Export, Tool::Print}) {
        EXPECT_TRUE(frame.ToolVisible(tool));
    }
    EXPECT_FALSE(frame.ToolVisible(Tool::Wizard));
    EXPECT_FALSE(frame.ToolVisible(Tool::Schematic));
    EXPECT_FALSE(frame.ToolVisible(Tool::Separator1));
    frame.ShowWindow(3, false);
    // Page 3 loses Compare but keeps Sample; page 2 loses Sample too and keeps Print.
    EXPECT_FALSE(frame.ToolVisible(Tool::Compare));
    EXPECT_TRUE(frame.ToolVisible(Tool::Sample));
    frame.ShowWindow(2, false);
    EXPECT_FALSE(frame.ToolVisible(Tool::Sample));
    EXPECT_TRUE(frame.ToolVisible(Tool::Print));
}

// Export is disabled only when the flag is true and page 2 is in front. The last step shows the
// same page with the flag false, so a disabled state must not linger from an earlier call.
TEST(WindowFrame, ExportDisabledOnSchematicOfDirectRadiatorOnly)
{
    WindowFrame frame;
    frame.ListAllResults(2);
    frame.ShowWindow(2, true);
    EXPECT_FALSE(frame.ToolEnabled(Tool::Export));
    frame.ShowWindow(5, true);
    EXPECT_TRUE(frame.ToolEnabled(Tool::Export));
    frame.ShowWindow(2, false);
    EXPECT_TRUE(frame.ToolEnabled(Tool::Export));
}

TEST(WindowFrame, InvalidationHidesResultsAndOffersSchematic)
{
    WindowFrame frame;
    frame.ListAllResults(2);
    // Marks the schematic as up to date, which leaves its tool with nothing to offer until the
    // results are invalidated.
    frame.SchematicDrawn();
    frame.ShowWindow(1, false);
    EXPECT_FALSE(frame.ToolEnabled(Tool::Schematic));
    frame.InvalidateResults(false);
    // The argument decides whether the schematic can be drawn again: false hides the result pages
    // but leaves the tool disabled, true enables it.
    EXPECT_FALSE(frame.ToolEnabled(Tool::Schematic));
    for (int window = 2; window <= 6; ++window) {
        EXPECT_FALSE(frame.WindowEntryVisible(window));
    }
    frame.InvalidateResults(true);
    EXPECT_TRUE(frame.ToolEnabled(Tool::Schematic));
    // Page 2 stays unlisted although the tool is enabled, so cycling finds just page 1.
    EXPECT_EQ(frame.CycleTarget(false), 1);
}

}  // namespace
}  // namespace flarecal
