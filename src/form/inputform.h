#pragma once
// The input parameters window frmInput without its widgets: everything it shows, and every
// event it reacts to, as a presentation model. The Qt main window builds the widgets, forwards
// each event to one operation below and then mirrors the form's state back into the widgets.
//
// Events run to completion, one at a time, as the window's handlers did. Questions and
// messages go through Dialogs; what only the window can do (draw a result page, repaint during
// a long run, open a tool window) goes through FormHost.
//
// Focus. The form tracks which control has the focus: a field txtHp 0 to 34, a command button,
// or the invisible focus sink picDummy. Every focus move, whether the user makes it
// (FocusControl) or the form requests it, runs synchronously and in this order the losing-focus
// handler of the old control and the getting-focus handler of the new one. A field's losing-focus
// handler commits its entry, and a rejected commit moves the focus to picDummy and back to the
// field: a move requested inside a losing-focus handler wins over the move that was in
// progress, whose new control then never gets the focus. A control that is disabled cannot take
// the focus; a request for it is ignored. When an event leaves the focus on a control that has
// become disabled (Esc or Delete disabling what had the focus), the focus goes on, with the
// usual handlers, to the next control in tab order that can take it: the fields in their tab
// order, then the command buttons from left to right (Previous, Next, Edit, Add, Delete,
// Calculate), wrapping round; picDummy when nothing can. picDummy itself is only a way station:
// an event that leaves the focus there gives it back to the control that had it last.
//
// Rejected entries. A failed commit sets fieldRejected, and the command that caused the commit
// does nothing. The flag is cleared when a field or a command button receives the focus and at
// the start of every menu command and of PgUp and PgDn, so that a later action works once the
// field shows an accepted text again. A button's click is the second half of the action that
// moved the focus to the button, so it sees the flag that this move left.
//
// While a calculation runs, every event but the host's own repainting is refused.
//
// Undo and Redo. The form keeps, per record file opened while it runs, a history of the steps
// that changed records: a committed entry, a flare type, the angle, a tool's result (each one
// step of the record being edited), Esc's or the save prompt's discard of an edit, Add, Delete
// and Import. A method that changes several fields as one action of the user (a tool, "Use
// Driver") opens an EditStep for its whole run, so that Undo takes all of it back at once.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <optional>
#include <string>

#include "drivers/driver.h"
#include "form/recentfiles.h"
#include "form/statusnotes.h"
#include "form/undostack.h"
#include "model/calculation.h"
#include "model/fieldset.h"
#include "model/resulttables.h"
#include "records/record.h"
#include "records/recordfile.h"
#include "window/canvas.h"
#include "window/windowframe.h"
#include "tools/fieldcommit.h"
#include "tools/hornrules.h"
#include "window/dialogs.h"
#include "window/editstate.h"
#include "window/keymodifiers.h"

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

/// What only the window can do. The form calls these synchronously.
class FormHost {
public:
    virtual ~FormHost() = default;

    /// Draws result page `page` (2 schematic diagram, 3 to 6 the charts) from the form's
    /// results, on the page's persistent image. The frame's caption already names the page. A
    /// CalculationError ends the calculation or View Schematic with kCalculationErrorText, and
    /// its Details() as the message's details.
    virtual void DrawPage(int page) = 0;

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

    /// The tool windows. Each is opened by the host and works on the form's state through the
    /// non-const accessors and the services below; each does its own commit of a pending entry
    /// where it needs one, except Help and About, which the form commits for.
    virtual void OpenWizard() = 0;          ///< Tools > Horn Segment Wizard, or a double-click on a horn field
    virtual void ConvertParameter() = 0;    ///< Tools > Convert Parameter, or a double-click on a convertible field
    virtual void Sample(int window) = 0;    ///< Tools > Sample (F3) from chart window 3 to 6
    virtual void Compare() = 0;             ///< Tools > Compare (F4), in the SPL window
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

/// The field with tab index `tabIndex` (0 to 34): 0, 4, 5, 6, 7, 9, 10, 11, 13 ... 34, 1, 2, 8,
/// 12, 16, 3. The command buttons follow the fields.
int FieldAtTabIndex(int tabIndex);

/// Characters of the keystroke filter.
inline constexpr char kBackspace = '\b';
inline constexpr char kEnter = '\r';
inline constexpr char kEscape = '\x1b';

class InputForm : public FocusHost {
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
    /// Flarecal holds the folder. The reason has been shown, no record of the file has been
    /// lost, and the application should then end without showing the window. A settings
    /// file that cannot be initialised is reported but does not stop the start (Calculate
    /// reports it again).
    bool Start();

