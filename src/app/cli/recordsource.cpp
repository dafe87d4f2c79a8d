#include "app/cli/recordsource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "records/datadir.h"
#include "io/inputfile.h"
#include "records/recordcheck.h"
#include "records/recordfile.h"

namespace flarecal::cli {
namespace {

constexpr std::string_view kWhat = "record file";
constexpr std::size_t kChunk = 256 * kRecordSize;

// Standard input is read as it comes, so it may be a pipe or a file, but not the terminal (it
// would wait for typing) or a device such as /dev/zero (it would never end).
UniqueFd StandardInput()
{
    struct stat status {};
    if (::fstat(STDIN_FILENO, &status) != 0) {
        throw FileError("Standard input cannot be read: it is closed.");
    }
    if (::isatty(STDIN_FILENO)) {
        throw FileError("Standard input is a terminal; pipe a record file into it or give it with --data-file FILE.");
    }
    if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode)) {
        throw FileError("Standard input cannot be read as a record file: it is not a file or a pipe.");
    }
    return UniqueFd(::dup(STDIN_FILENO));
}

}  // namespace

RecordSource::RecordSource(UniqueFd fd, std::string name, std::filesystem::path path)
    : m_fd(std::move(fd)), m_name(std::move(name)), m_path(std::move(path))
{
}

RecordSource RecordSource::Open(const std::string &name)
{
    if (name == "-") {
        UniqueFd fd = StandardInput();
        if (!fd.Valid()) {
            throw FileError("Standard input cannot be read.");
        }
        RecordSource source(std::move(fd), "standard input", "standard input");
        source.m_checkAsRead = true;  // a stream is read once: each record is looked at as it comes
        return source;
    }
    // A file the user names is looked at whole before a record of it is used, as the desktop
    // program looks at a file it is asked to open; without its count limit, since records are
    // numbered here past the window's 16 bits.
    UniqueFd fd = OpenInputFile(name, kWhat);
    CheckRecordFile(fd.Get(), name, {}, false);
    return RecordSource(std::move(fd), name, name);
}

std::optional<RecordSource> RecordSource::OpenDataFolder()
{
    std::filesystem::path file;
    try {
        file = DataDirectory() / kRecordFileName;
    } catch (const FileError &) {
        return std::nullopt;  // no data folder can be named here: the default record it is
    }
    if (!fileio::Exists(file)) {
        return std::nullopt;
    }
    return RecordSource(OpenInputFile(file, kWhat), file.string(), file);
}

bool RecordSource::Fill()
{
    m_buffer.erase(0, m_used);
    m_used = 0;
    const std::size_t have = m_buffer.size();
    m_buffer.resize(have + kChunk);
    ssize_t n;
    do {
        n = ::read(m_fd.Get(), m_buffer.data() + have, kChunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        const int error = errno;
        m_buffer.resize(have);
        throw FileFailure(kWhat, m_path, "read", error);
    }
    m_buffer.resize(have + static_cast<std::size_t>(n));
    return n > 0;
}

std::optional<RecordBytes> RecordSource::Next()
{
    while (!m_ended && m_buffer.size() - m_used < kRecordSize) {
        m_ended = !Fill();
    }
    const std::string_view rest = std::string_view(m_buffer).substr(m_used, kRecordSize);
    if (m_checkAsRead && !rest.empty()) {
        // A short last piece or one record too many is a fault of the length, as for a file.
        const std::uintmax_t read = static_cast<std::uintmax_t>(m_physical) * kRecordSize + rest.size();
        const bool lengthFault = rest.size() < kRecordSize;
        const std::string problem = lengthFault ? RecordFileLengthProblem(read, false)
                                                : RecordProblem(rest, static_cast<std::size_t>(m_physical) + 1);
        if (!problem.empty()) {
            throw NotARecordFile("Standard input", problem);
        }
    }
    // The last, short piece counts as a record as the program counts it, completed with blanks.
    const std::vector<RecordBytes> records = SplitRecords(rest);
    if (records.empty()) {
        m_used = m_buffer.size();
        return std::nullopt;
    }
    m_used += rest.size();
    ++m_physical;
    return records.front();
}

std::optional<std::pair<int, RecordBytes>> RecordSource::NthLive(int n)
{
    int live = 0;
    while (const auto record = Next()) {
        if (IsLive(*record) && ++live == n) {
            return std::make_pair(m_physical, *record);
        }
    }
    return std::nullopt;
}

}  // namespace flarecal::cli
