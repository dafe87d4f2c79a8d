#pragma once
// The option chooser frmOptions apart from its widgets: where its controls stand and which key
// selects which option.

#include <string_view>
#include <vector>

#include "window/twiprect.h"

namespace flarecal {

/// The sizes the window measures, in twips.
struct OptionsSizes {
    std::vector<int> optionWidths;  ///< one per option shown
    int optionHeight = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
};

struct OptionsLayout {
    std::vector<TwipRect> options;
    TwipRect ok, cancel;
    int width = 0;   ///< of the client area
    int height = 0;
};

/// The options one below the other from the top margin with their common left edge `left`; OK and
/// Cancel side by side and centred, their top 120 below the last option; the window as wide as the
/// options with a margin on their right as wide as `left`, or as the buttons with their margins.
OptionsLayout LayoutOptionsDialog(int left, const OptionsSizes &sizes);

/// The access key of a caption: the character after its first single ampersand, in upper case
/// (" &Conical " gives 'C'); 0 when there is none ("&&" is a literal ampersand).
char AccessKey(std::string_view caption);

}  // namespace flarecal
