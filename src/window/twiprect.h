#pragma once
// A control's place in a window, in twips from the top-left corner of the window's client area.

namespace flarecal {

struct TwipRect {
    int left = 0, top = 0, width = 0, height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    friend bool operator==(const TwipRect &, const TwipRect &) = default;
};

}  // namespace flarecal
