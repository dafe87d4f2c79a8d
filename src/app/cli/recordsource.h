#pragma once
// The records of a record file as flarecal-cli reads them: one after another and only as far as
// they are asked for, from a regular file (opened without blocking; a pipe, a folder or a device
// is refused with a sentence) or from standard input. A file named is first looked at as the
// desktop program looks at a file it opens (CheckRecordFile: at most 32767 records, each one a
// parameter record); the data folder's own file is read as the program reads it, so that one of
// 1 GB shows its first record at once and is batched in bounded memory.

#include <optional>
#include <string>

#include "io/fileio.h"
#include "records/record.h"

namespace flarecal::cli {

class RecordSource {
public:
    /// The record file `name`, or standard input for "-". Throws FileError with a sentence when
    /// it cannot be opened, is not a regular file, or is standard input on a terminal or device,
    /// and when it is no record file as CheckRecordFile tells: a file is looked at whole first;
    /// standard input a record at a time, as Next reads it (which then throws).
    static RecordSource Open(const std::string &name);

    /// The record file of the data folder, when there is one: nothing when the data folder is
    /// unknown or holds no record file. Read only; nothing there is created or written.
    static std::optional<RecordSource> OpenDataFolder();

    /// The next record in the file, deleted or live, or nothing at the end. As the program counts
    /// records in its data folder's file, a last record cut short is completed with blanks, and
    /// a tail shorter than half a record is left out. Throws FileError when reading fails.
    std::optional<RecordBytes> Next();

    /// The physical number (from 1) and bytes of the `n`-th live record from the current position
    /// on, counting as the record counter counts; nothing when the file ends first.
    std::optional<std::pair<int, RecordBytes>> NthLive(int n);

    /// The path, or "standard input".
    const std::string &Name() const { return m_name; }

private:
    RecordSource(UniqueFd fd, std::string name, std::filesystem::path path);
    bool Fill();

    UniqueFd m_fd;
    std::string m_name;
    std::filesystem::path m_path;
    std::string m_buffer;
    std::size_t m_used = 0;  // bytes of m_buffer already handed out
    bool m_ended = false;
    int m_physical = 0;  // records handed out so far
    bool m_checkAsRead = false;
};

}  // namespace flarecal::cli
