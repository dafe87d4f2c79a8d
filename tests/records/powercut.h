#pragma once
// A power-cut checker for the files of the data folder, in the way crash-consistency checkers
// for file systems and databases work. A Recorder put in place of the system calls notes every
// change a workload makes to the files of some folders; Replay then builds, after every prefix
// of those changes, each state of the disk that a power cut at that moment could leave, and
// hands it to a check.
//
// What a power cut keeps is what was flushed: a file's contents by an fsync of the file, the
// names in a folder by an fsync of the folder. Of the rest:
// - a file's writes and truncations since its last flush are kept in order up to any point
//   (none of them, the first n, or all), and the write where the cut falls can be torn at a
//   512-byte sector boundary: only its sectors before the boundary reach the disk, or only
//   those after it; a write that made the file longer can also leave the new length filled
//   with zeros (the size reached the disk, the data did not);
// - a folder's creations, renames and removals since its last flush are kept in order up to
//   any point, so a rename without the folder's flush can be undone.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "io/systemcalls.h"

namespace flarecal::powercut {

inline constexpr std::uint64_t kSector = 512;

struct Op {
    enum Kind { Create, Write, Truncate, SyncFile, SyncFolder, Rename, Unlink, Acknowledge } kind = Acknowledge;
    int file = -1;             // Create, Write, Truncate, SyncFile
    int folder = -1;           // Create, SyncFolder, Rename, Unlink
    std::string name;          // Create, Unlink, Rename: the name in the folder
    std::string to;            // Rename: the new name
    std::uint64_t offset = 0;  // Write: where; Truncate: the new length
    std::string data;          // Write

    static Op Of(Kind kind, int file = -1, int folder = -1, std::string name = {}, std::string to = {})
    {
        Op op;
        op.kind = kind;
        op.file = file;
        op.folder = folder;
        op.name = std::move(name);
        op.to = std::move(to);
        return op;
    }
};

/// A name in a folder: a file (by its number) or a symbolic link (by its target).
struct Entry {
    int file = -1;
    std::string link;
};
using Folder = std::map<std::string, Entry>;

/// The system calls, passed on to the system and noted as changes of the watched folders.
class Recorder : public SystemCalls {
public:
    /// Watches the folders `names` under `root` from now on, their files as they are now taken
    /// as flushed.
    Recorder(std::filesystem::path root, std::vector<std::string> names) : m_names(std::move(names))
    {
        for (std::size_t f = 0; f < m_names.size(); ++f) {
            const std::filesystem::path folder = root / m_names[f];
            m_folderIds[Identity(folder)] = static_cast<int>(f);
            Folder &entries = m_initial.emplace_back();
            for (const auto &item : std::filesystem::directory_iterator(folder)) {
                const std::string name = item.path().filename().string();
                if (item.is_symlink()) {
                    entries[name].link = std::filesystem::read_symlink(item.path()).string();
                } else if (item.is_regular_file()) {
                    std::ifstream in(item.path(), std::ios::binary);
                    m_contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                    entries[name].file = static_cast<int>(m_contents.size()) - 1;
                    m_fileIds[Identity(item.path())] = entries[name].file;
                }
            }
        }
    }

    int Open(const char *path, int flags, mode_t mode) override
    {
        struct stat before {};
        const bool existed = ::lstat(path, &before) == 0;
        const int fd = SystemCalls::Open(path, flags, mode);
        struct stat status {};
        if (fd < 0 || ::fstat(fd, &status) != 0) {
            return fd;
        }
        const std::pair key(status.st_dev, status.st_ino);
        if (S_ISDIR(status.st_mode)) {
            const auto folder = m_folderIds.find(key);
            m_open[fd] = {true, folder == m_folderIds.end() ? -1 : folder->second};
            return fd;
        }
        int file = -1;
        const auto [folder, name] = Place(path);
        if (!existed && folder >= 0) {
            m_contents.emplace_back();
            file = m_fileIds[key] = static_cast<int>(m_contents.size()) - 1;
            m_ops.push_back(Op::Of(Op::Create, file, folder, name));
        } else if (const auto known = m_fileIds.find(key); known != m_fileIds.end()) {
            file = known->second;
            if (flags & O_TRUNC) {
                m_ops.push_back(Op::Of(Op::Truncate, file));
            }
        }
        m_open[fd] = {false, file};
        return fd;
    }

