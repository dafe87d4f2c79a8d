#include "form/inputform.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "form/inputformdetail.h"
#include "form/startfiles.h"
#include "model/checked.h"
#include "model/fieldtext.h"
#include "model/parameterset.h"
#include "records/datadir.h"
#include "records/settingsfile.h"
#include "results/chartdata.h"
#include "results/horndata.h"
#include "tools/editmode.h"
#include "tools/fieldcommit.h"

namespace flarecal {
namespace {

using Tool = WindowFrame::Tool;

}  // namespace

// ---- The window's state saved before a command that touches the record file ---------------------

InputForm::Transaction::Transaction(InputForm &form)
    : m_form(form), m_fields(form.m_fields), m_rules(form.m_rules), m_notes(form.m_notes), m_status(form.m_status),
      m_frame(form.m_frame), m_edit(form.m_edit), m_recordChanged(form.m_recordChanged), m_entryMode(form.m_entryMode),
      m_commentColour(form.m_commentColour), m_buttons(form.m_buttons), m_counter(form.m_counter),
      m_recordCount(form.m_recordCount), m_liveCount(form.m_liveCount), m_displayIndex(form.m_displayIndex),
      m_currentRecord(form.m_currentRecord), m_buffer(form.m_buffer), m_focus(form.m_focus),
      m_history(*form.m_undo), m_base(form.m_base), m_storedContent(form.m_storedContent),
      m_storedFile(form.m_storedFile), m_typedField(form.m_typedField)
{
}

void InputForm::Transaction::Restore()
{
    InputForm &f = m_form;
    f.m_fields = m_fields;  // keeps the form's change listener and raises no change events
    f.m_rules = m_rules;
    f.m_notes = m_notes;
    f.m_status = m_status;
    f.m_frame = m_frame;
    f.m_edit = m_edit;
    f.m_recordChanged = m_recordChanged;
    f.m_entryMode = m_entryMode;
    f.m_commentColour = m_commentColour;
    f.m_buttons = m_buttons;
    f.m_counter = m_counter;
    f.m_recordCount = m_recordCount;
    f.m_liveCount = m_liveCount;
    f.m_displayIndex = m_displayIndex;
    f.m_currentRecord = m_currentRecord;
    f.m_buffer = m_buffer;
    f.m_focus = m_focus;
    *f.m_undo = m_history;
    f.m_base = m_base;
    f.m_storedContent = m_storedContent;
    f.m_storedFile = m_storedFile;
    f.m_typedField = m_typedField;
}

// ---- Construction and start-up ------------------------------------------------------------------

InputForm::InputForm(std::filesystem::path dataFolder, Dialogs &dialogs, FormHost &host, int twipsPerPixel)
    : m_dataFolder(std::move(dataFolder)), m_dialogs(dialogs), m_host(host), m_twipsPerPixel(twipsPerPixel),
      m_grid(FrequencyGrid::ForPixel(twipsPerPixel)), m_tables(m_grid.count), m_undo(&m_histories[""])
{
    m_buffer.fill(' ');
    m_fields.SetChangeListener([this](int index) { OnTextChanged(index); });
}

bool InputForm::Start()
{
    if (m_started || m_closed) {
        return m_started;
    }
    SetEditMode(false);
    ApplyRecord(RecordFromFields(DefaultRecordFields(), ' '), m_fields);
    AfterRules(CheckConExp(m_fields, m_rules));

    const auto refuse = [this](const FileError &error) {
        m_file.reset();  // closes the file and gives the folder's lock back
        m_dialogs.Error(std::string(error.what()) + "  Flarecal cannot start.");
        return false;
    };
    try {
        CreateDataDirectory(m_dataFolder);
    } catch (const FileError &error) {
        return refuse(error);
    }
    OfferOtherCaseFiles(m_dataFolder, m_dialogs);
    if (!m_startFile.empty()) {
        try {
            m_file.emplace(OpenRecordFile(m_startFile, true));
            m_dataFolderFile = IsDataFolderFile(m_file->Path());
        } catch (const FileError &error) {
            m_dialogs.Error(std::string(error.what()) + "  Flarecal opens the records of its data folder instead.");
        }
    }
    try {
        // The record file holds the folder's lock: nothing in the folder is touched before it,
        // since another Flarecal may be working there.
        if (!m_file) {
            m_file.emplace(RecordFile::Open(m_dataFolder));
        }
    } catch (const FileError &error) {
        return refuse(error);
    }
    m_undo = &m_histories[m_file->Path().string()];
    if (const std::string_view recovered = RecoveryMessage(m_file->Recovered()); !recovered.empty()) {
        m_dialogs.Message({std::string(recovered), "Flarecal", Icon::Information, Buttons::Ok, Answer::Ok});
    }
    try {
        SettingsFile(m_dataFolder / kSettingsFileName).Initialise();
    } catch (const FileError &error) {
        m_dialogs.Error(error.what());
    }
    std::string kept;
    try {
        if (!m_dataFolderFile) {
            kept = KeepFirstRecord(*m_file);
        }
        m_recordCount = std::max(m_file->Count(), 1);
        m_currentRecord = 1;
        m_displayIndex = 1;
        m_buffer[kDeleteFlagOffset] = ' ';
        StoreRecord();
        m_liveCount = m_file->LiveCount();
    } catch (const FileError &error) {
        return refuse(error);
    }

    m_buttons.fill(false);
    SetButton(FocusTarget::CmdNext, m_liveCount > 1);
    SetButton(FocusTarget::CmdAdd, m_liveCount < kMaxLiveRecords);
    UpdateCounter();
    m_started = true;
    m_base = m_storedContent = Snapshot();
    m_frame.ShowWindow(WindowFrame::kInput, IsZeroText(m_fields.Text(field::S2)));
    MoveFocus(FocusTarget::On(FocusTarget::CmdCalculate));
    SettleFocus();
    if (!m_dataFolderFile) {
        m_recent.Add(m_file->Path());
    }
    if (!kept.empty()) {
        m_dialogs.Message({kept, "Flarecal", Icon::Information, Buttons::Ok, Answer::Ok});
    }
    return true;
}

// ---- Text changes, commits and the rules --------------------------------------------------------

bool InputForm::Accepting() const { return m_started && !m_closed && !m_running; }

void InputForm::OnTextChanged(int index)
{
    if (index == m_typedField && !m_userTyping) {
        m_typedField = -1;  // the program has written the field: the typing is settled
    }
    if (EditMode()) {
        m_edit.fieldPending = true;
        m_recordChanged = true;
    }
    if (m_entryMode == "Add") {
        // The first change after Add is the form's own "NEW RECORD": it does not change the design.
        m_entryMode.clear();
        return;
    }
    InvalidateResults();
}

void InputForm::TextEdited(int index, std::string text)
{
    if (!Accepting() || m_frame.CurrentWindow() != WindowFrame::kInput || index < 0 || index >= kFieldCount ||
        !m_fields.Enabled(index)) {
        return;
    }
    if (index == kCommentField && text.size() > kCommentLength) {
        text.resize(kCommentLength);
    }
    // Negative values cannot be typed, and a pasted one must not get in either: the fields
    // without a lower limit would take it, and a large one (-12345.67) is longer than the 8
    // characters the record file keeps of a field, so that it would come back cut.
    if (index != field::CMS && index != kCommentField && text.find('-') != std::string::npos) {
        return;
    }
    if (text != m_fields.Text(index) && EditMode()) {
        m_typedField = index;  // until the entry is committed: Undo first takes the typing back
    }
    m_userTyping = true;
    m_fields.SetText(index, std::move(text));
    m_userTyping = false;
}

void InputForm::InvalidateResults() { m_frame.InvalidateResults(m_rules.calculateEnabled); }

void InputForm::SyncCalculatePermission(RuleOutcome outcome)
{
    // The rules enable and disable Calculate and View Schematic together; a fault keeps both.
    if (outcome == RuleOutcome::Done) {
        m_frame.SetToolEnabled(Tool::Schematic, m_rules.calculateEnabled);
    }
}

RuleOutcome InputForm::AfterRules(RuleOutcome outcome)
{
    if (outcome == RuleOutcome::Fault) {
        m_dialogs.Error(std::string(kRuleFaultText));
    }
    SyncCalculatePermission(outcome);
    return outcome;
}

RuleOutcome InputForm::RunRules() { return AfterRules(RunHornRules(m_fields, m_rules)); }

CommitResult InputForm::CommitEntry(int index)
{
    const EditStep step(*this, CommitName(m_fields, index) + " Entry");
    struct Depth {
        int &depth;
        explicit Depth(int &d) : depth(++d) {}
        ~Depth() { --depth; }
    } committing(m_commitDepth);
    const CommitResult result = CommitField(m_fields, m_edit, m_rules, m_dialogs, *this, index);
    if (m_typedField == index) {
        m_typedField = -1;  // committed, or given its text back
    }
    SyncCalculatePermission(result.rules);
    return result;
}

bool InputForm::CommitPending()
{
    if (m_edit.fieldPending) {
        m_edit.fieldPending = false;
        CommitEntry(m_edit.lastField);
    }
    return !m_edit.fieldRejected;
}

void InputForm::SetEditMode(bool enable) { flarecal::SetEditMode(m_fields, enable); }

// ---- Notes --------------------------------------------------------------------------------------

void InputForm::ShowFieldNote(int index)
{
    m_status.text = m_notes.ShowFieldNote(index, m_fields, m_rules.lastLengthField, m_rules.expression);
}

void InputForm::MouseOverField(int index)
{
    if (!Accepting() || index < 0 || index >= kFieldCount) {
        return;
    }
    if (m_fields.Enabled(index)) {
        ShowFieldNote(index);
    } else if (index == field::L12) {
        ShowFieldNote(35);  // label 35 lies over the disabled L12 field
    }
}

void InputForm::MouseOverLabel(int label)
{
    if (Accepting() && label >= 0 && label < kLabelCount) {
        ShowFieldNote(label);
    }
}

void InputForm::MouseOverButton(FocusTarget::Kind button)
{
    if (Accepting() && ButtonEnabled(button)) {
        m_status.text = std::string(ButtonNote(button));
    }
}

void InputForm::MouseOverCounter()
{
    if (Accepting()) {
        m_status.text = std::string(kCounterNote);
    }
}

void InputForm::MouseOverMessage()
{
    if (Accepting()) {
        m_status.text = m_rules.note;
    }
}

// ---- Labels -------------------------------------------------------------------------------------

void InputForm::ClickLabel(int label)
{
    if (!Accepting() || m_frame.CurrentWindow() != WindowFrame::kInput || label < 0 || label >= kLabelCount ||
        !EditMode()) {
        return;
    }
    // A click on a label counts as a change, so that the entry is committed and the results go.
    m_edit.fieldPending = true;
    m_recordChanged = true;
    InvalidateResults();
}

// ---- Buttons and counter ------------------------------------------------------------------------

bool InputForm::ButtonEnabled(FocusTarget::Kind button) const
{
    switch (button) {
    case FocusTarget::CmdPrevious:
    case FocusTarget::CmdNext:
    case FocusTarget::CmdEdit:
    case FocusTarget::CmdAdd:
    case FocusTarget::CmdDelete:
        return m_buttons[static_cast<std::size_t>(button - FocusTarget::CmdPrevious)];
    case FocusTarget::CmdCalculate:
        return m_rules.calculateEnabled;
    case FocusTarget::Field:
    case FocusTarget::PicDummy:
        break;
    }
    return false;
}

void InputForm::SetButton(FocusTarget::Kind button, bool enabled)
{
    m_buttons.at(static_cast<std::size_t>(button - FocusTarget::CmdPrevious)) = enabled;
}

void InputForm::UpdateCounter()
{
    m_counter = "Record " + std::to_string(m_displayIndex) + " of " + std::to_string(m_liveCount);
}

void InputForm::ReportFileError(const FileError &error) { m_dialogs.Error(error.what()); }

// ---- End of the program -------------------------------------------------------------------------

bool InputForm::FileExit()
{
    if (!Accepting()) {
        return false;
    }
    m_edit.fieldRejected = false;
    MoveFocus(FocusTarget::On(FocusTarget::PicDummy));
    const bool accepted = CommitPending();
    SettleFocus();
    return accepted;
}

bool InputForm::QueryClose()
{
    if (!m_started || m_closed) {
        return true;  // nothing was opened, or it has been closed already
    }
    if (m_running) {
        return false;
    }
    m_edit.fieldRejected = false;
    MoveFocus(FocusTarget::On(FocusTarget::PicDummy));
    bool allowed = CommitPending();
    if (allowed) {
        const Answer answer = m_dialogs.Message({"Are you sure you want to exit Flarecal?", "Confirm Exit",
                                                 Icon::Question, Buttons::YesNo, Answer::Yes});
        if (answer != Answer::Yes) {
            if (EditMode()) {
                MoveFocus(FocusTarget::OnField(m_edit.lastField));
            }
            allowed = false;
        } else {
            Transaction transaction(*this);
            try {
                allowed = ConfirmChanges();
            } catch (const FileError &error) {
                // The changes could not be saved: the window stays, so that they are not lost.
                transaction.Restore();
                ReportFileError(error);
                allowed = false;
            }
        }
    }
    SettleFocus();
    return allowed;
}

bool InputForm::Close(const StepHook &hook)
{
    if (!m_started || m_closed) {
        m_closed = true;
        return true;
    }
    // Whatever stops the compaction, the file is still whole: it is said why, and the user
    // chooses between staying (and trying again later) and leaving the file uncompacted.
    std::string failure;
    try {
        m_file->Compact(hook);
    } catch (const FileError &error) {
        failure = error.what();
    } catch (const std::bad_alloc &) {
        failure = "The record file " + m_file->Path().string() + " cannot be compacted: there is not enough memory.";
    } catch (const std::exception &error) {
        failure = "The record file " + m_file->Path().string() + " cannot be compacted: " + error.what() + ".";
    }
    if (!failure.empty()) {
        failure += "  No record was lost.";
        if (m_file->IsOpen()) {
            const Answer answer =
                m_dialogs.Message({failure + std::string(kUncompactedExitQuestion), "Confirm Exit", Icon::Exclamation,
                                   Buttons::YesNo, Answer::No});
            if (answer != Answer::Yes) {
                return false;
            }
        } else {
            m_dialogs.Error(failure);  // compacted after all; only flushing the folder failed
        }
    }
    m_closed = true;
    m_file.reset();
    return true;
}

std::function<void(std::ostream &)> InputForm::ExportContent() const
{
    if (m_frame.CurrentWindow() == WindowFrame::kSchematic) {
        return [this](std::ostream &out) { WriteHornData(out, m_fields, ProfileVelocity()); };
    }
    return [this](std::ostream &out) { WriteChartData(out, m_tables); };
}

double InputForm::ProfileVelocity() const
{
    // A schematic drawn by View Schematic alone has no run behind it, and takes the VEL field it
    // was drawn from.
    return m_frame.ChartsListed() ? m_calculation.parameters.c : FieldValue(m_fields, field::VEL);
}

}  // namespace flarecal
