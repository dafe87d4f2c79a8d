// The File commands of the input form: opening another record file, saving the records under
// another name, importing the records of another file, and the title that names the file.

#include <optional>
#include "io/utf8text.h"
#include <system_error>

#include "form/inputformdetail.h"
#include "records/datadir.h"
#include "records/recordcheck.h"
#include "tools/defaultrecord.h"

namespace flarecal {
namespace {

using Kind = FocusTarget::Kind;

RecordBytes DefaultRecordBytes() { return EncodeRecord(RecordFromFields(DefaultRecord(), ' ')); }

// The live records of `file`, in order, as a new file's content: read in blocks, so that a file
// of any size is copied in bounded memory.
fileio::ByteProducer LiveRecordsOf(const RecordFile &file)
{
    return [&file](const fileio::ByteSink &sink) {
        file.ForEachRecord([&sink](const RecordBytes &record) {
            if (IsLive(record)) {
                sink(std::string_view(record.data(), record.size()));
            }
        });
    };
}

bool SameFile(const std::filesystem::path &a, const std::filesystem::path &b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

// ---- Which file -------------------------------------------------------------------------------

std::filesystem::path InputForm::RecordFilePath() const { return m_file ? m_file->Path() : std::filesystem::path(); }

std::string InputForm::WindowTitle() const
{
    if (!m_file || m_dataFolderFile) {
        return m_s.frame.Caption();
    }
    return m_s.frame.Caption() + " - " + ShownPath(m_file->Path().filename());
}

bool InputForm::IsDataFolderFile(const std::filesystem::path &file) const
{
    return SameFile(file, m_dataFolder / kRecordFileName);
}

bool InputForm::IsOpenFile(const std::filesystem::path &file) const
{
    return m_file && SameFile(file, m_file->Path());
}

RecordFile InputForm::OpenRecordFile(const std::filesystem::path &file, bool create)
{
    // The data folder's own file keeps its recovery of FLARECAL.BAK and its folder lock.
    if (!IsDataFolderFile(file)) {
        return RecordFile::OpenChecked(file, create);
    }
    if (m_folderHold) {
        RecordFile held = std::move(*m_folderHold);
        m_folderHold.reset();
        return held;
    }
    return RecordFile::Open(m_dataFolder);
}

void InputForm::HoldDataFolder()
{
    if (m_dataFolderFile || m_folderHold || m_closed) {
        return;
    }
    try {
        m_folderHold.emplace(RecordFile::Open(m_dataFolder));
    } catch (const FileError &) {
        // Left between two files, the folder may have been taken meanwhile: the file open is
        // still this program's, and the next start on the folder is then the other's.
    }
}

// A missing or empty file becomes a record file only when the user says so: a name mistyped on
// the command line, or an empty file opened by mistake, is not turned into one without a word.
InputForm::NewFile InputForm::AskBeforeMaking(const std::filesystem::path &file, bool missingToo) const
{
    if (IsDataFolderFile(file)) {
        return NewFile::None;  // the program's own file, which it makes itself
    }
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    std::string question;
    if (status.type() == std::filesystem::file_type::not_found && missingToo) {
        question = "The record file " + ShownPath(file) + " does not exist.  Create it?";
    } else if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(file, error) == 0 && !error) {
        question = ShownPath(file) + " is empty.  Make it a Flarecal record file?";
    } else {
        return NewFile::None;  // a file to open, or one that opening refuses with its reason
    }
    const Answer answer = m_dialogs.Message({question, "Flarecal", Icon::Question, Buttons::YesNo, Answer::No});
    return answer == Answer::Yes ? NewFile::Accepted : NewFile::Refused;
}

std::string InputForm::KeepFirstRecord(RecordFile &file) const
{
    if (file.Count() == 0) {
        return {};
    }
    const RecordBytes first = file.Read(1);
    if (!IsLive(first) || SameStored(DecodeRecord(first), DecodeRecord(DefaultRecordBytes()))) {
        return {};
    }
    // Record 1 is the default record in every file: a design found there moves to the end first,
    // in one step, so that a kill halfway cannot leave it in both places.
    file.MoveToEnd(1, DefaultRecordBytes());
    int live = 0;
    for (int n = 1; n <= file.Count(); ++n) {
        live += IsLive(file.Read(n)) ? 1 : 0;
    }
    return "Record 1 of " + ShownPath(file.Path()) + " held a design of its own.  It has been kept as record " +
           std::to_string(live) + ", the last, since record 1 is always the default record.";
}

// ---- Switching files ----------------------------------------------------------------------------

bool InputForm::SettleForFileCommand()
{
    m_s.edit.fieldRejected = false;
    MoveFocus(FocusTarget::On(Kind::PicDummy));
    return CommitPending() && ConfirmChanges();
}

void InputForm::LeaveFile()
{
    std::vector<bool> live;
    std::string failure;
    try {
        m_file->ForEachRecord([&live](const RecordBytes &record) { live.push_back(IsLive(record)); });
    } catch (const FileError &error) {
        failure = error.what();
    }
    if (failure.empty()) {
        failure = CompactRecordFile(*m_file);
    }
    if (failure.empty()) {
        m_s.history.Compacted(live);
    } else {
        // The file keeps its deleted records until it is compacted another time.
        m_dialogs.Error(failure + "  No record was lost.");
    }
    m_histories[m_file->Path().string()] = std::move(m_s.history);
    m_file.reset();
}

void InputForm::AdoptFile(RecordFile file)
{
    m_file.emplace(std::move(file));
    m_dataFolderFile = IsDataFolderFile(m_file->Path());
    const auto kept = m_histories.find(m_file->Path().string());
    m_s.history = kept != m_histories.end() ? std::move(kept->second) : UndoStack();
    if (kept != m_histories.end()) {
        m_histories.erase(kept);
    }
    HoldDataFolder();
}

void InputForm::ShowFirstRecordOfFile()
{
    m_s.recordCount = std::max(m_file->Count(), 1);
    m_s.liveCount = 0;
    for (int n = 1; n <= m_file->Count(); ++n) {
        m_s.liveCount += IsLive(m_file->Read(n)) ? 1 : 0;
    }
    m_s.entryMode.clear();
    m_s.frame.InvalidateResults(true);  // the results were of another file's record
    ShowBrowsing(1);
    MoveFocus(FocusTarget::On(Kind::CmdCalculate));
}

bool InputForm::OpenFile(const std::filesystem::path &file)
{
    if (!Accepting()) {
        return false;
    }
    bool opened = false;
    Transaction transaction(*this);
    try {
        if (SettleForFileCommand()) {
            if (IsOpenFile(file)) {
                opened = true;
            } else if (AskBeforeMaking(file, false) != NewFile::Refused) {
                RecordFile next = OpenRecordFile(file, false);
                const std::string kept = IsDataFolderFile(next.Path()) ? std::string() : KeepFirstRecord(next);
                next.Write(1, DefaultRecordBytes());
                // From here nothing can be refused: the file left is closed and the new one shown.
                const std::filesystem::path left = m_file->Path();
                LeaveFile();
                AdoptFile(std::move(next));
                opened = true;
                m_recent.Add(left);
                m_recent.Add(m_file->Path());
                ShowFirstRecordOfFile();
                if (const std::string_view recovered = RecoveryMessage(m_file->Recovered()); !recovered.empty()) {
                    m_dialogs.Message({std::string(recovered), "Flarecal", Icon::Information, Buttons::Ok, Answer::Ok});
                }
                if (!kept.empty()) {
                    m_dialogs.Message({kept, "Flarecal", Icon::Information, Buttons::Ok, Answer::Ok});
                }
            }
        }
    } catch (const FileError &error) {
        if (!opened && m_file) {
            transaction.Restore();
        }
        HoldDataFolder();
        ReportFileError(error);
        if (!fileio::Exists(file)) {
            m_recent.Remove(file);
        }
    }
    SettleFocus();
    return opened;
}

bool InputForm::SaveAs(const std::filesystem::path &file)
{
    if (!Accepting()) {
        return false;
    }
    bool saved = false;
    Transaction transaction(*this);
    try {
        if (SettleForFileCommand()) {
            if (IsOpenFile(file)) {
                saved = true;  // every record reaches the file as it changes: nothing is waiting
            } else {
                if (IsDataFolderFile(file)) {
                    m_folderHold.reset();  // this program's own hold must not refuse it
                }
                RecordFile next = RecordFile::Create(file, LiveRecordsOf(*m_file));
                const std::filesystem::path left = m_file->Path();
                // The compaction leaves the file that goes with exactly the records just written,
                // numbered alike, so the history of Undo goes along.
                LeaveFile();
                UndoStack history = std::move(m_histories[left.string()]);
                m_histories.erase(left.string());
                AdoptFile(std::move(next));
                saved = true;
                m_s.history = std::move(history);
                m_recent.Add(left);
                m_recent.Add(m_file->Path());
                m_s.recordCount = std::max(m_file->Count(), 1);
                m_s.liveCount = m_file->Count();
                ShowBrowsing(m_s.displayIndex);  // the same record, browsing, as after a record command
            }
        }
    } catch (const FileError &error) {
        if (!saved && m_file) {
            transaction.Restore();
        }
        HoldDataFolder();
        ReportFileError(error);
    }
    SettleFocus();
    return saved;
}

void InputForm::ImportRecords(const std::filesystem::path &file)
{
    if (!Accepting()) {
        return;
    }
    const auto information = [this](const std::string &text) {
        m_dialogs.Message({text, "Import Records", Icon::Information, Buttons::Ok, Answer::Ok});
    };
    Transaction transaction(*this);
    try {
        if (!SettleForFileCommand()) {
            SettleFocus();
            return;
        }
        if (IsOpenFile(file)) {
            m_dialogs.Error(ShownPath(file) + " is the record file open: its records are here already.");
            SettleFocus();
            return;
        }
        const std::vector<RecordBytes> all = ReadCheckedRecords(file);
        std::vector<RecordBytes> wanted;
        const Record standard = DecodeRecord(DefaultRecordBytes());
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (IsLive(all[i]) && !(i == 0 && SameStored(DecodeRecord(all[i]), standard))) {
                wanted.push_back(all[i]);
            }
        }
        const int fits = std::min(std::max(0, kMaxLiveRecords - m_s.liveCount), static_cast<int>(wanted.size()));
        if (wanted.empty()) {
            information(ShownPath(file) + " holds no records to import.");
        } else if (fits == 0) {
            information("No record can be imported: the record file holds " + std::to_string(m_s.liveCount) +
                        " live records, and Flarecal adds records only to a file of fewer than " +
                        std::to_string(kMaxLiveRecords) + ".");
        } else {
            const int first = m_s.recordCount + 1;
            std::vector<Record> records;
            std::optional<FileError> failure;
            try {
                for (int i = 0; i < fits; ++i) {
                    m_file->Write(first + i, wanted[static_cast<std::size_t>(i)]);
                    records.push_back(DecodeRecord(wanted[static_cast<std::size_t>(i)]));
                }
            } catch (const FileError &error) {
                failure = error;
            }
            if (records.empty()) {
                throw *failure;
            }
            // What reached the file stays, whole records each: it is shown and can be undone.
            const int appended = static_cast<int>(records.size());
            const int shown = m_s.currentRecord;
            m_s.recordCount += appended;
            m_s.liveCount += appended;
            PushStep({UndoStep::Kind::Append, "Import Records", first, {}, {}, std::move(records), shown});
            ShowBrowsing(first);
            m_s.status.text = std::to_string(appended) + (appended == 1 ? " record" : " records") + " imported from " +
                            ShownPath(file.filename()) + ".";
            if (failure) {
                ReportFileError(*failure);
            } else if (fits < static_cast<int>(wanted.size())) {
                information(std::to_string(fits) + " of the " + std::to_string(wanted.size()) +
                            " records have been imported; the others do not fit, since a record file holds at most " +
                            std::to_string(kMaxLiveRecords) + " live records.");
            }
        }
    } catch (const FileError &error) {
        transaction.Restore();
        ReportFileError(error);
    }
    SettleFocus();
}

}  // namespace flarecal
