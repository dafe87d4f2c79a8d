#pragma once
// What the input parameters window shows of a design: the 35 field texts (txtHp 0 to 34), the
// 36 label captions (lblHp 0 to 35, of which 3, 6, 10, 11, 14 and 18 change) and each field's
// enabled flag. The model, the rules and the input form all read and write the design here.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "model/segment.h"

namespace flarecal {

inline constexpr int kFieldCount = 35;  ///< txtHp 0 to 34 (34 parameters and the comment)
inline constexpr int kLabelCount = 36;  ///< lblHp 0 to 35 (35 lies over the L12 field)
inline constexpr int kCommentField = 34;
inline constexpr std::size_t kCommentLength = 76;

/// Field indices by parameter name.
namespace field {
inline constexpr int ANG = 0, VEL = 1, DEN = 2, CIR = 3;
inline constexpr int S1 = 4, S2 = 5, L12 = 6, F12 = 7;
inline constexpr int S2b = 8, S3 = 9, L23 = 10, F23 = 11, FLA = 11;
inline constexpr int S3b = 12, S4 = 13, L34 = 14, F34 = 15;
inline constexpr int S4b = 16, S5 = 17, L45 = 18, F45 = 19;
inline constexpr int SD = 20, CMS = 21, MMD = 22, RE = 23, BL = 24, RMS = 25, LE = 26, VIN = 27;
inline constexpr int VRC = 28, FR = 29, VTC = 30, LRC = 31, TAL = 32, ATC = 33, Comment = 34;
}  // namespace field

/// The caption a label has when the window is built ("ANG:", "S2:", "L12:", "Comment:", and
/// the empty caption of label 35).
std::string_view DefaultCaption(int label);

/// True for the length fields 6, 10, 14 and 18, whose labels carry the flare labels.
inline bool IsLengthField(int index)
{
    return index >= Segment(1).length && index <= Segment(Segment::kCount).length && index == Segment::Of(index).length;
}

class FieldSet {
public:
    /// Every field empty and disabled, every caption as built.
    FieldSet();

    /// Copies texts, captions and enabled flags; the change listener stays with its owner (a
    /// copy has none, an assigned-to set keeps its own and is not told).
    FieldSet(const FieldSet &other);
    FieldSet &operator=(const FieldSet &other);

    const std::string &Text(int index) const { return m_text.at(static_cast<std::size_t>(index)); }
    const std::string &Caption(int label) const { return m_caption.at(static_cast<std::size_t>(label)); }
    bool Enabled(int index) const { return m_enabled.at(static_cast<std::size_t>(index)); }

    /// Sets a field's text. When the text actually changes, the change listener is told, as a
    /// text box raises its change event for typed and program-made changes alike.
    void SetText(int index, std::string text);
    void SetCaption(int label, std::string caption) { m_caption.at(static_cast<std::size_t>(label)) = std::move(caption); }
    void SetEnabled(int index, bool enabled) { m_enabled.at(static_cast<std::size_t>(index)) = enabled; }

    /// The flare label of the segment whose length field is `lengthField` (6, 10, 14, 18).
    const std::string &FlareLabel(int lengthField) const { return Caption(lengthField); }

    /// Called with the field index after every change of a field's text.
    void SetChangeListener(std::function<void(int)> listener) { m_listener = std::move(listener); }

private:
    std::array<std::string, kFieldCount> m_text;
    std::array<std::string, kLabelCount> m_caption;
    std::array<bool, kFieldCount> m_enabled{};
    std::function<void(int)> m_listener;
};

}  // namespace flarecal
