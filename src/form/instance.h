#pragma once
// One Flarecal per data folder: a later start hands its request (raise the window, and open the
// file named on its command line) to the one already running, over a local socket of the data
// folder, and ends at once.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace flarecal {

/// The local socket's name for the Flarecal of `dataFolder` run by the user `uid`: one per real
/// folder, whatever path or link leads to it.
std::string InstanceSocketName(const std::filesystem::path &dataFolder, unsigned uid);

/// A later start's request: the file to open (absolute), or none to raise the window only.
struct InstanceRequest {
    std::optional<std::filesystem::path> file;
};

/// The request as the bytes a later start sends: "raise" or "open " and the path, then NUL.
std::string EncodeInstanceRequest(const InstanceRequest &request);

/// The request in `bytes` when they hold one whole request; nothing while more must come, or for
/// bytes that are no request (then `invalid` is set).
std::optional<InstanceRequest> DecodeInstanceRequest(std::string_view bytes, bool &invalid);

/// The running program's answer once it has taken the request.
inline constexpr std::string_view kInstanceAnswer = "ok\n";

/// What the later start prints before it ends.
std::string HandedOverMessage(const std::filesystem::path &dataFolder, const InstanceRequest &request);

}  // namespace flarecal
