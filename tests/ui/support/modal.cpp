#include "support/modal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <string>

namespace flarecal::test {

void WhenModalOpens(std::function<void(QWidget *dialog)> action, std::source_location where)
{
    auto *poll = new QTimer(qApp);
    auto *clock = new QElapsedTimer;
    clock->start();
    auto shownAt = std::make_shared<qint64>(-1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, shownAt, where, action = std::move(action)] {
        QWidget *dialog = QApplication::activeModalWidget();
        // Shown is not enough: keys sent before the box is activated have no focus widget to go
        // to (a loaded machine shows the gap), so wait for activation, for a second at most.
        const bool shown = dialog != nullptr && dialog->isVisible();
        if (shown && *shownAt < 0) {
            *shownAt = clock->elapsed();
        }
        const bool ready = shown && (dialog->isActiveWindow() || clock->elapsed() - *shownAt > 1000);
        if (!ready && (shown || clock->elapsed() < 5000)) {
            return;
        }
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (ready) {
            action(dialog);
            return;
        }
        // A dropped action would only show later as a puzzling result, or not at all.
        const std::string message = "no modal dialog opened within five seconds of WhenModalOpens";
        if (QTest::currentTestFunction() != nullptr) {
            QTest::qFail(message.c_str(), where.file_name(), static_cast<int>(where.line()));
        } else {
            qFatal("%s:%u: %s", where.file_name(), static_cast<unsigned>(where.line()), message.c_str());
        }
    });
    poll->start(10);
}

}  // namespace flarecal::test
