/*
 * Keeps a short list of paths, newest first, and builds their menu captions; Add relies on Remove
 * to keep each file listed once.
 */
#include "form/recentfiles.h"
#include "io/utf8text.h"

#include <algorithm>

namespace flarecal {

RecentFiles::RecentFiles(const std::vector<std::filesystem::path> &entries)
{
    // Add puts each file on top, so going backwards keeps the order: for a, b it adds b, then a.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        Add(*it);
    }
}

void RecentFiles::Add(const std::filesystem::path &file)
{
    if (file.empty()) {
        return;
    }
    Remove(file);
    m_entries.insert(m_entries.begin(), file);
    if (m_entries.size() > kMaxEntries) {
        m_entries.resize(kMaxEntries);
    }
}

void RecentFiles::Remove(const std::filesystem::path &file)
{
    // Paths are compared by spelling alone: "/x/./y" equals "/x/y", but links are not followed.
    const std::filesystem::path normal = file.lexically_normal();
    std::erase_if(m_entries, [&normal](const std::filesystem::path &entry) { return entry.lexically_normal() == normal; });
}

std::string RecentFiles::Caption(std::size_t index, const std::filesystem::path &file)
{
    // An ampersand of the path itself must show, not mark an access key.
    const auto escaped = [](std::string text) {
        // Stepping by 2 passes the doubled pair, so "a&b" becomes "a&&b" and the loop ends.
        for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 2)) {
            text.insert(at, 1, '&');
        }
        return text;
    };
    const std::string number = std::to_string(index + 1);
    return (index < 9 ? "&" + number : number) + "  " + escaped(ShownPath(file.filename())) + "  (" +
           escaped(ShownPath(file.parent_path())) + ")";
}

}  // namespace flarecal
