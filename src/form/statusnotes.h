#pragma once
// The one-line notes of the input window's status bar pnlMessage: the parameter's name, its
// meaning and its unit, shown for a field, a field label, a command button or the record
// counter under the mouse or with the focus. Every note starts with one blank; the name is
// followed by three blanks and the unit, in parentheses, follows two blanks.

#include <array>
#include <string>
#include <string_view>

#include "model/fieldset.h"
#include "window/editstate.h"

namespace flarecal {

/// The note of the record counter pnlCounter.
inline constexpr std::string_view kCounterNote = " Record number";

/// The note of a command button (CmdPrevious to CmdCalculate); empty for a field or picDummy.
std::string_view ButtonNote(FocusTarget::Kind button);

/// The current note of every field label lblHp 0 to 35. The notes whose meaning never changes
/// are set when the window is built; the others depend on the design shown (flare family,
/// direct radiator or horn, ANG) and are rewritten by ShowFieldNote just before they are shown.
/// A variable note that no rule matches keeps the text it had, so the notes are state.
class StatusNotes {
public:
    /// Fixed notes set; variable notes empty until first shown.
    StatusNotes();

    /// The current note of label `label` (0 to 35).
    const std::string &Note(int label) const { return m_notes.at(static_cast<std::size_t>(label)); }

    /// Rewrites the note of label `index` (0 to 35) if it is a variable one, for the design in
    /// `fields`, the `lastLengthField` of the last conical and exponential rule run (4 for a
    /// direct radiator) and the text of the segment message lblMsg2; returns the note to show
    /// in pnlMessage. Label 35, which lies over the L12 field, always has the note of label 6.
    const std::string &ShowFieldNote(int index, const FieldSet &fields, int lastLengthField, std::string_view msg2);

private:
    std::array<std::string, kLabelCount> m_notes;
};

}  // namespace flarecal
