/*
 * Names the socket of a data folder and turns a start's request into bytes and back. The closing
 * NUL tells a whole request from a partial one, so the reader passes everything received so far to
 * DecodeInstanceRequest and tries again with more while it returns nothing and leaves `invalid`
 * false.
 */
#include "form/instance.h"
#include "io/utf8text.h"

#include <cstdint>
#include <cstdio>
#include <system_error>

namespace flarecal {
namespace {

constexpr std::string_view kRaise = "raise";
constexpr std::string_view kOpen = "open ";

// FNV-1a: a short, stable name for a long path.
std::uint64_t Hash(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

}  // namespace

std::string InstanceSocketName(const std::filesystem::path &dataFolder, unsigned uid)
{
    std::error_code error;
    // Links are resolved before hashing, so two routes to one folder give one name; the folder
    // need not exist yet.
    std::filesystem::path real = std::filesystem::weakly_canonical(dataFolder, error);
    if (error) {
        real = std::filesystem::absolute(dataFolder, error);
    }
    char name[64];
    std::snprintf(name, sizeof name, "flarecal-%u-%016llx", uid,
                  static_cast<unsigned long long>(Hash(real.lexically_normal().string())));
    return name;
}

std::string EncodeInstanceRequest(const InstanceRequest &request)
{
    std::string bytes = request.file ? std::string(kOpen) + request.file->string() : std::string(kRaise);
    bytes.push_back('\0');
    return bytes;
}

std::optional<InstanceRequest> DecodeInstanceRequest(std::string_view bytes, bool &invalid)
{
    invalid = false;
    const std::size_t end = bytes.find('\0');
    // Without a NUL, "ope" may still grow into "open " and waits, while "rat" fits neither word
    // and is invalid at once.
    if (end == std::string_view::npos) {
        // Not complete yet, unless it can no longer become a request.
        invalid = bytes.size() > 65536 ||
                  (bytes.substr(0, kOpen.size()) != kOpen.substr(0, bytes.size()) &&
                   bytes.substr(0, kRaise.size()) != kRaise.substr(0, bytes.size()));
        return std::nullopt;
    }
    const std::string_view request = bytes.substr(0, end);
    // The NUL must be the last byte; anything after it makes the request invalid.
    if (request == kRaise && end + 1 == bytes.size()) {
        return InstanceRequest{};
    }
    if (request.substr(0, kOpen.size()) == kOpen && end + 1 == bytes.size()) {
        const std::filesystem::path file(request.substr(kOpen.size()));
        // A relative path is refused, since the two processes may have different working
        // directories.
        if (file.is_absolute()) {
            return InstanceRequest{file};
        }
    }
    invalid = true;
    return std::nullopt;
}

std::string HandedOverMessage(const std::filesystem::path &dataFolder, const InstanceRequest &request)
{
    std::string message = "Flarecal is already running with the data folder " + ShownPath(dataFolder) + ": its window ";
    message += request.file ? "opens " + ShownPath(*request.file) + "." : std::string("is raised.");
    return message;
}

}  // namespace flarecal
