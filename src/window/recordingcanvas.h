#pragma once
// A Canvas that keeps a list of what was drawn, with fixed text metrics, so that tests can
// assert on positions, colours and texts without a screen.

#include <string>
#include <vector>

#include "window/canvas.h"

namespace flarecal {

struct DrawCall {
    enum Kind { Clear, Line, Dot, Rect, Text } kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Rgb colour;
    LineStyle style = LineStyle::Solid;
    bool filled = false;
    std::string text;
    Font font;
};

class RecordingCanvas : public Canvas {
public:
    /// A surface of `width` by `height` twips. Text metrics are fixed: a character of "Courier New"
    /// is 12 x points twips wide, of any other font 11 x points; a line is 24 x points high.
    RecordingCanvas(int width, int height) : m_width(width), m_height(height) {}

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void Clear(Rgb background) override;
    void Line(double x1, double y1, double x2, double y2, Rgb colour, LineStyle style) override;
    void Dot(double x, double y, Rgb colour) override;
    void Rect(double x1, double y1, double x2, double y2, Rgb colour, bool filled) override;
    void Text(double x, double y, std::string_view text, const Font &font, Rgb colour) override;
    double TextWidth(std::string_view text, const Font &font) const override;
    double TextHeight(const Font &font) const override;

    const std::vector<DrawCall> &Calls() const { return m_calls; }
    /// The calls of one kind, in drawing order.
    std::vector<DrawCall> CallsOf(DrawCall::Kind kind) const;
    /// The text calls whose text is exactly `text`.
    std::vector<DrawCall> TextsEqual(std::string_view text) const;
    void Reset() { m_calls.clear(); }

private:
    int m_width;
    int m_height;
    std::vector<DrawCall> m_calls;
};

}  // namespace flarecal
