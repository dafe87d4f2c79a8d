// flarecal-cli's painting module (flarecal-png.so): Qt Gui and QtCanvas, loaded by
// app/cli/pngpage.cpp only when a page is painted into a PNG file.
#include <memory>
#include <type_traits>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include "app/cli/pngpage.h"
#include "window/ui/qtcanvas.h"

extern "C" __attribute__((visibility("default"))) const char *flarecal_png_version() { return FLARECAL_VERSION; }

extern "C" __attribute__((visibility("default"))) bool flarecal_png_paint(
    int width, int height, const std::function<void(flarecal::Canvas &)> &draw, std::string &png, std::string &error)
{
    using namespace flarecal;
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

// The entry points are of the types the program looks them up as.
static_assert(std::is_same_v<decltype(flarecal_png_version), flarecal::cli::PngModuleVersion>);
static_assert(std::is_same_v<decltype(flarecal_png_paint), flarecal::cli::PngModulePaint>);
