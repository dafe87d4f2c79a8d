/*
 * Adds a Tools entry that opens a search window on the form's current design. A trigger first asks
 * ToolWindowStart for the run options, then gathers the design, its caption and the set-up stored
 * for the record file, and hands the window callbacks for storing a set-up, renewing the caption
 * and adding a found design as a record.
 */
#include "app/optimizecommand.h"

#include <memory>

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "form/adddesign.h"
#include "app/preferences.h"
#include "form/inputform.h"
#include "optimize/setup.h"
#include "optimize/ui/frmoptimize.h"
#include "window/ui/qtsupport.h"

namespace flarecal {
namespace {

// Record file path -> the Optimize window's last set-up on it (SetupText).
const QString kOptimizeSetupsKey = QStringLiteral("optimize/setups");

}  // namespace

// The action's handler holds window, form and views by reference, so form and views must last as
// long as window, whose end also drops the connection.
void AddOptimizeCommand(QMenu &tools, QWidget &window, InputForm &form, FormForward forward, const ResultViews &views,
                        std::function<std::optional<double>(const FieldSet &)> xmaxOf)
{
    tools.addSeparator();
    QAction *action = tools.addAction(QStringLiteral("Optimi&ze..."));
    action->setObjectName(QStringLiteral("mnuToolsOptimize"));
    // Shared between triggers so that each sees the window opened before; the QPointer turns null
    // once that window, which deletes itself on closing, is gone.
    auto open = std::make_shared<QPointer<FrmOptimize>>();
    QObject::connect(action, &QAction::triggered, &window, [&window, &form, forward, open, &views, xmaxOf] {
        const std::optional<RunOptions> run = ToolWindowStart(*open, form, forward, views, OptimizeRefusal);
        if (!run) {
            return;
        }
        const int index = form.DisplayIndex();
        const std::string comment = form.Fields().Text(kCommentField);
        FrmOptimize::Start start{form.Fields(), form.Grid(), *run,
                                 StartCaption(index, form.LiveCount(), comment),
                                 xmaxOf ? xmaxOf(form.Fields()) : std::nullopt, std::nullopt, {}, {}};
        // The set-up is kept per record file, for the next opening and the next run.
        const QString file = QString::fromStdString(form.RecordFilePath().string());
        // Kept as bytes: the typed texts are single-byte, the target file's name is the system's.
        if (const QVariant kept = Preferences::Value(kOptimizeSetupsKey).toMap().value(file); kept.isValid()) {
            // A stored value may be a byte array or a string; both are turned into the std::string
            // that SetupFromText reads.
            start.setup = SetupFromText(kept.typeId() == QMetaType::QByteArray ? kept.toByteArray().toStdString()
                                                                                : FromQString(kept.toString()));
        }
        start.keep = [file](const SearchSetup &setup) {
            // The map is read afresh at each save, so that entries stored for other files since
            // the window opened are not overwritten.
            QVariantMap setups = Preferences::Value(kOptimizeSetupsKey).toMap();
            setups.insert(file, QByteArray::fromStdString(SetupText(setup)));
            Preferences::SetValue(kOptimizeSetupsKey, setups);
        };
        // Index and comment stay as they were at opening; only the live count is asked for again.
        start.recaption = [&form, index, comment] { return StartCaption(index, form.LiveCount(), comment); };
        // Copied here because start is moved into the window below, while addRecord still needs
        // the fields the search began from.
        const FieldSet from = start.fields;
        auto addRecord = [&form, forward, from](const FieldSet &design, const std::vector<int> &free,
                                                 const std::string &comment) {
            AddDesignResult result;
            // result is read as soon as forward returns, so the event has to run within that call.
            forward([&](InputForm &f) { result = AddDesignAsRecord(f, from, design, free, comment); });
            switch (result.outcome) {
            case AddDesignResult::Added:
                // An empty string means the record was added; the other outcomes return a text to
                // show.
                return std::string();
            case AddDesignResult::Cancelled:
                return std::string("Add was cancelled");
            case AddDesignResult::Refused:
                break;
            }
            return result.message;
        };
        auto *dialog = new FrmOptimize(std::move(start), addRecord, &window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        *open = dialog;
        dialog->show();
    });
}

}  // namespace flarecal
