/*
 * Runs a task on the calling thread and on borrowed workers at once. Run keeps its Job on its own
 * stack and queues a pointer to it; workers take helper runs from the front job, which leaves the
 * queue with its last run. One mutex guards the queue, the stop flag and each queued job's counts
 * and error. Run returns only when no worker can still touch its job.
 */
#include "model/workerpool.h"

#include <sched.h>

#include <algorithm>

namespace flarecal {

WorkerPool::WorkerPool(int workers)
{
    m_threads.reserve(static_cast<std::size_t>(std::max(workers, 0)));
    for (int i = 0; i < workers; ++i) {
        m_threads.emplace_back([this] { Work(); });
    }
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads) {
        thread.join();
    }
}

WorkerPool &WorkerPool::Shared()
{
    static WorkerPool pool(SweepThreads(0) - 1);
    return pool;
}

void WorkerPool::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) {
            return;  // stopping, and nothing left that a caller waits for
        }
        Job *job = m_queue.front();
        if (--job->unstarted == 0) {
            m_queue.pop_front();
        }
        // Raised before the lock is released, so Run cannot see zero while a taken run is about to
        // start.
        ++job->running;
        lock.unlock();
        std::exception_ptr error;
        try {
            (*job->task)();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !job->error) {
            job->error = error;
        }
        if (--job->running == 0) {
            // Wakes every waiting caller, since several may share the condition and each waits for
            // its own job.
            m_ended.notify_all();
        }
    }
}

void WorkerPool::Run(int helpers, const std::function<void()> &helper, const std::function<void()> &caller)
{
    helpers = std::min(helpers, Workers());
    Job job;
    job.task = &helper;
    if (helpers > 0) {
        job.unstarted = helpers;
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back(&job);
        }
        if (helpers == 1) {
            m_wake.notify_one();
        } else {
            m_wake.notify_all();
        }
    }
    std::exception_ptr error;
    // An exception is held back here: leaving now would destroy a job that helpers still use.
    try {
        caller();
    } catch (...) {
        error = std::current_exception();
    }
    if (helpers > 0) {
        std::unique_lock lock(m_mutex);
        // A job with unstarted runs is still queued, because the worker that takes the last run
        // pops it.
        if (job.unstarted > 0) {
            m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &job));
            job.unstarted = 0;
        }
        m_ended.wait(lock, [&job] { return job.running == 0; });
        if (!error) {
            error = job.error;
        }
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

int AvailableCores()
{
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return CPU_COUNT(&set);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

int SweepThreads(int requested) { return requested > 0 ? requested : AvailableCores(); }

}  // namespace flarecal
