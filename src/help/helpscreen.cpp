/*
 * Draws one help page on a canvas from top to bottom, with a single y position handed on from
 * block to block. Unlike the printed layout it takes the line breaks of the page data as they are,
 * so a line too long for the window is not wrapped here. All positions are measured with the
 * canvas's own fonts, and the canvas is cleared first, so nothing of the page before remains.
 */
#include "help/helpscreen.h"

#include <algorithm>
#include <string>

#include "help/helppages.h"

namespace flarecal {

Font HelpFont() { return {"MS Sans Serif", 8.25, false}; }

void DrawHelpPage(Canvas &canvas, int page, const HelpKeys &keys)
{
    const HelpPage content = HelpPageContent(page, keys);
    const Font normal = HelpFont();
    const Font bold{normal.name, normal.points, true};
    const Font fixed{"Courier New", normal.points, false};
    const double lineHeight = canvas.TextHeight(normal);

    canvas.Clear(helpwindow::kBackground);

    // One empty line, then the title line.
    double y = lineHeight;
    canvas.Text(canvas.TextWidth("   ", bold), y, content.title, bold, palette::Black);
    const std::string number = HelpPageNumberText(page);
    // Right-aligned: the start is moved left by the number's own width, so "Page 9 of 10" and
    // "Page 10 of 10" end at the same place.
    canvas.Text(helpwindow::kRuleRight - canvas.TextWidth(number, bold), y, number, bold, palette::Black);
    canvas.Line(helpwindow::kRuleLeft, helpwindow::kRuleTop, helpwindow::kRuleRight, helpwindow::kRuleTop,
                palette::Black);
    // Text goes on from the rule, after one empty line.
    y = helpwindow::kRuleTop + lineHeight;

    const double paragraphX = canvas.TextWidth("    ", normal);
    const double nameX = canvas.TextWidth("   ", bold);
    // Column 21 starts 20 widths of "0" from the left edge. A page without entries has column 0
    // and does not use this value.
    const double columnX = (content.screenColumn - 1) * canvas.TextWidth("0", normal);
    bool first = true;
    for (const HelpBlock &block : content.blocks) {
        if (!first) {
            y += lineHeight;
        }
        first = false;
        switch (block.kind) {
        case HelpBlock::Paragraph:
            for (const std::string &line : block.lines) {
                canvas.Text(paragraphX, y, line, normal, block.highlighted ? palette::Green : palette::Black);
                y += lineHeight;
            }
            break;
        case HelpBlock::Entries:
            for (const HelpEntry &entry : block.entries) {
                // The name does not move y on, so the first description line lands beside it on
                // the same row.
                canvas.Text(nameX, y, entry.name, bold, palette::Black);
                for (const std::string &line : entry.description) {
                    canvas.Text(columnX, y, line, normal, palette::Black);
                    y += lineHeight;
                }
                for (const std::string &line : entry.tip) {
                    canvas.Text(columnX, y, line, normal, palette::Green);
                    y += lineHeight;
                }
            }
            break;
        case HelpBlock::Diagram: {
            // Centred under the rule as one block, so the fixed-pitch columns stay aligned.
            double width = 0;
            for (const std::string &line : block.lines) {
                width = std::max(width, canvas.TextWidth(line, fixed));
            }
            const double x = (helpwindow::kRuleLeft + helpwindow::kRuleRight - width) / 2;
            for (const std::string &line : block.lines) {
                canvas.Text(x, y, line, fixed, palette::Black);
                // The diagram moves on by the height of its own font, which may differ from
                // lineHeight.
                y += canvas.TextHeight(fixed);
            }
            break;
        }
        }
    }
}

}  // namespace flarecal
