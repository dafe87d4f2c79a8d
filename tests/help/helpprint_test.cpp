/*
 * Checks the help pages as laid out for paper: lines of text with a bold flag, framed by rules,
 * then grouped into sheets and drawn on a canvas. The tests go from the frame and wording of a
 * single page, through the columns of its entries, to the pairing of pages and the place of the
 * drawn lines. Much of the expected wording comes from the page content that the screen also uses,
 * so only words quoted here tie a test to particular phrases.
 */
#include "help/helpprint.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "help/helppages.h"
#include "window/recordingcanvas.h"

namespace flarecal {
namespace {

const std::string kRule(80, '-');
const std::string kBlank(80, ' ');

// Stripping the blanks lets texts that are broken or padded differently compare equal, while the
// other characters and their order still count. Gaps between words go unchecked: "a b" and "ab"
// both give "ab".
std::string WithoutBlanks(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        if (c != ' ') {
            out += c;
        }
    }
    return out;
}

class HelpPrintPageTest : public ::testing::TestWithParam<int> {};

TEST_P(HelpPrintPageTest, FramesEightyColumnLines)
{
    const int page = GetParam();
    const std::vector<HelpPrintLine> lines = HelpPrintPage(page);
    ASSERT_GT(lines.size(), 5u);
    for (const HelpPrintLine &line : lines) {
        ASSERT_EQ(line.text.size(), 80u) << '"' << line.text << '"';
    }
    EXPECT_EQ(lines[0].text, kRule);
    const std::string header = " FLARECAL HELP - " + HelpPageContent(page).title;
    EXPECT_EQ(lines[1].text.substr(0, header.size()), header);
    // The page number is flush right: "Page 3 of 7 " has 12 characters, and 68 + 12 = 80. A page
    // number of two digits would move the start.
    EXPECT_EQ(lines[1].text.substr(68), "Page " + std::to_string(page) + " of 7 ");
    EXPECT_EQ(WithoutBlanks(lines[1].text), WithoutBlanks(header + "Page " + std::to_string(page) + "of7"));
    EXPECT_EQ(lines[2].text, kRule);
    EXPECT_EQ(lines[3].text, kBlank);
    EXPECT_EQ(lines.back().text, kRule);
    for (std::size_t i = 4; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text[0], ' ') << lines[i].text;
        EXPECT_EQ(lines[i].text[79], ' ') << "more than 78 characters after the leading blank: " << lines[i].text;
    }
}

// Re-breaking the lines must neither lose nor move a word, and what the screen shows green is
// exactly what the paper shows bold.
TEST_P(HelpPrintPageTest, KeepsTheScreenTextAndMarksHighlightsBold)
{
    const int page = GetParam();
    // Text is collected in two streams, so order is checked within the normal and within the bold
    // text, but not between the two. Entry names belong to the normal stream, although the screen
    // draws them bold.
    std::string screenNormal, screenHighlighted;
    for (const HelpBlock &block : HelpPageContent(page).blocks) {
        for (const std::string &line : block.lines) {
            (block.highlighted ? screenHighlighted : screenNormal) += WithoutBlanks(line);
        }
        for (const HelpEntry &entry : block.entries) {
            screenNormal += WithoutBlanks(entry.name);
            for (const std::string &line : entry.description) {
                screenNormal += WithoutBlanks(line);
            }
            for (const std::string &line : entry.tip) {
                screenHighlighted += WithoutBlanks(line);
            }
        }
    }
    const std::vector<HelpPrintLine> lines = HelpPrintPage(page);
    std::string printNormal, printBold;
    for (std::size_t i = 4; i + 1 < lines.size(); ++i) {
        (lines[i].bold ? printBold : printNormal) += WithoutBlanks(lines[i].text);
    }
    EXPECT_EQ(printNormal, screenNormal);
    EXPECT_EQ(printBold, screenHighlighted);
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpPrintPageTest, ::testing::Range(1, kHelpPageCount + 1));

