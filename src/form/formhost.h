#pragma once
// What the input form needs from the window it runs in (FormHost), and the small types of what
// the window shows: the key preview's keys, the status panel, a field's selection request.

#include <functional>
#include <string>
#include <string_view>

#include "model/calculation.h"
#include "model/resulttables.h"
#include "window/windowframe.h"

namespace flarecal {

/// The comment that Add gives a new record.
inline constexpr std::string_view kNewRecordComment = "NEW RECORD";
/// The message of a calculation that meets an undefined operation, or cannot read its settings.
inline constexpr std::string_view kCalculationErrorText = "Invalid result.  Change input data.";
/// Highest number of live records that Add makes. A file written elsewhere may hold more: they
/// are all counted, shown and kept, and Add stays disabled until fewer than 999 are left.
inline constexpr int kMaxLiveRecords = 999;
/// Asked after the reason why the record file, holding `deleted` deleted records, could not be
/// compacted at the end of the program.
std::string UncompactedExitQuestion(int deleted);

/// What drawing a result page may change: the result tables' drawing caches and the frame,
/// which is told what was drawn; and the last run's state, which the sample evaluates again.
struct ResultDrawing {
    ResultTables &tables;
    WindowFrame &frame;
    CalculationState &calculation;
};

/// What only the window can do. The form calls these synchronously.
class FormHost {
public:
    virtual ~FormHost() = default;

    /// Draws result page `page` (2 schematic diagram, 3 to 6 the charts) from the form's
    /// results, on the page's persistent image, with `drawing`. The frame's caption already
    /// names the page. A CalculationError ends the calculation or View Schematic with
    /// kCalculationErrorText, and its Details() as the message's details.
    virtual void DrawPage(int page, const ResultDrawing &drawing) = 0;

    /// Mirrors the form's state now and repaints without taking user input (the busy pointer
    /// after it is switched on, and the progress bar during a sweep).
    virtual void Refresh() = 0;

    /// A calculation ended with every page drawn and the form no longer busy: the windows that
    /// follow the last run (the phase window) take the new one. Not called when it failed.
    virtual void CalculationFinished() {}

    /// Runs `sweep` to its end; whatever it throws is thrown here. The sweep reports its
    /// progress in percent through the function it is given, on whatever thread runs it; `show`
    /// takes a report into the form's state, on this thread. A host with a window runs the
    /// sweep off the window's thread, shows the latest report and repaints about 30 times a
    /// second, and holds the user's input back meanwhile. This one runs it here and shows and
    /// refreshes at every report.
    virtual void RunSweep(const std::function<void(const std::function<void(double)> &report)> &sweep,
                          const std::function<void(double)> &show)
    {
        sweep([&](double percent) {
            show(percent);
            Refresh();
        });
    }

    /// The tool windows. Each is opened by the host and works on the form's state through
    /// InputFormAccess and the services of the form; each does its own commit of a pending entry
    /// where it needs one, except Help and About, which the form commits for.
    virtual void OpenWizard() = 0;          ///< Tools > Horn Segment Wizard, or a double-click on a horn field
    virtual void ConvertParameter() = 0;    ///< Tools > Convert Parameter, or a double-click on a convertible field
    /// Tools > Sample (F3) from chart window 3 to 6, and Tools > Compare (F4) in the SPL window.
    virtual void Sample(int window, const ResultDrawing &drawing) = 0;
    virtual void Compare(const ResultDrawing &drawing) = 0;
    virtual void Export() = 0;              ///< Tools > Export..., modal
    virtual void Print() = 0;               ///< Tools > Print, window CurrentWindow()
    virtual void Options() = 0;             ///< Tools > Options..., modal
    virtual void Help() = 0;                ///< Help > Flarecal Help (F1)
    virtual void About() = 0;               ///< Help > About Flarecal
};

/// The keys the window sees before the focused control (key preview).
enum class Key { Up, Down, PageUp, PageDown, Home, End, F2, Escape, Other };

/// The status bar panel pnlMessage: a note, or a progress bar while a calculation runs.
struct StatusPanel {
    std::string text;      ///< the note shown when the progress bar is off
    bool progress = false; ///< the panel is a progress bar
    double percent = 0;    ///< 0 to 100 while `progress`
};

/// A request to select the whole text of a field. `serial` grows with every request, so the
/// window applies a request once, also when the same field is asked for again.
struct FieldSelection {
    int field = -1;       ///< -1 before the first request
    unsigned serial = 0;
};

/// Characters of the keystroke filter.
inline constexpr char kBackspace = '\b';
inline constexpr char kEnter = '\r';
inline constexpr char kEscape = '\x1b';

}  // namespace flarecal
