/*
 * Applies driver changes on a background thread and builds the texts a window shows meanwhile.
 * Post numbers a change and queues it; Run takes changes out one at a time in posting order, Write
 * applies each to the library, and the outcome goes to the callback with the lock released. The
 * mutex guards the queue, the counters and the stop flag, while the library connection stays with
 * the worker thread.
 */
#include "drivers/librarywriter.h"

#include <exception>
#include <memory>

namespace flarecal {

std::string LibraryChange::Doing() const
{
    const std::string name = drivers.empty() ? std::string("the driver") : drivers.front().Name();
    switch (kind) {
    case Kind::Add:
    case Kind::Update:
        return "Storing " + name + "...";
    case Kind::Remove:
        return "Deleting " + name + "...";
    case Kind::Import:
        break;
    }
    return "Importing " + std::to_string(drivers.size()) + (drivers.size() == 1 ? " driver..." : " drivers...");
}

std::string WritingText(const std::string &doing, int waiting, bool closing)
{
    std::string text = doing;
    if (waiting > 0) {
        text += " (" + std::to_string(waiting) + (waiting == 1 ? " more change waiting)" : " more changes waiting)");
    }
    if (closing) {
        text += " The window closes when the library has stored " + std::string(waiting > 0 ? "them." : "it.");
    }
    return text;
}

std::string ImportProgressText(int done, int total, bool writing)
{
    return std::to_string(done) + " of " + std::to_string(total) + (writing ? " written" : " checked");
}

LibraryWriter::LibraryWriter(std::filesystem::path file, Done done, Progress progress)
    : m_file(std::move(file)), m_done(std::move(done)), m_progress(std::move(progress)), m_thread([this] { Run(); })
{
}

// Blocks until Run has emptied the queue. The callbacks still run on the worker thread meanwhile,
// so whatever they use must outlive this call.
LibraryWriter::~LibraryWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void LibraryWriter::Post(LibraryChange change)
{
    {
        const std::lock_guard lock(m_mutex);
        // Numbers start at 1 and rise in queue order, because both happen under one lock. While
        // m_cancelledUpTo is still 0, no job counts as cancelled.
        m_queue.push_back({std::move(change), ++m_posted});
        ++m_pending;
    }
    m_wake.notify_one();
}

void LibraryWriter::CancelImports()
{
    const std::lock_guard lock(m_mutex);
    // Marks by number and leaves the queue alone: after 5 posts, imports numbered up to 5 stop,
    // while an import posted later as number 6 runs. The other kinds of change do not look at the
    // mark.
    m_cancelledUpTo = m_posted;
}

int LibraryWriter::Pending() const
{
    const std::lock_guard lock(m_mutex);
    return m_pending;
}

void LibraryWriter::Run()
{
    // Opened here, so that the connection is used by this thread alone.
    std::unique_ptr<DriverLibrary> library;
    std::string unusable;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // The stop flag alone does not end the loop; the queue must be empty too, which is how
            // the destructor gets the remaining changes written.
            if (m_queue.empty()) {
                return;  // stopped, with everything written
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // A failed opening leaves its message in unusable, so later changes fail with the same
        // text without trying the file again.
        if (!library && unusable.empty()) {
            try {
                library = std::make_unique<DriverLibrary>(m_file);
            } catch (const std::exception &e) {
                unusable = e.what();
            }
        }
        LibraryOutcome outcome;
        if (library) {
            outcome = Write(*library, job);
        } else {
            outcome.change = std::move(job.change);
            outcome.error = unusable;
            outcome.listError = unusable;
        }
        {
            const std::lock_guard lock(m_mutex);
            --m_pending;
        }
        m_done(std::move(outcome));
    }
}

LibraryOutcome LibraryWriter::Write(DriverLibrary &library, Job &job)
{
    LibraryOutcome outcome;
    const LibraryChange &change = job.change;
    const auto cancelled = [this, &job] {
        const std::lock_guard lock(m_mutex);
        return job.number <= m_cancelledUpTo;
    };
    try {
        switch (change.kind) {
        case LibraryChange::Kind::Add:
            outcome.id = library.Add(change.drivers.at(0));
            break;
        case LibraryChange::Kind::Update:
            library.Update(change.drivers.at(0));
            break;
        case LibraryChange::Kind::Remove:
            library.Remove(change.drivers.at(0).id);
            break;
        case LibraryChange::Kind::Import: {
            const int total = static_cast<int>(change.drivers.size());
            const auto step = [&](bool writing) {
                // writing is copied because the returned callback outlives the call to step; total
                // and cancelled are held by reference and last until Import returns.
                return [&, writing](int done) {
                    if (m_progress) {
                        m_progress(done, total, writing);
                    }
                    return !cancelled();
                };
            };
            outcome.summary = cancelled() ? ImportSummary{.cancelled = true}
                                          : library.Import(change.drivers, step(true), step(false));
            outcome.cancelled = outcome.summary.cancelled;
            break;
        }
        }
    } catch (const std::bad_alloc &) {
        outcome.error = "The driver library cannot store the change: there is not enough memory.";
    } catch (const std::exception &e) {
        outcome.error = e.what();
    }
    // Read again whether or not the write went through: the window shows what the file holds.
    if (Pending() == 1) {
        try {
            outcome.drivers = library.List();
        } catch (const std::exception &e) {
            outcome.listError = e.what();
        }
    }
    outcome.change = std::move(job.change);
    return outcome;
}

}  // namespace flarecal
