/*
 * Decides from a current page number and a few flag arrays what the caption and the Window and
 * Tools menus show, without calling Qt. ShowWindow copies the page's row of a constant table into
 * the Tools visibility flags, while the enabled flags are kept apart, so a command can be visible
 * yet disabled. The Window menu flags are set as results arrive and cleared by InvalidateResults,
 * and CycleTarget reads them to choose its step. ListAllResults moves the current page without
 * touching caption or Tools menu, so ShowWindow has to follow it.
 */
#include "window/windowframe.h"

#include <stdexcept>

namespace flarecal {
namespace {

constexpr std::array<std::string_view, 7> kTitles = {
    "",
    "Flarecal - Input Parameters",
    "Flarecal - Schematic Diagram",
    "Flarecal - Acoustical Impedance",
    "Flarecal - SPL Response",
    "Flarecal - Electrical Impedance",
    "Flarecal - Diaphragm Displacement",
};

constexpr std::array<std::string_view, 7> kEntries = {
    "",
    "&1  Input Parameters",
    "&2  Schematic Diagram",
    "&3  Acoustical Impedance",
    "&4  SPL Response",
    "&5  Electrical Impedance",
    "&6  Diaphragm Displacement",
};

using Tool = WindowFrame::Tool;

struct ToolInfo {
    std::string_view caption;
    std::string_view shortcut;
};

// Rows stand in the order of the Tool enumerators, which index them directly, so a new tool needs
// its row at the same place.
constexpr std::array<ToolInfo, static_cast<std::size_t>(Tool::Count)> kTools = {{
    {"Horn Segment &Wizard...", "Ctrl+W"},
    {"C&onvert Parameter...", "Ctrl+O"},
    {"&Sample...", "F3"},
    {"&Compare", "F4"},
    {"&Export...", "Ctrl+E"},
    {"&Print", "Ctrl+P"},
    {"", ""},
    {"&View Schematic", "Ctrl+V"},
    {"", ""},
    {"&Options...", ""},
}};

// Which Tools entries each page shows: Wizard, Convert, Sample, Compare, Export, Print,
// Separator 1, View Schematic. Separator 2 and Options are always shown.
constexpr std::array<std::array<bool, 8>, 7> kVisibleByWindow = {{
    {},
    {true, true, false, false, false, false, true, true},     // input
    {false, false, false, false, true, true, false, false},   // schematic
    {false, false, true, false, true, true, false, false},    // acoustical impedance
    {false, false, true, true, true, true, false, false},     // SPL
    {false, false, true, false, true, true, false, false},    // electrical impedance
    {false, false, true, false, true, true, false, false},    // displacement
}};

// Runs before a page number indexes a table or becomes current: slot 0 is only padding, and a bad
// number throws before any member has changed.
void CheckWindow(int window)
{
    if (window < 1 || window > 6) {
        throw std::out_of_range("window number must be 1 to 6");
    }
}

}  // namespace

WindowFrame::WindowFrame()
{
    m_entryVisible[kInput] = true;
    m_toolEnabled.fill(true);
    m_toolEnabled[Index(Tool::Wizard)] = false;
    m_toolEnabled[Index(Tool::Convert)] = false;
    m_toolVisible[Index(Tool::Separator2)] = true;
    m_toolVisible[Index(Tool::Options)] = true;
    // Only enumerators 0 to 7, Wizard to Schematic, vary by page. Separator2 is 8 and Options 9,
    // so the two flags set above survive this loop and the same loop in ShowWindow.
    for (std::size_t i = 0; i < 8; ++i) {
        m_toolVisible[i] = kVisibleByWindow[kInput][i];
    }
    SetCaptionToTitle(kInput);
}

std::string_view WindowFrame::Title(int window)
{
    CheckWindow(window);
    return kTitles[static_cast<std::size_t>(window)];
}

std::string_view WindowFrame::WindowEntryCaption(int window)
{
    CheckWindow(window);
    return kEntries[static_cast<std::size_t>(window)];
}

std::string_view WindowFrame::ToolCaption(Tool tool) { return kTools.at(Index(tool)).caption; }
std::string_view WindowFrame::ToolShortcut(Tool tool) { return kTools.at(Index(tool)).shortcut; }

void WindowFrame::ShowWindow(int window, bool mouthAreaZero)
{
    CheckWindow(window);
    m_current = window;
    SetCaptionToTitle(window);
    for (std::size_t i = 0; i < 8; ++i) {
        m_toolVisible[i] = kVisibleByWindow[static_cast<std::size_t>(window)][i];
    }
    m_toolEnabled[Index(Tool::Export)] = !(window == kSchematic && mouthAreaZero);
}

int WindowFrame::CycleTarget(bool backward) const
{
    const bool schematicOnly = WindowEntryVisible(kSchematic) && !WindowEntryVisible(kImpedance);
    // With the charts listed the step wraps round all six pages: forward from 6 gives 1, backward
    // from 1 gives 6. With only the schematic listed it wraps between 1 and 2.
    if (WindowEntryVisible(kImpedance)) {
        if (backward) {
            return m_current > 1 ? m_current - 1 : 6;
        }
        return m_current < 6 ? m_current + 1 : 1;
    }
    if (schematicOnly) {
        if (backward) {
            return m_current > 1 ? m_current - 1 : 2;
        }
        return m_current < 2 ? m_current + 1 : 1;
    }
    return m_current;
}

void WindowFrame::InvalidateResults(bool calculateEnabled)
{
    for (int window = kSchematic; window <= kDisplacement; ++window) {
        m_entryVisible[static_cast<std::size_t>(window)] = false;
    }
    if (calculateEnabled) {
        m_toolEnabled[Index(Tool::Schematic)] = true;
    }
}

void WindowFrame::SchematicDrawn()
{
    // ShowWindow later sets the visibility anew from the table but leaves this flag alone, so the
    // disabling outlasts a change of page.
    m_toolEnabled[Index(Tool::Schematic)] = false;
    m_toolVisible[Index(Tool::Schematic)] = false;
}

void WindowFrame::ListAllResults(int defaultWindow)
{
    CheckWindow(defaultWindow);
    m_current = defaultWindow;
    m_entryVisible.fill(true);
}

}  // namespace flarecal
