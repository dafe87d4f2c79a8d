/*
 * Checks the help window by drawing a page on a recording canvas and reading back the calls it
 * received, so no real window is needed. The tests look up a text by its wording, then compare its
 * position, font and colour with fixed values or with measures taken from the same canvas. Wording
 * looked up this way must occur exactly once on its page. The checks run from the header and the
 * space above the buttons to entries, paragraphs and the diagram.
 */
#include "help/helpscreen.h"

#include <gtest/gtest.h>

#include <string>

#include "help/helppages.h"
#include "window/recordingcanvas.h"

namespace flarecal {
namespace {

const Font kNormal = HelpFont();
const Font kBold{"MS Sans Serif", 8.25, true};

RecordingCanvas DrawnPage(int page)
{
    RecordingCanvas canvas(helpwindow::kWidth, helpwindow::kHeight);
    DrawHelpPage(canvas, page);
    return canvas;
}

// Expects the text to be drawn exactly once. A miss is reported but does not stop the test, since
// fatal ASSERT macros work only in void functions; a default call is returned so that the caller
// never reads the front of an empty list.
DrawCall OnlyText(const RecordingCanvas &canvas, const std::string &text)
{
    const std::vector<DrawCall> calls = canvas.TextsEqual(text);
    EXPECT_EQ(calls.size(), 1u) << text;
    return calls.empty() ? DrawCall{} : calls.front();
}

class HelpScreenTest : public ::testing::TestWithParam<int> {};

TEST_P(HelpScreenTest, DrawsHeaderAndFitsAboveTheButtons)
{
    const int page = GetParam();
    const RecordingCanvas canvas = DrawnPage(page);
    const double lineHeight = canvas.TextHeight(kNormal);

    ASSERT_FALSE(canvas.Calls().empty());
    // Clearing has to come first, or it would wipe out what was drawn before it.
    EXPECT_EQ(canvas.Calls().front().kind, DrawCall::Clear);

    const DrawCall title = OnlyText(canvas, HelpPageContent(page).title);
    EXPECT_DOUBLE_EQ(title.x1, canvas.TextWidth("   ", kBold));
    EXPECT_DOUBLE_EQ(title.y1, lineHeight);  // after one empty line
    EXPECT_EQ(title.font, kBold);

    const DrawCall number = OnlyText(canvas, HelpPageNumberText(page));
    // The right end is checked, not the left, because the number is aligned with the right end of
    // the rule whatever its width.
    EXPECT_DOUBLE_EQ(number.x2, 9390);
    EXPECT_DOUBLE_EQ(number.y1, title.y1);
    EXPECT_EQ(number.font, kBold);

    const std::vector<DrawCall> lines = canvas.CallsOf(DrawCall::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x1, 180);
    EXPECT_EQ(lines[0].x2, 9390);
    EXPECT_EQ(lines[0].y1, 690);
    EXPECT_EQ(lines[0].y2, 690);

    const std::vector<DrawCall> texts = canvas.CallsOf(DrawCall::Text);
    // The title and the page number are taken to be the first two texts, so index 2 is the first
    // line of content.
    ASSERT_GT(texts.size(), 2u);
    EXPECT_DOUBLE_EQ(texts[2].y1, 690 + lineHeight);  // one empty line below the rule
    for (const DrawCall &text : texts) {
        EXPECT_LE(text.y2, helpwindow::kButtonTop) << text.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpScreenTest, ::testing::Range(1, kHelpPageCount + 1));

struct EntryCase {
    const char *name;
    int page;
    const char *entry;
    int column;
    const char *description;  ///< first description line
    const char *tip;          ///< first tip line, or empty
};

class HelpEntryScreenTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(HelpEntryScreenTest, PutsNameAndDescriptionInTheirColumns)
{
    const EntryCase c = GetParam();
    const RecordingCanvas canvas = DrawnPage(c.page);
    // The font is proportional, so a column is a multiple of the width of 0, not a count of
    // characters: column 11 lies 10 digit widths from the left.
    const double column = (c.column - 1) * canvas.TextWidth("0", kNormal);

    const DrawCall name = OnlyText(canvas, c.entry);
    EXPECT_DOUBLE_EQ(name.x1, canvas.TextWidth("   ", kBold));
    EXPECT_EQ(name.font, kBold);
    EXPECT_EQ(name.colour, palette::Black);

    const DrawCall description = OnlyText(canvas, c.description);
    EXPECT_DOUBLE_EQ(description.x1, column);
    EXPECT_DOUBLE_EQ(description.y1, name.y1);
    EXPECT_EQ(description.font, kNormal);
    EXPECT_EQ(description.colour, palette::Black);

    if (*c.tip != '\0') {
        const DrawCall tip = OnlyText(canvas, c.tip);
        EXPECT_DOUBLE_EQ(tip.x1, column);
        // Only the order is checked, as further description lines may stand between the two.
        EXPECT_GT(tip.y1, description.y1);
        EXPECT_EQ(tip.font, kNormal);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(tip.colour, (Rgb{0, 128, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, HelpEntryScreenTest,
    ::testing::Values(
        EntryCase{"Angle", 2, "ANG", 11, "Solid radiation angle (steradians)",
                  "Enter 4, 2, 1 or 0.5 for finite horn, 0 for infinite horn, or double-click the angle parameter"},
        EntryCase{"Length", 3, "L12", 11,
                  "Horn segment 1 conical, exponential, hyperbolic-exponential or tractrix flare axial length (cm)",
                  "To select CON or EXP flare in edit mode, press C or E when the length parameter has the focus"},
        EntryCase{"Compliance", 4, "CMS", 11, "Driver diaphragm suspension mechanical compliance (m/newton)", ""},
        EntryCase{"Displacement", 5, "Diaphragm Displacement", 32,
                  "Displacement of the driver diaphragm from its mean position in", ""},
        EntryCase{"Convert", 6, "Convert Parameter", 28,
                  "Calculates the flare cutoff frequency of a tractrix horn given the full mouth",
                  "The Tools menu command is enabled when F12, BL, CMS, RMS or MMD"},
        EntryCase{"Sample", 7, "Sample", 22,
                  "Calculates the acoustical impedance, SPL response, electrical impedance or",
                  "Press F3 to select"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HelpScreen, IndentsParagraphsAndSeparatesThemByAnEmptyLine)
{
    const RecordingCanvas canvas = DrawnPage(1);
    const double lineHeight = canvas.TextHeight(kNormal);
    const DrawCall first = OnlyText(canvas, "2 x Pi, Pi or Pi / 2 steradians solid angle).");
    const DrawCall next = OnlyText(
        canvas, "Horn systems can have a single tractrix or Salmon's family hyperbolic-exponential flare segment, or up");
    EXPECT_DOUBLE_EQ(first.x1, canvas.TextWidth("    ", kNormal));
    EXPECT_DOUBLE_EQ(next.x1, first.x1);
    // The first text ends its paragraph and the next one opens the following paragraph, so the
    // distance is one line height for the text itself and one for the empty line.
    EXPECT_DOUBLE_EQ(next.y1 - first.y1, 2 * lineHeight);
    EXPECT_EQ(first.colour, palette::Black);
    EXPECT_EQ(OnlyText(canvas, "segment.  The driver diaphragm is assumed to be a rigid plane piston.").colour,
              palette::Green);
}

TEST(HelpScreen, DrawsTheDiagramInCourierUnderTheEntries)
{
    const RecordingCanvas canvas = DrawnPage(3);
    // Needs page content that outlives the call, because the reference points into it.
    const std::vector<std::string> &diagram = HelpPageContent(3).blocks.back().lines;
    const DrawCall flareTip = OnlyText(
        canvas, "Enter 0 for catenoidal, < 1 for cosh, 1 for exponential, > 1 for sinh or 99999.99 for conical");
    double y = flareTip.y2 + canvas.TextHeight(kNormal);  // one empty line after the entries
    // A negative value stands for not yet known; the first diagram line sets the margin that the
    // others must share.
    double x = -1;
    for (const std::string &line : diagram) {
        const DrawCall call = OnlyText(canvas, line);
        EXPECT_EQ(call.font.name, "Courier New");
        EXPECT_EQ(call.colour, palette::Black);
        EXPECT_DOUBLE_EQ(call.y1, y);
        x = x < 0 ? call.x1 : x;
        EXPECT_DOUBLE_EQ(call.x1, x) << "every line starts at the same place, so the columns line up";
        EXPECT_GE(call.x1, 180);
        EXPECT_LE(call.x2, 9390);
        // Chaining each line to the bottom of the one before rules out gaps and overlaps without
        // asking for the Courier line height.
        y = call.y2;
    }
    for (const DrawCall &text : canvas.CallsOf(DrawCall::Text)) {
        if (text.font.name == "Courier New") {
            continue;
        }
        EXPECT_EQ(text.font.name, "MS Sans Serif") << text.text;
    }
}

}  // namespace
}  // namespace flarecal
