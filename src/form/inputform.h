#pragma once
// The input parameters window frmInput without its widgets: everything it shows, and every
// event it reacts to, as a presentation model. The Qt main window builds the widgets, forwards
// each event to one operation below and then mirrors the form's state back into the widgets.
//
// Events run to completion, one at a time, as the window's handlers did. Questions and messages
// go through Dialogs; what only the window can do goes through FormHost. While a calculation
// runs, every event but the host's own repainting is refused.
//
// The form is composed of parts, each with a header of its own that tells its rules: the focus
// (focuschain.h), the fields' entries (fieldentry.h), the record browser (recordbrowser.h),
// Undo and Redo (undocommands.h), the File commands (filecommands.h) and Calculate
// (calculatecommand.h). What they share, and what a failed file command puts back in one
// assignment, is FormCore (formcore.h). The keys, the labels, the Window, Tools and Help menus
// and Use Driver are the form's own.

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "drivers/driver.h"
#include "form/calculatecommand.h"
#include "form/fieldentry.h"
#include "form/filecommands.h"
#include "form/focuschain.h"
#include "form/formcore.h"
#include "form/formhost.h"
#include "form/recordbrowser.h"
#include "form/undocommands.h"
#include "window/keymodifiers.h"

namespace flarecal {

class InputForm {
public:
    /// The form of the data folder `dataFolder` (FLARECAL.DAT, FLARECAL.INI and EXPORT inside
    /// it), for a display whose pixel is `twipsPerPixel` twips wide (15 at 96 dpi), which fixes
    /// the frequency grid and the size of the result tables.
    InputForm(std::filesystem::path dataFolder, Dialogs &dialogs, FormHost &host, int twipsPerPixel = 15);

    InputForm(const InputForm &) = delete;
    InputForm &operator=(const InputForm &) = delete;

    // ---- Start-up and end --------------------------------------------------------------------

    /// Loading the window: edit mode off, the default record with its derived fields, the data
    /// folder and its export folder, the record file (recovering what an interrupted compaction
    /// left, and saying so), then the settings file, record 1 rewritten with the default record,
    /// the live records counted, the buttons and counter set, window 1 in front and the focus on
    /// cmdCalculate. Returns false when the program cannot start: the data folder cannot be
    /// created or is a file, the record file cannot be opened, read or written, or another
    /// Flarecal holds the folder. The reason has been shown, no record of the file has been lost,
    /// and the application should then end without showing the window. A settings file that
    /// cannot be initialised is reported but does not stop the start (Calculate reports it again).
    bool Start();
    /// File > Exit: the focus goes to picDummy and a pending entry is committed. True when the
    /// window should now be closed (which calls QueryClose as every close does).
    bool FileExit();
    /// The window is about to close: a pending entry is committed, "Are you sure you want to exit
    /// Flarecal?" is asked and then the save prompt. Whether the close may go on; false also while
    /// a calculation runs and when saving the record fails.
    bool QueryClose();
    /// The window closes: the record file is compacted (the live records, in order, replace it
    /// atomically) and closed, and every event after this is ignored; true. A compaction that
    /// fails (a file error, too little memory) leaves the file whole and is shown with "No record
    /// was lost."; while the file is still open the user is asked whether to exit without
    /// compacting (No, the default, refuses the close: false). `hook` runs before each step.
    bool Close(const StepHook &hook = {});

    // ---- Record files -------------------------------------------------------------------------

    /// Before Start: the record file to work on instead of the data folder's FLARECAL.DAT (a file
    /// named on the command line). A missing or empty one is made a record file only when the
    /// user says so; when it cannot be opened, or is no record file, Start says why and opens the
    /// data folder's file instead.
    void SetStartFile(std::filesystem::path file) { m_files.SetStartFile(std::move(file)); }
    /// The record file open (empty before Start).
    std::filesystem::path RecordFilePath() const { return m_files.Path(); }
    /// The file open is the data folder's own FLARECAL.DAT, whose record 1 every start rewrites.
    bool DataFolderFile() const { return m_files.DataFolderFile(); }
    /// The main window's caption: the page in front and, unless it is the data folder's, the
    /// record file's name ("Flarecal - Input Parameters - horns.dat").
    std::string WindowTitle() const { return m_files.WindowTitle(); }
    /// File > Recent Files: the files this form opened, newest first.
    RecentFiles &Recent() { return m_files.Recent(); }
    const RecentFiles &Recent() const { return m_files.Recent(); }
    /// File > Open, File > Save As and File > Import Records (see FileCommands).
    bool OpenFile(const std::filesystem::path &file) { return m_files.OpenFile(file); }
    bool SaveAs(const std::filesystem::path &file) { return m_files.SaveAs(file); }
    void ImportRecords(const std::filesystem::path &file) { m_files.ImportRecords(file); }

