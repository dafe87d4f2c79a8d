/*
 * Checks the text of the help pages against quoted titles, entry names and lines, so a change of
 * wording or line breaks has to be made here as well. A page is a list of blocks, and a block
 * holds plain lines, entries with a description and a tip, or both. One group of tests walks that
 * structure for the names and for the highlighting of single lines. The others cover the page
 * limits, the shortcut keys put into the tips, and the column alignment of the horn diagram.
 */
#include "help/helppages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace flarecal {
namespace {

struct PageCase {
    const char *name;
    int page;
    const char *title;
    int screenColumn, printColumn;
    std::vector<std::string> entries;
};

class HelpPageTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(HelpPageTest, HasItsTitleColumnsAndEntries)
{
    const PageCase c = GetParam();
    const HelpPage &page = HelpPageContent(c.page);
    EXPECT_EQ(page.title, c.title);
    EXPECT_EQ(page.screenColumn, c.screenColumn);
    EXPECT_EQ(page.printColumn, c.printColumn);
    // Names are gathered over all blocks in page order. A missing, added or reordered entry fails,
    // while moving the boundary between two blocks does not.
    std::vector<std::string> names;
    for (const HelpBlock &block : page.blocks) {
        for (const HelpEntry &entry : block.entries) {
            names.push_back(entry.name);
        }
    }
    EXPECT_EQ(names, c.entries);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HelpPageTest,
    ::testing::Values(
        PageCase{"Introduction", 1, "INTRODUCTION", 0, 0, {}},
        PageCase{"General", 2, "INPUT PARAMETERS WINDOW", 11, 8, {"ANG", "VEL", "DEN", "CIR", "FTA"}},
        PageCase{"Horn", 3, "INPUT PARAMETERS WINDOW", 11, 8, {"S1", "S2", "L12", "F12", "FLA"}},
        PageCase{"Driver", 4, "INPUT PARAMETERS WINDOW", 11, 8,
                 {"SD", "BL", "CMS", "RMS", "MMD", "LE", "RE", "VIN", "VRC", "LRC", "FR", "TAL", "VTC", "ATC"}},
        PageCase{"ResultWindows", 5, "RESULT WINDOWS", 32, 27,
                 {"Schematic Diagram", "Acoustical Impedance", "SPL Response", "Electrical Impedance",
                  "Diaphragm Displacement"}},
        PageCase{"DesignTools", 6, "TOOLS", 28, 24, {"Horn Segment Wizard", "Convert Parameter"}},
        PageCase{"ResultTools", 7, "TOOLS", 22, 19,
                 {"Sample", "Compare", "Export", "Print", "View Schematic", "Options"}},
        PageCase{"Files", 8, "FILES AND EDITING", 22, 19, {"Open", "Save As", "Import Records", "Undo", "Redo", "Options"}},
        PageCase{"Overlays", 9, "OVERLAYS AND IMAGES", 26, 24,
                 {"Overlay Record", "Overlay File", "Legend Position", "Save Image", "Export to File", "Copy Data", "Print Preview",
                  "Phase and Group Delay"}},
        PageCase{"Drivers", 10, "DRIVERS AND DESIGN SEARCH", 22, 19,
                 {"Driver Library", "Use Driver", "Add Current Driver", "Driver Limits", "Optimize", "Tolerances"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Whether `line` is on `page` and, if so, whether it is highlighted.
std::optional<bool> FindLine(int page, const std::string &line)
{
    // Compares whole lines and returns at the first match. A block's own lines take the block's
    // highlighting; in an entry the description counts as plain and the tip as highlighted. Entry
    // names are not searched.
    for (const HelpBlock &block : HelpPageContent(page).blocks) {
        for (const std::string &text : block.lines) {
            if (text == line) {
                return block.highlighted;
            }
        }
        for (const HelpEntry &entry : block.entries) {
            for (const std::string &text : entry.description) {
                if (text == line) {
                    return false;
                }
            }
            for (const std::string &text : entry.tip) {
                if (text == line) {
                    return true;
                }
            }
        }
    }
    // An empty result keeps a line that is absent apart from one that is present but plain.
    return std::nullopt;
}

struct LineCase {
    const char *name;
    int page;
    const char *line;
    bool highlighted;
};

class HelpLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(HelpLineTest, IsOnItsPageInItsColour)
{
    const LineCase c = GetParam();
    const std::optional<bool> found = FindLine(c.page, c.line);
    // Has to stop the test, since the next line dereferences the result.
    ASSERT_TRUE(found.has_value()) << c.line;
    EXPECT_EQ(*found, c.highlighted);
}

// Each text is one complete line as broken on the page, which is why a quote may start in
// mid-sentence or be the single word "wavelengths". Double blanks after a full stop are part of
// the match.
INSTANTIATE_TEST_SUITE_P(
    QuotedLines, HelpLineTest,
    ::testing::Values(
        LineCase{"FirstParagraph", 1,
                 "This program calculates the theoretical acoustical impedance, SPL response, electrical impedance and",
                 false},
        LineCase{"DoubleBlankAfterFullStop", 1,
                 "driver and acoustically lined rear compression chamber.  Finite hyperbolic-exponential horns can be",
                 false},
        LineCase{"HighlightedLastParagraph", 1, "segment.  The driver diaphragm is assumed to be a rigid plane piston.",
                 true},
        LineCase{"AngleTip", 2,
                 "Enter 4, 2, 1 or 0.5 for finite horn, 0 for infinite horn, or double-click the angle parameter",
                 true},
        LineCase{"CirSecondLine", 2, "wavelengths", false},
        LineCase{"FlareTip", 3,
                 "Enter 0 for catenoidal, < 1 for cosh, 1 for exponential, > 1 for sinh or 99999.99 for conical", true},
        LineCase{"LengthTip", 3,
                 "or double-click the length label.  To select HYP or TRA flare in edit mode, press H or T when", true},
        LineCase{"LiningTip", 4, "Enter zero for FR and/or TAL if no acoustic lining", true},
        LineCase{"ThroatChamberTip", 4, "Enter zero for VTC and/or ATC if no throat chamber", true},
        LineCase{"SplDescription", 5, "pressure of 20 micropascals.", false},
        LineCase{"WizardTip", 6, "sectional area at any point along the axial length of a horn segment.", true},
        LineCase{"ConvertDescription", 6, "mechanical equivalents.", false},
        LineCase{"SampleWithThousands", 7,
                 "diaphragm displacement at any given frequency between 1 and 20,000 hertz.", false},
        LineCase{"SampleTip", 7, "Press F3 to select", true},
        LineCase{"CompareTip", 7, "Press F4 to select", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HelpPageContent, BackLoadedTipStartsWithTheQuotedAdvice)
{
    const HelpEntry *lrc = nullptr;
    for (const HelpBlock &block : HelpPageContent(4).blocks) {
        for (const HelpEntry &entry : block.entries) {
            // Keeps a pointer that is used after the loop, so HelpPageContent has to hand out a
            // page that outlives the call.
            lrc = entry.name == "LRC" ? &entry : lrc;
        }
    }
    ASSERT_NE(lrc, nullptr);
    ASSERT_EQ(lrc->tip.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the line may go on after the advice.
    EXPECT_EQ(lrc->tip[0].rfind("Enter zero for VRC and/or LRC if back-loaded horn or no rear chamber", 0), 0u);
}

TEST(HelpPageContent, NumbersPagesOneToTen)
{
    EXPECT_EQ(HelpPageNumberText(1), "Page 1 of 10");
    EXPECT_EQ(HelpPageNumberText(10), "Page 10 of 10");
    // Pages count from 1, so 0 and 11 are the nearest numbers outside the range on either side.
    EXPECT_THROW(HelpPageContent(0), std::out_of_range);
    EXPECT_THROW(HelpPageContent(11), std::out_of_range);
}

// The diagram is drawn by hand in a fixed-pitch font: the bars must line up from their labels
// down to the segment row, and each length must sit under its own segment.
// The keys the pages name are those of the shortcut table in force.
TEST(HelpPageContent, TipsNameTheKeysGiven)
{
    // Collects the tip lines of a page in entry order, so front() is the tip of the first entry
    // that has one.
    const auto tips = [](int page, const HelpKeys &keys) {
        std::vector<std::string> all;
        for (const HelpBlock &block : HelpPageContent(page, keys).blocks) {
            for (const HelpEntry &entry : block.entries) {
                all.insert(all.end(), entry.tip.begin(), entry.tip.end());
            }
        }
        return all;
    };
    // With the default keys Open has no tip, and the list starts with Save As. Once a key is set
    // for Open, its tip comes first.
    EXPECT_EQ(tips(8, {}), (std::vector<std::string>{"Press Ctrl+Shift+S to select", "Press Ctrl+Z to select",
                                                      "Press Ctrl+Shift+Z to select"}));
    HelpKeys desktop;
    desktop.open = "Ctrl+O";
    desktop.sample = "Shift+F3";
    EXPECT_EQ(tips(8, desktop).front(), "Press Ctrl+O to select");
    EXPECT_EQ(tips(7, desktop).front(), "Press Shift+F3 to select");
    desktop.compare.clear();
    // By default this page has tips for Sample and Compare; an emptied key drops the whole tip
    // line, which leaves one.
    EXPECT_EQ(tips(7, desktop).size(), 1u) << "no tip for a command without a key";
}

// Takes the columns of the bars from the THROAT row and checks everything else against them: the
// label on top of each bar, the unbroken bar down to the row, the dashes between bars and the
// lengths underneath.
TEST(HelpPageContent, SegmentDiagramLinesUp)
{
    const HelpBlock &diagram = HelpPageContent(3).blocks.back();
    ASSERT_EQ(diagram.kind, HelpBlock::Diagram);
    const std::vector<std::string> &lines = diagram.lines;
    const auto row = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string &line) { return line.rfind("THROAT", 0) == 0; });
    ASSERT_NE(row, lines.end());
    // Later checks read the lengths from lines.back(), which is right only if exactly one line
    // follows the row.
    ASSERT_EQ(row + 2, lines.end());  // only the lengths below the row
    const std::string &segments = *row;
    EXPECT_EQ(segments.substr(segments.size() - 5), "MOUTH");

    std::vector<std::size_t> bars;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i] == '|') {
            bars.push_back(i);
        }
    }
    // Five bars bound four segments, S1 to S5 with L12, L23, L34 and L45 between them.
    ASSERT_EQ(bars.size(), 5u);
    // Starts below the last line, so the first bar passes the height check whatever its top is.
    std::size_t previousTop = lines.size();
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const std::string label = "S" + std::to_string(b + 1);
        std::size_t top = 0;
        // Looks from the top for the label starting exactly in the bar's column. The compare
        // throws if a line ends before that column, so the lines above a label have to reach it.
        while (top < lines.size() && lines[top].compare(bars[b], label.size(), label) != 0) {
            ++top;
        }
        ASSERT_LT(top, lines.size()) << label;
        EXPECT_LT(top, previousTop) << label << " stands higher than the bar before it";
        previousTop = top;
        // Runs from the line under the label to the one above the segment row; the size is
        // asserted first because the next check indexes the line.
        for (auto line = lines.begin() + static_cast<std::ptrdiff_t>(top) + 1; line != row; ++line) {
            ASSERT_GT(line->size(), bars[b]);
            EXPECT_EQ((*line)[bars[b]], '|') << label;
        }
        // The last bar has no segment to its right.
        if (b + 1 < bars.size()) {
            // For bars in columns 10 and 15 this takes the 4 characters from column 11, which must
            // be "----".
            EXPECT_EQ(segments.substr(bars[b] + 1, bars[b + 1] - bars[b] - 1), std::string(bars[b + 1] - bars[b] - 1, '-'));
            const std::string length = "L" + std::to_string(b + 1) + std::to_string(b + 2);
            const std::size_t at = lines.back().find(length);
            ASSERT_NE(at, std::string::npos) << length;
            EXPECT_GT(at, bars[b]);
            // The end must stay short of the next bar with a column to spare: between bars at 10
            // and 15, a three-letter length fits only at 11, since 11 + 3 = 14 is below 15 and 12
            // + 3 is not.
            EXPECT_LT(at + length.size(), bars[b + 1]);
        }
    }
}

}  // namespace
}  // namespace flarecal
