// The File commands of the input form: opening another record file, saving the records under
// another name, importing the records of another file, and the title that names the file.

#include <optional>
#include "io/utf8text.h"
#include <system_error>

#include "form/filecommands.h"

#include <cerrno>
#include <exception>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "form/fieldentry.h"
#include "form/focuschain.h"
#include "form/recordbrowser.h"
#include "form/undocommands.h"
#include "records/settingsfile.h"
#include "form/startfiles.h"
#include "form/startmessages.h"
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

FileCommands::FileCommands(FormCore &core, FocusChain &focus, FieldEntry &entry, RecordBrowser &browser,
                           UndoCommands &undo)
    : m_core(core), m_s(core.s), m_focus(focus), m_entry(entry), m_browser(browser), m_undo(undo)
{
}

std::string UncompactedExitQuestion(int deleted)
{
    return "\n\nExit without compacting? " +
           (deleted == 1 ? std::string("The deleted record stays")
                         : "The " + std::to_string(deleted) + " deleted records stay") +
           " in the record file until Flarecal next ends.";
}

std::string CompactRecordFile(RecordFile &file, HardLinkChoice links, std::string &notice, const StepHook &hook)
{
    const std::string name = "The record file " + ShownPath(file.Path());
    notice.clear();
    try {
        const int deleted = file.Count() - file.LiveCount();
        if (deleted == 0) {
            return {};  // nothing to take out: nothing is written
        }
        if (const int others = file.OtherLinks(); others > 0) {
            notice = HardLinkNotice(file.Path(), others, deleted, links == HardLinkChoice::Keep);
            if (links == HardLinkChoice::Keep) {
                return {};
            }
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
        notice.clear();
        return error.what();
    } catch (const std::bad_alloc &) {
        notice.clear();
        return name + " cannot be compacted: there is not enough memory.";
    } catch (const std::exception &error) {
        notice.clear();
        return name + " cannot be compacted: " + error.what() + ".";
    }
    return {};
}

std::string HardLinkNotice(const std::filesystem::path &file, int others, int deleted, bool kept)
{
    const std::string links = others == 1 ? "another hard link" : std::to_string(others) + " other hard links";
    const std::string records = deleted == 1 ? "Its deleted record stays" : "Its " + std::to_string(deleted) + " deleted records stay";
    if (kept) {
        return "The record file " + ShownPath(file) + " has " + links +
               " (a name of the same file elsewhere), so it has not been compacted: compacting writes the file "
               "anew under this name only, and the other would go on showing it as it was. " +
               records + " in it. Tools > Options can choose to compact it anyway.";
    }
    return "The record file " + ShownPath(file) + " has been compacted under this name only. It had " + links +
           ": " + (others == 1 ? "that name still shows" : "those names still show") +
           " the file as it was before, with its deleted records, and no longer the records Flarecal writes.";
}

// ---- Start and end ------------------------------------------------------------------------------

bool FileCommands::Open(std::string &kept)
{
    const auto refuse = [this](const FileError &error) {
        m_file.reset();  // closes the file and gives the folder's lock back
        m_folderHold.reset();
        m_core.dialogs.Error(CannotStartMessage(error.what()));
        return false;
    };
    try {
        CreateDataDirectory(m_core.dataFolder);
    } catch (const FileError &error) {
        return refuse(error);
    }
    OfferOtherCaseFiles(m_core.dataFolder, m_core.dialogs);
    if (!m_startFile.empty() && AskBeforeMaking(m_startFile, true) != NewFile::Refused) {
        try {
            m_file.emplace(OpenRecordFile(m_startFile, true));
            m_dataFolderFile = IsDataFolderFile(m_file->Path());
        } catch (const FileError &error) {
            m_core.dialogs.Error(std::string(error.what()) +
                                 "  Flarecal opens the records of its data folder instead.");
        }
    }
    try {
        // The record file holds the folder's lock: nothing in the folder is touched before it,
        // since another Flarecal may be working there.
        if (!m_file) {
            m_file.emplace(RecordFile::Open(m_core.dataFolder));
        } else if (!m_dataFolderFile) {
            m_folderHold.emplace(RecordFile::Open(m_core.dataFolder));
        }
    } catch (const FileError &error) {
        return refuse(error);
    }
    if (const std::string_view recovered = RecoveryMessage(m_file->Recovered()); !recovered.empty()) {
        m_core.dialogs.Message({std::string(recovered), "Flarecal", Icon::Information, Buttons::Ok, Answer::Ok});
    }
    try {
        SettingsFile(m_core.dataFolder / kSettingsFileName).Initialise();
    } catch (const FileError &error) {
        m_core.dialogs.Error(error.what());
    }
    try {
        if (!m_dataFolderFile) {
            kept = KeepFirstRecord(*m_file);
        }
        m_s.browser.recordCount = std::max(m_file->Count(), 1);
        m_s.browser.currentRecord = 1;
        m_s.browser.displayIndex = 1;
        m_s.browser.buffer[kDeleteFlagOffset] = ' ';
        m_browser.Store();
        m_s.browser.liveCount = m_file->LiveCount();
    } catch (const FileError &error) {
        return refuse(error);
    }

    return true;
}

void FileCommands::Started(const std::string &kept)
{
    if (!m_dataFolderFile) {
        m_recent.Add(m_file->Path());
    }
    if (!kept.empty()) {
        m_core.dialogs.Message({kept, "Flarecal", Icon::Information, Buttons::Ok, Answer::Ok});
    }
}

bool FileCommands::Close(const StepHook &hook)
{
    // Whatever stops the compaction, the file is still whole: it is said why, and the user
    // chooses between staying (and trying again later) and leaving the file uncompacted.
    const int deleted = m_file->Count() - m_file->LiveCount();
    std::string notice;
    std::string failure = CompactRecordFile(*m_file, m_links, notice, hook);
    if (!notice.empty()) {
        m_core.dialogs.Message({notice, "Flarecal", Icon::Information, Buttons::Ok, Answer::Ok});
    }
    if (!failure.empty()) {
        failure += "  No record was lost.";
        if (m_file->IsOpen()) {
            const Answer answer =
                m_core.dialogs.Message({failure + UncompactedExitQuestion(deleted), "Confirm Exit", Icon::Exclamation,
                                        Buttons::YesNo, Answer::No});
            if (answer != Answer::Yes) {
                return false;
            }
        } else {
            m_core.dialogs.Error(failure);  // compacted after all; only flushing the folder failed
        }
    }
    m_file.reset();
    m_folderHold.reset();
    return true;
}

// ---- Which file -------------------------------------------------------------------------------

std::string FileCommands::WindowTitle() const
{
    if (!m_file || m_dataFolderFile) {
        return m_s.frame.Caption();
    }
    return m_s.frame.Caption() + " - " + ShownPath(m_file->Path().filename());
}

bool FileCommands::IsDataFolderFile(const std::filesystem::path &file) const
{
    return SameFile(file, m_core.dataFolder / kRecordFileName);
}

bool FileCommands::IsOpenFile(const std::filesystem::path &file) const
{
    return m_file && SameFile(file, m_file->Path());
}

RecordFile FileCommands::OpenRecordFile(const std::filesystem::path &file, bool create)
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
    return RecordFile::Open(m_core.dataFolder);
}

