/*
 * Holds either an open library or the reason the last attempt failed, and each accessor decides
 * from that state whether another attempt is worth making.
 */
#include "drivers/keptlibrary.h"

namespace flarecal {

bool KeptLibrary::Open(const std::filesystem::path &file)
{
    m_file = file;
    m_library.reset();
    Try(true);
    return m_library != nullptr;
}

void KeptLibrary::Try(bool waitForLock)
{
    try {
        m_library = std::make_unique<DriverLibrary>(m_file, waitForLock);
        m_unusable.clear();
        m_busy = false;
    } catch (const LibraryError &e) {
        m_library.reset();
        m_unusable = e.what();
        m_busy = e.Busy();
    }
}

DriverLibrary *KeptLibrary::ForCommand()
{
    // An empty path means no file has been named yet, so nothing is tried.
    if (!m_library && !m_file.empty()) {
        Try(true);
    }
    return m_library.get();
}

DriverLibrary *KeptLibrary::ForLookUp()
{
    if (!m_library && m_busy) {
        Try(false);
    }
    return m_library.get();
}

}  // namespace flarecal
