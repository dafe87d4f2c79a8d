/*
 * Answers the core's questions by running modal dialogs and translating between its enums and
 * Qt's. Message builds a QMessageBox for each call, with the list from ButtonsOf deciding the
 * buttons, the default, the Esc button and the answer returned. Prompt and ChooseOption pass
 * straight on to the two dialog classes. The shared state is the parent and a placement function
 * that the next message box uses up.
 */
#include "window/ui/qtdialogs.h"

#include <utility>
#include <vector>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>

#include "window/ui/qtsupport.h"
#include "window/ui/frminputbox.h"
#include "window/ui/frmoptions.h"

namespace flarecal {
namespace {

QMessageBox::Icon ToQIcon(Icon icon)
{
    switch (icon) {
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Stop:
        return QMessageBox::Critical;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Pairs an answer with its Qt button, so that one list serves both for building the box and for
// reading the click.
struct ButtonChoice {
    Answer answer;
    QMessageBox::StandardButton button;
};

// The order carries meaning: Message takes the first entry as the fallback default and the last as
// the Esc button and fallback answer. A new set of buttons must therefore end with its most
// harmless answer.
std::vector<ButtonChoice> ButtonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::YesNo:
        return {{Answer::Yes, QMessageBox::Yes}, {Answer::No, QMessageBox::No}};
    case Buttons::YesNoCancel:
        return {{Answer::Yes, QMessageBox::Yes}, {Answer::No, QMessageBox::No}, {Answer::Cancel, QMessageBox::Cancel}};
    case Buttons::Ok:
        break;
    }
    return {{Answer::Ok, QMessageBox::Ok}};
}

}  // namespace

Answer QtDialogs::Message(const MessageRequest &request)
{
    // m_parent is a QPointer and turns null when the parent is destroyed, so the box then simply
    // has no parent.
    QMessageBox box(m_parent);
    box.setFont(QtFont(SansFont()));  // the font of the program's own windows
    box.setIcon(ToQIcon(request.icon));
    box.setWindowTitle(ToQString(request.title));
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(request.text));
    if (!request.details.empty()) {
        box.setDetailedText(ToQString(request.details));  // a "Show Details..." button opens it
    }
    // Ctrl+C and the context menu copy the message (the sample's answer, an error's text).
    auto *copy = new QAction(QStringLiteral("&Copy"), &box);
    copy->setObjectName(QStringLiteral("mnuCopyMessage"));
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut has to work while a child of the box, such as a button, holds the focus.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Copied by value into the handler below. It holds the main text only, without the details.
    const QString text = box.text();
    QObject::connect(copy, &QAction::triggered, &box, [text] { QGuiApplication::clipboard()->setText(text); });
    box.addAction(copy);
    box.setContextMenuPolicy(Qt::ActionsContextMenu);

    const std::vector<ButtonChoice> choices = ButtonsOf(request.buttons);
    QMessageBox::StandardButtons standard;
    for (const ButtonChoice &choice : choices) {
        standard |= choice.button;
    }
    box.setStandardButtons(standard);
    // A default the box does not have falls back to its first button.
    QMessageBox::StandardButton defaultButton = choices.front().button;
    // Asking for Cancel on a YesNo box matches nothing here, so Yes stays the default.
    for (const ButtonChoice &choice : choices) {
        if (choice.answer == request.defaultButton) {
            defaultButton = choice.button;
        }
    }
    box.setDefaultButton(defaultButton);
    // Esc means "leave it": Cancel where there is one, else No, else OK - the last button listed.
    box.setEscapeButton(choices.back().button);
    // The exchange empties m_placeNextBox before the function is called, so the placement cannot
    // carry over to a later box. The size hint stands in for the real size, as the box has not
    // been shown yet.
    if (const auto place = std::exchange(m_placeNextBox, {})) {
        box.move(place(box.sizeHint()));
    }

    box.exec();
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const ButtonChoice &choice : choices) {
        if (choice.button == clicked) {
            return choice.answer;
        }
    }
    // Reached when the clicked button is not in the list; a YesNo box then answers No.
    return choices.back().answer;
}

std::string QtDialogs::Prompt(const std::string &title, const std::string &prompt)
{
    // Blocks until the dialog closes; an empty string can mean Cancel or an empty field.
    return FrmInputBox::Ask(title, prompt, m_parent);
}

std::string QtDialogs::ChooseOption(const OptionRequest &request) { return FrmOptions::Ask(request, m_parent); }

}  // namespace flarecal