struct PrintEntryCase {
    const char *name;
    int page;
    const char *entry;
    int column;
};

class HelpPrintEntryTest : public ::testing::TestWithParam<PrintEntryCase> {};

TEST_P(HelpPrintEntryTest, StartsNameAtColumnTwoAndDescriptionAtThePageColumn)
{
    const PrintEntryCase c = GetParam();
    const std::vector<HelpPrintLine> lines = HelpPrintPage(c.page);
    // The blank on either side pins the name to the second column and keeps L12 from matching a
    // longer word that begins the same way.
    const std::string name = std::string(" ") + c.entry + " ";
    std::size_t at = 0;
    while (at < lines.size() && lines[at].text.rfind(name, 0) != 0) {
        ++at;
    }
    ASSERT_LT(at, lines.size()) << c.entry;
    const std::size_t column = static_cast<std::size_t>(c.column - 1);
    // For L12 the search begins at index 5, behind " L12 ", and must stop at index 7, which is
    // column 8.
    EXPECT_EQ(lines[at].text.find_first_not_of(' ', name.size()), column) << lines[at].text;
    // Further description and tip lines start in the same column, up to the next empty line.
    for (std::size_t i = at + 1; i < lines.size() && lines[i].text != kBlank && lines[i].text[1] == ' '; ++i) {
        EXPECT_EQ(lines[i].text.find_first_not_of(' '), column) << lines[i].text;
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, HelpPrintEntryTest,
                         ::testing::Values(PrintEntryCase{"Length", 3, "L12", 8},
                                           PrintEntryCase{"Resistance", 4, "RE", 8},
                                           PrintEntryCase{"Displacement", 5, "Diaphragm Displacement", 27},
                                           PrintEntryCase{"Wizard", 6, "Horn Segment Wizard", 24},
                                           PrintEntryCase{"Export", 7, "Export", 19},
                                           PrintEntryCase{"ViewSchematic", 7, "View Schematic", 19}),
                         [](const auto &info) { return std::string(info.param.name); });

// The screen breaks "cross-" / "sectional" and "electro-" / "mechanical" over two lines; paper
// lines are broken elsewhere, so the words must come back whole.
TEST(HelpPrint, JoinsWordsBrokenAtAHyphen)
{
    for (const auto &[page, word] : {std::pair{6, "cross-sectional"}, std::pair{6, "electro-mechanical"},
                                     std::pair{7, "cross-sectional"}}) {
        // Lines are joined with their padding, so a word still split at its hyphen would have
        // blanks in the middle and not be found.
        std::string text;
        for (const HelpPrintLine &line : HelpPrintPage(page)) {
            text += line.text;
        }
        EXPECT_NE(text.find(word), std::string::npos) << page << " " << word;
    }
}

TEST(HelpPrint, PrintsTheDiagramAsOnScreen)
{
    // The reference points into the page content, so it relies on HelpPageContent handing out
    // content that outlives the call; a return by value would leave it dangling.
    const std::vector<std::string> &diagram = HelpPageContent(3).blocks.back().lines;
    const std::vector<HelpPrintLine> lines = HelpPrintPage(3);
    ASSERT_GT(lines.size(), diagram.size() + 1);
    // The diagram is the page's last block and ends just before the closing rule. With 60 lines,
    // 10 of them diagram, it runs from index 49 to 58.
    const std::size_t first = lines.size() - 1 - diagram.size();
    // The diagram's left margin on paper is measured on its last line but one, which therefore has
    // to begin with THROAT in the page content.
    const std::size_t lead = lines[first + diagram.size() - 2].text.find("THROAT");
    ASSERT_NE(lead, std::string::npos);
    for (std::size_t i = 0; i < diagram.size(); ++i) {
        EXPECT_EQ(lines[first + i].text.substr(lead, diagram[i].size()), diagram[i]);
        EXPECT_FALSE(lines[first + i].bold);
    }
}

HelpPrintSheet SheetOf(const std::vector<std::vector<HelpPrintLine>> &pages)
{
    HelpPrintSheet sheet(6, HelpPrintLine{kBlank, false});
    for (const std::vector<HelpPrintLine> &page : pages) {
        sheet.insert(sheet.end(), page.begin(), page.end());
    }
    return sheet;
}

TEST(HelpPrint, PairsPagesOnFourSheets)
{
    // Takes the page by value, so only the copy loses its last line. The opening rule of the
    // second page is then the only divider between the two.
    const auto without = [](std::vector<HelpPrintLine> lines) {
        EXPECT_EQ(lines.back().text, kRule);
        lines.pop_back();  // the closing rule of the first page of a pair
        return lines;
    };
    // Page 5 is passed as the current one, yet the sheets must start from page 1. Seven pages give
    // three pairs and a single, which keeps its closing rule.
    const std::vector<HelpPrintSheet> sheets = HelpPrintSheets(HelpPrintExtent::AllPages, 5);
    ASSERT_EQ(sheets.size(), 4u);
    EXPECT_EQ(sheets[0], SheetOf({without(HelpPrintPage(1)), HelpPrintPage(2)}));
    EXPECT_EQ(sheets[1], SheetOf({without(HelpPrintPage(3)), HelpPrintPage(4)}));
    EXPECT_EQ(sheets[2], SheetOf({without(HelpPrintPage(5)), HelpPrintPage(6)}));
    EXPECT_EQ(sheets[3], SheetOf({HelpPrintPage(7)}));
}

TEST(HelpPrint, PrintsTheCurrentPageAloneWithItsClosingRule)
{
    for (const int page : {1, 4, 7}) {
        const std::vector<HelpPrintSheet> sheets = HelpPrintSheets(HelpPrintExtent::CurrentPage, page);
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0], SheetOf({HelpPrintPage(page)})) << page;
    }
}

