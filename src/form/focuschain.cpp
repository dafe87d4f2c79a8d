#include "form/focuschain.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "model/fieldset.h"

namespace flarecal {
namespace {

// Tab order of the fields: the field at each tab index 0 to 34.
constexpr std::array<int, kFieldCount> kTabOrder = {0,  4,  5,  6,  7,  9,  10, 11, 13, 14, 15, 17,
                                                    18, 19, 20, 24, 21, 25, 22, 26, 23, 27, 28, 31,
                                                    29, 32, 30, 33, 34, 1,  2,  8,  12, 16, 3};

constexpr std::array<FocusTarget::Kind, 6> kButtonRow = {FocusTarget::CmdPrevious, FocusTarget::CmdNext,
                                                         FocusTarget::CmdEdit,     FocusTarget::CmdAdd,
                                                         FocusTarget::CmdDelete,   FocusTarget::CmdCalculate};

}  // namespace

int TabIndexOf(int field)
{
    return static_cast<int>(std::find(kTabOrder.begin(), kTabOrder.end(), field) - kTabOrder.begin());
}

int FieldAtTabIndex(int tabIndex) { return kTabOrder.at(static_cast<std::size_t>(tabIndex)); }

void FocusChain::Move(FocusTarget target)
{
    if (!m_handlers.CanTakeFocus(target) || target == m_focus) {
        return;
    }
    const FocusTarget old = m_focus;
    const unsigned move = ++m_moves;
    // A control whose losing-focus handler is running is not told again when that handler moves
    // the focus on.
    if (m_losing != old) {
        const std::optional<FocusTarget> outer = std::exchange(m_losing, old);
        m_handlers.LoseFocus(old);
        m_losing = outer;
        if (m_moves != move) {
            return;  // the losing handler moved the focus itself; its move wins
        }
    }
    m_focus = target;
    if (target.kind != FocusTarget::PicDummy) {
        m_resting = target;
    }
    m_handlers.GetFocus(target);
}

FocusTarget FocusChain::NextInTabOrder(FocusTarget from) const
{
    // The fields by tab index, then the buttons left to right, wrapping round.
    std::vector<FocusTarget> order;
    for (const int f : kTabOrder) {
        order.push_back(FocusTarget::OnField(f));
    }
    for (const FocusTarget::Kind b : kButtonRow) {
        order.push_back(FocusTarget::On(b));
    }
    const auto at = std::find(order.begin(), order.end(), from);
    const std::size_t start = at == order.end() ? 0 : static_cast<std::size_t>(at - order.begin()) + 1;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const FocusTarget candidate = order[(start + k) % order.size()];
        if (m_handlers.CanTakeFocus(candidate)) {
            return candidate;
        }
    }
    return FocusTarget::On(FocusTarget::PicDummy);
}

void FocusChain::Settle()
{
    // Each move runs handlers that may disable controls again, hence a few rounds at most.
    for (int round = 0; round < 4; ++round) {
        FocusTarget next;
        if (m_focus.kind == FocusTarget::PicDummy) {
            // picDummy only takes the focus on the way: it goes back where it came from.
            next = m_handlers.CanTakeFocus(m_resting) ? m_resting : NextInTabOrder(m_resting);
        } else if (!m_handlers.CanTakeFocus(m_focus)) {
            next = NextInTabOrder(m_focus);
        } else {
            return;
        }
        if (next.kind == FocusTarget::PicDummy) {
            return;  // nothing else can take it
        }
        Move(next);
    }
}

}  // namespace flarecal
