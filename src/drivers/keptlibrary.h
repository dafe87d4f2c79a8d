#pragma once
// The driver library a program keeps open while it runs. One that could not be opened is tried
// again when a command uses it; one that another program held locked is also tried again by a
// look-up nobody asked for (the Xmax of a calculation's chart), without waiting for the lock, so
// that it is used as soon as the lock is gone.

#include <filesystem>
#include <memory>
#include <string>

#include "drivers/library.h"

namespace flarecal {

class KeptLibrary {
public:
    /// Opens `file` (creating it when there is none); false, with Unusable() telling why, when it
    /// cannot be used.
    bool Open(const std::filesystem::path &file);

    /// The library for a command the user chose: tried again when it is not open, waiting for a
    /// lock as long as a change would. Null, with Unusable() telling why, when it cannot be used.
    DriverLibrary *ForCommand();
    /// The library for a quiet look-up: tried again, without waiting, only while another
    /// program held its lock; a file at fault stays unused until a command tries it.
    DriverLibrary *ForLookUp();

    /// Why the library cannot be used, or empty.
    const std::string &Unusable() const { return m_unusable; }
    /// Whether the last try found another program's lock.
    bool Busy() const { return m_busy; }

private:
    void Try(bool waitForLock);

    std::filesystem::path m_file;
    std::unique_ptr<DriverLibrary> m_library;
    std::string m_unusable;
    bool m_busy = false;
};

}  // namespace flarecal
