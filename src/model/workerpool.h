#pragma once
// Threads that help a calculation: a pool of workers that any number of callers may use at the
// same time from their own threads. Each call runs its task on the calling thread as well, so
// a call always finishes even when every worker is busy with another caller's task.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace flarecal {

class WorkerPool {
public:
    /// A pool of `workers` threads (none: every task runs on its caller alone).
    explicit WorkerPool(int workers);
    ~WorkerPool();

    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    /// The pool the sweeps share: one worker per core beside the caller, started on first use.
    static WorkerPool &Shared();

    int Workers() const { return static_cast<int>(m_threads.size()); }

    /// Runs `helper` on up to `helpers` workers while `caller` runs on this thread, and returns
    /// when all of them have ended; workers that had not started by the time `caller` ends no
    /// longer start. `helper` must be safe to run on several threads at once and should end
    /// soon after `caller` does. The first exception of `caller`, else of a helper, is rethrown.
    void Run(int helpers, const std::function<void()> &helper, const std::function<void()> &caller);

private:
    struct Job {
        const std::function<void()> *task = nullptr;
        int unstarted = 0;  // helper runs still to be taken by a worker
        int running = 0;    // helper runs taken and not yet ended
        std::exception_ptr error;
    };

    void Work();

    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job was queued, or the pool stops
    std::condition_variable m_ended; // a helper run ended
    std::deque<Job *> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

/// The cores this process may run on: its CPU affinity mask, as nproc counts them (a process
/// started under taskset or in a container with fewer CPUs gets fewer threads).
int AvailableCores();

/// The number of threads a sweep uses when asked for `requested` (0: every core it may use).
int SweepThreads(int requested);

}  // namespace flarecal
