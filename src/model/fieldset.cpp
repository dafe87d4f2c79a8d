/*
 * Builds a field set with its starting captions, copies its contents without the listener, and
 * reports text changes to that listener. Indices go through at(), so one out of range, negatives
 * included, throws.
 */
#include "model/fieldset.h"

#include <utility>

namespace flarecal {
namespace {

constexpr std::array<std::string_view, kLabelCount> kCaptions = {
    "ANG:", "VEL:", "DEN:", "CIR:",       // row 1
    "S1:",  "S2:",  "L12:", "F12:",       // segment 1
    "S2:",  "S3:",  "L23:", "F23:",       // segment 2
    "S3:",  "S4:",  "L34:", "F34:",       // segment 3
    "S4:",  "S5:",  "L45:", "F45:",       // segment 4
    "SD:",  "CMS:", "MMD:", "RE:",        // driver
    "BL:",  "RMS:", "LE:",  "VIN:",
    "VRC:", "FR:",  "VTC:", "LRC:",       // chambers
    "TAL:", "ATC:", "Comment:", "",       // 35 lies over the L12 field and has no caption
};

}  // namespace

std::string_view DefaultCaption(int label) { return kCaptions.at(static_cast<std::size_t>(label)); }

FieldSet::FieldSet()
{
    for (int i = 0; i < kLabelCount; ++i) {
        m_caption[static_cast<std::size_t>(i)] = std::string(kCaptions[static_cast<std::size_t>(i)]);
    }
}

// m_listener is left out on purpose: a defaulted copy would take it along, and edits to the copy
// would then call the original's listener.
FieldSet::FieldSet(const FieldSet &other)
    : m_text(other.m_text), m_caption(other.m_caption), m_enabled(other.m_enabled)
{
}

FieldSet &FieldSet::operator=(const FieldSet &other)
{
    m_text = other.m_text;
    m_caption = other.m_caption;
    m_enabled = other.m_enabled;
    return *this;
}

void FieldSet::SetText(int index, std::string text)
{
    std::string &slot = m_text.at(static_cast<std::size_t>(index));
    if (slot == text) {
        return;
    }
    // Stored before the call, so the listener already reads the new text; setting the same text
    // again from there returns early.
    slot = std::move(text);
    if (m_listener) {
        m_listener(index);
    }
}

}  // namespace flarecal