    /// File > Exit: the focus goes to picDummy and a pending entry is committed. True when the
    /// window should now be closed (which calls QueryClose as every close does); false when the
    /// entry was rejected.
    bool FileExit();

    /// The window is about to close (File > Exit or the window's close box): a pending entry is
    /// committed, "Are you sure you want to exit Flarecal?" is asked and then the save prompt.
    /// Returns whether the close may go on; false also while a calculation runs and when saving
    /// the record fails.
    bool QueryClose();

    /// The window closes: the record file is compacted (the live records, in order, replace it
    /// atomically) and closed, and every event after this is ignored; true. A compaction that
    /// fails for any reason (a file error, too little memory) leaves the file whole and is
    /// shown with "No record was lost."; while the file is still open the user is asked whether
    /// to exit without compacting (No, the default, refuses the close: false, and the window
    /// works on as before). `hook` is called before each step of the compaction (tests stop or
    /// slow it there).
    bool Close(const StepHook &hook = {});

    // ---- Record files -------------------------------------------------------------------------

    /// Before Start: the record file to work on instead of the data folder's FLARECAL.DAT (a file
    /// named on the command line). A missing or empty one is made a record file only when the
    /// user says so; when it cannot be opened, or is no record file, Start says why. Either way
    /// it then opens the data folder's file instead.
    void SetStartFile(std::filesystem::path file) { m_startFile = std::move(file); }

    /// The record file open (empty before Start).
    std::filesystem::path RecordFilePath() const;
    /// The file open is the data folder's own FLARECAL.DAT, whose record 1 every start rewrites.
    bool DataFolderFile() const { return m_dataFolderFile; }
    /// The caption of the main window: the page in front and, unless it is the data folder's,
    /// the name of the record file ("Flarecal - Input Parameters - horns.dat").
    std::string WindowTitle() const;
    /// File > Recent Files: the files this form opened, newest first. The window keeps the list
    /// between runs.
    RecentFiles &Recent() { return m_recent; }
    const RecentFiles &Recent() const { return m_recent; }

    /// File > Open: the entry is committed and the save prompt asked, as before a record command;
    /// then the existing record file `file` is opened (an empty one when the user agrees to make
    /// it a record file), and the file that was open is closed and
    /// compacted. Its record 1 becomes the default record (a record 1 that held another design
    /// is first kept as a new last record, and the user is told), and record 1 is shown on page
    /// 1. A file that cannot be opened, is no record file or is open in another Flarecal is
    /// refused with a message that says why, and nothing changes. Returns whether `file` is the
    /// file open now (also when it was already).
    bool OpenFile(const std::filesystem::path &file);

    /// File > Save As: after the commit and the save prompt, the live records of the file open
    /// are written to `file` (a file there is replaced: the file dialog has asked), which then
    /// is the file open; the file left is compacted. The record shown stays, and so does the
    /// history of Undo. A failure says why and changes nothing. Returns whether it was saved.
    bool SaveAs(const std::filesystem::path &file);

    /// File > Import Records: after the commit and the save prompt, the live records of the
    /// record file `file` (but a record 1 that is the default record) are appended, as many as
    /// fit below 999 live records (the user is told of the rest), and the first of them is
    /// shown. One Undo takes the import back. A file that cannot be read or is no record file
    /// is refused with a message that says why, and nothing changes.
    void ImportRecords(const std::filesystem::path &file);

