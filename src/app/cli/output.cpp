#include "app/cli/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "form/inputform.h"

namespace flarecal::cli {
namespace {

namespace fs = std::filesystem;

std::string Reason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return "access is denied";
    case ENOENT:
        return "the folder does not exist";
    case ENOSPC:
    case EDQUOT:
        return "the disk is full";
    case ENXIO:
        return "no program is reading from the pipe";
    case EISDIR:
        return "it is a folder";
    case ENOTDIR:
        return "a part of the path is not a folder";
    default:
        return std::strerror(error);
    }
}

bool NoWriteBits(fs::perms perms)
{
    return (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none;
}

// Writes that are not replaced files: what the path names is kept and written in place.
bool IsDirect(const fs::path &path, const struct stat &status, bool exists)
{
    if (exists && !S_ISREG(status.st_mode)) {
        return true;
    }
    const std::string text = path.string();
    return text.starts_with("/dev/") || text.starts_with("/proc/");
}

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

}  // namespace

int RefuseBlockedDesign(const CheckedDesign &design)
{
    if (design.outcome == RuleOutcome::Fault) {
        std::cerr << kRuleFaultText << '\n';
        return kCalculationFailed;
    }
    if (!design.rules.calculateEnabled) {
        std::cerr << design.rules.heading << '\n' << design.rules.expression << '\n' << design.rules.note << '\n';
        return kDesignBlocked;
    }
    return kOk;
}

int ReportCalculationError(const std::string &command, const CalculationError &error, const FieldSet &fields)
{
    std::cerr << kCalculationErrorText << "\nflarecal-cli " << command << ": " << FaultDetails(error, fields) << '\n';
    return kCalculationFailed;
}

Output::Output(UniqueFd fd, std::string name, fs::path target, fs::path temp)
    : m_fd(std::move(fd)), m_name(std::move(name)), m_target(std::move(target)), m_temp(std::move(temp))
{
}

Output::Output(Output &&other) noexcept
    : m_fd(std::move(other.m_fd)), m_name(std::move(other.m_name)), m_target(std::move(other.m_target)),
      m_temp(std::move(other.m_temp))
{
    other.m_temp.clear();
}

Output::~Output()
{
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());  // never committed: the target stays as it was
    }
}

std::string Output::Failure(int error) const { return "cannot write " + m_name + ": " + Reason(error); }

std::optional<Output> Output::Open(const std::optional<std::string> &path, std::string &error)
{
    if (!path || *path == "-") {
        return Output(UniqueFd(::dup(STDOUT_FILENO)), "standard output", {}, {});
    }
    const std::string &name = *path;
    const auto fail = [&](const std::string &why) {
        error = "cannot write " + name + ": " + why;
        return std::nullopt;
    };
    struct stat status {};
    const bool exists = ::stat(name.c_str(), &status) == 0;
    struct stat linkStatus {};
    if (!exists && ::lstat(name.c_str(), &linkStatus) == 0) {
        return fail("it is a link to a file that does not exist");
    }
    if (exists && S_ISDIR(status.st_mode)) {
        return fail("it is a folder");
    }
    if (IsDirect(name, status, exists)) {
        // Non-blocking, so that a pipe nobody reads is refused at once instead of waiting for
        // ever; the writes then block as usual.
        UniqueFd fd(::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!fd.Valid()) {
            return fail(Reason(errno));
        }
        ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
        return Output(std::move(fd), name, {}, {});
    }

    // A link is followed to the file it names; the temporary file goes beside that file.
    std::error_code ignored;
    const fs::path target = exists ? fs::canonical(name, ignored) : fs::absolute(name, ignored);
    const fs::path folder = target.parent_path();
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode)) {
        return fail("the folder does not exist");
    }
    // Refused on any system, so that a superuser does not write where the user protected it.
    if (NoWriteBits(static_cast<fs::perms>(folderStatus.st_mode)) ||
        (exists && NoWriteBits(static_cast<fs::perms>(status.st_mode)))) {
        return fail("access is denied");
    }
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.Valid()) {
        return fail(Reason(errno));
    }
    // A replaced file keeps its mode; a new one gets the usual one (0666 less the umask).
    mode_t mode = status.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd.Get(), mode);
    return Output(std::move(fd), name, target, pattern);
}

bool Output::Write(std::string_view bytes, std::string &error)
{
    if (const int e = WriteAll(m_fd.Get(), bytes)) {
        error = Failure(e);
        return false;
    }
    return true;
}

bool Output::Commit(std::string &error)
{
    if (m_target.empty()) {
        return true;
    }
    if (::fsync(m_fd.Get()) != 0 || ::close(m_fd.Release()) != 0) {
        error = Failure(errno);
        return false;
    }
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        error = Failure(errno);
        return false;
    }
    m_temp.clear();
    try {
        fileio::SyncFolder(m_target.parent_path(), "folder");
    } catch (const FileError &) {
        // The file is in place and whole; only its survival of a power cut is less certain.
    }
    return true;
}

bool WriteOutputFile(const std::optional<std::string> &path, std::string_view content, std::string &error)
{
    auto output = Output::Open(path, error);
    return output && output->Write(content, error) && output->Commit(error);
}

}  // namespace flarecal::cli
