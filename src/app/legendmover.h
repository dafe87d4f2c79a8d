#pragma once
// Moving a page's legend: dragged with the mouse (an open hand over it, Escape during the drag
// puts it back), its names in full in a tooltip, and Legend Position, the menu of its corners,
// Automatic and Hidden. Where the legend goes and how large it is, is the core's
// (results/overlays.h); this is the wiring.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QObject>

#include "results/overlays.h"

class QAction;
class QMenu;

namespace flarecal {

class ResultPage;

/// What a page tells its LegendMover.
struct LegendHooks {
    /// The legend as the page shows it now, measured on `canvas`; nothing when none is shown.
    std::function<std::optional<LegendLayout>(const Canvas &canvas)> legend;
    /// The plot a legend put at a place of its own lies in.
    std::function<PlotArea()> area;
    std::function<LegendPlace()> place;
    /// Puts the legend at `place`; the mover has the page drawn again.
    std::function<void(const LegendPlace &place)> setPlace;
    /// False while the legend may not move (a calculation runs).
    std::function<bool()> allowed = [] { return true; };
    /// Called when a drag has ended, to show the new place in the menus.
    std::function<void()> moved = [] {};
};

class LegendMover : public QObject {
    Q_OBJECT
public:
    LegendMover(ResultPage &page, LegendHooks hooks, QObject *parent);

private:
    /// The legend of the page's image as it is, measured once per image.
    std::optional<LegendLayout> Legend();

    struct Drag {
        LegendLayout legend;
        LegendPlace before;
        double offsetX = 0, offsetY = 0;  // from the pointer to the box's top-left corner
    };
    ResultPage &m_page;
    LegendHooks m_hooks;
    std::optional<Drag> m_drag;
    std::optional<std::pair<qint64, std::optional<LegendLayout>>> m_measured;  // the image's key, its legend
};

/// Legend Position, a submenu added to `menu`: Automatic, the four corners and Hidden, the one
/// of the page in front checked (none for a place a drag chose).
class LegendPositionMenu : public QObject {
    Q_OBJECT
public:
    LegendPositionMenu(QMenu &menu, std::function<LegendPlace()> current,
                       std::function<void(const LegendPlace &place)> choose);

    /// Enables the submenu and checks the entry of the current place.
    void Mirror(bool enabled);

private:
    QMenu *m_menu = nullptr;
    std::function<LegendPlace()> m_current;
    std::vector<std::pair<QAction *, LegendPlace>> m_entries;
};

}  // namespace flarecal
