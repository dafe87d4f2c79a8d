#pragma once
// What flarecal-cli commands share on their way out: refusing a design the rules block, telling
// a calculation error, and writing where --out points: standard output ("-" or no --out), a
// device or a pipe directly, a file as a whole or not at all.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli/args.h"
#include "app/cli/design.h"
#include "model/calculationfault.h"
#include "model/checked.h"
#include "io/fileio.h"

namespace flarecal::cli {

/// When the rules block `design` or met an arithmetic fault, tells why on standard error (the
/// heading, expression and note of the message area, or "Invalid entry.  Change input data.")
/// and returns the exit status (kDesignBlocked or kCalculationFailed); otherwise returns kOk.
int RefuseBlockedDesign(const CheckedDesign &design);

/// "Invalid result.  Change input data." and, on the next line, "flarecal-cli `command`: " and
/// why (the operation and the frequency) on standard error; returns kCalculationFailed.
int ReportCalculationError(const std::string &command, const CalculationError &error, const FieldSet &fields);

/// Where the output of a command goes. A regular file (or a new one) is written to a temporary
/// file in its folder, flushed, and renamed over it by Commit, so a failure or an exit before
/// Commit leaves it as it was; a link is followed, and stays a link. Standard output, a
/// character device (/dev/null, a terminal) or a pipe is written directly.
class Output {
public:
    /// Opens where `path` points; no path or "-" is standard output. Returns nothing with
    /// `error` set ("cannot write PATH: the folder does not exist") when it cannot.
    static std::optional<Output> Open(const std::optional<std::string> &path, std::string &error);

    Output(Output &&other) noexcept;
    Output &operator=(Output &&) = delete;
    ~Output();

    bool Write(std::string_view bytes, std::string &error);

    /// Puts a file in place; for direct output only checks that everything was written.
    bool Commit(std::string &error);

private:
    Output(UniqueFd fd, std::unique_ptr<fileio::AtomicFile> file, std::string name);
    std::string Failure(int error) const;

    UniqueFd m_fd;                              // direct output
    std::unique_ptr<fileio::AtomicFile> m_file; // or a file replaced whole
    std::string m_name;                         // as the user gave it, for messages
};

/// "cannot write NAME: " and the reason of errno value `error` as flarecal-cli words it.
std::string WriteFailure(const std::string &name, int error);

/// "flarecal-cli `command`: " (or "flarecal-cli: " for none) and `message` on standard error, in
/// UTF-8 (MessageAsUtf8: a file name decoded as the system names files); returns `status`.
int Tell(std::string_view command, std::string_view message, int status = kUsage);

/// Writes `text` to standard output; when that fails, says why on standard error after
/// "flarecal-cli `command`: " (or "flarecal-cli: " for none) and returns kUsage, else kOk.
int PrintOut(std::string_view command, std::string_view text);

/// Output::Open, Write and Commit of `content` in one.
bool WriteOutputFile(const std::optional<std::string> &path, std::string_view content, std::string &error);

}  // namespace flarecal::cli
