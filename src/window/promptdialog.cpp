#include "window/promptdialog.h"

#include <algorithm>

namespace flarecal {
namespace {

constexpr int kMargin = 240;
constexpr int kButtonGap = 120;

bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; }

}  // namespace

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
    // Counted with its frame, the window is 2 x left + field + 90 wide and OK bottom + 240 + 375
    // high, 90 and 375 being the borders and the caption bar of a fixed dialog. These sizes are
    // of the client area and the window manager adds its own frame, so what remains is the 240
    // margin to the right of the field and below the buttons.
    layout.width = std::max(layout.text.Right(), layout.cancel.Right()) + kMargin;
    layout.height = layout.ok.Bottom() + kMargin;
    return layout;
}

}  // namespace flarecal
