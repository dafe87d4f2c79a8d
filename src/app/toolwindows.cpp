/*
 * Builds the functions through which the main window reaches its wizard, converters, printing and
 * help. What must last between calls, the converters and the help window's owner, is held by
 * shared pointers inside those functions, while the wizard window and the print source are made
 * anew each time. Printing and help share one print environment, which remembers the PDF folder,
 * and help takes its key texts from the menu entries.
 */
#include "app/toolwindows.h"

#include <memory>

#include <QAction>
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
    // Keeps the address of `overlays`, not a copy: a source that is used later must not be built
    // from a temporary.
    return {window,           form.Fields(),          form.Calculation(), form.Extremes(),
            views.Geometry(), views.SchematicAspect(), &overlays};
}

PrintEnvironment ProgramPrintEnvironment()
{
    PrintEnvironment environment;
    environment.choosePdfPath = [](QWidget *parent, const QString &suggestedName) {
        const QString key = QStringLiteral("print/pdfFolder");
        const QString path = AskPdfPath(parent, suggestedName, Preferences::Value(key, QDir::homePath()).toString());
        // An empty path leaves the remembered folder alone; a path such as "/a/b/page.pdf" stores
        // "/a/b" for the next dialog.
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
        // A named local, because the print source points at it for as long as PrintResultWindow
        // runs.
        const ChartOverlays overlays = views.ChartOverlaysOf(window);
        PrintResultWindow(parent, form.MessageDialogs(), ResultPrintSource(form, views, window, overlays), environment);
    };
    // Shared by all copies of the function, so that each call reaches the same owner.
    auto help = std::make_shared<HelpWindowOwner>(&dialogs, environment);
    tools.help = [help](QWidget *parent) { help->Show(HelpKeysOf(parent)); };
    return tools;
}

HelpKeys HelpKeysOf(const QWidget *window)
{
    HelpKeys keys;
    if (window == nullptr) {
        return keys;
    }
    // The keys of the menu entries themselves: whatever table is in force.
    const auto key = [window](const char *name) {
        // The search starts at the top-level window, so a widget inside it serves as `window` too.
        // An entry that is not found gives an empty key text.
        const auto *action = window->window()->findChild<QAction *>(QLatin1String(name));
        return action != nullptr ? action->shortcut().toString(QKeySequence::NativeText).toStdString() : std::string();
    };
    keys.sample = key("mnuToolsSample");
    keys.compare = key("mnuToolsCompare");
    keys.open = key("mnuFileOpen");
    keys.saveAs = key("mnuFileSaveAs");
    keys.undo = key("mnuEditUndo");
    keys.redo = key("mnuEditRedo");
    keys.exportToFile = key("mnuToolsExportToFile");
    keys.saveImage = key("mnuToolsSaveImage");
    keys.copyData = key("mnuToolsCopyData");
    return keys;
}

}  // namespace flarecal