    // ---- Undo and Redo ------------------------------------------------------------------------

    /// Edit > Undo and Edit > Redo, their menu entries' states and captions (see UndoCommands).
    bool CanUndo() const { return m_undo.CanUndo(); }
    bool CanRedo() const { return m_undo.CanRedo(); }
    std::string UndoCaption() const { return m_undo.UndoCaption(); }
    std::string RedoCaption() const { return m_undo.RedoCaption(); }
    void Undo() { m_undo.Undo(); }
    void Redo() { m_undo.Redo(); }
    const UndoStack &History() const { return m_undo.History(); }

    // ---- What the window shows ---------------------------------------------------------------

    /// The 35 field texts, the 36 label captions and the fields' enabled flags.
    const FieldSet &Fields() const { return m_s.fields; }
    /// The message area and the calculation permission, as the last rule run left them.
    const RuleState &Rules() const { return m_s.rules; }
    const StatusPanel &Status() const { return m_s.status; }
    /// A command button's enabled flag (Calculate follows the rules); false for the rest.
    bool ButtonEnabled(FocusTarget::Kind button) const { return m_core.ButtonEnabled(button); }
    /// pnlCounter: "Record N of M".
    const std::string &CounterText() const { return m_s.browser.counter; }
    /// The comment's colour: black, or light red RGB(255, 0, 0) for a new record.
    Rgb CommentColour() const { return m_s.commentColour; }
    /// Edit mode is on: the ANG field is enabled.
    bool EditMode() const { return m_core.EditMode(); }
    /// Page stack, caption, Window and Tools menus.
    const WindowFrame &Frame() const { return m_s.frame; }
    FocusTarget Focus() const { return m_focus.Current(); }
    FieldSelection Selection() const { return m_focus.Selection(); }
    /// The busy (hourglass) pointer is on.
    bool Busy() const { return m_core.busy; }

    const EditState &Editing() const { return m_s.edit; }
    bool RecordChanged() const { return m_s.recordChanged; }
    /// "Add", "Edit" or empty: how edit mode was last entered.
    const std::string &EntryMode() const { return m_s.entryMode; }
    /// Records in the file, live and deleted; the live ones (the M of the counter); the shown
    /// record's place among them (the N); its physical number; its buffer's delete flag.
    int RecordCount() const { return m_s.browser.recordCount; }
    int LiveCount() const { return m_s.browser.liveCount; }
    int DisplayIndex() const { return m_s.browser.displayIndex; }
    int CurrentRecord() const { return m_s.browser.currentRecord; }
    char BufferDeleteFlag() const { return m_s.browser.buffer[kDeleteFlagOffset]; }
    const std::filesystem::path &DataFolder() const { return m_core.dataFolder; }

    // ---- Results of the last successful calculation --------------------------------------------

    const FrequencyGrid &Grid() const { return m_calc.Grid(); }
    /// Threads a calculation sweeps on: 0 every core (the default), 1 the host's sweep thread alone.
    void SetSweepThreads(int threads) { m_calc.SetSweepThreads(threads); }
    /// Whether the compactions leave a record file with other hard links as it is (Tools > Options).
    void SetHardLinkChoice(HardLinkChoice choice) { m_files.SetHardLinkChoice(choice); }
    int SweepThreads() const { return m_calc.SweepThreads(); }
    const ResultTables &Tables() const { return m_calc.Tables(); }
    const ChartExtremes &Extremes() const { return m_calc.Extremes(); }
    /// Wavefront, masking flag and default result window of the last successful run.
    const RunOptions &Options() const { return m_calc.Calculation().options; }
    /// Parameter set, derived values and prepared horn of the last successful run.
    const CalculationState &Calculation() const { return m_calc.Calculation(); }
    /// What Tools > Export writes from the window in front: the horn data file from the schematic
    /// diagram, the chart data file from a chart window.
    std::function<void(std::ostream &)> ExportContent() const { return m_calc.ExportContent(); }
    /// The velocity of sound (cm/s) the schematic's horn profile is drawn with: the last run's
    /// after a calculation of the values shown, the VEL field for View Schematic alone.
    double ProfileVelocity() const { return m_calc.ProfileVelocity(); }

