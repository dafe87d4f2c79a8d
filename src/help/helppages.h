#pragma once
// The seven pages of the help window as data: titles, paragraphs, entries with their highlighted
// tips, and the segment diagram of page 3. The screen drawing and the printed layout both read
// them, so the two never tell the user different things.

#include <string>
#include <vector>

namespace flarecal {

inline constexpr int kHelpPageCount = 7;

/// A parameter, result window or tool explained on a page: the name in bold, the description in
/// normal type from the page's description column, then any highlighted tip lines in the same
/// column on the following lines.
struct HelpEntry {
    std::string name;
    std::vector<std::string> description;  ///< screen lines
    std::vector<std::string> tip;          ///< screen lines, highlighted; may be empty
};

/// One group of a page. Groups are separated by one empty line.
struct HelpBlock {
    enum Kind { Paragraph, Entries, Diagram } kind = Paragraph;
    bool highlighted = false;         ///< a highlighted paragraph
    std::vector<std::string> lines;   ///< screen lines of a paragraph, or the fixed-pitch diagram
    std::vector<HelpEntry> entries;   ///< the entries of an entry group
};

struct HelpPage {
    std::string title;
    int screenColumn = 0;  ///< character column (from 1) of the descriptions on screen
    int printColumn = 0;   ///< character column (from 1) of the descriptions on paper (both 0 without entries)
    std::vector<HelpBlock> blocks;
};

/// Page 1 to 7; throws std::out_of_range for any other number.
const HelpPage &HelpPageContent(int page);

/// "Page 1 of 7" to "Page 7 of 7".
std::string HelpPageNumberText(int page);

}  // namespace flarecal
