#include "form/undostack.h"

#include <algorithm>
#include <optional>

namespace flarecal {
namespace {

// Record n after a compaction that kept `live`, or nothing when it was removed.
std::optional<int> Renumbered(const std::vector<bool> &live, int n)
{
    if (n < 1 || n > static_cast<int>(live.size()) || !live[static_cast<std::size_t>(n - 1)]) {
        return std::nullopt;
    }
    return static_cast<int>(std::count(live.begin(), live.begin() + n, true));
}

// Renumbers the records of a step that is `done`; false when it needs a record that is gone.
bool Renumber(UndoStep &step, const std::vector<bool> &live, bool done)
{
    // A deleted record goes in the compaction: a deletion can no longer be undone, nor an
    // addition that was undone be made again.
    if ((done && step.kind == UndoStep::Kind::Delete) || (!done && step.kind == UndoStep::Kind::Append)) {
        return false;
    }
    const std::optional<int> record = Renumbered(live, step.record);
    if (!record) {
        return false;
    }
    if (step.kind == UndoStep::Kind::Append) {
        for (std::size_t i = 1; i < step.appended.size(); ++i) {
            if (!Renumbered(live, step.record + static_cast<int>(i))) {
                return false;
            }
        }
        step.shown = Renumbered(live, step.shown).value_or(0);
    }
    step.record = *record;
    return true;
}

}  // namespace

bool SameContent(const Record &a, const Record &b)
{
    return a.fields == b.fields && a.comment == b.comment && a.flareLabels == b.flareLabels;
}

bool SameStored(const Record &a, const Record &b)
{
    RecordBytes x = EncodeRecord(a);
    RecordBytes y = EncodeRecord(b);
    x[kDeleteFlagOffset] = y[kDeleteFlagOffset] = ' ';
    return x == y;
}

void UndoStack::Push(UndoStep step)
{
    m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(m_done), m_steps.end());
    m_steps.push_back(std::move(step));
    if (m_steps.size() > kDepth) {
        m_steps.erase(m_steps.begin());
    }
    m_done = m_steps.size();
}

void UndoStack::Clear()
{
    m_steps.clear();
    m_done = 0;
}

void UndoStack::Compacted(const std::vector<bool> &live)
{
    // Undo side, newest first: the first step that cannot stay cuts off the older ones.
    for (std::size_t i = m_done; i-- > 0;) {
        if (!Renumber(m_steps[i], live, true)) {
            m_steps.erase(m_steps.begin(), m_steps.begin() + static_cast<std::ptrdiff_t>(i + 1));
            m_done -= i + 1;
            break;
        }
    }
    // Redo side, next first: the first step that cannot stay cuts off the newer ones.
    for (std::size_t i = m_done; i < m_steps.size(); ++i) {
        if (!Renumber(m_steps[i], live, false)) {
            m_steps.erase(m_steps.begin() + static_cast<std::ptrdiff_t>(i), m_steps.end());
            break;
        }
    }
}

}  // namespace flarecal
