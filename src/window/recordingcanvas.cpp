/*
 * Records drawing calls in order instead of painting them. Each drawing method here appends one
 * DrawCall to m_calls, filling the fields its kind does not use with neutral values, and the query
 * methods return filtered copies. Text extents come from fixed per-character figures, so recorded
 * positions do not depend on installed fonts.
 */
#include "window/recordingcanvas.h"

namespace flarecal {

void RecordingCanvas::Clear(Rgb background)
{
    // Earlier calls are dropped, as a cleared surface no longer shows them; the Clear itself then
    // stands first in the list, whereas Reset leaves the list empty.
    m_calls.clear();
    m_calls.push_back({DrawCall::Clear, 0, 0, double(m_width), double(m_height), background, LineStyle::Solid, true, {}, {}});
}

void RecordingCanvas::Line(double x1, double y1, double x2, double y2, Rgb colour, LineStyle style)
{
    m_calls.push_back({DrawCall::Line, x1, y1, x2, y2, colour, style, false, {}, {}});
}

void RecordingCanvas::Dot(double x, double y, Rgb colour)
{
    m_calls.push_back({DrawCall::Dot, x, y, x, y, colour, LineStyle::Solid, false, {}, {}});
}

void RecordingCanvas::Rect(double x1, double y1, double x2, double y2, Rgb colour, bool filled)
{
    m_calls.push_back({DrawCall::Rect, x1, y1, x2, y2, colour, LineStyle::Solid, filled, {}, {}});
}

void RecordingCanvas::Text(double x, double y, std::string_view text, const Font &font, Rgb colour)
{
    // The second corner is the measured extent: "abc" in 10 point Courier New at (100, 50) is 360
    // wide and 240 high, so it ends at (460, 290).
    m_calls.push_back({DrawCall::Text, x, y, x + TextWidth(text, font), y + TextHeight(font), colour,
                       LineStyle::Solid, false, std::string(text), font});
}

double RecordingCanvas::TextWidth(std::string_view text, const Font &font) const
{
    const double perCharacter = (font.name == "Courier New" ? 12.0 : 11.0) * font.points;
    // Counts bytes, so a character stored as two UTF-8 bytes is two characters wide here.
    return perCharacter * static_cast<double>(text.size());
}

double RecordingCanvas::TextHeight(const Font &font) const { return 24.0 * font.points; }

std::vector<DrawCall> RecordingCanvas::CallsOf(DrawCall::Kind kind) const
{
    std::vector<DrawCall> out;
    for (const DrawCall &call : m_calls) {
        if (call.kind == kind) {
            out.push_back(call);
        }
    }
    return out;
}

std::vector<DrawCall> RecordingCanvas::TextsEqual(std::string_view text) const
{
    std::vector<DrawCall> out;
    for (const DrawCall &call : m_calls) {
        if (call.kind == DrawCall::Text && call.text == text) {
            out.push_back(call);
        }
    }
    return out;
}

}  // namespace flarecal
