#pragma once
// The modal questions of the core answered with real dialogs: message boxes, the prompt dialog
// frmInputBox and the option chooser frmOptions.

#include <functional>
#include <utility>

#include <QPointer>
#include <QWidget>

#include "window/dialogs.h"

namespace flarecal {

class QtDialogs : public Dialogs {
public:
    /// The dialogs belong to `parent` (the main window): message boxes are centred on it, the
    /// prompt and the option chooser on its screen.
    explicit QtDialogs(QWidget *parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget *parent) { m_parent = parent; }

    /// A QMessageBox with the icon, title and exactly the buttons asked; Enter presses the default
    /// button, Esc and the window's close button Cancel, or No where there is no Cancel, or OK.
    /// Ctrl+C and the box's context menu copy its text.
    Answer Message(const MessageRequest &request) override;
    std::string Prompt(const std::string &title, const std::string &prompt) override;
    std::string ChooseOption(const OptionRequest &request) override;

    /// Where the next message box goes: its top-left corner on the screen for its size, instead
    /// of the middle of the parent. Used once, then forgotten.
    void PlaceNextBox(std::function<QPoint(QSize size)> place) { m_placeNextBox = std::move(place); }

private:
    QPointer<QWidget> m_parent;
    std::function<QPoint(QSize size)> m_placeNextBox;
};

}  // namespace flarecal
