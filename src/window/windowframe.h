#pragma once
// The page stack of the main window: which of the six pages is in front, the caption, and the
// Window and Tools menu entries with the rules that make them visible, checked or enabled.
// The Qt main window mirrors this state; the input form drives it.

#include <array>
#include <string>
#include <string_view>

namespace flarecal {

class WindowFrame {
public:
    static constexpr int kInput = 1;
    static constexpr int kSchematic = 2;
    static constexpr int kImpedance = 3;
    static constexpr int kSpl = 4;
    static constexpr int kElectrical = 5;
    static constexpr int kDisplacement = 6;

    /// Tools menu entries, in menu order.
    enum class Tool { Wizard, Convert, Sample, Compare, Export, Print, Separator1, Schematic, Separator2, Options, Count };

    WindowFrame();

    int CurrentWindow() const { return m_current; }
    /// "Flarecal - Input Parameters" ... "Flarecal - Diaphragm Displacement".
    static std::string_view Title(int window);
    /// "&1  Input Parameters" ... "&6  Diaphragm Displacement".
    static std::string_view WindowEntryCaption(int window);
    static std::string_view ToolCaption(Tool tool);
    /// "Ctrl+W", "F3" ... or empty.
    static std::string_view ToolShortcut(Tool tool);

    /// The caption of the main window. It follows the page in front, and tracks the drawing of
    /// the result pages while a calculation hands its results over.
    const std::string &Caption() const { return m_caption; }
    void SetCaptionToTitle(int window) { m_caption = std::string(Title(window)); }

    bool WindowEntryVisible(int window) const { return m_entryVisible.at(static_cast<std::size_t>(window)); }
    bool WindowEntryChecked(int window) const { return window == m_current; }
    /// True when some result exists: entry 2 (the schematic) is listed in the Window menu.
    bool ResultsListed() const { return WindowEntryVisible(kSchematic); }
    bool ChartsListed() const { return WindowEntryVisible(kImpedance); }

    bool ToolVisible(Tool tool) const { return m_toolVisible.at(Index(tool)); }
    bool ToolEnabled(Tool tool) const { return m_toolEnabled.at(Index(tool)); }
    void SetToolEnabled(Tool tool, bool enabled) { m_toolEnabled.at(Index(tool)) = enabled; }

    /// Brings page `window` to the front: caption, check mark, Tools menu visibility for the
    /// page, and Export availability (disabled on the schematic of a design without a horn,
    /// `mouthAreaZero` being "the segment 1 mouth area S2 is 0").
    void ShowWindow(int window, bool mouthAreaZero);

    /// The page F2 (forward) or Shift+F2 (`backward`, Shift alone held) moves to.
    int CycleTarget(bool backward) const;

    /// The values shown no longer match the results: entries 2 to 6 are hidden, and View
    /// Schematic is enabled when Calculate is.
    void InvalidateResults(bool calculateEnabled);

    /// The schematic was drawn for the values shown (View Schematic or a calculation): the command
    /// is disabled and hidden until the values change.
    void SchematicDrawn();

    /// After View Schematic: entry 2 becomes visible.
    void ListSchematic() { m_entryVisible[kSchematic] = true; }

    /// After a successful calculation: every Window menu entry is visible and `defaultWindow` is
    /// the page that will be shown.
    void ListAllResults(int defaultWindow);

private:
    static std::size_t Index(Tool tool) { return static_cast<std::size_t>(tool); }

    int m_current = kInput;
    std::string m_caption;
    std::array<bool, 7> m_entryVisible{};  // index 1 to 6
    std::array<bool, static_cast<std::size_t>(Tool::Count)> m_toolVisible{};
    std::array<bool, static_cast<std::size_t>(Tool::Count)> m_toolEnabled{};
};

}  // namespace flarecal