void FileCommands::HoldDataFolder()
{
    if (m_dataFolderFile || m_folderHold || m_core.closed) {
        return;
    }
    try {
        m_folderHold.emplace(RecordFile::Open(m_core.dataFolder));
    } catch (const FileError &) {
        // Left between two files, the folder may have been taken meanwhile: the file open is
        // still this program's, and the next start on the folder is then the other's.
    }
}

// A missing or empty file becomes a record file only when the user says so: a name mistyped on
// the command line, or an empty file opened by mistake, is not turned into one without a word.
FileCommands::NewFile FileCommands::AskBeforeMaking(const std::filesystem::path &file, bool missingToo) const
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
    const Answer answer = m_core.dialogs.Message({question, "Flarecal", Icon::Question, Buttons::YesNo, Answer::No});
    return answer == Answer::Yes ? NewFile::Accepted : NewFile::Refused;
}

std::string FileCommands::KeepFirstRecord(RecordFile &file) const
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

bool FileCommands::SettleForFileCommand()
{
    m_s.edit.fieldRejected = false;
    m_focus.Move(FocusTarget::On(Kind::PicDummy));
    return m_entry.CommitPending() && m_browser.ConfirmChanges();
}

void FileCommands::LeaveFile()
{
    std::vector<bool> live;
    std::string failure;
    try {
        m_file->ForEachRecord([&live](const RecordBytes &record) { live.push_back(IsLive(record)); });
    } catch (const FileError &error) {
        failure = error.what();
    }
    std::string notice;
    if (failure.empty()) {
        failure = CompactRecordFile(*m_file, m_links, notice);
    }
    if (!notice.empty()) {
        m_core.dialogs.Message({notice, "Flarecal", Icon::Information, Buttons::Ok, Answer::Ok});
    }
    if (failure.empty()) {
        if (!m_file->IsOpen()) {
            m_s.undo.history.Compacted(live);  // the records were renumbered
        }
    } else {
        // The file keeps its deleted records until it is compacted another time.
        m_core.dialogs.Error(failure + "  No record was lost.");
    }
    m_undo.KeepHistory(m_file->Path());
    m_file.reset();
}

