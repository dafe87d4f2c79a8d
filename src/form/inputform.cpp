#include "form/inputform.h"
#include "io/utf8text.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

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

// ---- Construction and start-up ------------------------------------------------------------------

InputForm::InputForm(std::filesystem::path dataFolder, Dialogs &dialogs, FormHost &host, int twipsPerPixel)
    : m_dataFolder(std::move(dataFolder)), m_dialogs(dialogs), m_host(host), m_twipsPerPixel(twipsPerPixel),
      m_grid(FrequencyGrid::ForPixel(twipsPerPixel)), m_tables(m_grid.count)
{
    m_s.buffer.fill(' ');
    m_s.fields.SetChangeListener([this](int index) { OnTextChanged(index); });
}

bool InputForm::Start()
{
    if (m_started || m_closed) {
        return m_started;
    }
    SetEditMode(false);
    ApplyRecord(RecordFromFields(DefaultRecordFields(), ' '), m_s.fields);
    AfterRules(CheckConExp(m_s.fields, m_s.rules));

    const auto refuse = [this](const FileError &error) {
        m_file.reset();  // closes the file and gives the folder's lock back
        m_folderHold.reset();
        m_dialogs.Error(std::string(error.what()) + "  Flarecal cannot start.");
        return false;
    };
    try {
        CreateDataDirectory(m_dataFolder);
    } catch (const FileError &error) {
        return refuse(error);
    }
    OfferOtherCaseFiles(m_dataFolder, m_dialogs);
    if (!m_startFile.empty() && AskBeforeMaking(m_startFile, true) != NewFile::Refused) {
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
        } else if (!m_dataFolderFile) {
            m_folderHold.emplace(RecordFile::Open(m_dataFolder));
        }
    } catch (const FileError &error) {
        return refuse(error);
    }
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
        m_s.recordCount = std::max(m_file->Count(), 1);
        m_s.currentRecord = 1;
        m_s.displayIndex = 1;
        m_s.buffer[kDeleteFlagOffset] = ' ';
        StoreRecord();
        m_s.liveCount = m_file->LiveCount();
    } catch (const FileError &error) {
        return refuse(error);
    }

    m_s.buttons.fill(false);
    SetButton(FocusTarget::CmdNext, m_s.liveCount > 1);
    SetButton(FocusTarget::CmdAdd, m_s.liveCount < kMaxLiveRecords);
    UpdateCounter();
    m_started = true;
    m_s.base = m_s.storedContent = Snapshot();
    m_s.frame.ShowWindow(WindowFrame::kInput, IsZeroText(m_s.fields.Text(field::S2)));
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
    if (index == m_s.typedField && !m_userTyping) {
        m_s.typedField = -1;  // the program has written the field: the typing is settled
    }
    if (EditMode()) {
        m_s.edit.fieldPending = true;
        m_s.recordChanged = true;
    }
    if (m_s.entryMode == "Add") {
        // The first change after Add is the form's own "NEW RECORD": it does not change the design.
        m_s.entryMode.clear();
        return;
    }
    InvalidateResults();
}

