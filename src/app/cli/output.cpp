/*
 * Delivers a command's result to standard output, a device, a pipe or a regular file, and words
 * what goes wrong on standard error. Output::Open chooses the route once: a descriptor that is
 * written in place, or an AtomicFile that is finished by Commit. Callers must go through Open,
 * Write and Commit in that order and stop at the first failure, whose sentence is then in `error`.
 * The reporting functions also return the exit status, so a command can hand it straight on.
 */
#include "app/cli/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "form/inputform.h"
#include "window/text.h"
#include "io/utf8text.h"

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
    case EPIPE:
        return "no program is reading from the pipe";
    case EBADF:
        return "it is closed";
    case EISDIR:
        return "it is a folder";
    case ENOTDIR:
        return "a part of the path is not a folder";
    default:
        return std::strerror(error);
    }
}

// Writes that are not replaced files: what the path names is kept and written in place.
bool IsDirect(const std::string &path, const struct stat &status, bool exists)
{
    if (exists && !S_ISREG(status.st_mode)) {
        return true;
    }
    // These paths can lead to a regular file, as /dev/stdout does when output is redirected. They
    // are written in place all the same, since the name itself must not be replaced.
    return path.starts_with("/dev/") || path.starts_with("/proc/");
}

// Returns 0 or the errno of the failed write. A write may take only part of the bytes: if 6 of 10
// go out, the next round sends the other 4. One interrupted by a signal is tried again.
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
    // A fault in the rules is tested first and has its own status; only without one do the rules'
    // texts explain why the design is blocked.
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
    std::cerr << kCalculationErrorText << '\n';
    Tell(command, FaultDetails(error, fields));
    return kCalculationFailed;
}

std::string WriteFailure(const std::string &name, int error) { return "cannot write " + ShownPath(name) + ": " + Reason(error); }

Output::Output(UniqueFd fd, std::unique_ptr<fileio::AtomicFile> file, std::string name)
    : m_fd(std::move(fd)), m_file(std::move(file)), m_name(std::move(name))
{
}

Output::Output(Output &&other) noexcept = default;
Output::~Output() = default;

std::string Output::Failure(int error) const { return WriteFailure(m_name, error); }

std::optional<Output> Output::Open(const std::optional<std::string> &path, std::string &error)
{
    if (!path || *path == "-") {
        // A duplicate is taken so that closing this Output leaves the real standard output open.
        return Output(UniqueFd(::dup(STDOUT_FILENO)), nullptr, "standard output");
    }
    const std::string &name = *path;
    const auto fail = [&](const std::string &why) {
        error = "cannot write " + ShownPath(name) + ": " + why;
        return std::nullopt;
    };
    struct stat status {};
    const bool exists = ::stat(name.c_str(), &status) == 0;
    struct stat linkStatus {};
    // stat follows a link and lstat does not, so failing the first and passing the second means a
    // link whose target cannot be reached.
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
            // For a pipe without a reader the non-blocking open fails with ENXIO, which Reason
            // words as nobody reading from it.
            return fail(Reason(errno));
        }
        ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
        return Output(std::move(fd), nullptr, name);
    }
    try {
        return Output({}, std::make_unique<fileio::AtomicFile>(name, "file"), name);
    } catch (const FileError &e) {
        // An errno of 0 means the failure did not come from a system call, so there is no system
        // reason to give.
        return fail(e.Errno() != 0 ? Reason(e.Errno()) : std::string("it is no regular file"));
    }
}

bool Output::Write(std::string_view bytes, std::string &error)
{
    try {
        if (m_file) {
            m_file->Write(bytes);
        } else if (const int e = WriteAll(m_fd.Get(), bytes)) {
            error = Failure(e);
            return false;
        }
    } catch (const FileError &e) {
        error = Failure(e.Errno());
        return false;
    }
    return true;
}

bool Output::Commit(std::string &error)
{
    // Bytes written in place are already out, so there is nothing left to finish.
    if (!m_file) {
        return true;
    }
    try {
        m_file->Commit();
    } catch (const FileError &e) {
        error = Failure(e.Errno());
        return false;
    }
    return true;
}
int PrintOut(std::string_view command, std::string_view text)
{
    // Output writes to the descriptor, past the buffer of std::cout. Without the flush, text
    // printed earlier could appear after this one.
    std::cout.flush();
    std::string error;
    auto output = Output::Open(std::nullopt, error);
    if (output && output->Write(text, error) && output->Commit(error)) {
        return kOk;
    }
    return Tell(command, error);
}

int Tell(std::string_view command, std::string_view message, int status)
{
    // With an empty command the line starts "flarecal-cli: ", otherwise for example "flarecal-cli
    // limits: ".
    std::cerr << "flarecal-cli" << (command.empty() ? "" : " ") << command << ": " << MessageAsUtf8(message) << '\n';
    return status;
}

bool WriteOutputFile(const std::optional<std::string> &path, std::string_view content, std::string &error)
{
    auto output = Output::Open(path, error);
    // The chain stops at the first step that fails, so `error` holds that step's message.
    return output && output->Write(content, error) && output->Commit(error);
}

}  // namespace flarecal::cli
