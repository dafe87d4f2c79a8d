/*
 * Settles whether a tool may open, in a fixed order: a window already open is raised, then the
 * pending entry is committed, and only then are the rules checked, so that they judge the
 * committed fields.
 */
#include "app/toolwindow.h"

#include <QWidget>

#include "form/inputform.h"
#include "records/datadir.h"
#include "records/runchoice.h"
#include "results/resultviews.h"

namespace flarecal {

std::optional<RunOptions> ToolWindowStart(QWidget *open, InputForm &form, const FormForward &forward,
                                          const ResultViews &views, std::string (*refusal)(const RuleState &))
{
    if (open != nullptr) {
        open->raise();
        open->activateWindow();
        return std::nullopt;
    }
    bool ready = false;
    // `ready` is read right after this call, so `forward` must run the event before it returns.
    forward([&ready](InputForm &f) { ready = f.CommitPending(); });
    if (!ready) {
        return std::nullopt;
    }
    if (!form.Rules().calculateEnabled) {
        forward([refusal](InputForm &f) { f.MessageDialogs().Error(refusal(f.Rules())); });
        return std::nullopt;
    }
    return StartingRunOptions(form.Fields(), views.ShownOptionsFor(form.Fields()),
                              form.DataFolder() / std::string(kSettingsFileName));
}

}  // namespace flarecal
