#pragma once
// The modifier keys held with a key that a window handles itself.

namespace flarecal {

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;

    /// How many of Shift, Ctrl and Alt are held: PgUp and PgDn with exactly one of them jump to
    /// the first or last record or page.
    int Held() const { return int{shift} + int{ctrl} + int{alt}; }
};

}  // namespace flarecal
