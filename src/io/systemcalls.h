#pragma once
// The system calls through which the data folder's files change on disk, behind one small
// interface. The program uses the real calls; a test puts a recorder in their place to see
// every change the record file makes and to replay what a power cut could leave of it. Reads
// and status queries change nothing and go to the system directly.

#include <sys/types.h>

#include <cstddef>

namespace flarecal {

class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    // Each is the system call of the same name, retried when a signal interrupts it: the
    // result, or -1 with errno set.
    virtual int Open(const char *path, int flags, mode_t mode);
    virtual ssize_t PWrite(int fd, const void *data, std::size_t size, off_t offset);
    virtual int FSync(int fd);
    virtual int FTruncate(int fd, off_t length);
    virtual int Rename(const char *from, const char *to);
    virtual int Unlink(const char *path);
    virtual int Close(int fd);
};

/// The calls in use: the system's own, unless a ScopedSystemCalls has put others in place.
SystemCalls &Calls();

/// Puts `calls` in place of the current ones while it lives (for tests; not thread-safe).
class ScopedSystemCalls {
public:
    explicit ScopedSystemCalls(SystemCalls &calls);
    ~ScopedSystemCalls();
    ScopedSystemCalls(const ScopedSystemCalls &) = delete;
    ScopedSystemCalls &operator=(const ScopedSystemCalls &) = delete;

private:
    SystemCalls *m_previous;
};

}  // namespace flarecal
