/*
 * Connects the export dialog's single-byte file names with the UTF-8 names on disk, and turns
 * system errors into the few faults the dialog can explain. Listing leaves out names it cannot
 * convert exactly, so a listed name leads back to the same file through PathInFolder. Replacing is
 * left to the atomic writer, whose error number is classified here. Deleting checks the write
 * permissions itself before it removes anything.
 */
#include "results/exportfolder.h"

#include "io/fileio.h"
#include "io/utf8text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

namespace flarecal {
namespace fs = std::filesystem;
namespace {


// The ISO 8859-1 text of UTF-8 bytes. A character beyond ISO 8859-1 or a malformed sequence
// becomes `replacement`, or makes the whole result empty when there is none.
std::optional<std::string> Latin1FromUtf8(std::string_view text, std::optional<char> replacement)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        // The lead bytes C2 and C3 cover exactly U+0080 to U+00FF. The length is tested before the
        // second byte is read, so a sequence cut off at the end of the text counts as malformed.
        const bool twoBytes = (c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
                              (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
        if (twoBytes) {
            // For the bytes C3 A9 this is (3 << 6) | 0x29 = 0xE9, the letter é.
            out.push_back(static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F)));
            i += 2;
            continue;
        }
        if (!replacement) {
            return std::nullopt;
        }
        out.push_back(*replacement);
        ++i;
        // The continuation bytes are skipped with their lead byte, so the three bytes E2 82 AC
        // give one replacement and not three.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            ++i;
        }
    }
    return out;
}

// The view borrows the string's memory and must not outlive it. A temporary argument lasts until
// the end of the full expression, which is enough for the call in ListTextFiles.
std::string_view Bytes(const std::u8string &text)
{
    return {reinterpret_cast<const char *>(text.data()), text.size()};
}

bool ReadOnly(fs::perms permissions)
{
    constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // One write bit for owner, group or others is enough to count as writable: 0644 passes, 0444
    // is read-only.
    return (permissions & kWrite) == fs::perms::none;
}

fs::path FolderOf(const fs::path &target)
{
    // A bare file name has an empty parent path, and asking for the status of an empty path would
    // report a missing folder.
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

bool IsQuotaExceeded([[maybe_unused]] std::error_code error)
{
#ifdef EDQUOT
    // std::errc has no value for an exceeded quota, so the raw number is compared where the
    // platform defines one.
    return error.value() == EDQUOT;
#else
    return false;
#endif
}

FileFault Classify(std::error_code error)
{
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
        error == std::errc::read_only_file_system || error == std::errc::device_or_resource_busy ||
        error == std::errc::text_file_busy) {
        return FileFault::AccessDenied;
    }
    if (error == std::errc::no_space_on_device || IsQuotaExceeded(error)) {
        return FileFault::DiskFull;
    }
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return FileFault::FolderMissing;
    }
    return FileFault::Failed;
}

FileFault ClassifyErrno(int number) { return Classify(std::error_code(number, std::generic_category())); }

// Refuses what a read-only folder or file would refuse on any system, so that a superuser
// does not silently write into a folder the user has protected.
FileFault CheckWritable(const fs::path &folder, const fs::file_status &target)
{
    std::error_code ignored;
    const fs::file_status status = fs::status(folder, ignored);
    // A failed status query also ends here, because its result is not a directory. That is why the
    // error code can be ignored.
    if (!fs::is_directory(status)) {
        return FileFault::FolderMissing;
    }
    if (ReadOnly(status.permissions())) {
        return FileFault::AccessDenied;
    }
    if (fs::exists(target) && ReadOnly(target.permissions())) {
        return FileFault::AccessDenied;
    }
    return FileFault::None;
}

}  // namespace

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    for (char &ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        // In ISO 8859-1 the capitals lie 0x20 below their small letters, so 0xC4 becomes 0xE4.
        // 0xD7 is the multiplication sign and stays as it is. The result does not depend on the
        // locale.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
            ch = static_cast<char>(c + 0x20);
        }
    }
    return out;
}

fs::path PathInFolder(const fs::path &folder, std::string_view name)
{
    const std::string utf8 = Utf8FromLatin1(name);
    // A char8_t string is taken as UTF-8 on every platform, while a plain char string would be
    // read in the system's own encoding.
    return folder / fs::path(std::u8string(reinterpret_cast<const char8_t *>(utf8.data()), utf8.size()));
}

std::vector<std::string> ListTextFiles(const fs::path &folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The overloads with an error code do not report a failure by exception: a folder that cannot
    // be opened gives an empty list, and an error on the way keeps the names found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored)) {
            continue;
        }
        const auto name = Latin1FromUtf8(Bytes(it->path().filename().u8string()), std::nullopt);
        if (!name || name->starts_with('.') || !LowerCase(*name).ends_with(".txt")) {
            continue;
        }
        names.push_back(*name);
    }
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        const std::string la = LowerCase(a);
        const std::string lb = LowerCase(b);
        // Names that differ only in case are ordered by their bytes, so their order does not vary
        // with the order in which the folder delivers them.
        return la != lb ? la < lb : a < b;
    });
    return names;
}

FileFault ReplaceFile(const fs::path &target, std::string_view bytes)
{
    try {
        fileio::WriteFileAtomically(target, bytes, "file");
    } catch (const FileError &e) {
        // An error number of 0 means that no system error is known, so there is nothing to
        // classify.
        return e.Errno() != 0 ? ClassifyErrno(e.Errno()) : FileFault::Failed;
    }
    return FileFault::None;
}

FileFault RemoveFile(const fs::path &target)
{
    std::error_code error;
    // Looks at a link itself and not at its target, so a link whose target is gone is still found
    // and removed. The permission check below follows the link.
    const fs::file_status status = fs::symlink_status(target, error);
    if (!fs::exists(status)) {
        return FileFault::None;
    }
    if (const FileFault fault = CheckWritable(FolderOf(target), fs::status(target, error));
        fault != FileFault::None) {
        return fault;
    }
    fs::remove(target, error);
    return error ? Classify(error) : FileFault::None;
}

}  // namespace flarecal