    ssize_t PWrite(int fd, const void *data, std::size_t size, off_t offset) override
    {
        const ssize_t n = SystemCalls::PWrite(fd, data, size, offset);
        if (const int file = FileOf(fd); n > 0 && file >= 0) {
            Op op = Op::Of(Op::Write, file);
            op.offset = static_cast<std::uint64_t>(offset);
            op.data.assign(static_cast<const char *>(data), static_cast<std::size_t>(n));
            m_ops.push_back(std::move(op));
        }
        return n;
    }

    int FTruncate(int fd, off_t length) override
    {
        const int result = SystemCalls::FTruncate(fd, length);
        if (const int file = FileOf(fd); result == 0 && file >= 0) {
            Op op = Op::Of(Op::Truncate, file);
            op.offset = static_cast<std::uint64_t>(length);
            m_ops.push_back(std::move(op));
        }
        return result;
    }

    int FSync(int fd) override
    {
        const int result = SystemCalls::FSync(fd);
        const auto open = m_open.find(fd);
        if (result == 0 && open != m_open.end() && open->second.id >= 0) {
            m_ops.push_back(open->second.folder ? Op::Of(Op::SyncFolder, -1, open->second.id)
                                                : Op::Of(Op::SyncFile, open->second.id));
        }
        return result;
    }

    int Rename(const char *from, const char *to) override
    {
        const auto [folder, name] = Place(from);
        const auto [toFolder, toName] = Place(to);
        const int result = SystemCalls::Rename(from, to);
        if (result == 0 && folder >= 0) {
            EXPECT_EQ(folder, toFolder) << "a rename between folders";
            m_ops.push_back(Op::Of(Op::Rename, -1, folder, name, toName));
        }
        return result;
    }

    int Unlink(const char *path) override
    {
        const auto [folder, name] = Place(path);
        const int result = SystemCalls::Unlink(path);
        if (result == 0 && folder >= 0) {
            m_ops.push_back(Op::Of(Op::Unlink, -1, folder, name));
        }
        return result;
    }

    int Close(int fd) override
    {
        m_open.erase(fd);
        return SystemCalls::Close(fd);
    }

    /// Marks the moment a step of the workload returned: what it wrote is acknowledged.
    void Acknowledge() { m_ops.push_back(Op::Of(Op::Acknowledge)); }

    const std::vector<Op> &Ops() const { return m_ops; }
    const std::vector<std::string> &FolderNames() const { return m_names; }
    const std::vector<Folder> &InitialFolders() const { return m_initial; }
    /// The contents of every file by number when watching began (empty for those made since).
    const std::vector<std::string> &InitialContents() const { return m_contents; }

private:
    struct OpenFile {
        bool folder = false;
        int id = -1;
    };

    static std::pair<dev_t, ino_t> Identity(const std::filesystem::path &path)
    {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return {status.st_dev, status.st_ino};
    }

    /// The watched folder (or -1) and the name of a path.
    std::pair<int, std::string> Place(const std::filesystem::path &path) const
    {
        const auto folder = m_folderIds.find(Identity(path.parent_path()));
        return {folder == m_folderIds.end() ? -1 : folder->second, path.filename().string()};
    }

    int FileOf(int fd) const
    {
        const auto open = m_open.find(fd);
        return open == m_open.end() || open->second.folder ? -1 : open->second.id;
    }