void FileCommands::AdoptFile(RecordFile file)
{
    m_file.emplace(std::move(file));
    m_dataFolderFile = IsDataFolderFile(m_file->Path());
    m_undo.ResumeHistory(m_file->Path());
    HoldDataFolder();
}

void FileCommands::ShowFirstRecordOfFile()
{
    m_s.browser.recordCount = std::max(m_file->Count(), 1);
    m_s.browser.liveCount = 0;
    for (int n = 1; n <= m_file->Count(); ++n) {
        m_s.browser.liveCount += IsLive(m_file->Read(n)) ? 1 : 0;
    }
    m_s.entryMode.clear();
    m_s.frame.InvalidateResults(true);  // the results were of another file's record
    m_browser.ShowBrowsing(1);
    m_focus.Move(FocusTarget::On(Kind::CmdCalculate));
}

bool FileCommands::OpenFile(const std::filesystem::path &file)
{
    if (!m_core.Accepting()) {
        return false;
    }
    bool opened = false;
    FormTransaction transaction(m_core);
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
                    m_core.dialogs.Message(
                        {std::string(recovered), "Flarecal", Icon::Information, Buttons::Ok, Answer::Ok});
                }
                if (!kept.empty()) {
                    m_core.dialogs.Message({kept, "Flarecal", Icon::Information, Buttons::Ok, Answer::Ok});
                }
            }
        }
    } catch (const FileError &error) {
        if (!opened && m_file) {
            transaction.Restore();
        }
        HoldDataFolder();
        m_core.ReportFileError(error);
        if (!fileio::Exists(file)) {
            m_recent.Remove(file);
        }
    }
    m_focus.Settle();
    return opened;
}

bool FileCommands::SaveAs(const std::filesystem::path &file)
{
    if (!m_core.Accepting()) {
        return false;
    }
    bool saved = false;
    FormTransaction transaction(m_core);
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
                AdoptFile(std::move(next));
                saved = true;
                m_undo.ResumeHistory(left);
                m_recent.Add(left);
                m_recent.Add(m_file->Path());
                m_s.browser.recordCount = std::max(m_file->Count(), 1);
                m_s.browser.liveCount = m_file->Count();
                // The same record, browsing, as after a record command.
                m_browser.ShowBrowsing(m_s.browser.displayIndex);
            }
        }
    } catch (const FileError &error) {
        if (!saved && m_file) {
            transaction.Restore();
        }
        HoldDataFolder();
        m_core.ReportFileError(error);
    }
    m_focus.Settle();
    return saved;
}

void FileCommands::ImportRecords(const std::filesystem::path &file)
{
    if (!m_core.Accepting()) {
        return;
    }
    const auto information = [this](const std::string &text) {
        m_core.dialogs.Message({text, "Import Records", Icon::Information, Buttons::Ok, Answer::Ok});
    };
    FormTransaction transaction(m_core);
    try {
        if (!SettleForFileCommand()) {
            m_focus.Settle();
            return;
        }
        if (IsOpenFile(file)) {
            m_core.dialogs.Error(ShownPath(file) + " is the record file open: its records are here already.");
            m_focus.Settle();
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
        const int fits =
            std::min(std::max(0, kMaxLiveRecords - m_s.browser.liveCount), static_cast<int>(wanted.size()));
        if (wanted.empty()) {
            information(ShownPath(file) + " holds no records to import.");
        } else if (fits == 0) {
            information("No record can be imported: the record file holds " + std::to_string(m_s.browser.liveCount) +
                        " live records, and Flarecal adds records only to a file of fewer than " +
                        std::to_string(kMaxLiveRecords) + ".");
        } else {
            const int first = m_s.browser.recordCount + 1;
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
            const int shown = m_s.browser.currentRecord;
            m_s.browser.recordCount += appended;
            m_s.browser.liveCount += appended;
            m_undo.PushStep({UndoStep::Kind::Append, "Import Records", first, {}, {}, std::move(records), shown});
            m_browser.ShowBrowsing(first);
            m_s.status.text = std::to_string(appended) + (appended == 1 ? " record" : " records") + " imported from " +
                            ShownPath(file.filename()) + ".";
            if (failure) {
                m_core.ReportFileError(*failure);
            } else if (fits < static_cast<int>(wanted.size())) {
                information(std::to_string(fits) + " of the " + std::to_string(wanted.size()) +
                            " records have been imported; the others do not fit, since a record file holds at most " +
                            std::to_string(kMaxLiveRecords) + " live records.");
            }
        }
    } catch (const FileError &error) {
        transaction.Restore();
        m_core.ReportFileError(error);
    }
    m_focus.Settle();
}

}  // namespace flarecal