    // ---- Undo and Redo ------------------------------------------------------------------------

    /// Edit > Undo and Edit > Redo are available: page 1 is in front and there is a step to
    /// take back or make again (for Undo also a text typed into a field and not yet committed).
    bool CanUndo() const;
    bool CanRedo() const;
    /// "&Undo MMD Entry", "&Redo Delete Record"; "&Undo" and "&Redo" when there is none.
    std::string UndoCaption() const;
    std::string RedoCaption() const;
    /// Takes back the last step, or the uncommitted text typed into the field being edited. The
    /// record it changed is shown (in edit mode when the step was made in edit mode and the
    /// record is being edited, or when it brings an edit back that was thrown away); a change
    /// of a record that is not being edited is written to the file at once. A step whose
    /// records no longer hold what it left (the file was changed by another program) is refused
    /// with a message, and the history is cleared.
    void Undo();
    /// Makes the last step taken back again, with the same rules.
    void Redo();
    /// The history of the file open.
    const UndoStack &History() const { return m_s.history; }

    // ---- What the window shows ---------------------------------------------------------------

    /// The 35 field texts, the 36 label captions and the fields' enabled flags.
    const FieldSet &Fields() const { return m_s.fields; }
    /// The message area (heading lblMsg1, expression lblMsg2, the note under the pointer) and the
    /// calculation permission, as the last rule run left them.
    const RuleState &Rules() const { return m_s.rules; }
    const StatusPanel &Status() const { return m_s.status; }
    /// The enabled flag of a command button (CmdPrevious to CmdCalculate; Calculate follows the
    /// rules). False for picDummy and fields.
    bool ButtonEnabled(FocusTarget::Kind button) const;
    /// pnlCounter: "Record N of M".
    const std::string &CounterText() const { return m_s.counter; }
    /// Text colour of the comment field: black, or light red RGB(255, 0, 0) for a new record.
    Rgb CommentColour() const { return m_s.commentColour; }
    /// Edit mode is on: the ANG field is enabled.
    bool EditMode() const { return m_s.fields.Enabled(field::ANG); }
    /// Page stack, caption, Window and Tools menus.
    const WindowFrame &Frame() const { return m_s.frame; }
    FocusTarget Focus() const { return m_s.focus; }
    FieldSelection Selection() const { return m_selection; }
    /// The busy (hourglass) pointer is on.
    bool Busy() const { return m_busy; }

    // ---- Editing and record browser state ----------------------------------------------------

    const EditState &Editing() const { return m_s.edit; }
    bool RecordChanged() const { return m_s.recordChanged; }
    /// "Add", "Edit" or empty: how edit mode was last entered.
    const std::string &EntryMode() const { return m_s.entryMode; }
    /// Records in the file, live and deleted.
    int RecordCount() const { return m_s.recordCount; }
    /// Live records: the M of the counter.
    int LiveCount() const { return m_s.liveCount; }
    /// Position of the shown record among the live records: the N of the counter.
    int DisplayIndex() const { return m_s.displayIndex; }
    /// Physical number of the shown record.
    int CurrentRecord() const { return m_s.currentRecord; }
    /// Delete flag of the record buffer, carried into the next write.
    char BufferDeleteFlag() const { return m_s.buffer[kDeleteFlagOffset]; }
    const std::filesystem::path &DataFolder() const { return m_dataFolder; }

    // ---- Results of the last successful calculation --------------------------------------------

    const FrequencyGrid &Grid() const { return m_grid; }
    /// Threads a calculation sweeps on: 0 every core (the default), 1 the host's sweep thread alone.
    void SetSweepThreads(int threads) { m_sweepThreads = threads; }
    int SweepThreads() const { return m_sweepThreads; }
    const ResultTables &Tables() const { return m_tables; }
    const ChartExtremes &Extremes() const { return m_extremes; }
    /// Wavefront, masking flag and default result window of the last successful run.
    const RunOptions &Options() const { return m_calculation.options; }
    /// Parameter set, derived values and prepared horn of the last successful run, which the
    /// sample and printing evaluate again.
    const CalculationState &Calculation() const { return m_calculation; }