    std::vector<std::string> m_names;
    std::vector<Folder> m_initial;
    std::vector<std::string> m_contents;
    std::map<std::pair<dev_t, ino_t>, int> m_folderIds;
    std::map<std::pair<dev_t, ino_t>, int> m_fileIds;
    std::map<int, OpenFile> m_open;
    std::vector<Op> m_ops;
};

/// The system calls without flushing, for the checks of the replayed states: nothing there
/// needs to survive a power cut, and flushing would only make them slow.
struct WithoutFlushing : SystemCalls {
    int FSync(int) override { return 0; }
};

inline void WriteInto(std::string &content, std::uint64_t offset, std::string_view bytes)
{
    if (content.size() < offset + bytes.size()) {
        content.resize(offset + bytes.size(), '\0');
    }
    std::copy(bytes.begin(), bytes.end(), content.begin() + static_cast<std::ptrdiff_t>(offset));
}

inline std::string Applied(std::string content, const Op &op)
{
    if (op.kind == Op::Write) {
        WriteInto(content, op.offset, op.data);
    } else {
        content.resize(op.offset, '\0');
    }
    return content;
}

/// Every content a power cut can leave of a file flushed as `durable` with `pending` since.
inline std::vector<std::string> FileStates(const std::string &durable, const std::vector<Op> &pending)
{
    std::vector<std::string> states;
    std::set<std::string> seen;
    const auto add = [&](std::string state) {
        if (seen.insert(state).second) {
            states.push_back(std::move(state));
        }
    };
    std::string content = durable;
    for (std::size_t j = 0;; ++j) {
        add(content);
        if (j == pending.size()) {
            break;
        }
        const Op &op = pending[j];
        if (op.kind == Op::Write) {
            const std::uint64_t end = op.offset + op.data.size();
            for (std::uint64_t b = (op.offset / kSector + 1) * kSector; b < end; b += kSector) {
                std::string head = content;
                WriteInto(head, op.offset, std::string_view(op.data).substr(0, b - op.offset));
                add(std::move(head));
                std::string tail = content;
                WriteInto(tail, b, std::string_view(op.data).substr(b - op.offset));
                add(std::move(tail));
            }
            if (end > content.size()) {
                std::string zeros = content;
                zeros.resize(end, '\0');
                add(std::move(zeros));
            }
        }
        content = Applied(std::move(content), op);
    }
    return states;
}

inline Folder FolderApplied(Folder folder, const Op &op)
{
    if (op.kind == Op::Create) {
        folder[op.name] = Entry{op.file, {}};
    } else if (op.kind == Op::Unlink) {
        folder.erase(op.name);
    } else if (const auto moved = folder.find(op.name); moved != folder.end()) {
        const Entry entry = moved->second;
        folder.erase(moved);
        folder[op.to] = entry;
    }
    return folder;
}

struct Counts {
    long long prefixes = 0;
    long long states = 0;        // checked
    long long possible = 0;      // that a power cut could leave, before spreading
};

/// For every prefix of the recorded changes, builds under `root` (with the recorder's folder
/// names) each state of the disk that a power cut after it could leave, and calls
/// `check(acknowledged, description)` on it, where `acknowledged` counts the Acknowledge marks
/// in the prefix. With `cap` > 0 at most about `cap` states of each prefix are built, spread
/// evenly over all of them (always the first, where nothing unflushed survives, and the last).
inline Counts Replay(const Recorder &recorder, const std::filesystem::path &root, long long cap,
                     const std::function<void(int acknowledged, const std::string &description)> &check)
{
    std::vector<std::string> durable = recorder.InitialContents();
    std::vector<std::vector<Op>> pending(durable.size());
    std::vector<Folder> folders = recorder.InitialFolders();
    std::vector<std::vector<Op>> folderPending(folders.size());
    const std::vector<Op> &ops = recorder.Ops();
    int acknowledged = 0;
    Counts counts;
    for (std::size_t k = 0;; ++k) {
        // The dimensions of this prefix: each file and folder with changes not yet flushed.
        std::vector<std::pair<int, std::vector<std::string>>> files;
        for (std::size_t f = 0; f < pending.size(); ++f) {
            if (!pending[f].empty()) {
                files.emplace_back(static_cast<int>(f), FileStates(durable[f], pending[f]));
            }
        }
        std::vector<std::size_t> changedFolders;
        for (std::size_t f = 0; f < folders.size(); ++f) {
            if (!folderPending[f].empty()) {
                changedFolders.push_back(f);
            }
        }
        long long total = 1;
        for (const auto &file : files) {
            total *= static_cast<long long>(file.second.size());
        }
        for (const std::size_t f : changedFolders) {
            total *= static_cast<long long>(folderPending[f].size() + 1);
        }
        std::set<long long> chosen;
        if (cap <= 0 || total <= cap) {
            for (long long i = 0; i < total; ++i) {
                chosen.insert(i);
            }
        } else {
            for (long long i = 0; i < cap; ++i) {
                chosen.insert(i * (total - 1) / (cap - 1));
            }
        }
        ++counts.prefixes;
        counts.possible += total;
        for (long long index : chosen) {
            std::string description = "after change " + std::to_string(k) + " of " + std::to_string(ops.size());
            std::map<int, std::string> contents;
            for (std::size_t f = 0; f < durable.size(); ++f) {
                contents[static_cast<int>(f)] = durable[f];
            }
            for (const auto &[file, states] : files) {
                const std::size_t choice = static_cast<std::size_t>(index % static_cast<long long>(states.size()));
                index /= static_cast<long long>(states.size());
                contents[file] = states[choice];
                description += ", file " + std::to_string(file) + " state " + std::to_string(choice);
            }
            std::filesystem::remove_all(root);
            for (std::size_t f = 0; f < folders.size(); ++f) {
                Folder state = folders[f];
                if (std::find(changedFolders.begin(), changedFolders.end(), f) != changedFolders.end()) {
                    const long long kept = index % static_cast<long long>(folderPending[f].size() + 1);
                    index /= static_cast<long long>(folderPending[f].size() + 1);
                    for (long long i = 0; i < kept; ++i) {
                        state = FolderApplied(std::move(state), folderPending[f][static_cast<std::size_t>(i)]);
                    }
                    description += ", folder " + recorder.FolderNames()[f] + " keeps " + std::to_string(kept) + " of " +
                                   std::to_string(folderPending[f].size()) + " name changes";
                }
                const std::filesystem::path folder = root / recorder.FolderNames()[f];
                std::filesystem::create_directories(folder);
                for (const auto &[name, entry] : state) {
                    if (entry.file < 0) {
                        std::filesystem::create_symlink(entry.link, folder / name);
                    } else {
                        std::ofstream out(folder / name, std::ios::binary);
                        out << contents[entry.file];
                    }
                }
            }
            ++counts.states;
            check(acknowledged, description);
        }
        if (k == ops.size()) {
            return counts;
        }
        const Op &op = ops[k];
        switch (op.kind) {
        case Op::Write:
        case Op::Truncate:
            pending[static_cast<std::size_t>(op.file)].push_back(op);
            break;
        case Op::SyncFile:
            for (const Op &change : pending[static_cast<std::size_t>(op.file)]) {
                durable[static_cast<std::size_t>(op.file)] = Applied(durable[static_cast<std::size_t>(op.file)], change);
            }
            pending[static_cast<std::size_t>(op.file)].clear();
            break;
        case Op::Create:  // files made since watching began start empty
        case Op::Rename:
        case Op::Unlink:
            folderPending[static_cast<std::size_t>(op.folder)].push_back(op);
            break;
        case Op::SyncFolder:
            for (const Op &change : folderPending[static_cast<std::size_t>(op.folder)]) {
                folders[static_cast<std::size_t>(op.folder)] =
                    FolderApplied(std::move(folders[static_cast<std::size_t>(op.folder)]), change);
            }
            folderPending[static_cast<std::size_t>(op.folder)].clear();
            break;
        case Op::Acknowledge:
            ++acknowledged;
            break;
        }
    }
}

}  // namespace flarecal::powercut
