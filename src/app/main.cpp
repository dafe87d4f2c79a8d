// Flarecal: the title screen for three seconds, then the main window over the data folder, or
// over the record file named on the command line. A later start on the same data folder hands
// its file to this one and ends at once.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QIcon>
#include <QTimer>

#include "app/desktopcommands.h"
#include "app/frminput.h"
#include "app/selfexit.h"
#include "app/singleinstance.h"
#include "form/instance.h"
#include "form/startmessages.h"
#include "form/ui/frmtitle.h"
#include "form/ui/logo.h"
#include "records/datadir.h"
#include "io/fileio.h"
#include "window/ui/qtdialogs.h"

namespace {

void NameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Flarecal"));
    QCoreApplication::setOrganizationName(QStringLiteral("Flarecal"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FLARECAL_VERSION));
}

void DescribeArguments(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Flarecal calculates horn-loaded loudspeakers: throat impedance, SPL, electrical impedance and\n"
                       "diaphragm displacement from 10 Hz to 20 kHz, with a schematic diagram of the design."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A record file to work on instead of FLARECAL.DAT in the data folder "
                                                "($FLARECAL_HOME, else $XDG_DATA_HOME/Flarecal); created when missing."),
                                 QStringLiteral("[file]"));
}

// True when the arguments ask only for a text on the terminal, which needs no display.
bool AsksForText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") {
            break;
        }
        if (argument == "-h" || argument == "--help" || argument == "-?" || argument == "--help-all" ||
            argument == "-v" || argument == "--version") {
            return true;
        }
    }
    return false;
}

// The record file named on the command line, or nothing; exits with a message for more than one.
std::optional<std::filesystem::path> FileArgument(const QCommandLineParser &parser, int argc, char **argv)
{
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs(qPrintable(QStringLiteral("flarecal: one record file at a time, not %1.\n").arg(files.size())), stderr);
        std::exit(1);
    }
    if (files.isEmpty()) {
        return std::nullopt;
    }
    // Qt decodes the words as UTF-8, a byte that is none as U+FFFD, which names another file: the
    // name is taken as the system gave it.
    for (int i = argc - 1; i > 0; --i) {
        if (QString::fromLocal8Bit(argv[i]) == files.front()) {
            return std::filesystem::path(argv[i]);
        }
    }
    return std::filesystem::path(QFile::encodeName(files.front()).toStdString());
}

// Qt's messages while it opens the display: kept back, and shown only when it succeeds, since a
// failure ends the program with a sentence of ours instead of Qt's advice to reinstall it.
bool g_openingDisplay = false;
QtMessageHandler g_qtHandler = nullptr;
std::vector<std::pair<QtMsgType, QString>> g_heldMessages;

void OnQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!g_openingDisplay) {
        g_qtHandler(type, context, message);
        return;
    }
    if (type == QtFatalMsg) {
        const char *display = std::getenv("DISPLAY");
        const char *wayland = std::getenv("WAYLAND_DISPLAY");
        std::fputs(("flarecal: " + flarecal::NoDisplayMessage(display ? display : "", wayland ? wayland : "") + "\n").c_str(),
                   stderr);
        std::_Exit(1);
    }
    g_heldMessages.emplace_back(type, message);
}

std::unique_ptr<QApplication> OpenDisplay(int &argc, char *argv[])
{
    g_qtHandler = qInstallMessageHandler(OnQtMessage);
    g_openingDisplay = true;
    auto application = std::make_unique<QApplication>(argc, argv);
    g_openingDisplay = false;
    for (const auto &[type, message] : g_heldMessages) {
        g_qtHandler(type, QMessageLogContext(), message);
    }
    g_heldMessages.clear();
    return application;
}

// Raises `window` and opens the files later starts have handed over, once no dialog is open
// (a file opened under a question would pull the records away beneath it).
class HandedOver {
public:
    void Take(const flarecal::InstanceRequest &request)
    {
        if (request.file) {
            m_files.push_back(*request.file);
        }
        m_raise = true;
        Serve();
    }

    void SetWindow(flarecal::FrmInput *window)
    {
        m_window = window;
        Serve();
    }

private:
    void Serve()
    {
        if (m_window == nullptr || !m_raise) {
            return;  // the title screen still shows: the window comes up in front anyway
        }
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        m_window->raise();
        m_window->activateWindow();
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
            if (!m_files.empty() && !m_retrying) {
                m_retrying = true;
                QTimer::singleShot(250, [this] {
                    m_retrying = false;
                    Serve();
                });
            }
            return;
        }
        m_raise = false;
        std::vector<std::filesystem::path> files;
        files.swap(m_files);
        for (const std::filesystem::path &file : files) {
            m_window->Desktop().OpenHandedFile(file);
        }
    }

    flarecal::FrmInput *m_window = nullptr;
    std::vector<std::filesystem::path> m_files;
    bool m_raise = false;
    bool m_retrying = false;
};

}  // namespace

int main(int argc, char *argv[])
{
    if (AsksForText(argc, argv)) {
        // --help and --version answer on the terminal, also where no display can be opened.
        QCoreApplication application(argc, argv);
        NameTheProgram();
        QCommandLineParser parser;
        DescribeArguments(parser);
        parser.process(application);  // prints and exits
        return 0;
    }

    const std::unique_ptr<QApplication> application = OpenDisplay(argc, argv);
    NameTheProgram();
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.flarecal.Flarecal"), QIcon(flarecal::FlarecalLogo(64))));
    QApplication::setDesktopFileName(QStringLiteral("org.flarecal.Flarecal"));
    QCommandLineParser parser;
    DescribeArguments(parser);
    parser.process(*application);  // a wrong option is told and ends the program
    const std::optional<std::filesystem::path> file = FileArgument(parser, argc, argv);

    // A Flarecal already on this data folder takes the request and raises its window.
    HandedOver handedOver;
    std::unique_ptr<flarecal::InstanceServer> server;
    try {
        const std::filesystem::path folder = flarecal::DataDirectory();
        const std::string socketName = flarecal::InstanceSocketName(folder, ::getuid());
        flarecal::InstanceRequest request;
        if (file) {
            request.file = std::filesystem::absolute(*file);
        }
        if (flarecal::HandToRunningInstance(socketName, request)) {
            std::puts(flarecal::HandedOverMessage(folder, request).c_str());
            return 0;
        }
        server = std::make_unique<flarecal::InstanceServer>(
            socketName, [&handedOver](const flarecal::InstanceRequest &r) { handedOver.Take(r); });
    } catch (const std::exception &) {
        // No data folder: the start below says why. No path to make absolute: the file is refused there.
    }

    std::unique_ptr<flarecal::FrmInput> window;
    flarecal::FrmTitle title([&] {
        std::filesystem::path folder;
        try {
            folder = flarecal::DataDirectory();
        } catch (const flarecal::FileError &error) {
            flarecal::QtDialogs().Error(flarecal::CannotStartMessage(error.what()));
            QCoreApplication::exit(1);
            return;
        }
        window = std::make_unique<flarecal::FrmInput>(folder);
        flarecal::ExitByItselfIfAsked(*window);
        window->SetAboutBox(&title);
        if (file) {
            window->SetStartFile(*file);
        }
        if (!window->Start()) {
            QCoreApplication::exit(1);  // the form has said why
            return;
        }
        window->show();
        handedOver.SetWindow(window.get());
    });
    title.show();
    return QApplication::exec();
}
