#pragma once
// A record file that a long piece of work (a design search) writes its result to: checked before
// the work starts, so that minutes of work are not lost to a name that cannot take the result,
// and never the file the work reads, nor one another Flarecal has open.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace flarecal {

/// Why a file cannot take a result: `message` is a sentence without the final full stop, empty
/// when it can; `exists` marks the one refusal that asking to replace the file lifts.
struct ResultFileRefusal {
    std::string message;
    bool exists = false;
};

/// Why `out` cannot take a result: its folder does not exist; it is `source` (the record file
/// the work reads from; links followed), which even `replace` does not allow; it is a folder; it
/// exists and `replace` is not given; another Flarecal has it open. A device or a pipe can.
ResultFileRefusal RefuseResultFile(const std::filesystem::path &out,
                                   const std::optional<std::filesystem::path> &source, bool replace);

/// Writes `bytes` as the whole record file `out`, through a temporary file renamed over it,
/// refusing (FileError) a file another Flarecal has open.
void WriteResultFile(const std::filesystem::path &out, std::string_view bytes);

}  // namespace flarecal
