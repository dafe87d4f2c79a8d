#pragma once
// A monkey at the input window: seeded random events of every kind the window forwards to the
// input form, random answers to every question, and a host that draws the result pages for
// real. The long random sequences and the crash driver share it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "form/inputform.h"
#include "records/datadir.h"
#include "records/settingsfile.h"
#include "window/recordingcanvas.h"
#include "results/resultpages.h"
#include "results/resultviews.h"

namespace flarecal::testsupport {

using Random = std::mt19937;

template <typename T>
T PickFrom(Random &random, std::initializer_list<T> items)
{
    return *(items.begin() + std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random));
}

inline int Uniform(Random &random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
inline bool Chance(Random &random, int percent) { return Uniform(random, 1, 100) <= percent; }

/// Answers every question with one of its buttons at random; prompts get a random entry or are
/// cancelled, the option chooser a random option or Cancel. Every message box shown is kept.
class RandomDialogs : public Dialogs {
public:
    explicit RandomDialogs(Random &random) : m_random(random) {}

    Answer Message(const MessageRequest &request) override
    {
        m_shown.push_back(request);
        switch (request.buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return PickFrom(m_random, {Answer::Yes, Answer::No});
        case Buttons::YesNoCancel:
            return PickFrom(m_random, {Answer::Yes, Answer::No, Answer::Cancel});
        }
        return Answer::Ok;
    }

    std::string Prompt(const std::string &, const std::string &) override
    {
        return PickFrom<std::string>(m_random, {"", "", "100", "abc", "0.5", "20000", "20001", "1e3", "440,5", "1..2"});
    }

    std::string ChooseOption(const OptionRequest &request) override
    {
        if (request.codes.empty() || Chance(m_random, 25)) {
            return "";
        }
        const int last = static_cast<int>(request.codes.size()) - 1;
        return request.codes[static_cast<std::size_t>(Uniform(m_random, 0, last))];
    }

    /// The message boxes shown since the last call.
    std::vector<MessageRequest> TakeShown() { return std::exchange(m_shown, {}); }

private:
    Random &m_random;
    std::vector<MessageRequest> m_shown;
};

/// The window side: result pages drawn on a recording page through ResultViews, Compare and
/// Sample on them, and the Options dialog on the settings file. The other tool windows are not
/// opened.
class MonkeyHost : public FormHost {
public:
    MonkeyHost(Random &random, Dialogs &dialogs, std::filesystem::path folder)
        : m_random(random), m_dialogs(dialogs), m_folder(std::move(folder))
    {
        m_views.Setup(15, 15, m_page);
    }

    void Attach(InputForm &form) { m_form = &form; }

    void DrawPage(int page, const ResultDrawing &drawing) override
    {
        const InputForm &f = *m_form;
        m_page.Reset();
        m_views.Draw(m_page, page, RunView{drawing.tables, f.Extremes(), f.Options(), f.Fields()}, drawing.frame);
    }
    void Refresh() override {}
    void OpenWizard() override {}
    void ConvertParameter() override {}
    void Sample(int window, const ResultDrawing &drawing) override
    {
        m_views.Sample(window, drawing.calculation, m_form->Fields(), m_dialogs, {});
    }
    void Compare(const ResultDrawing &drawing) override { m_views.Compare(m_page, drawing.tables, drawing.frame); }
    void Export() override {}
    void Print() override {}
    void Options() override
    {
        const SettingsFile file(m_folder / kSettingsFileName);
        try {
            OptionsDialogState dialog(file);
            for (int group = 0; group < 3; ++group) {
                if (Chance(m_random, 50)) {
                    dialog.FocusOption(group, Uniform(m_random, 0, group == 2 ? 4 : 2));
                }
            }
            if (Chance(m_random, 70)) {
                dialog.Accept(file);
            }
        } catch (const FileError &error) {
            m_dialogs.Error(error.what());
        }
    }
    void Help() override {}
    void About() override {}

private:
    Random &m_random;
    Dialogs &m_dialogs;
    std::filesystem::path m_folder;
    InputForm *m_form = nullptr;
    RecordingCanvas m_page{kPageWidth, kPageHeight};
    ResultViews m_views;
};

/// How often each kind of event comes, relative to the others.
struct EventMix {
    int focus = 12;     ///< the user moves the focus to a field, a button or picDummy
    int typing = 20;    ///< keys typed into the focused field, through the keystroke filter
    int pasting = 6;    ///< a random text replaces the focused field's text
    int keys = 8;       ///< Enter, Esc, Backspace or a flare key in the focused field
    int keyDown = 10;   ///< any key of the key preview with random modifiers
    int labels = 6;     ///< clicks and double-clicks on labels
    int fieldClick = 3; ///< double-clicks on fields
    int commands = 18;  ///< the command buttons, by mouse or access key
    int menus = 6;      ///< Window, Tools and Help menu entries
    int mouse = 4;      ///< the pointer over a control
    int exit = 1;       ///< File > Exit or the close box, and the compaction when it closes
    int undo = 6;       ///< Edit > Undo and Edit > Redo
};

/// Sends seeded random events to an input form, one per Step.
class FormMonkey {
public:
    FormMonkey(Random &random, EventMix mix = {}) : m_random(random), m_mix(mix) {}

    /// Called before each step of the compaction when an exit closes the form.
    StepHook compactionHook;

    /// Sends one random event; returns what it was, for the trace of a failure. After an exit
    /// that closed the form, TakeClosed() is true once and the form takes no more events.
    std::string Step(InputForm &form)
    {
        const int weights[] = {m_mix.focus,  m_mix.typing,     m_mix.pasting,  m_mix.keys,
                               m_mix.keyDown, m_mix.labels,    m_mix.fieldClick, m_mix.commands,
                               m_mix.menus,  m_mix.mouse,      m_mix.exit,     m_mix.undo};
        std::discrete_distribution<int> kind(std::begin(weights), std::end(weights));
        switch (kind(m_random)) {
        case 0:
            return Focus(form);
        case 1:
            return Typing(form);
        case 2:
            return Pasting(form);
        case 3:
            return SpecialKey(form);
        case 4:
            return KeyDown(form);
        case 5:
            return Label(form);
        case 6:
            return FieldClick(form);
        case 7:
            return Command(form);
        case 8:
            return Menu(form);
        case 9:
            return Mouse(form);
        case 10:
            return Exit(form);
        default:
            return UndoRedo(form);
        }
    }

    bool TakeClosed() { return std::exchange(m_closed, false); }

private:
    int AnyField() { return Uniform(m_random, 0, kFieldCount - 1); }
    FocusTarget::Kind AnyButton()
    {
        return static_cast<FocusTarget::Kind>(Uniform(m_random, FocusTarget::CmdPrevious, FocusTarget::CmdCalculate));
    }
    static int FocusedField(const InputForm &form)
    {
        const FocusTarget focus = form.Focus();
        return focus.kind == FocusTarget::Field && form.Fields().Enabled(focus.field) ? focus.field : -1;
    }

    std::string Focus(InputForm &form)
    {
        FocusTarget target;
        const int which = Uniform(m_random, 0, 9);
        if (which < 7) {
            target = FocusTarget::OnField(AnyField());
        } else if (which < 9) {
            target = FocusTarget::On(AnyButton());
        } else {
            target = FocusTarget::On(FocusTarget::PicDummy);
        }
        form.FocusControl(target);
        return "focus " + Name(target);
    }

    // Keys as a text box takes them: the filter decides, an inserted character replaces the
    // selection made when the field got the focus, Backspace removes the last character.
    std::string Typing(InputForm &form)
    {
        const int field = FocusedField(form);
        if (field < 0) {
            return Focus(form);
        }
        std::string typed;
        const int count = Uniform(m_random, 1, 8);
        for (int k = 0; k < count && FocusedField(form) == field; ++k) {
            const char ch = PickFrom(m_random, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '.', ',',
                                                'e', 'E', '+', '-', 'c', 'C', 'h', 'H', 't', 'T', 'x', ' ',
                                                '\xe9', '\xb0', kBackspace});
            typed += ch;
            const bool selected = form.Selection().field == field && form.Selection().serial != m_selectionSeen;
            const std::optional<char> inserted = form.KeyPress(field, ch);
            if (!inserted || FocusedField(form) != field) {
                continue;
            }
            std::string text = selected ? std::string() : form.Fields().Text(field);
            if (*inserted == kBackspace) {
                if (!text.empty()) {
                    text.pop_back();
                }
            } else {
                text += *inserted;
            }
            m_selectionSeen = form.Selection().serial;
            form.TextEdited(field, text);
        }
        return "type " + Quoted(typed) + " into " + std::to_string(field);
    }

    std::string Pasting(InputForm &form)
    {
        const int field = FocusedField(form);
        if (field < 0) {
            return Focus(form);
        }
        std::string text = PickFrom<std::string>(
            m_random, {"", "0", "0.5", "5", "4", "3", "340", "  150.00", "99999.99", "99999.995", "100000", "0.001",
                       "1..2", "abc", " INVALID", "3.31e-4", "9.99E+99", "1e999", "-5", "1,5", "0,000001", "1e-300",
                       std::string(90, '7'), std::string("a\0b", 3), "\xff\xfe caf\xe9"});
        form.TextEdited(field, text);
        m_selectionSeen = form.Selection().serial;
        return "paste " + Quoted(text) + " into " + std::to_string(field);
    }

    std::string SpecialKey(InputForm &form)
    {
        // The flare keys act in the length fields, L12 above all: go there first now and then.
        if (Chance(m_random, 30)) {
            const int length = PickFrom(m_random, {field::L12, field::L12, field::L23, field::L34});
            form.FocusControl(FocusTarget::OnField(length));
        }
        const int field = FocusedField(form);
        if (field < 0) {
            return Focus(form);
        }
        const char ch =
            PickFrom(m_random, {kEnter, kEnter, kEscape, kBackspace, 'C', 'E', 'H', 'T', 'c', 'e', 'h', 't'});
        form.KeyPress(field, ch);
        return "key " + Quoted(std::string(1, ch)) + " in " + std::to_string(field);
    }

    std::string KeyDown(InputForm &form)
    {
        const Key key = PickFrom(m_random, {Key::Up, Key::Down, Key::PageUp, Key::PageDown, Key::Home, Key::End,
                                            Key::F2, Key::Escape, Key::Other});
        const KeyModifiers modifiers{Chance(m_random, 25), Chance(m_random, 25), Chance(m_random, 25)};
        const bool handled = form.KeyDown(key, modifiers);
        // Esc that the window leaves alone goes on to the focused field's keystroke filter.
        const int field = FocusedField(form);
        if (!handled && key == Key::Escape && field >= 0) {
            form.KeyPress(field, kEscape);
        }
        return "keydown " + std::to_string(static_cast<int>(key)) + " mods " + std::to_string(modifiers.shift) +
               std::to_string(modifiers.ctrl) + std::to_string(modifiers.alt);
    }

    std::string Label(InputForm &form)
    {
        // Mostly the labels that react to a double-click: ANG and the four flare labels.
        const int label =
            Chance(m_random, 60) ? PickFrom(m_random, {0, 6, 10, 14, 18}) : Uniform(m_random, 0, kLabelCount - 1);
        form.ClickLabel(label);
        if (Chance(m_random, 70)) {
            form.DoubleClickLabel(label);
            return "double-click label " + std::to_string(label);
        }
        return "click label " + std::to_string(label);
    }

    std::string FieldClick(InputForm &form)
    {
        const int field = AnyField();
        form.FocusControl(FocusTarget::OnField(field));
        form.DoubleClickField(field);
        return "double-click field " + std::to_string(field);
    }

    std::string Command(InputForm &form)
    {
        using Command = void (InputForm::*)();
        const FocusTarget::Kind button = AnyButton();
        static constexpr Command kCommands[] = {&InputForm::Previous, &InputForm::Next,   &InputForm::Edit,
                                                &InputForm::Add,      &InputForm::Delete, &InputForm::Calculate};
        // Calculate is the slowest event by far; it comes less often than the record commands.
        if (button == FocusTarget::CmdCalculate && Chance(m_random, 50)) {
            return Focus(form);
        }
        const bool byMouse = Chance(m_random, 60);
        if (byMouse) {
            form.FocusControl(FocusTarget::On(button));
        }
        (form.*kCommands[button - FocusTarget::CmdPrevious])();
        return std::string(byMouse ? "click " : "access key ") + Name(FocusTarget::On(button));
    }

    std::string Menu(InputForm &form)
    {
        switch (Uniform(m_random, 0, 3)) {
        case 0: {
            const int window = Uniform(m_random, 1, 6);
            form.WindowMenu(window);
            return "window menu " + std::to_string(window);
        }
        case 1: {
            const auto tool = PickFrom(m_random, {WindowFrame::Tool::Wizard, WindowFrame::Tool::Convert,
                                                  WindowFrame::Tool::Sample, WindowFrame::Tool::Compare,
                                                  WindowFrame::Tool::Export, WindowFrame::Tool::Print,
                                                  WindowFrame::Tool::Schematic, WindowFrame::Tool::Schematic,
                                                  WindowFrame::Tool::Options});
            form.ToolCommand(tool);
            return "tool " + std::to_string(static_cast<int>(tool));
        }
        case 2:
            form.HelpCommand();
            return "help";
        default:
            form.AboutCommand();
            return "about";
        }
    }

    std::string Mouse(InputForm &form)
    {
        switch (Uniform(m_random, 0, 4)) {
        case 0:
            form.MouseOverField(AnyField());
            break;
        case 1:
            form.MouseOverLabel(Uniform(m_random, 0, kLabelCount - 1));
            break;
        case 2:
            form.MouseOverButton(AnyButton());
            break;
        case 3:
            form.MouseOverCounter();
            break;
        default:
            form.MouseOverMessage();
            break;
        }
        return "mouse";
    }

    std::string UndoRedo(InputForm &form)
    {
        if (Chance(m_random, 60)) {
            form.Undo();
            return "undo";
        }
        form.Redo();
        return "redo";
    }

    std::string Exit(InputForm &form)
    {
        const bool menu = Chance(m_random, 50);
        if (menu && !form.FileExit()) {
            return "file exit refused";
        }
        if (!form.QueryClose()) {
            return menu ? "file exit, close refused" : "close box refused";
        }
        if (!form.Close(compactionHook)) {
            return "compaction failed, close refused";
        }
        m_closed = true;
        return menu ? "file exit and close" : "close box and close";
    }

    static std::string Name(FocusTarget target)
    {
        static constexpr const char *names[] = {"field", "picDummy", "cmdPrevious", "cmdNext",
                                                "cmdEdit", "cmdAdd",   "cmdDelete",   "cmdCalculate"};
        std::string name = names[target.kind];
        if (target.kind == FocusTarget::Field) {
            name += " " + std::to_string(target.field);
        }
        return name;
    }

    static std::string Quoted(const std::string &text)
    {
        std::string out = "\"";
        for (const char c : text) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x7f) {
                static constexpr char hex[] = "0123456789abcdef";
                out += "\\x";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                out += c;
            }
        }
        return out + "\"";
    }

    Random &m_random;
    EventMix m_mix;
    unsigned m_selectionSeen = 0;
    bool m_closed = false;
};

}  // namespace flarecal::testsupport
