/*
 * Connects the main window's tool functions to the code that carries them out. StandardToolWindows
 * builds four functions; the converters and the help window owner sit behind shared pointers held
 * by those functions, so they live as long as the functions do. Printing and help use the same
 * print environment, while ResultPrintSource gathers what a print job draws from the form and the
 * result views.
 */
#include "app/toolwindows.h"

#include <memory>

#include <QDir>
#include <QFileInfo>

#include "app/preferences.h"
#include "form/inputform.h"
#include "form/inputformaccess.h"
#include "help/ui/frmhelp.h"
#include "results/resultviews.h"
#include "results/ui/printjob.h"
#include "tools/converters.h"
#include "tools/ui/frmwizard.h"
#include "tools/wizard.h"

namespace flarecal {

PrintSource ResultPrintSource(const InputForm &form, const ResultViews &views, int window,
                              const ChartOverlays &overlays)
{
    // The last entry is a pointer to the caller's overlays, not a copy.
    return {window,           form.Fields(),          form.Calculation(), form.Extremes(),
            views.Geometry(), views.SchematicAspect(), &overlays};
}

PrintEnvironment ProgramPrintEnvironment()
{
    PrintEnvironment environment;
    environment.choosePdfPath = [](QWidget *parent, const QString &suggestedName) {
        const QString key = QStringLiteral("print/pdfFolder");
        const QString path = AskPdfPath(parent, suggestedName, Preferences::Value(key, QDir::homePath()).toString());
        // A cancelled dialog gives an empty path and leaves the remembered folder alone. Otherwise
        // the folder is kept without the file name.
        if (!path.isEmpty()) {
            Preferences::SetValue(key, QFileInfo(path).absolutePath());
        }
        return path;
    };
    return environment;
}

ToolWindows StandardToolWindows(Dialogs &dialogs)
{
    ToolWindows tools;
    tools.wizard = [](InputForm &form, QWidget *parent) {
        InputFormAccess access(form);
        QtWizardWindow window(parent);
        OpenWizard(access, window);
    };
    // The converters remember, for as long as the window lives, whether their window values were
    // confirmed, so a corrected answer is not asked to confirm them again.
    auto converters = std::make_shared<ParameterConverters>();
    tools.convert = [converters](InputForm &form, QWidget *) {
        InputFormAccess access(form);
        converters->ConvertParameter(access);
    };
    const PrintEnvironment environment = ProgramPrintEnvironment();
    tools.print = [environment](InputForm &form, const ResultViews &views, int window, QWidget *parent) {
        // The print source points at these overlays, so they stay in a local until
        // PrintResultWindow returns.
        const ChartOverlays overlays = views.ChartOverlaysOf(window);
        PrintResultWindow(parent, form.MessageDialogs(), ResultPrintSource(form, views, window, overlays), environment);
    };
    // Copies of the help function share this one owner.
    auto help = std::make_shared<HelpWindowOwner>(&dialogs, environment);
    tools.help = [help](QWidget *) { help->Show(); };
    return tools;
}

}  // namespace flarecal
