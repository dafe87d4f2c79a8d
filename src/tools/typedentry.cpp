#include "tools/typedentry.h"

#include <charconv>

#include "tools/fieldcommit.h"

namespace flarecal {
namespace {

// Keeps the first message a commit would show, and lets focus moves go nowhere.
class UnseenWindow : public Dialogs, public FocusHost {
public:
    std::string shown;

    Answer Message(const MessageRequest &request) override
    {
        // Later messages are dropped, and each is answered with its default button so that the
        // commit can go on.
        if (shown.empty()) {
            shown = request.text;
        }
        return request.defaultButton;
    }
    std::string Prompt(const std::string &, const std::string &) override { return {}; }
    std::string ChooseOption(const OptionRequest &) override { return {}; }
    void SetFocus(FocusTarget) override {}
    void SelectAll(int) override {}
};

}  // namespace

TypedEntry TypeIntoField(FieldSet &fields, RuleState &rules, int index, std::string text)
{
    UnseenWindow window;
    EditState edit;
    edit.lastField = index;
    // The old text must be read before SetText replaces it.
    edit.entryText = fields.Text(index);
    fields.SetText(index, std::move(text));
    const CommitResult result = CommitField(fields, edit, rules, window, window, index);
    return {result.rejected, window.shown, result.rules};
}

std::string TypedText(double value)
{
    char buffer[400];
    const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // Plain notation is kept up to 40 characters: 0.00001 stays as it is, while 1e300 would need
    // 301 digits and becomes "1e+300".
    if (fixed.ec == std::errc() && fixed.ptr - buffer <= 40) {
        return std::string(buffer, fixed.ptr);
    }
    const auto scientific = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return std::string(buffer, scientific.ptr);
}

}  // namespace flarecal
