#pragma once
// The Undo and Redo history of one record file: the changes of its records that Edit > Undo
// takes back and Edit > Redo makes again, oldest first. A step holds what the records held
// before and after it; the input form applies it and checks first that the records still hold
// what the step left, so that a file changed behind the program's back is never overwritten.

#include <cstddef>
#include <string>
#include <vector>

#include "records/record.h"

namespace flarecal {

/// True when two records hold the same texts, comment and flare labels (the delete flag aside).
bool SameContent(const Record &a, const Record &b);

/// True when two records would be stored as the same bytes (the delete flag aside): a field
/// text shown without its padding counts as the padded text the file holds.
bool SameStored(const Record &a, const Record &b);

struct UndoStep {
    enum class Kind {
        Edit,     ///< the fields of `record` changed in edit mode, from `before` to `after`
        Discard,  ///< the edit `before` of `record` was thrown away; `after` is the record as stored
        Append,   ///< `appended` were added at `record` and on (Add, Import), while `shown` was shown
        Delete,   ///< `record`, holding `after`, was marked deleted
    };
    Kind kind = Kind::Edit;
    std::string name;  ///< what the menu names: "Undo " + name
    int record = 0;    ///< physical record number, from 1
    Record before;
    Record after;
    std::vector<Record> appended;
    int shown = 0;     ///< Append: the record shown before, 0 when it is gone
};

class UndoStack {
public:
    /// The oldest steps go beyond this many.
    static constexpr std::size_t kDepth = 500;

    /// A new change: the steps that were undone can no longer be redone.
    void Push(UndoStep step);

    bool CanUndo() const { return m_done > 0; }
    bool CanRedo() const { return m_done < m_steps.size(); }
    /// The step Undo takes back (CanUndo) and the one Redo makes again (CanRedo).
    const UndoStep &ToUndo() const { return m_steps.at(m_done - 1); }
    const UndoStep &ToRedo() const { return m_steps.at(m_done); }
    /// The step has been taken back, or made again.
    void Undone() { --m_done; }
    void Redone() { ++m_done; }
    void Clear();

    /// The file has been compacted: `live[n - 1]` told whether record n was live, and the live
    /// records now follow one another from 1. Every step is renumbered; a step that needs a
    /// record the compaction removed goes, and so does every step beyond it in its direction
    /// (older ones for Undo, newer ones for Redo), since they could no longer be reached.
    void Compacted(const std::vector<bool> &live);

    std::size_t Size() const { return m_steps.size(); }

private:
    std::vector<UndoStep> m_steps;
    std::size_t m_done = 0;  // steps [0, m_done) are done; the rest were undone
};

}  // namespace flarecal
