/*
 * Polls from a timer, which keeps firing inside the dialog's own event loop, and hands the visible
 * dialog to the action once.
 */
#include "support/modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace flarecal::test {

void WhenModalOpens(std::function<void(QWidget *dialog)> action)
{
    auto *poll = new QTimer(qApp);
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, action = std::move(action)] {
        QWidget *dialog = QApplication::activeModalWidget();
        const bool ready = dialog != nullptr && dialog->isVisible();
        if (!ready && clock->elapsed() < 5000) {
            return;
        }
        // Stop first: the action may run an event loop, where another tick would repeat it.
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (ready) {
            action(dialog);
        }
    });
    poll->start(10);
}

}  // namespace flarecal::test
