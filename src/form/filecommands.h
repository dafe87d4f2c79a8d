#pragma once
// The File commands of the input window: the record file open (the data folder's FLARECAL.DAT
// or one the user named), opening another, saving the records under another name, importing the
// records of another file, Recent Files, and the compaction when the program ends.

#include <filesystem>
#include <optional>
#include <string>

#include "form/formcore.h"
#include "form/recentfiles.h"
#include "records/recordfile.h"

namespace flarecal {

class FieldEntry;
class FocusChain;
class RecordBrowser;
class UndoCommands;

/// What the compaction does with a record file that has other hard links: its compacted copy
/// takes the place of the name it was opened by alone, and the other names go on showing the
/// file as it was. Keep (the default) leaves such a file uncompacted; Break compacts it anyway.
enum class HardLinkChoice { Keep, Break };

class FileCommands {
public:
    FileCommands(FormCore &core, FocusChain &focus, FieldEntry &entry, RecordBrowser &browser, UndoCommands &undo);

    /// Before Start: the record file to work on instead of the data folder's FLARECAL.DAT.
    void SetStartFile(std::filesystem::path file) { m_startFile = std::move(file); }
    /// The start's part: the data folder, the record file (the start file or the folder's),
    /// the settings file, record 1 rewritten. False, with the reason shown and every file let
    /// go, when the program cannot start; otherwise `kept` says what KeepFirstRecord did.
    bool Open(std::string &kept);
    /// The start is done: the file named goes to Recent Files, `kept` is told.
    void Started(const std::string &kept);
    /// The program ends: the file is compacted and closed (see InputForm::Close).
    bool Close(const StepHook &hook);

    bool HasFile() const { return m_file.has_value(); }
    RecordFile &File() { return *m_file; }
    const RecordFile &File() const { return *m_file; }
    std::filesystem::path Path() const { return m_file ? m_file->Path() : std::filesystem::path(); }
    bool DataFolderFile() const { return m_dataFolderFile; }
    std::string WindowTitle() const;
    RecentFiles &Recent() { return m_recent; }
    const RecentFiles &Recent() const { return m_recent; }

    /// What the compactions do with a file that has other hard links (Tools > Options).
    void SetHardLinkChoice(HardLinkChoice choice) { m_links = choice; }

    /// File > Open: the entry is committed and the save prompt asked, as before a record command;
    /// then the existing record file `file` is opened (an empty one when the user agrees to make
    /// it a record file), and the file that was open is closed and compacted. Its record 1
    /// becomes the default record (a record 1 that held another design is first kept as a new
    /// last record, and the user is told), and record 1 is shown on page 1. A file that cannot be
    /// opened, is no record file or is open in another Flarecal is refused with a message that
    /// says why, and nothing changes. Returns whether `file` is the file open now (also when it
    /// was already).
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

private:
    enum class NewFile { None, Refused, Accepted };
    bool IsDataFolderFile(const std::filesystem::path &file) const;
    bool IsOpenFile(const std::filesystem::path &file) const;
    RecordFile OpenRecordFile(const std::filesystem::path &file, bool create);
    void HoldDataFolder();
    NewFile AskBeforeMaking(const std::filesystem::path &file, bool missingToo) const;
    std::string KeepFirstRecord(RecordFile &file) const;
    bool SettleForFileCommand();
    void LeaveFile();
    void AdoptFile(RecordFile file);
    void ShowFirstRecordOfFile();

    FormCore &m_core;
    FormState &m_s;
    FocusChain &m_focus;
    FieldEntry &m_entry;
    RecordBrowser &m_browser;
    UndoCommands &m_undo;
    std::optional<RecordFile> m_file;
    // The data folder's FLARECAL.DAT, held open (and so locked) while another file is worked on:
    // its settings and driver library are this program's, and a second start must find it busy.
    std::optional<RecordFile> m_folderHold;
    std::filesystem::path m_startFile;
    bool m_dataFolderFile = true;
    RecentFiles m_recent;
    HardLinkChoice m_links = HardLinkChoice::Keep;
};

/// The deleted records of `file` go: the live ones, in order, replace it, and it is closed. A
/// file without deleted records is left as it is, open, and so is one with other hard links
/// when `links` is Keep. Returns why the compaction could not be done, in the user's terms, or
/// an empty text; `notice` tells of the hard links, kept or broken, or is emptied.
std::string CompactRecordFile(RecordFile &file, HardLinkChoice links, std::string &notice, const StepHook &hook = {});

/// The notice of a record file `file` with `others` other hard links and `deleted` deleted
/// records: not compacted (`kept`), or compacted under this name only.
std::string HardLinkNotice(const std::filesystem::path &file, int others, int deleted, bool kept);

}  // namespace flarecal
