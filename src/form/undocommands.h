#pragma once
// Edit > Undo and Edit > Redo of the input window. The form keeps, per record file opened while
// it runs, a history of the steps that changed records: a committed entry, a flare type, the
// angle, a tool's result (each one step of the record being edited), Esc's or the save prompt's
// discard of an edit, Add, Delete and Import. A command that changes several fields as one
// action of the user (a tool, "Use Driver") opens an EditStep for its whole run, so that Undo
// takes all of it back at once.

#include <filesystem>
#include <map>
#include <string>

#include "form/formcore.h"

namespace flarecal {

class FileCommands;
class FocusChain;
class RecordBrowser;

class UndoCommands {
public:
    UndoCommands(FormCore &core, FocusChain &focus, RecordBrowser &browser, FileCommands &files);

    /// One step of Undo for everything the form does to the fields of the record being edited
    /// while it lives: when the outermost one ends, the record as it is then is compared with
    /// the record as the last step left it, and a change becomes one step named `name`. Inner
    /// ones (the commit inside a flare key, a tool's commits) add nothing of their own.
    class EditStep {
    public:
        EditStep(UndoCommands &undo, std::string name);
        EditStep(const EditStep &) = delete;
        EditStep &operator=(const EditStep &) = delete;
        ~EditStep();

    private:
        UndoCommands &m_undo;
    };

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
    void Undo() { Replay(false); }
    /// Makes the last step taken back again, with the same rules.
    void Redo() { Replay(true); }
    const UndoStack &History() const { return m_s.undo.history; }

    /// The record shown as the fields hold it.
    Record Snapshot() const;
    /// The record shown has been loaded or stored as `file`: the steps start from it again.
    void NoteStored(const Record &file);
    /// A change of records; nothing while a step is being applied or before a file is open.
    void PushStep(UndoStep step);
    /// The edit of the record shown is about to be thrown away: one step, when it changed.
    void PushDiscard();

    /// The history of the file `file`, which the form leaves, is kept for when it comes back.
    void KeepHistory(const std::filesystem::path &file);
    /// The history of `file`, kept when it was left, is the history now (or an empty one).
    void ResumeHistory(const std::filesystem::path &file);

private:
    enum class StepResult { Applied, Cancelled, Refused };
    Record StoredRecord(int record) const;
    void CheckpointEdit(const std::string &name);
    void RevertTyping();
    void Replay(bool redo);
    StepResult ApplyStep(const UndoStep &step, bool redo);
    StepResult SetContent(int record, const Record &target, const Record &expected, bool endEdit);
    StepResult ReopenEdit(int record, const Record &edit, const Record &stored);
    StepResult SetLive(const UndoStep &step, bool live);
    bool EndEditUnless(int record);

    FormCore &m_core;
    FormState &m_s;
    FocusChain &m_focus;
    RecordBrowser &m_browser;
    FileCommands &m_files;
    std::map<std::string, UndoStack> m_histories;  // of the files opened before, by their paths
    int m_stepDepth = 0;       // EditSteps open
    std::string m_stepName;    // the name of the outermost
    bool m_replaying = false;  // Undo or Redo is applying a step: nothing is recorded
};

}  // namespace flarecal
