/*
 * Selects key texts by a switch on the command or tool and the `desktop` flag. The tool lookup
 * hands whatever it does not answer itself to WindowFrame's table.
 */
#include "form/shortcuts.h"

namespace flarecal {

std::vector<std::string> CommandShortcuts(MenuCommand command, bool desktop)
{
    switch (command) {
    case MenuCommand::Open:
        return desktop ? std::vector<std::string>{"Ctrl+O"} : std::vector<std::string>{};
    case MenuCommand::SaveAs:
        return {"Ctrl+Shift+S"};
    case MenuCommand::Import:
        return {};
    case MenuCommand::Exit:
        return desktop ? std::vector<std::string>{"Ctrl+Q", "Ctrl+W"} : std::vector<std::string>{};
    case MenuCommand::Undo:
        return {"Ctrl+Z"};
    case MenuCommand::Redo:
        return {"Ctrl+Shift+Z"};
    }
    // Only a value outside the enumerators gets here, since each case above returns.
    return {};
}

std::string ToolShortcut(WindowFrame::Tool tool, bool desktop)
{
    if (desktop) {
        switch (tool) {
        case WindowFrame::Tool::Wizard:
            return "Ctrl+H";  // Horn segment
        case WindowFrame::Tool::Convert:
            return "Ctrl+T";  // Thiele-Small
        case WindowFrame::Tool::Schematic:
            return "Ctrl+D";  // Diagram
        default:
            break;
        }
    }
    // Also serves a tool the desktop switch does not name, so such a tool has the same key in both
    // tables.
    return std::string(WindowFrame::ToolShortcut(tool));
}

}  // namespace flarecal
