#include "records/promptdialog.h"

#include <algorithm>

namespace flarecal {
namespace {

constexpr int kMargin = 240;
constexpr int kButtonGap = 120;

bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; }

}  // namespace

bool PromptKeyPasses(char key) { return key == '\b' || IsNumberCharacter(key); }

bool PromptTextPasses(std::string_view text) { return std::ranges::all_of(text, IsNumberCharacter); }

PromptLayout LayoutPromptDialog(const PromptSizes &sizes)
{
    PromptLayout layout;
    layout.prompt = {kMargin, kMargin, sizes.textWidth, sizes.promptHeight};
    layout.text = {kMargin, layout.prompt.Bottom() + kMargin, sizes.textWidth, sizes.textHeight};
    const int buttonsTop = layout.text.Bottom() + kMargin;
    const int okLeft = std::max(kMargin, layout.text.Right() - 2 * sizes.buttonWidth - kButtonGap);
    layout.ok = {okLeft, buttonsTop, sizes.buttonWidth, sizes.buttonHeight};
    layout.cancel = {layout.ok.Right() + kButtonGap, buttonsTop, sizes.buttonWidth, sizes.buttonHeight};
    // The old toolkit's window size included the frame: width = 2 x left + field + 90 and height
    // = OK bottom + 240 + 375, where 90 and 375 are its borders and caption bar. Here the size
    // is that of the client area and the window manager adds its own frame, so what remains is
    // the 240 margin right of the field and below the buttons.
    layout.width = std::max(layout.text.Right(), layout.cancel.Right()) + kMargin;
    layout.height = layout.ok.Bottom() + kMargin;
    return layout;
}

}  // namespace flarecal