TEST(HelpPrint, ReadsTheOptionChoosersAnswer)
{
    EXPECT_EQ(HelpPrintExtentFromAnswer("All pages"), HelpPrintExtent::AllPages);
    EXPECT_EQ(HelpPrintExtentFromAnswer("Current page"), HelpPrintExtent::CurrentPage);
    EXPECT_EQ(HelpPrintExtentFromAnswer(""), std::nullopt);
}

TEST(HelpPrint, CentresTheSheetInCourierTen)
{
    const HelpPrintSheet sheet = HelpPrintSheets(HelpPrintExtent::CurrentPage, 1).front();
    RecordingCanvas canvas(12240, 15840);  // a letter page
    DrawHelpSheet(canvas, sheet);
    const Font courier{"Courier New", 10, false};
    // Courier is a fixed-pitch font, so one digit gives the width of all 80 columns. At 120 units
    // a digit, the text would be 9600 wide and start at 1320.
    const double left = (12240 - 80 * canvas.TextWidth("0", courier)) / 2;
    const double lineHeight = canvas.TextHeight(courier);

    const std::vector<DrawCall> texts = canvas.CallsOf(DrawCall::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().text, kRule);
    EXPECT_DOUBLE_EQ(texts.front().y1, 6 * lineHeight);  // after the six empty lines
    std::size_t bold = 0;
    for (const DrawCall &text : texts) {
        EXPECT_DOUBLE_EQ(text.x1, left);
        EXPECT_EQ(text.font.name, "Courier New");
        EXPECT_EQ(text.font.points, 10);
        // The row comes from the height, not from a counter, because the six empty lines at the
        // top produce no text call. A y1 of 6 line heights gives row 6, the first line of the
        // page.
        const std::size_t row = static_cast<std::size_t>(text.y1 / lineHeight);
        ASSERT_LT(row, sheet.size());
        EXPECT_EQ(text.text, sheet[row].text);
        EXPECT_EQ(text.font.bold, sheet[row].bold);
        bold += text.font.bold ? 1 : 0;
    }
    EXPECT_EQ(bold, 4u);  // the highlighted last paragraph of page 1
}

}  // namespace
}  // namespace flarecal
