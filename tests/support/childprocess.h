#pragma once
// Second programs for the tests: a forked copy of the test process runs a function and ends
// with its result, without ever returning into the test framework, and pipes let the two wait
// for each other.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace flarecal::testsupport {

/// One direction of talk between the test and its child: single bytes.
class Channel {
public:
    Channel()
    {
        if (::pipe(m_fds) != 0) {
            std::perror("pipe");
        }
    }
    Channel(const Channel &) = delete;
    Channel &operator=(const Channel &) = delete;
    ~Channel()
    {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }

    void Send(char byte) const
    {
        while (::write(m_fds[1], &byte, 1) < 0 && errno == EINTR) {
        }
    }
    /// The next byte, or -1 once every writer has gone.
    int Receive() const
    {
        char byte = 0;
        ssize_t n;
        while ((n = ::read(m_fds[0], &byte, 1)) < 0 && errno == EINTR) {
        }
        return n == 1 ? static_cast<unsigned char>(byte) : -1;
    }
    /// The child keeps only the end it writes to, so that the test sees -1 when it dies.
    void KeepWriteEnd() { CloseEnd(0); }
    void KeepReadEnd() { CloseEnd(1); }

private:
    void CloseEnd(int end)
    {
        ::close(m_fds[end]);
        m_fds[end] = -1;
    }
    int m_fds[2] = {-1, -1};
};

/// Forks a child that runs `body` and ends with its result (99 when it throws). Returns the
/// child's process id in the test.
inline pid_t Spawn(const std::function<int()> &body)
{
    std::fflush(nullptr);  // nothing buffered may be written twice
    const pid_t pid = ::fork();
    if (pid == 0) {
        int result = 99;
        try {
            result = body();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "child: %s\n", e.what());
        }
        ::_exit(result);
    }
    return pid;
}

/// Waits for the child to end: its exit status, or 128 + the signal that ended it.
inline int WaitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

/// Where the kernel has the child asleep ("wait_for_partner" for an open of a pipe that waits
/// for its other end, "pipe_read" or "anon_pipe_read" for a read of one), empty when it runs.
inline std::string WaitChannel(pid_t pid)
{
    std::string channel;
    std::ifstream("/proc/" + std::to_string(pid) + "/wchan") >> channel;
    return channel == "0" ? std::string() : channel;
}

/// The status WaitFor gives for a child that waits for the other end of a pipe: a hang.
inline constexpr int kBlockedOnPipe = 255;

/// WaitFor, but a child found asleep on a pipe is killed and reported as kBlockedOnPipe: a hang
/// is told by what the child waits for, not by how long it takes, so a slow machine is no hang.
inline int WaitUnlessBlockedOnPipe(pid_t pid)
{
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        }
        if (ended < 0 && errno != EINTR) {
            return -1;
        }
        const std::string channel = WaitChannel(pid);
        if (channel == "wait_for_partner" || channel.find("pipe_read") != std::string::npos ||
            channel == "pipe_wait") {
            ::kill(pid, SIGKILL);
            WaitFor(pid);
            return kBlockedOnPipe;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace flarecal::testsupport
