/*
 * Puts two entries in the tools menu and ties them to the result views. Opening the analysis goes
 * through ToolWindowStart first, which may raise the window already there or refuse; a new window
 * then gets the fields, the run options and a callback. That callback stores the bands made from a
 * result and redraws, and the clear entry removes them and redraws too.
 */
#include "app/tolerancecommand.h"

#include <memory>

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "form/inputform.h"
#include "results/resultviews.h"
#include "tolerance/setup.h"
#include "tolerance/ui/frmtolerance.h"

namespace flarecal {

void AddToleranceCommand(QMenu &tools, QWidget &window, InputForm &form, FormForward forward, ResultViews &views,
                         std::function<void()> redraw)
{
    QAction *action = tools.addAction(QStringLiteral("&Tolerances..."));
    action->setObjectName(QStringLiteral("mnuToolsTolerances"));
    QAction *clear = tools.addAction(QStringLiteral("Clear Tolerance &Bands"));
    clear->setObjectName(QStringLiteral("mnuToolsClearBands"));
    // Bands can come and go while the menu is closed, so the entry's state is worked out anew at
    // each opening.
    QObject::connect(&tools, &QMenu::aboutToShow, clear, [clear, &views] { clear->setEnabled(views.HasToleranceBands()); });
    clear->setEnabled(false);
    QObject::connect(clear, &QAction::triggered, &window, [&views, redraw] {
        views.ClearToleranceBands();
        redraw();
    });
    // The window deletes itself when closed, which turns the QPointer null, so the next trigger
    // opens a new window instead of using a dangling pointer.
    auto open = std::make_shared<QPointer<FrmTolerance>>();
    QObject::connect(action, &QAction::triggered, &window, [&window, &form, forward, open, &views, redraw] {
        const std::optional<RunOptions> run =
            ToolWindowStart(*open, form, forward, views, tolerance::RefusedDesignText);
        if (!run) {
            return;
        }
        FrmTolerance::Start start{form.Fields(), *run,
                                  form.CounterText() + ": " + form.Fields().Text(kCommentField),
                                  [&views, redraw](const tolerance::Result &result, const tolerance::Request &request) {
                                      views.SetToleranceBands(tolerance::ChartBandsOf(result, request));
                                      redraw();
                                  }};
        auto *dialog = new FrmTolerance(std::move(start), &window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        *open = dialog;
        dialog->show();
    });
}

}  // namespace flarecal
