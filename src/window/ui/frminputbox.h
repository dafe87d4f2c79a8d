#pragma once
// frmInputBox: the modal prompt dialog that asks for one unsigned decimal number.

#include <string>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace flarecal {

class FrmInputBox : public QDialog {
    Q_OBJECT
public:
    /// A dialog with caption `title` and `prompt` (line feeds break it into lines).
    FrmInputBox(const std::string &title, const std::string &prompt, QWidget *parent = nullptr);

    /// The text of the field exactly as typed after OK; empty after Cancel (or while open).
    const std::string &Result() const { return m_result; }

    /// Shows the dialog modally and returns its result: empty when the user cancelled or
    /// confirmed an empty field.
    static std::string Ask(const std::string &title, const std::string &prompt, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Layout();

    QLabel *m_lblPrompt;
    QLineEdit *m_txtInput;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
    std::string m_result;
};

}  // namespace flarecal
