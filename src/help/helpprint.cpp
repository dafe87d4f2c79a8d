/*
 * Turns help pages into lines of fixed-pitch text, groups these into sheets and draws a sheet on a
 * canvas. The screen's line breaks are undone first and the text is broken again for the paper's
 * width, while a diagram keeps its own lines. Lines are plain data until the drawing step, and a
 * sheet is one flat list in which the borders between pages are no longer marked. Columns are made
 * of blanks alone, so they line up only in a font whose characters all have one width.
 */
#include "help/helpprint.h"

#include <algorithm>
#include <cctype>

#include "help/helppages.h"

namespace flarecal {
namespace {

constexpr std::size_t kTextWidth = 78;  // characters after the leading blank; column 80 stays empty
constexpr int kSheetTopLines = 6;

std::string Padded(std::string text, std::size_t width = kHelpPrintWidth)
{
    // Text at or over the width comes back unchanged, not cut, so long text has to be broken
    // before it gets here.
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

HelpPrintLine Blank() { return {std::string(kHelpPrintWidth, ' '), false}; }
HelpPrintLine Rule() { return {std::string(kHelpPrintWidth, '-'), false}; }

// The screen lines of one text as a single run; a line ending in a hyphen runs straight on into
// the next ("cross-" "sectional").
std::string Joined(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &line : lines) {
        if (!out.empty() && out.back() != '-') {
            out += ' ';
        }
        out += line;
    }
    return out;
}

// `text` broken at blanks into lines of at most `width` characters; the blanks at a break go.
std::vector<std::string> Wrapped(const std::string &text, std::size_t width)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t wordStart = text.find_first_not_of(' ', i);
        if (wordStart == std::string::npos) {
            break;
        }
        // The last word has no blank after it: find gives npos, and min turns that into the end of
        // the text.
        const std::size_t wordEnd = std::min(text.find(' ', wordStart), text.size());
        const std::string_view gap(text.data() + i, wordStart - i);
        const std::string_view word(text.data() + wordStart, wordEnd - wordStart);
        // With width 10, "alpha beta gamma" gives "alpha beta" (5 + 1 + 4 is not over 10) and then
        // "gamma". A word longer than the width is not split; it gets a line of its own.
        if (!line.empty() && line.size() + gap.size() + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        // Blanks between two words on one line stay as written, two remain two; those before a
        // line's first word are dropped.
        if (!line.empty()) {
            line += gap;
        }
        line += word;
        i = wordEnd;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::string Upper(std::string text)
{
    for (char &c : text) {
        // toupper is undefined for negative values other than EOF, and a plain char can be
        // negative.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

void AppendEntry(std::vector<HelpPrintLine> &out, const HelpEntry &entry, int column)
{
    // Columns count from 1. Column 21 gives an indent of 20 and a width of 59, so the text ends at
    // character 79 at the latest.
    const std::size_t indent = static_cast<std::size_t>(column - 1);
    const std::size_t width = 1 + kTextWidth - indent;
    bool first = true;
    for (const std::string &line : Wrapped(Joined(entry.description), width)) {
        const std::string lead = first ? Padded(" " + entry.name, indent) : std::string(indent, ' ');
        out.push_back({Padded(lead + line), false});
        first = false;
    }
    // An entry without a tip joins to an empty string, which wraps to no lines, so nothing is
    // added.
    for (const std::string &line : Wrapped(Joined(entry.tip), width)) {
        out.push_back({Padded(std::string(indent, ' ') + line), true});
    }
}

}  // namespace

std::optional<HelpPrintExtent> HelpPrintExtentFromAnswer(std::string_view answer)
{
    if (answer == "All pages") {
        return HelpPrintExtent::AllPages;
    }
    if (answer == "Current page") {
        return HelpPrintExtent::CurrentPage;
    }
    return std::nullopt;
}

Font HelpPrintFont() { return CourierFont(10); }

std::vector<HelpPrintLine> HelpPrintPage(int page, const HelpKeys &keys)
{
    const HelpPage content = HelpPageContent(page, keys);
    std::vector<HelpPrintLine> out;
    out.push_back(Rule());
    const std::string number = HelpPageNumberText(page) + " ";
    // The title side is padded by what the number leaves: "Page 3 of 10 " has 13 characters, so
    // the title gets 67 and the number ends one blank before the edge.
    out.push_back({Padded(" FLARECAL HELP - " + Upper(content.title), kHelpPrintWidth - number.size()) + number, false});
    out.push_back(Rule());
    out.push_back(Blank());

    bool first = true;
    for (const HelpBlock &block : content.blocks) {
        if (!first) {
            out.push_back(Blank());
        }
        first = false;
        switch (block.kind) {
        case HelpBlock::Paragraph:
            for (const std::string &line : Wrapped(Joined(block.lines), kTextWidth)) {
                out.push_back({Padded(" " + line), block.highlighted});
            }
            break;
        case HelpBlock::Entries:
            for (const HelpEntry &entry : block.entries) {
                AppendEntry(out, entry, content.printColumn);
            }
            break;
        case HelpBlock::Diagram: {
            std::size_t width = 0;
            for (const std::string &line : block.lines) {
                width = std::max(width, line.size());
            }
            // A diagram 60 wide gets 1 + 18 / 2 = 10 leading blanks. The min keeps the unsigned
            // subtraction from wrapping round when a diagram is wider than the text.
            const std::string lead(1 + (kTextWidth - std::min(width, kTextWidth)) / 2, ' ');
            for (const std::string &line : block.lines) {
                out.push_back({Padded(lead + line), false});
            }
            break;
        }
        }
    }
    out.push_back(Rule());
    return out;
}

std::vector<HelpPrintSheet> HelpPrintSheets(HelpPrintExtent extent, int currentPage, const HelpKeys &keys)
{
    const auto sheetOf = [&keys](std::initializer_list<int> pages) {
        HelpPrintSheet sheet(kSheetTopLines, Blank());
        for (auto page = pages.begin(); page != pages.end(); ++page) {
            std::vector<HelpPrintLine> lines = HelpPrintPage(*page, keys);
            if (page + 1 != pages.end()) {
                lines.pop_back();  // the next page's opening rule separates the two
            }
            sheet.insert(sheet.end(), lines.begin(), lines.end());
        }
        return sheet;
    };
    if (extent == HelpPrintExtent::CurrentPage) {
        return {sheetOf({currentPage})};
    }
    // The pairing is written out by hand, so a page added to the help must be added here too or it
    // is not printed.
    return {sheetOf({1, 2}), sheetOf({3, 4}), sheetOf({5, 6}), sheetOf({7}), sheetOf({8, 9}), sheetOf({10})};
}

void DrawHelpSheet(Canvas &canvas, const HelpPrintSheet &sheet)
{
    const Font font = HelpPrintFont();
    const Font bold{font.name, font.points, true};
    const double left = (canvas.Width() - static_cast<double>(kHelpPrintWidth) * canvas.TextWidth("0", font)) / 2;
    double y = 0;
    for (const HelpPrintLine &line : sheet) {
        // Blank lines are not drawn but still move y on, which keeps the top margin and the gaps.
        if (line.text.find_first_not_of(' ') != std::string::npos) {
            canvas.Text(left, y, line.text, line.bold ? bold : font, palette::Black);
        }
        y += canvas.TextHeight(font);
    }
}

}  // namespace flarecal