    /// What Tools > Export writes from the window in front: the horn data file from the schematic
    /// diagram, the chart data file from a chart window.
    std::function<void(std::ostream &)> ExportContent() const;

    /// The velocity of sound (cm/s) the horn profile of the schematic is drawn with: the last
    /// run's after a calculation of the values shown, the VEL field for a schematic drawn by
    /// View Schematic alone. A tractrix profile needs it.
    double ProfileVelocity() const;

    // ---- Events of the window ----------------------------------------------------------------

    /// The user moved the focus to `target` (a real focus-in of a field, a button or picDummy).
    /// The window then mirrors Focus(), which a rejected commit may have moved elsewhere.
    void FocusControl(FocusTarget target);

    /// The user changed the text of field `index` (typing, deleting, pasting): the window's own
    /// text-changed notifications for program-made changes must not be forwarded. The comment is
    /// cut to 76 characters. Ignored for a disabled field and outside window 1, and refused (the
    /// field keeps its text) when it holds a minus sign in a field that takes none from the
    /// keyboard: every field but CMS and the comment.
    void TextEdited(int index, std::string text);

    /// The keystroke filter of field `index`: returns the character to insert, or nothing when
    /// the key is dropped or has been handled (Enter, Esc, the flare keys). Backspace is
    /// kBackspace, Enter kEnter, Esc kEscape. Outside window 1 every key is dropped.
    std::optional<char> KeyPress(int index, char ch);

    /// Key-down, seen by the window before the focused control: Up and Down in a field, PgUp,
    /// PgDn, Home and End, F2 and Shift+F2, Esc on a result page. Returns true when the key has
    /// been handled and the control must not see it; Esc in window 1 is then given to the
    /// field's KeyPress, Home and End in edit mode to the field.
    bool KeyDown(Key key, KeyModifiers modifiers = {});

    /// Clicks on a label lblHp 0 to 35. A double-click is preceded by its click, as the toolkit
    /// delivers them.
    void ClickLabel(int label);
    void DoubleClickLabel(int label);
    /// A double-click on field `index`, which has received the focus by the first click.
    void DoubleClickField(int index);

    /// The mouse pointer moved over a control: the status bar shows its note. A disabled field
    /// shows nothing, except L12, over which label 35 lies; a disabled button shows nothing.
    void MouseOverField(int index);
    void MouseOverLabel(int label);
    void MouseOverButton(FocusTarget::Kind button);
    void MouseOverCounter();
    /// Over the message area lblMsg1 or lblMsg2: the note of the segment message.
    void MouseOverMessage();

    /// The command buttons. Each acts only in window 1 and while its button is enabled.
    void Previous();
    void Next();
    void Edit();
    void Add();
    void Delete();
    void Calculate();

    /// Window menu entry `window` (1 to 6), when it is listed.
    void WindowMenu(int window);
    /// A Tools menu entry, when it is visible and enabled: View Schematic is the form's own; the
    /// others open their tool windows through the host.
    void ToolCommand(WindowFrame::Tool tool);
    /// Tools > Driver Library > Use Driver, in edit mode on window 1: a pending entry is committed,
    /// then SD, CMS, MMD, RE, BL, RMS and LE get the texts `driver` gives with the record's VEL
    /// and DEN, each range checked and formatted as if typed. A text out of range, a driver whose
    /// parameters contradict each other or do not give all seven, shows its message and writes
    /// nothing. `several`, when given, then turns the seven fields into those of several such
    /// drivers (and may add to the comment) within the same step of Undo; its refusal is shown
    /// as the message and nothing is written. Then the rules run. True when the fields were written.
    using SeveralDrivers = std::function<bool(FieldSet &fields, RuleState &rules, std::string &error)>;
    bool UseDriver(const Driver &driver, const SeveralDrivers &several = {});

