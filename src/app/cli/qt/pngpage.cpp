#include "app/cli/pngpage.h"

#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "results/ui/qtcanvas.h"

namespace flarecal::cli {

bool WritePngPage(const std::string &path, int width, int height, const std::function<void(Canvas &)> &draw,
                  std::string &error)
{
    // Fonts need a GUI application; a command-line run has no window, so it paints off screen.
    // The application lives only while the page is painted: one page per run.
    std::unique_ptr<QGuiApplication> application;
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "flarecal-cli";
        static char *argv[] = {name, nullptr};
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    QImage image = NewPageImage(width, height, ScreenMetrics{15, 15, 1});
    {
        QtCanvas canvas(image);
        draw(canvas);
    }
    if (!image.save(QString::fromStdString(path), "PNG")) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace flarecal::cli
