/*
 * Passes file changes to the system through a replaceable object: Calls() returns what g_calls
 * points at, g_system until a ScopedSystemCalls redirects it.
 */
#include "io/systemcalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace flarecal {
namespace {

// Looks at errno only after a negative result, since a successful call may leave an old EINTR
// there.
template <class Call>
auto Retrying(Call call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

SystemCalls g_system;
SystemCalls *g_calls = &g_system;

}  // namespace

int SystemCalls::Open(const char *path, int flags, mode_t mode)
{
    return Retrying([&] { return ::open(path, flags, mode); });
}

// A short count is returned as it is, so the caller must write the rest.
ssize_t SystemCalls::PWrite(int fd, const void *data, std::size_t size, off_t offset)
{
    return Retrying([&] { return ::pwrite(fd, data, size, offset); });
}

int SystemCalls::FSync(int fd)
{
    return Retrying([&] { return ::fsync(fd); });
}

int SystemCalls::FTruncate(int fd, off_t length)
{
    return Retrying([&] { return ::ftruncate(fd, length); });
}

int SystemCalls::Rename(const char *from, const char *to) { return ::rename(from, to); }

int SystemCalls::Unlink(const char *path) { return ::unlink(path); }

// Not retried: after an interrupted close the descriptor is gone on Linux, and may already
// belong to another file.
int SystemCalls::Close(int fd) { return ::close(fd); }

SystemCalls &Calls() { return *g_calls; }

// Saves the current pointer before replacing it, so nested scopes must end in reverse order;
// `calls` must outlive the scope.
ScopedSystemCalls::ScopedSystemCalls(SystemCalls &calls) : m_previous(g_calls) { g_calls = &calls; }

ScopedSystemCalls::~ScopedSystemCalls() { g_calls = m_previous; }

}  // namespace flarecal
