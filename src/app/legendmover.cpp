/*
 * Connects the page's pointer and tooltip callbacks to a draggable legend, and fills a submenu
 * that offers fixed places for it. The drag callbacks share m_drag, which has a value only from an
 * accepted press until the drag ends. Hit tests and tooltips go through Legend(), which caches its
 * measurement. Both classes get and set the current place through the functions handed to them.
 */
#include "app/legendmover.h"

#include <QActionGroup>
#include <QMenu>

#include "app/resultpage.h"
#include "window/ui/qtsupport.h"

namespace flarecal {

LegendMover::LegendMover(ResultPage &page, LegendHooks hooks, QObject *parent)
    : QObject(parent), m_page(page), m_hooks(std::move(hooks))
{
    page.draggableAt = [this](double x, double y) {
        const std::optional<LegendLayout> legend = m_hooks.allowed() ? Legend() : std::nullopt;
        return legend && LegendContains(*legend, x, y);
    };
    page.dragStarts = [this](double x, double y) {
        const std::optional<LegendLayout> legend = m_hooks.allowed() ? Legend() : std::nullopt;
        if (!legend || !LegendContains(*legend, x, y)) {
            return false;
        }
        // The offset keeps the grabbed point under the pointer: with the box's left at 100 and a
        // press at x 130 it is -30, so a move to x 150 asks for a left of 120.
        m_drag = Drag{*legend, m_hooks.place(), legend->left - x, legend->top - y};
        return true;
    };
    page.dragged = [this](double x, double y) {
        if (m_drag) {
            m_hooks.setPlace(DraggedPlace(m_drag->legend, m_hooks.area(), x + m_drag->offsetX, y + m_drag->offsetY));
            m_page.Invalidate();
        }
    };
    page.dragEnded = [this](bool cancelled) {
        if (m_drag && cancelled) {
            m_hooks.setPlace(m_drag->before);
            m_page.Invalidate();
        }
        // The drag is cleared before moved() runs, and moved() is called for a cancelled drag too.
        m_drag.reset();
        m_hooks.moved();
    };
    page.tipAt = [this](double x, double y) {
        const std::optional<LegendLayout> legend = Legend();
        const LegendEntry *entry = legend ? LegendEntryAt(*legend, x, y) : nullptr;
        return entry != nullptr ? ToQString(entry->full) : QString();
    };
}

std::optional<LegendLayout> LegendMover::Legend()
{
    // The outer optional tells whether anything was measured, the inner one whether there was a
    // legend, so a page without one is not measured again for the same image key.
    if (!m_measured || m_measured->first != m_page.ImageKey()) {
        std::optional<LegendLayout> legend;
        m_page.Measure([&](const Canvas &canvas) { legend = m_hooks.legend(canvas); });
        m_measured.emplace(m_page.ImageKey(), std::move(legend));
    }
    return m_measured->second;
}

LegendPositionMenu::LegendPositionMenu(QMenu &menu, std::function<LegendPlace()> current,
                                       std::function<void(const LegendPlace &place)> choose)
    : QObject(&menu), m_current(std::move(current))
{
    m_menu = menu.addMenu(QStringLiteral("Legend &Position"));
    m_menu->setObjectName(QStringLiteral("mnuLegendPosition"));
    auto *places = new QActionGroup(m_menu);
    places->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);  // none for a dragged place
    const std::pair<const char *, LegendPlace> positions[] = {
        {"&Automatic", LegendPlace{}},
        {"Top &Left", CornerPlace(LegendCorner::TopLeft)},
        {"Top &Right", CornerPlace(LegendCorner::TopRight)},
        {"&Bottom Left", CornerPlace(LegendCorner::BottomLeft)},
        {"Bottom Ri&ght", CornerPlace(LegendCorner::BottomRight)},
        {"&Hidden", LegendPlace{LegendPlace::Kind::Hidden}},
    };
    for (const auto &[caption, place] : positions) {
        const QString text = QString::fromLatin1(caption);
        QAction *action = m_menu->addAction(text);
        // remove() changes the string in place, hence the copy: "Top &Left" stays the caption and
        // gives the name mnuLegendTopLeft.
        action->setObjectName(QStringLiteral("mnuLegend") + QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(' ')));
        action->setCheckable(true);
        places->addAction(action);
        connect(action, &QAction::triggered, this, [this, choose, place] {
            choose(place);
            // In an ExclusiveOptional group, clicking the checked entry unchecks it; Mirror sets
            // the mark again from the current place.
            Mirror(m_menu->menuAction()->isEnabled());
        });
        m_entries.emplace_back(action, place);
    }
    // A drag may have changed the place since the menu was last open.
    connect(m_menu, &QMenu::aboutToShow, this, [this] { Mirror(m_menu->menuAction()->isEnabled()); });
}

void LegendPositionMenu::Mirror(bool enabled)
{
    m_menu->menuAction()->setEnabled(enabled);
    const LegendPlace place = m_current();
    for (const auto &[action, position] : m_entries) {
        // setChecked does not emit triggered, so showing the place never chooses one.
        action->setChecked(position == place);
    }
}

}  // namespace flarecal
