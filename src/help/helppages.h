#pragma once
// The pages of the help window as data: titles, paragraphs, entries with their highlighted
// tips, and the segment diagram of page 3. The screen drawing and the printed layout both read
// them, so the two never tell the user different things.

#include <string>
#include <vector>

namespace flarecal {

inline constexpr int kHelpPageCount = 10;

/// The keys of the commands the pages name, as the menus show them ("Ctrl+Shift+Z"); empty for
/// a command without one. The defaults are those of the program's own shortcut table; the
/// help window is given the table in force.
struct HelpKeys {
    std::string sample = "F3";
    std::string compare = "F4";
    std::string open;
    std::string saveAs = "Ctrl+Shift+S";
    std::string undo = "Ctrl+Z";
    std::string redo = "Ctrl+Shift+Z";
    std::string exportToFile = "Ctrl+Shift+E";
    std::string saveImage = "Ctrl+Shift+I";
    std::string copyData = "Ctrl+Shift+C";
};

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

/// Page 1 to kHelpPageCount with the commands' `keys`; throws std::out_of_range for any other
/// number.
HelpPage HelpPageContent(int page, const HelpKeys &keys);
/// The same with the keys of the program's own shortcut table, kept for the program's run.
const HelpPage &HelpPageContent(int page);

/// "Page 1 of 10" to "Page 10 of 10".
std::string HelpPageNumberText(int page);

}  // namespace flarecal
