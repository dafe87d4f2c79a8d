#pragma once
// The tool windows that the main window opens but that live elsewhere in the program: the horn
// segment wizard, the parameter converters, printing and the help window. The main window holds
// them as functions so that its own tests can run without these modal windows.

#include <functional>

#include "results/printlayout.h"
#include "help/helppages.h"
#include "results/ui/printjob.h"

class QWidget;

namespace flarecal {

class Dialogs;
class InputForm;
class ResultViews;

struct ToolWindows {
    /// Tools > Horn Segment Wizard (Ctrl+W), or a double-click on a horn segment field: a modal
    /// window over `parent` that works on the form's fields and commits what it needs itself.
    std::function<void(InputForm &form, QWidget *parent)> wizard;
    /// Tools > Convert Parameter (Ctrl+O), or a double-click on a convertible field.
    std::function<void(InputForm &form, QWidget *parent)> convert;
    /// Tools > Print (Ctrl+P): prints result window `window` (2 to 6) of the last run, with the
    /// chart geometry of `views`.
    std::function<void(InputForm &form, const ResultViews &views, int window, QWidget *parent)> print;
    /// Help > Flarecal Help (F1), after the form has committed a pending entry.
    std::function<void(QWidget *parent)> help;
};

/// What printing result window `window` (2 to 6) of the last run draws from, with `overlays`
/// over its chart, which must outlive it.
PrintSource ResultPrintSource(const InputForm &form, const ResultViews &views, int window,
                              const ChartOverlays &overlays);

/// Where the program's print jobs go: the default printer or, without one, a PDF file whose
/// dialog opens in the folder the last one was saved in (kept in the preferences).
PrintEnvironment ProgramPrintEnvironment();

/// The program's tool windows: frmWizard, the converters' prompts, the print job with frmPrint,
/// and frmHelp. Messages of the print jobs and the help window go to `dialogs`, which must
/// outlive the returned functions.
ToolWindows StandardToolWindows(Dialogs &dialogs);

/// The keys the help pages name, read from the menu entries of `window` (the main window):
/// those of the shortcut table in force.
HelpKeys HelpKeysOf(const QWidget *window);

}  // namespace flarecal
