#include "app/toolwindows.h"

#include <memory>

#include "form/inputform.h"
#include "form/inputformaccess.h"
#include "help/ui/frmhelp.h"
#include "results/resultviews.h"
#include "results/ui/printjob.h"
#include "tools/converters.h"
#include "tools/ui/frmwizard.h"
#include "tools/wizard.h"

namespace flarecal {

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
    tools.print = [](InputForm &form, const ResultViews &views, int window, QWidget *parent) {
        const PrintSource source{window,          form.Fields(),     form.Calculation(),
                                 form.Extremes(), views.Geometry(), views.SchematicAspect()};
        PrintResultWindow(parent, form.MessageDialogs(), source);
    };
    auto help = std::make_shared<HelpWindowOwner>(&dialogs);
    tools.help = [help](QWidget *) { help->Show(); };
    return tools;
}

}  // namespace flarecal
