#include "app/cli/pngpage.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "window/ui/qtcanvas.h"

namespace flarecal::cli {

bool PaintPngPage(int width, int height, const std::function<void(Canvas &)> &draw, std::string &png,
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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        error = "the page cannot be encoded as PNG";
        return false;
    }
    png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

}  // namespace flarecal::cli
