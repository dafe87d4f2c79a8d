// Flarecal: the title screen for three seconds, then the main window over the data folder.

#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QIcon>

#include "app/frminput.h"
#include "app/selfexit.h"
#include "form/ui/frmtitle.h"
#include "form/ui/logo.h"
#include "records/datadir.h"
#include "records/fileio.h"
#include "tools/ui/qtdialogs.h"

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Flarecal"));
    QApplication::setOrganizationName(QStringLiteral("Flarecal"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));
    QApplication::setWindowIcon(QIcon(flarecal::FlarecalLogo(64)));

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
        if (!window->Start()) {
            QCoreApplication::exit(1);  // the form has said why
            return;
        }
        window->show();
    });
    title.show();
    return QApplication::exec();
}
