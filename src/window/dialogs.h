#pragma once
// The modal questions a command asks on its way. The Qt layer answers them with real dialogs;
// tests answer them from a script and record what was asked.

#include <string>
#include <vector>

namespace flarecal {

enum class Icon { None, Exclamation, Question, Stop, Information };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

/// A message box: text, title, icon, buttons and the button that Enter presses.
struct MessageRequest {
    std::string text;
    std::string title;
    Icon icon = Icon::Exclamation;
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok;
};

/// The option chooser frmOptions: the title (also the caption) selects the question; one
/// caption and one code per option shown, option 0 selected at opening.
struct OptionRequest {
    std::string title;
    std::vector<std::string> captions;  ///< with their blanks and access-key ampersands
    std::vector<std::string> codes;     ///< returned on OK
    int left = 0;                       ///< common left edge of the options, in twips
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    /// Shows a message box and returns the button pressed.
    virtual Answer Message(const MessageRequest &request) = 0;

    /// The prompt dialog frmInputBox: returns the text typed, or an empty text when cancelled.
    virtual std::string Prompt(const std::string &title, const std::string &prompt) = 0;

    /// The option chooser: returns the code of the option chosen, or an empty text when cancelled.
    virtual std::string ChooseOption(const OptionRequest &request) = 0;

    /// The validation message every Part uses: exclamation icon, title "Error", OK.
    void Error(const std::string &text) { Message({text, "Error", Icon::Exclamation, Buttons::Ok, Answer::Ok}); }
};

}  // namespace flarecal
