#pragma once
// File > Recent Files: the record files worked on last, newest first, each once.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace flarecal {

class RecentFiles {
public:
    static constexpr std::size_t kMaxEntries = 8;

    RecentFiles() = default;
    /// The list as it was kept, cut to kMaxEntries, each file once.
    explicit RecentFiles(const std::vector<std::filesystem::path> &entries);

    /// `file` goes to the top (from wherever it was in the list).
    void Add(const std::filesystem::path &file);
    void Remove(const std::filesystem::path &file);
    void Clear() { m_entries.clear(); }

    const std::vector<std::filesystem::path> &Entries() const { return m_entries; }

    /// The menu caption of entry `index` (from 0): "&1  designs.dat  (/home/ann/horns)"; the tenth
    /// and later have no access key.
    static std::string Caption(std::size_t index, const std::filesystem::path &file);

private:
    std::vector<std::filesystem::path> m_entries;
};

}  // namespace flarecal
