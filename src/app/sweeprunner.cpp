// The desktop program's sweep: on a thread of its own, while the window goes on repainting and
// shows the progress about 30 times a second. The user's clicks and keys wait, as during any run.

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

#include "app/frminput.h"

namespace flarecal {
namespace {

constexpr int kProgressIntervalMs = 33;

}  // namespace

void FrmInput::RunSweep(const std::function<void(const std::function<void(double)> &report)> &sweep,
                        const std::function<void(double)> &show)
{
    // The progress bar at 0 percent on the screen before the work starts, however short it is.
    Refresh();
    std::atomic<double> latest{-1};
    std::atomic<bool> done{false};
    std::exception_ptr error;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            sweep([&latest](double percent) { latest.store(percent, std::memory_order_relaxed); });
        } catch (...) {
            error = std::current_exception();
        }
        done.store(true);
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    QTimer progress;
    progress.setInterval(kProgressIntervalMs);
    double shown = -1;
    QObject::connect(&progress, &QTimer::timeout, &loop, [&] {
        const double percent = latest.load(std::memory_order_relaxed);
        if (percent != shown) {
            shown = percent;
            show(percent);
            Mirror();
        }
    });
    progress.start();
    // Paints and timers go on; the user's input is held back until the form takes it again.
    while (!done.load()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    progress.stop();
    worker.join();
    if (error) {
        std::rethrow_exception(error);
    }
}

}  // namespace flarecal
