// Flarecal: the title screen for three seconds, then the main window over the data folder, or
// over the record file named on the command line.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QIcon>

#include "app/frminput.h"
#include "app/selfexit.h"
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
    QCoreApplication::setApplicationVersion(QStringLiteral("1.00"));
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
std::optional<std::filesystem::path> FileArgument(const QCommandLineParser &parser)
{
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs(qPrintable(QStringLiteral("flarecal: one record file at a time, not %1.\n").arg(files.size())), stderr);
        std::exit(1);
    }
    if (files.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(QFile::encodeName(files.front()).toStdString());
}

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

    QApplication application(argc, argv);
    NameTheProgram();
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.flarecal.Flarecal"), QIcon(flarecal::FlarecalLogo(64))));
    QApplication::setDesktopFileName(QStringLiteral("org.flarecal.Flarecal"));
    QCommandLineParser parser;
    DescribeArguments(parser);
    parser.process(application);  // a wrong option is told and ends the program
    const std::optional<std::filesystem::path> file = FileArgument(parser);

    std::unique_ptr<flarecal::FrmInput> window;
    flarecal::FrmTitle title([&] {
        std::filesystem::path folder;
        try {
            folder = flarecal::DataDirectory();
        } catch (const flarecal::FileError &error) {
            flarecal::QtDialogs().Error(std::string(error.what()) + "  Flarecal cannot start.");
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
    });
    title.show();
    return QApplication::exec();
}