    /// Help > Flarecal Help and Help > About Flarecal: a pending entry is committed first.
    void HelpCommand();
    void AboutCommand();

    // ---- Services for the tool windows -------------------------------------------------------
    // The wizard and the converters change the form's state only through InputFormAccess; the
    // sample, export, print and compare read it through the const accessors above.


    /// The message boxes and prompts the form asks through.
    Dialogs &MessageDialogs() const { return m_dialogs; }
    /// For the host's drawing of the result pages (DrawPage, Sample, Compare), which fills the
    /// tables' drawing caches and tells the frame what was drawn.
    WindowFrame &Frame() { return m_s.frame; }
    ResultTables &Tables() { return m_tables; }
    CalculationState &Calculation() { return m_calculation; }

    /// Commits a pending entry of `lastField` (clearing fieldPending first). False when the
    /// commit failed now or the last one did (fieldRejected).
    bool CommitPending();
    /// CommitField on field `index`, with the form as its focus host.
    CommitResult CommitEntry(int index);
    /// RunHornRules; a fault shows "Invalid entry.  Change input data.", otherwise View
    /// Schematic follows the calculation permission.
    RuleOutcome RunRules();
    /// The note of label `index` (0 to 35) in the status bar.
    void ShowFieldNote(int index);
    /// Opens (`enable`) or closes the fields for editing as the flare family allows.
    void SetEditMode(bool enable);

    /// FocusHost: a focus move requested by the program (see Focus at the top).
    void SetFocus(FocusTarget target) override;
    /// FocusHost: select the whole text of a field.
    void SelectAll(int field) override;

private:
    friend class InputFormAccess;  // the tools' narrow way to the fields and the editing state
    class Transaction;
    class EditStep;

    // Undo and Redo (undocommands.cpp).
    enum class StepResult { Applied, Cancelled, Refused };
    Record Snapshot() const;
    Record StoredRecord(int record) const;
    void NoteStored(const Record &file);
    void CheckpointEdit(const std::string &name);
    void PushStep(UndoStep step);
    void PushDiscard();
    void RevertTyping();
    void Replay(bool redo);
    StepResult ApplyStep(const UndoStep &step, bool redo);
    StepResult SetContent(int record, const Record &target, const Record &expected, bool endEdit);
    StepResult ReopenEdit(int record, const Record &edit, const Record &stored);
    StepResult SetLive(const UndoStep &step, bool live);
    bool EndEditUnless(int record);
    void ShowBrowsing(int record);
    void ShowEdited(const Record &content);
    int LivePosition(int record) const;
    int NearestLive(int from, int step) const;

    // Record files (filecommands.cpp).
    bool IsDataFolderFile(const std::filesystem::path &file) const;
    bool IsOpenFile(const std::filesystem::path &file) const;
    RecordFile OpenRecordFile(const std::filesystem::path &file, bool create);
    void HoldDataFolder();
    enum class NewFile { None, Refused, Accepted };
    NewFile AskBeforeMaking(const std::filesystem::path &file, bool missingToo) const;
    std::string KeepFirstRecord(RecordFile &file) const;
    bool SettleForFileCommand();
    void LeaveFile();
    void AdoptFile(RecordFile file);
    void ShowFirstRecordOfFile();

    // Focus machinery (inputform.cpp).
    void MoveFocus(FocusTarget target);
    bool CanTakeFocus(FocusTarget target) const;
    void GetFocus(FocusTarget target);
    void LoseFocus(FocusTarget target);
    FocusTarget NextInTabOrder(FocusTarget from) const;
    void SettleFocus();

    // Shared steps (inputform.cpp).
    bool Accepting() const;
    void OnTextChanged(int index);
    void InvalidateResults();
    void SyncCalculatePermission(RuleOutcome outcome);
    RuleOutcome AfterRules(RuleOutcome outcome);
    void ShowWindowStep(int window, bool focusLastField);
    void ViewSchematic();
    void ReportFileError(const FileError &error);
    void SetButton(FocusTarget::Kind button, bool enabled);
    void UpdateCounter();

