#pragma once
// frmHelp: the modeless help window with its seven pages, paged with the buttons and PgUp, PgDn,
// Home and End, and printed on demand; and the owner through which the main window opens it.

#include <memory>

#include <QDialog>
#include <QImage>
#include <QPointer>

#include "help/helppager.h"
#include "help/helppages.h"
#include "results/ui/printjob.h"
#include "window/dialogs.h"

class QKeyEvent;
class QPushButton;

namespace flarecal {

class QtDialogs;

class FrmHelp : public QDialog {
    Q_OBJECT
public:
    /// A new window, centred on the screen when shown, on page 1 with Previous disabled.
    /// Questions and messages go through `dialogs`, or through the window's own dialogs when it
    /// is null; printing goes where `environment` says.
    explicit FrmHelp(Dialogs *dialogs = nullptr, PrintEnvironment environment = {}, QWidget *parent = nullptr);
    ~FrmHelp() override;

    int Page() const { return m_pager.Page(); }
    /// The keys the pages name for the commands: those of the shortcut table in force.
    void SetKeys(HelpKeys keys);
    /// The drawing of the page shown, kept until the page changes.
    const QImage &PageImage() const { return m_page; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// Handles the window's own keys before any button sees them; true when one was used.
    bool WindowKey(const QKeyEvent &key);
    /// Draws the page the pager is on and mirrors the buttons' state and the focus.
    void ShowPage();
    void Print();

    std::unique_ptr<QtDialogs> m_ownDialogs;
    Dialogs *m_dialogs;
    PrintEnvironment m_environment;
    HelpPager m_pager;
    HelpKeys m_keys;
    QImage m_page;
    bool m_placed = false;
    QPushButton *m_cmdPrevious;
    QPushButton *m_cmdNext;
    QPushButton *m_cmdPrint;
    QPushButton *m_cmdExit;
};

/// The one help window of the program. The main window keeps one of these and calls Show() for
/// Help > Flarecal Help, after settling a pending field entry.
class HelpWindowOwner {
public:
    explicit HelpWindowOwner(Dialogs *dialogs = nullptr, PrintEnvironment environment = {});
    ~HelpWindowOwner();
    HelpWindowOwner(const HelpWindowOwner &) = delete;
    HelpWindowOwner &operator=(const HelpWindowOwner &) = delete;

    /// Opens a new window on page 1, or brings the one already open to the front; its pages
    /// name `keys` for the commands.
    FrmHelp &Show(const HelpKeys &keys = {});
    /// The window while it is open, else null.
    FrmHelp *Window() const { return m_window; }

private:
    Dialogs *m_dialogs;
    PrintEnvironment m_environment;
    QPointer<FrmHelp> m_window;
};

}  // namespace flarecal
