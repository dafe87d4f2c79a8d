#include "app/selfexit.h"

#include <memory>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace flarecal {

void ExitByItselfIfAsked(QWidget &window)
{
    if (qEnvironmentVariable(kExitAfterStartVariable) != QLatin1String("1")) {
        return;
    }
    auto *timer = new QTimer(&window);
    const auto closing = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, &window, [closing, target = QPointer<QWidget>(&window)] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            if (QPushButton *button = box->defaultButton()) {
                button->click();
            }
            return;
        }
        if (*closing || !target || !target->isVisible()) {
            return;
        }
        *closing = true;
        // From a timer of its own: a timer does not fire again while its handler runs, and this
        // one must go on answering the message boxes that the close brings up.
        QTimer::singleShot(0, target, [target] {
            if (!target->close()) {
                QCoreApplication::exit(1);
            }
        });
    });
    timer->start(100);
}

}  // namespace flarecal