    // Record browser (recordbrowser.cpp).
    /// A command button's command acts only in window 1 while its button is enabled.
    bool ButtonCommandAllowed(FocusTarget::Kind button) const;
    /// Runs `command`; a file failure puts the window back as it was and is reported.
    template <class Command>
    void WithRollback(Command command);
    void LoadRecord();
    void StoreRecord();
    bool ConfirmChanges();
    int FindLive(int from, int step) const;
    void FirstRecord();
    void LastRecord();
    bool EndEditBySaving(bool pageDown);
    void PageKey(bool pageDown, KeyModifiers modifiers);
    void EnterEditMode();

    // Keys and double-clicks (fieldkeys.cpp).
    void EnterKey(int index);
    void EscapeKey();
    void ArrowKey(int index, bool down);
    void FlareKey(int index, char key);
    bool LengthNumberCheck(int index);
    void RestoreAndSelect(int index);
    void ToggleFlareLabel(int label);
    void CycleAngle(bool fromLabel);
    bool RangeCheckFocused();

    // The calculation (calculatecommand.cpp).
    void CancelRun();
    void RunCalculation();

    std::filesystem::path m_dataFolder;
    Dialogs &m_dialogs;
    FormHost &m_host;
    int m_twipsPerPixel;

    /// What a command that reads or writes the record file puts back when the file fails it:
    /// the window as it was, so that the counters, the buttons and the record shown keep
    /// agreeing with the file. A transaction copies it whole, in one assignment.
    struct State {
        FieldSet fields;
        RuleState rules;
        StatusNotes notes;
        StatusPanel status;
        WindowFrame frame;
        EditState edit;
        bool recordChanged = false;
        std::string entryMode;
        Rgb commentColour = palette::Black;
        std::array<bool, 5> buttons{};  // Previous, Next, Edit, Add, Delete
        std::string counter;

        int recordCount = 0;
        int liveCount = 0;
        int displayIndex = 0;
        int currentRecord = 0;
        RecordBytes buffer{};
        FocusTarget focus = FocusTarget::On(FocusTarget::PicDummy);

        UndoStack history;            // of the file open
        std::optional<Record> base;   // the record shown as the last step left it
        Record storedContent;         // the record shown as loaded or stored, after the rules
        Record storedFile;            // ... and as the file holds it
        int typedField = -1;          // a field typed into and not yet committed
    };
    State m_s;

    std::optional<RecordFile> m_file;
    // The data folder's FLARECAL.DAT, held open (and so locked) while another file is worked on:
    // its settings and driver library are this program's, and a second start must find it busy.
    std::optional<RecordFile> m_folderHold;

    FocusTarget m_resting = FocusTarget::On(FocusTarget::CmdCalculate);  // the last control but picDummy
    std::optional<FocusTarget> m_losing;  // the control whose losing-focus handler runs
    unsigned m_focusMoves = 0;
    int m_commitDepth = 0;
    bool m_discarding = false;  // Esc: the entry being left is thrown away, not committed
    FieldSelection m_selection;

    bool m_started = false;
    bool m_closed = false;
    bool m_running = false;
    bool m_busy = false;

    FrequencyGrid m_grid;
    int m_sweepThreads = 0;
    ResultTables m_tables;
    ChartExtremes m_extremes;
    CalculationState m_calculation;

    std::filesystem::path m_startFile;
    bool m_dataFolderFile = true;
    RecentFiles m_recent;
    std::map<std::string, UndoStack> m_histories;  // of the files opened before, by their paths
    bool m_userTyping = false;     // TextEdited is changing a field
    int m_stepDepth = 0;           // EditSteps open
    std::string m_stepName;        // the name of the outermost
    bool m_replaying = false;      // Undo or Redo is applying a step: nothing is recorded
};

}  // namespace flarecal
