#pragma once
// The driver library: an SQLite database in the data folder, beside the record file. It holds the
// drivers the user has added or imported and the Xmax and Pe remembered for drivers that are
// only in records. Every change is one transaction, so a program killed at any moment leaves the
// library as it was before the change or with all of it. The schema carries its version, and an
// older library is brought up to date when it is opened.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/driver.h"
#include "drivers/resolve.h"

namespace flarecal {

namespace sqlite {
class Connection;
}

/// The library's file name in the data folder.
inline constexpr std::string_view kDriverLibraryFileName = "DRIVERS.DB";

/// Why the library cannot be opened or changed: a sentence for the user, ending with a full stop.
/// `Busy()`: another program holds its write lock for now, and the same step can be tried again.
class LibraryError : public std::runtime_error {
public:
    explicit LibraryError(const std::string &what, bool busy = false) : std::runtime_error(what), m_busy(busy) {}
    bool Busy() const { return m_busy; }

private:
    bool m_busy;
};

/// Xmax (mm) and Pe (W) as decimal texts; empty when not known.
struct DriverLimits {
    std::string xmax;
    std::string pe;
};

struct ImportSummary {
    int added = 0;
    int replaced = 0;  ///< drivers of the same maker and model that were there before
    bool cancelled = false;  ///< stopped by its progress: nothing imported
};

/// Whether `driver` is found by the search `search`: its maker or model (or "maker model", or
/// "maker/model") contains the search with its blanks at either end trimmed, letters compared
/// without regard to case; every driver is found by an empty search.
bool DriverMatches(const Driver &driver, std::string_view search);

class DriverLibrary {
public:
    /// The version of the schema this program writes.
    static constexpr int kSchemaVersion = 2;

    /// Opens the library `file`, creating it when it does not exist (or is empty). A file that is
    /// not an SQLite database, is damaged, belongs to another program or was written by a newer
    /// Flarecal throws LibraryError and is left exactly as it is. A library whose schema is up to
    /// date is opened without taking the write lock, so another program's write does not keep it
    /// shut; one that this user cannot write (the file or its folder) is opened read-only.
    explicit DriverLibrary(const std::filesystem::path &file);
    DriverLibrary(const DriverLibrary &) = delete;
    DriverLibrary &operator=(const DriverLibrary &) = delete;
    ~DriverLibrary();

    /// `dataFolder` / DRIVERS.DB.
    static std::filesystem::path PathIn(const std::filesystem::path &dataFolder);

    const std::filesystem::path &File() const { return m_file; }

    /// Whether the library can only be read: every change then throws LibraryError with
    /// ReadOnlyText().
    bool ReadOnly() const { return m_readOnly; }
    /// "The driver library FILE is read-only: its drivers can be used, but changes can't be
    /// saved." (empty while it can be written).
    std::string ReadOnlyText() const;

    /// The drivers that DriverMatches finds for `search`, ordered by maker and model.
    std::vector<Driver> List(std::string_view search = {}) const;
    /// Calls `visit` with each of them in turn, as it is read (it may take the driver): a list
    /// of any length in the memory of one driver.
    void ForEach(std::string_view search, const std::function<void(Driver &driver)> &visit) const;
    std::optional<Driver> Get(std::int64_t id) const;
    /// The driver of `maker` and `model`, compared without regard to case.
    std::optional<Driver> Find(std::string_view maker, std::string_view model) const;
    /// The driver named "MAKER/MODEL" (the model may hold slashes of its own).
    std::optional<Driver> FindNamed(std::string_view name) const;

    /// Adds a new driver and returns its id. LibraryError when its texts are not valid, its
    /// parameters contradict each other, or a driver of that maker and model is there.
    std::int64_t Add(const Driver &driver);
    /// Replaces the driver of `driver.id`, as Add checks it.
    void Update(const Driver &driver);
    /// Why Add (`add`) or Update would refuse `driver` now, or empty: what can be told before
    /// the write, which checks again.
    std::string Refusal(const Driver &driver, bool add) const;
    void Remove(std::int64_t id);

    /// Adds `drivers` in one transaction, replacing those of the same maker and model; after a
    /// fault in any of them nothing is imported. `progress` is called after each driver is
    /// written (with the number written so far), before the transaction commits, and `checked`
    /// after each driver is checked, before any is written; when either returns false nothing is
    /// imported (the transaction is rolled back) and the summary says `cancelled`.
    ImportSummary Import(const std::vector<Driver> &drivers, const std::function<bool(int)> &progress = {},
                         const std::function<bool(int)> &checked = {});

    /// Xmax and Pe of a record whose driver fields are `fields` and whose air is `air`: those of
    /// the library's driver that gives exactly these field texts, or those remembered for the
    /// fields, or nothing. `match` names the driver found.
    DriverLimits LimitsFor(const DriverFields &fields, const Air &air, std::optional<Driver> *match = nullptr) const;
    /// Remembers Xmax and Pe for the driver of `fields`: in the library's driver when one
    /// matches, otherwise under the seven field values.
    void RememberLimits(const DriverFields &fields, const Air &air, const DriverLimits &limits);

    /// The library's driver whose seven fields with `air` show the same values as `fields`.
    std::optional<Driver> Matching(const DriverFields &fields, const Air &air) const;

private:
    void CheckDriver(const Driver &driver) const;
    void CheckWritable() const;
    void Migrate();

    std::filesystem::path m_file;
    bool m_readOnly = false;
    std::int64_t m_version = 0;  ///< the schema's version as opened (older only when read-only)
    std::unique_ptr<sqlite::Connection> m_db;
    struct MatchCache {
        std::string key;          // the fields and the air asked for
        std::int64_t own = 0;     // the connection's changes then
        std::int64_t others = 0;  // the database's data_version then
        std::optional<Driver> driver;
    };
    mutable std::optional<MatchCache> m_match;  // the last answer of Matching
};

/// The contradictions of `driver` as one text for a message, or empty when there are none.
std::string ContradictionText(const Driver &driver, const Air &air = {});

}  // namespace flarecal
