#pragma once
// The keyboard shortcuts of the menu commands, in two tables. The program's own keeps Ctrl+V
// for View Schematic, Ctrl+O for Convert Parameter and Ctrl+W for the Horn Segment Wizard. The
// desktop standard one ("Desktop standard shortcuts" in Tools > Options) leaves Ctrl+V, Ctrl+C
// and Ctrl+X to paste, copy and cut in a field, gives Ctrl+O to File > Open and Ctrl+W and
// Ctrl+Q to File > Exit, and moves the three tools to keys no field uses.

#include <string>
#include <vector>

#include "window/windowframe.h"

namespace flarecal {

/// The menu commands beyond the Tools menu that have shortcuts.
enum class MenuCommand { Open, SaveAs, Import, Exit, Undo, Redo };

/// The keys of a command, the one the menu shows first, in the text form of a key sequence
/// ("Ctrl+Shift+S"); none for a command without a shortcut in that table.
std::vector<std::string> CommandShortcuts(MenuCommand command, bool desktop);

/// The key of a Tools menu entry, or an empty text. The program's own table is WindowFrame's.
std::string ToolShortcut(WindowFrame::Tool tool, bool desktop);

}  // namespace flarecal
