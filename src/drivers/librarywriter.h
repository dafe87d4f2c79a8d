#pragma once
// Writes to the driver library on a thread of its own, so that a window never waits for the
// disk: each change is queued, written in order through the writer's own connection to the
// file, and its outcome handed to `done` with the library as it then is. `done` and `progress`
// are called on the writer's thread; a window posts them on to its own.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "drivers/driver.h"
#include "drivers/library.h"

namespace flarecal {

struct LibraryChange {
    enum class Kind { Add, Update, Remove, Import };
    Kind kind = Kind::Add;
    /// The driver of Add, Update and Remove (Remove takes its id); the drivers of Import.
    std::vector<Driver> drivers;

    static LibraryChange Adding(Driver driver) { return {Kind::Add, {std::move(driver)}}; }
    static LibraryChange Updating(Driver driver) { return {Kind::Update, {std::move(driver)}}; }
    static LibraryChange Removing(Driver driver) { return {Kind::Remove, {std::move(driver)}}; }
    static LibraryChange Importing(std::vector<Driver> drivers) { return {Kind::Import, std::move(drivers)}; }

    /// What a window says while it is being written: "Storing Acme/W10...",
    /// "Deleting Acme/W10...", "Importing 1,000 drivers...".
    std::string Doing() const;
};

/// The line a window shows while changes are written: what is being written (`doing`), how
/// many more are `waiting`, and, when the user asked to close, that the window closes after.
std::string WritingText(const std::string &doing, int waiting, bool closing);

/// The import's progress for its bar: "1200 of 3000 checked", "300 of 3000 written".
std::string ImportProgressText(int done, int total, bool writing);

/// What the window says of an import stopped by Cancel.
inline constexpr std::string_view kImportCancelledText = "The import was cancelled: nothing has been imported.";

struct LibraryOutcome {
    LibraryChange change;
    std::string error;       ///< why nothing was written (a sentence), empty when it was
    bool cancelled = false;  ///< an import stopped by CancelImports: nothing imported
    ImportSummary summary;   ///< of an import
    std::int64_t id = 0;     ///< the driver added
    /// Every driver of the file after the change (written or not), read when no other change
    /// is waiting; nothing when one is, or when the file cannot be read (`listError` says why).
    std::optional<std::vector<Driver>> drivers;
    std::string listError;

    bool Written() const { return error.empty() && !cancelled; }
};

class LibraryWriter {
public:
    using Done = std::function<void(LibraryOutcome outcome)>;
    /// Drivers of the running import checked (before any is written) or written so far, and
    /// how many it has.
    using Progress = std::function<void(int done, int total, bool writing)>;

    /// The writer of `file`, which it opens on its thread at its first change.
    LibraryWriter(std::filesystem::path file, Done done, Progress progress = {});
    LibraryWriter(const LibraryWriter &) = delete;
    LibraryWriter &operator=(const LibraryWriter &) = delete;
    /// Writes what is still queued (nothing given to Post is dropped), then ends the thread.
    ~LibraryWriter();

    void Post(LibraryChange change);
    /// Stops the import being written, and those queued, before they commit: each is rolled back
    /// and reported as cancelled.
    void CancelImports();
    /// Changes posted whose outcome has not been handed to `done` yet.
    int Pending() const;

private:
    struct Job {
        LibraryChange change;
        std::uint64_t number = 0;
    };
    void Run();
    LibraryOutcome Write(DriverLibrary &library, Job &job);

    std::filesystem::path m_file;
    Done m_done;
    Progress m_progress;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    int m_pending = 0;
    bool m_stop = false;
    std::uint64_t m_posted = 0;
    std::uint64_t m_cancelledUpTo = 0;  // imports of this number and below stop
    std::thread m_thread;  // last: started when everything above is ready
};

}  // namespace flarecal
