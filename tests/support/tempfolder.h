#pragma once
// Temporary data folders for the file tests, and ways to make the file system refuse writes
// even when the tests run as root.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace flarecal::testsupport {

/// A fresh empty folder (in `base`, by default the system's temporary folder), removed with
/// everything in it when the test ends.
class TempFolder {
public:
    explicit TempFolder(const std::filesystem::path &base = std::filesystem::temp_directory_path())
    {
        std::string pattern = (base / "flarecal-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary folder";
        }
        m_path = pattern;
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(m_path, error);
    }

    const std::filesystem::path &Path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

/// A folder in memory (/dev/shm) where there is one, else the system's temporary folder: for
/// tests that make and remove many files, which a busy disk would slow down.
inline std::filesystem::path MemoryOrTemporaryFolder()
{
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    return std::filesystem::is_directory(shm, error) && ::access(shm.c_str(), W_OK) == 0
               ? shm
               : std::filesystem::temp_directory_path();
}

inline void WriteBytes(const std::filesystem::path &file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Makes a folder readable but not writable for everyone while it lives. Root ignores
/// permissions, so as root the effective user becomes "nobody" for that time.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::filesystem::path &folder) : m_folder(folder)
    {
        ::chmod(m_folder.c_str(), 0555);
        if (::geteuid() == 0) {
            m_wasRoot = ::seteuid(65534) == 0;
        }
    }
    /// False when the process could not give up root, so that writes would still succeed.
    bool Effective() const { return ::geteuid() != 0; }

    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    ~ReadOnlyFolder()
    {
        if (m_wasRoot && ::seteuid(0) != 0) {
            std::abort();  // the other tests must not run as nobody
        }
        ::chmod(m_folder.c_str(), 0700);
    }

private:
    std::filesystem::path m_folder;
    bool m_wasRoot = false;
};

/// Makes a file readable but not writable for everyone while it lives, in a folder anyone may
/// write to; as root, like ReadOnlyFolder, the effective user becomes "nobody" for that time.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::filesystem::path &file) : m_file(file)
    {
        ::chmod(m_file.c_str(), 0444);
        ::chmod(m_file.parent_path().c_str(), 0777);
        if (::geteuid() == 0) {
            m_wasRoot = ::seteuid(65534) == 0;
        }
    }
    bool Effective() const { return ::geteuid() != 0; }

    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;
    ~ReadOnlyFile()
    {
        if (m_wasRoot && ::seteuid(0) != 0) {
            std::abort();
        }
        ::chmod(m_file.c_str(), 0644);
        ::chmod(m_file.parent_path().c_str(), 0700);
    }

private:
    std::filesystem::path m_file;
    bool m_wasRoot = false;
};

/// Limits the size of any file this process writes, as a full disk would: a write beyond
/// `bytes` fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

}  // namespace flarecal::testsupport