void InputForm::TextEdited(int index, std::string text)
{
    if (!Accepting() || m_s.frame.CurrentWindow() != WindowFrame::kInput || index < 0 || index >= kFieldCount ||
        !m_s.fields.Enabled(index)) {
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
    if (text != m_s.fields.Text(index) && EditMode()) {
        m_s.typedField = index;  // until the entry is committed: Undo first takes the typing back
    }
    m_userTyping = true;
    m_s.fields.SetText(index, std::move(text));
    m_userTyping = false;
}

void InputForm::InvalidateResults() { m_s.frame.InvalidateResults(m_s.rules.calculateEnabled); }

void InputForm::SyncCalculatePermission(RuleOutcome outcome)
{
    // The rules enable and disable Calculate and View Schematic together; a fault keeps both.
    if (outcome == RuleOutcome::Done) {
        m_s.frame.SetToolEnabled(Tool::Schematic, m_s.rules.calculateEnabled);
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

RuleOutcome InputForm::RunRules() { return AfterRules(RunHornRules(m_s.fields, m_s.rules)); }

CommitResult InputForm::CommitEntry(int index)
{
    const EditStep step(*this, CommitName(m_s.fields, index) + " Entry");
    struct Depth {
        int &depth;
        explicit Depth(int &d) : depth(++d) {}
        ~Depth() { --depth; }
    } committing(m_commitDepth);
    const CommitResult result = CommitField(m_s.fields, m_s.edit, m_s.rules, m_dialogs, *this, index);
    if (m_s.typedField == index) {
        m_s.typedField = -1;  // committed, or given its text back
    }
    SyncCalculatePermission(result.rules);
    return result;
}

bool InputForm::CommitPending()
{
    if (m_s.edit.fieldPending) {
        m_s.edit.fieldPending = false;
        CommitEntry(m_s.edit.lastField);
    }
    return !m_s.edit.fieldRejected;
}

void InputForm::SetEditMode(bool enable) { flarecal::SetEditMode(m_s.fields, enable); }

// ---- Notes --------------------------------------------------------------------------------------

void InputForm::ShowFieldNote(int index)
{
    m_s.status.text = m_s.notes.ShowFieldNote(index, m_s.fields, m_s.rules.lastLengthField, m_s.rules.expression);
}

void InputForm::MouseOverField(int index)
{
    if (!Accepting() || index < 0 || index >= kFieldCount) {
        return;
    }
    if (m_s.fields.Enabled(index)) {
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
        m_s.status.text = std::string(ButtonNote(button));
    }
}

void InputForm::MouseOverCounter()
{
    if (Accepting()) {
        m_s.status.text = std::string(kCounterNote);
    }
}

void InputForm::MouseOverMessage()
{
    if (Accepting()) {
        m_s.status.text = m_s.rules.note;
    }
}

// ---- Labels -------------------------------------------------------------------------------------

void InputForm::ClickLabel(int label)
{
    if (!Accepting() || m_s.frame.CurrentWindow() != WindowFrame::kInput || label < 0 || label >= kLabelCount ||
        !EditMode()) {
        return;
    }
    // A click on a label counts as a change, so that the entry is committed and the results go.
    m_s.edit.fieldPending = true;
    m_s.recordChanged = true;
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
        return m_s.buttons[static_cast<std::size_t>(button - FocusTarget::CmdPrevious)];
    case FocusTarget::CmdCalculate:
        return m_s.rules.calculateEnabled;
    case FocusTarget::Field:
    case FocusTarget::PicDummy:
        break;
    }
    return false;
}

void InputForm::SetButton(FocusTarget::Kind button, bool enabled)
{
    m_s.buttons.at(static_cast<std::size_t>(button - FocusTarget::CmdPrevious)) = enabled;
}

void InputForm::UpdateCounter()
{
    m_s.counter = "Record " + std::to_string(m_s.displayIndex) + " of " + std::to_string(m_s.liveCount);
}

void InputForm::ReportFileError(const FileError &error) { m_dialogs.Error(error.what()); }

// ---- End of the program -------------------------------------------------------------------------

bool InputForm::FileExit()
{
    if (!Accepting()) {
        return false;
    }
    m_s.edit.fieldRejected = false;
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
    m_s.edit.fieldRejected = false;
    MoveFocus(FocusTarget::On(FocusTarget::PicDummy));
    bool allowed = CommitPending();
    if (allowed) {
        const Answer answer = m_dialogs.Message({"Are you sure you want to exit Flarecal?", "Confirm Exit",
                                                 Icon::Question, Buttons::YesNo, Answer::Yes});
        if (answer != Answer::Yes) {
            if (EditMode()) {
                MoveFocus(FocusTarget::OnField(m_s.edit.lastField));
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

std::string UncompactedExitQuestion(int deleted)
{
    return "\n\nExit without compacting? " +
           (deleted == 1 ? std::string("The deleted record stays")
                         : "The " + std::to_string(deleted) + " deleted records stay") +
           " in the record file until Flarecal next ends.";
}

std::string CompactRecordFile(RecordFile &file, const StepHook &hook)
{
    const std::string name = "The record file " + ShownPath(file.Path());
    try {
        if (file.LiveCount() == file.Count()) {
            return {};  // nothing to take out: nothing is written
        }
        // Compacting writes the file anew beside the old one: a folder that can't be written
        // to is the reason, whatever the file itself allows.
        const std::filesystem::path folder = file.RealPath().parent_path();
        if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            return name + " cannot be compacted: its deleted records can only be taken out by writing the file anew "
                          "in its folder " + ShownPath(folder) + ", which is read-only.";
        }
        file.Compact(hook);
    } catch (const FileError &error) {
        return error.what();
    } catch (const std::bad_alloc &) {
        return name + " cannot be compacted: there is not enough memory.";
    } catch (const std::exception &error) {
        return name + " cannot be compacted: " + error.what() + ".";
    }
    return {};
}

bool InputForm::Close(const StepHook &hook)
{
    if (!m_started || m_closed) {
        m_closed = true;
        return true;
    }
    // Whatever stops the compaction, the file is still whole: it is said why, and the user
    // chooses between staying (and trying again later) and leaving the file uncompacted.
    const int deleted = m_file->Count() - m_file->LiveCount();
    std::string failure = CompactRecordFile(*m_file, hook);
    if (!failure.empty()) {
        failure += "  No record was lost.";
        if (m_file->IsOpen()) {
            const Answer answer =
                m_dialogs.Message({failure + UncompactedExitQuestion(deleted), "Confirm Exit", Icon::Exclamation,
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
    m_folderHold.reset();
    return true;
}

std::function<void(std::ostream &)> InputForm::ExportContent() const
{
    if (m_s.frame.CurrentWindow() == WindowFrame::kSchematic) {
        return [this](std::ostream &out) { WriteHornData(out, m_s.fields, ProfileVelocity()); };
    }
    return [this](std::ostream &out) { WriteChartData(out, m_tables); };
}

double InputForm::ProfileVelocity() const
{
    // A schematic drawn by View Schematic alone has no run behind it, and takes the VEL field it
    // was drawn from.
    return m_s.frame.ChartsListed() ? m_calculation.parameters.c : FieldValue(m_s.fields, field::VEL);
}

}  // namespace flarecal
