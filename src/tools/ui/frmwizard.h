#pragma once
// frmWizard: the modal horn segment wizard window. It shows a WizardForm and forwards every event
// to it; the form decides everything.

#include <array>
#include <functional>

#include <QDialog>
#include <QPointer>

#include "tools/wizard.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace flarecal {

class FrmWizard : public QDialog {
    Q_OBJECT
public:
    /// The window of `form`, which must outlive it.
    explicit FrmWizard(WizardForm &form, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;  // Esc, Cancel and the window's close button

private:
    /// Runs one event of the form and shows its state afterwards. Focus events that the form's
    /// own message boxes raise while it runs are not events of the form.
    void Forward(const std::function<void()> &event);
    void Mirror();
    void Layout();
    QWidget *FocusWidget(WizardFocus focus) const;

    WizardForm &m_form;
    std::array<QLabel *, kWizardFields> m_lblHp{};
    std::array<QLineEdit *, kWizardFields> m_txtHp{};
    std::array<QRadioButton *, kWizardOptions> m_optHp{};
    QPushButton *m_cmdCalculate;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdCancel;
    bool m_forwarding = false;
};

/// Shows frmWizard modally for the wizard of the input window.
class QtWizardWindow : public WizardWindow {
public:
    explicit QtWizardWindow(QWidget *parent = nullptr) : m_parent(parent) {}
    void Show(WizardForm &form) override;

private:
    QPointer<QWidget> m_parent;
};

}  // namespace flarecal
