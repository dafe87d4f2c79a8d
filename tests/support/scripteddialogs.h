#pragma once
// A Dialogs that answers from a script and records what was asked, for tests of commands that
// ask questions on their way.

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "window/dialogs.h"

namespace flarecal::testing {

class ScriptedDialogs : public Dialogs {
public:
    struct Asked {
        enum Kind { Message, Prompt, Choose } kind;
        MessageRequest message;  // for Message
        std::string title;       // for Prompt and Choose
        std::string prompt;      // for Prompt
        OptionRequest options;   // for Choose
    };

    /// Answers for the coming message boxes, prompts and option choices, in order. A message
    /// box with only an OK button needs no scripted answer.
    void AnswerMessage(Answer answer) { m_messageAnswers.push_back(answer); }
    void AnswerPrompt(std::string text) { m_promptAnswers.push_back(std::move(text)); }
    void AnswerChoice(std::string code) { m_choiceAnswers.push_back(std::move(code)); }

    Answer Message(const MessageRequest &request) override
    {
        m_asked.push_back({Asked::Message, request, {}, {}, {}});
        if (request.buttons == Buttons::Ok) {
            return Answer::Ok;
        }
        if (m_messageAnswers.empty()) {
            throw std::logic_error("unscripted question: " + request.text);
        }
        const Answer answer = m_messageAnswers.front();
        m_messageAnswers.pop_front();
        return answer;
    }

    std::string Prompt(const std::string &title, const std::string &prompt) override
    {
        m_asked.push_back({Asked::Prompt, {}, title, prompt, {}});
        if (m_promptAnswers.empty()) {
            throw std::logic_error("unscripted prompt: " + title);
        }
        std::string answer = m_promptAnswers.front();
        m_promptAnswers.pop_front();
        return answer;
    }

    std::string ChooseOption(const OptionRequest &request) override
    {
        m_asked.push_back({Asked::Choose, {}, request.title, {}, request});
        if (m_choiceAnswers.empty()) {
            throw std::logic_error("unscripted option chooser: " + request.title);
        }
        std::string answer = m_choiceAnswers.front();
        m_choiceAnswers.pop_front();
        return answer;
    }

    const std::vector<Asked> &AskedList() const { return m_asked; }
    /// The texts of every message box shown, in order.
    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const Asked &asked : m_asked) {
            if (asked.kind == Asked::Message) {
                texts.push_back(asked.message.text);
            }
        }
        return texts;
    }
    /// The text of the last message box, or empty.
    std::string LastMessage() const
    {
        const auto texts = MessageTexts();
        return texts.empty() ? std::string() : texts.back();
    }
    bool AllAnswersUsed() const { return m_messageAnswers.empty() && m_promptAnswers.empty() && m_choiceAnswers.empty(); }
    void Clear() { m_asked.clear(); }

private:
    std::vector<Asked> m_asked;
    std::deque<Answer> m_messageAnswers;
    std::deque<std::string> m_promptAnswers;
    std::deque<std::string> m_choiceAnswers;
};

}  // namespace flarecal::testing
