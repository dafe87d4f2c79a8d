#pragma once
// frmTitle: the title screen shown for three seconds at start-up, and afterwards the About box.

#include <functional>

#include <QDialog>

#include "form/titlewindow.h"

class QLabel;
class QPushButton;
class QTimer;

namespace flarecal {

class FrmTitle : public QDialog {
    Q_OBJECT
public:
    /// Starts `tmrDelay`; when it fires, `showMainWindow` is called and the title screen turns
    /// into the About box. `delayMs` is 3000 in the program.
    explicit FrmTitle(std::function<void()> showMainWindow, int delayMs = TitleWindow::kDelayMs,
                      QWidget *parent = nullptr);

    /// Help > About: shows the About box modally until OK, Enter or Esc.
    void About();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void DelayOver();
    void PressOk();
    void Mirror();
    void Layout();

    TitleWindow m_state;
    QLabel *m_lblHeading;
    QLabel *m_imgLogo;
    QLabel *m_lblText;
    QPushButton *m_cmdOK;
    QTimer *m_tmrDelay;
};

}  // namespace flarecal
