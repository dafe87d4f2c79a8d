#pragma once
// frmOptions: the modal option chooser that asks one of the program's multiple-choice questions.

#include <array>
#include <string>

#include <QDialog>

#include "window/dialogs.h"

class QPushButton;
class QRadioButton;

namespace flarecal {

class FrmOptions : public QDialog {
    Q_OBJECT
public:
    /// A dialog with the title, options and left edge of `request`; option 0 is selected.
    explicit FrmOptions(const OptionRequest &request, QWidget *parent = nullptr);

    /// The code of the option selected after OK; empty after Cancel (or while open).
    const std::string &Result() const { return m_result; }

    /// Shows the dialog modally and returns its result: empty when the user cancelled.
    static std::string Ask(const OptionRequest &request, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Layout();
    int SelectedOption() const;

    OptionRequest m_request;
    std::array<QRadioButton *, 4> m_optOption{};
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
    std::string m_result;
};

}  // namespace flarecal