    // ---- Events of the window ----------------------------------------------------------------

    /// The user moved the focus to `target`; the window then mirrors Focus().
    void FocusControl(FocusTarget target);
    /// The user changed the text of field `index` (typing, deleting, pasting; never the window's
    /// own changes). The comment is cut to 76 characters. Ignored for a disabled field and
    /// outside window 1, and refused when it holds a minus sign in a field but CMS and the comment.
    void TextEdited(int index, std::string text) { m_entry.TextEdited(index, std::move(text)); }
    /// The keystroke filter of field `index`: the character to insert, or nothing when the key is
    /// dropped or has been handled (Enter, Esc, the flare keys). Outside window 1 every key drops.
    std::optional<char> KeyPress(int index, char ch);
    /// Key-down before the focused control: Up and Down in a field, PgUp, PgDn, Home and End, F2
    /// and Shift+F2, Esc on a result page. True when handled and the control must not see it.
    bool KeyDown(Key key, KeyModifiers modifiers = {});
    /// Clicks on a label lblHp 0 to 35 (a double-click comes after its click) and double-clicks
    /// on field `index`, which has received the focus by the first click.
    void ClickLabel(int label);
    void DoubleClickLabel(int label);
    void DoubleClickField(int index);
    /// The mouse pointer over a control: the status bar shows its note (nothing over a disabled
    /// field but L12, under label 35, or a disabled button).
    void MouseOverField(int index);
    void MouseOverLabel(int label);
    void MouseOverButton(FocusTarget::Kind button);
    void MouseOverCounter();
    void MouseOverMessage();

    /// The command buttons; each acts only in window 1 while its button is enabled.
    void Previous() { m_browser.Previous(); }
    void Next() { m_browser.Next(); }
    void Edit() { m_browser.Edit(); }
    void Add() { m_browser.Add(); }
    void Delete() { m_browser.Delete(); }
    void Calculate() { m_calc.Calculate(); }

    /// Window menu entry `window` (1 to 6), when it is listed.
    void WindowMenu(int window);
    /// A visible and enabled Tools entry: View Schematic is the form's own, the others open their
    /// tool windows through the host.
    void ToolCommand(WindowFrame::Tool tool);
    /// Tools > Driver Library > Use Driver, in edit mode on window 1: after the commit SD, CMS,
    /// MMD, RE, BL, RMS and LE get `driver`'s texts for the record's VEL and DEN, each range
    /// checked and formatted as if typed; a text out of range or a driver that does not give all
    /// seven shows its message and writes nothing. `several`, when given, then turns the seven
    /// into the fields of several such drivers (and may add to the comment) in the same step of
    /// Undo; its refusal is shown and nothing is written. True when the fields were written.
    using SeveralDrivers = std::function<bool(FieldSet &fields, RuleState &rules, std::string &error)>;
    bool UseDriver(const Driver &driver, const SeveralDrivers &several = {});
    /// Help > Flarecal Help and Help > About Flarecal, after the commit of a pending entry.
    void HelpCommand();
    void AboutCommand();

    // ---- Services for the windows around it --------------------------------------------------
    // The wizard and the converters change the form only through InputFormAccess.

    Dialogs &MessageDialogs() const { return m_core.dialogs; }
    /// Result page `page`, when it is listed, drawn again from the last run (through the host).
    void RedrawPage(int page);
    /// Commits a pending entry; false when it was rejected now or the last one was.
    bool CommitPending() { return m_entry.CommitPending(); }

private:
    friend class InputFormAccess;  // the tools' narrow way to the fields and the editing state
    using EditStep = UndoCommands::EditStep;

    void ShowWindowStep(int window, bool focusLastField);
    void ViewSchematic();
    void EnterKey(int index);
    void EscapeKey();
    void ArrowKey(int index, bool down);
    void FlareKey(int index, char key);
    bool LengthNumberCheck(int index);
    void RestoreAndSelect(int index);
    void ToggleFlareLabel(int label);
    void CycleAngle(bool fromLabel);
    bool RangeCheckFocused();

    FormCore m_core;
    FormState &m_s;
    FieldEntry m_entry;
    FocusChain m_focus;
    UndoCommands m_undo;
    RecordBrowser m_browser;
    FileCommands m_files;
    CalculateCommand m_calc;
};

}  // namespace flarecal
