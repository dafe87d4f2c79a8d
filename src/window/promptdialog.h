#pragma once
// The prompt dialog frmInputBox apart from its widgets: the keystroke filter of its text field and
// where its controls stand.

#include <string_view>

#include "window/twiprect.h"

namespace flarecal {

/// The filter of the text field: true when every character of `text` is a digit, a period or a
/// comma. A typed character passes when the text with it does; text that arrives in one piece (a
/// paste, a drop) is taken only when it passes as a whole; Backspace and Delete always pass.
bool PromptTextPasses(std::string_view text);

/// The sizes the window measures, in twips.
struct PromptSizes {
    int promptHeight = 0;  ///< the prompt wrapped at the text field's width
    int textWidth = 0;
    int textHeight = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
};

struct PromptLayout {
    TwipRect prompt, text, ok, cancel;
    int width = 0;   ///< of the client area
    int height = 0;
};

/// The prompt at left 240 and top 240 with the text field's width, the text field 240 below it,
/// OK and Cancel side by side 240 below the field (OK on the left, the pair right-aligned with the
/// field when it is wide enough), and a margin of 240 to the right and below.
PromptLayout LayoutPromptDialog(const PromptSizes &sizes);

}  // namespace flarecal
