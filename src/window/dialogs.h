#pragma once
// The modal questions a command asks on its way. The Qt layer answers them with real dialogs;
// tests answer them from a script and record what was asked.

#include <string>
#include <utility>
#include <vector>

namespace flarecal {

enum class Icon { None, Exclamation, Question, Stop, Information };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

/// A message box: text, title, icon, buttons and the button that Enter presses.
struct MessageRequest {
    MessageRequest() = default;
    MessageRequest(std::string text_, std::string title_, Icon icon_ = Icon::Exclamation,
                   Buttons buttons_ = Buttons::Ok, Answer defaultButton_ = Answer::Ok, std::string details_ = {})
        : text(std::move(text_)), title(std::move(title_)), icon(icon_), buttons(buttons_),
          defaultButton(defaultButton_), details(std::move(details_))
    {
    }

    std::string text;
    std::string title;
    Icon icon = Icon::Exclamation;
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok;
    /// Why it happened, for a person who wants to know ("logarithm of a non-positive number at
    /// 10.000000 Hz"): a Details part the box shows on request. Empty: the box has none.
    std::string details;
};

/// The option chooser frmOptions: the title (also the caption) selects the question; one
/// caption and one code per option shown, option 0 selected at opening.
struct OptionRequest {
    std::string title;
    std::vector<std::string> captions;  ///< with their blanks and access-key ampersands
    std::vector<std::string> codes;     ///< returned on OK
    int left = 0;                       ///< common left edge of the options, in twips
};

/// `text` as a sentence of its own: the first letter a capital and a full stop at the end
/// ("division by zero at 10.000000 Hz" becomes "Division by zero at 10.000000 Hz.").
inline std::string AsSentence(std::string text)
{
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') {
        text.front() = static_cast<char>(text.front() - 'a' + 'A');
    }
    if (!text.empty() && text.back() != '.') {
        text += '.';
    }
    return text;
}

class Dialogs {
public:
    virtual ~Dialogs() = default;

    /// Shows a message box and returns the button pressed.
    virtual Answer Message(const MessageRequest &request) = 0;

    /// The prompt dialog frmInputBox: returns the text typed, or an empty text when cancelled.
    virtual std::string Prompt(const std::string &title, const std::string &prompt) = 0;

    /// The option chooser: returns the code of the option chosen, or an empty text when cancelled.
    virtual std::string ChooseOption(const OptionRequest &request) = 0;

    /// The validation message of every check: exclamation icon, title "Error", OK; `details`
    /// as in MessageRequest.
    void Error(const std::string &text, const std::string &details = {})
    {
        Message({text, "Error", Icon::Exclamation, Buttons::Ok, Answer::Ok, details});
    }
};

}  // namespace flarecal
