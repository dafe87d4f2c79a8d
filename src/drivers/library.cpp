/*
 * Keeps drivers as rows of text columns and finds the driver that a record's fields belong to.
 * Opening inspects an existing file through a connection of its own before the writing one touches
 * it, then creates or upgrades the tables. A change first makes sure the library is writable, then
 * does its SQL in a transaction committed as the last step, so an exception on the way leaves the
 * tables as they were. SQL text, ReadDriver and BindDriver agree only by column position, which
 * follows the order of Params(). Look-ups by fields go through Matching, which keeps its last
 * answer.
 */
#include "drivers/library.h"
#include "io/utf8text.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "drivers/sqlite.h"
#include "model/fieldtext.h"

namespace flarecal {
namespace {

using sqlite::Connection;
using sqlite::SqliteError;
using sqlite::Statement;

// "FlDr": tells a Flarecal driver library from every other SQLite database.
constexpr std::int64_t kApplicationId = 0x466C4472;

// The parameter columns, in the order of Param.
std::string ParamColumns()
{
    std::string columns;
    // Each name brings its own leading comma, so the result can only follow other columns, as it
    // does after "notes" in the SELECT and the INSERTs.
    for (const ParamInfo &info : Params()) {
        columns += ", p_" + std::string(info.name);
    }
    return columns;
}

// Built once and shared by the reading queries, which append their own WHERE or ORDER BY. The four
// fixed columns take positions 0 to 3, so ReadDriver finds parameter i at 4 + i; a column added in
// front of the parameters must move that offset too.
const std::string &SelectDriver()
{
    static const std::string kSelect = "SELECT id, maker, model, notes" + ParamColumns() + " FROM drivers";
    return kSelect;
}

Driver ReadDriver(const Statement &row)
{
    Driver driver;
    driver.id = row.Integer(0);
    driver.maker = row.Text(1);
    driver.model = row.Text(2);
    driver.notes = row.Text(3);
    for (int i = 0; i < kParamCount; ++i) {
        driver.values[static_cast<std::size_t>(i)] = row.Text(4 + i);
    }
    return driver;
}

// Binds maker, model, notes and the parameters from `first` on.
void BindDriver(Statement &statement, const Driver &driver, int first)
{
    statement.Bind(first, driver.maker).Bind(first + 1, driver.model).Bind(first + 2, driver.notes);
    for (int i = 0; i < kParamCount; ++i) {
        const std::string &value = driver.values[static_cast<std::size_t>(i)];
        // A parameter that is not given is stored as NULL, not as an empty text. With `first` 1
        // the maker, model and notes take placeholders 1 to 3 and parameter 0 takes placeholder 4.
        statement.Bind(first + 3 + i, value.empty() ? std::nullopt : std::optional<std::string>(value));
    }
}

// A count of 3 gives "?, ?, ?". The count has to equal the number of values BindDriver binds,
// which is 3 + kParamCount.
std::string Placeholders(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += i == 0 ? "?" : ", ?";
    }
    return text;
}

std::string Unusable(const std::filesystem::path &file, const std::string &why)
{
    return "The driver library " + ShownPath(file) + " " + why +
           ". It has been left as it is; Flarecal works on its records without a driver library until the "
           "file is moved away.";
}

// The first bytes of every SQLite database.
bool HasSqliteHeader(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    // The text has 15 characters, and its terminating zero is the sixteenth byte compared. A file
    // shorter than 16 bytes fails on the count before its content matters.
    return in.gcount() == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0;
}

// Whether this user may write `file` (or create it) and the folder it is in, which holds the
// journal and the WAL index.
bool Writable(const std::filesystem::path &file, bool exists)
{
    // A bare file name has no parent path, so the current folder is the one asked about.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const auto mayWrite = [](const std::filesystem::path &path) {
        // AT_EACCESS asks for the effective user, whose rights decide whether a later open
        // succeeds; plain access() would ask for the real one.
        return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    };
    return mayWrite(folder) && (!exists || mayWrite(file));
}

// Opens an existing library to look at it before anything is written, and checks that it is a
// sound library of this program that this one can read. Without a -wal file beside it the
// database is all in the file, and nothing is created to look at it; with one, it is a WAL
// database whose -wal file is already there (read through it, or, when its index cannot be
// made in a read-only folder, without it).
Connection LookAt(const std::filesystem::path &file)
{
    std::error_code ec;
    // With an error code given this does not throw: a path that cannot be examined counts as no
    // regular file and is refused here.
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw LibraryError(Unusable(file, "is not a file"));
    }
    if (!HasSqliteHeader(file)) {
        throw LibraryError(Unusable(file, "is damaged or is not a driver library"));
    }
    const auto check = [&file](Connection &look) {
        Statement quick(look, "PRAGMA quick_check");
        // On a sound database the check returns the single row "ok"; otherwise its rows describe
        // the faults.
        if (!quick.Step() || quick.Text(0) != "ok") {
            throw LibraryError(Unusable(file, "is damaged"));
        }
    };
    std::optional<Connection> opened;
    if (std::filesystem::exists(file.string() + "-wal", ec)) {
        try {
            opened.emplace(file, Connection::Mode::ReadOnly);
            check(*opened);
        } catch (const SqliteError &e) {
            // Only a failure to open or to write beside the file leads on to the immutable attempt
            // below. Other SQLite errors go to the constructor, which words them, and the
            // LibraryError of a failed check passes through as well.
            if (e.Code() != SQLITE_CANTOPEN && e.Code() != SQLITE_READONLY) {
                throw;
            }
            opened.reset();
        }
    }
    if (!opened) {
        opened.emplace(file, Connection::Mode::Immutable);
        check(*opened);
    }
    Connection &look = *opened;
    const std::int64_t application = look.Integer("PRAGMA application_id");
    const std::int64_t version = look.Integer("PRAGMA user_version");
    const std::int64_t tables = look.Integer("SELECT count(*) FROM sqlite_master");
    // A database with no application id, no schema version and no tables is let through as blank,
    // to be set up by Migrate. An id of 0 with even one table in it is taken for another
    // program's.
    if (application != kApplicationId && !(application == 0 && version == 0 && tables == 0)) {
        throw LibraryError(Unusable(file, "belongs to another program"));
    }
    // An older version is not refused: the constructor upgrades it, or reads it as it is when the
    // library is read-only.
    if (version > DriverLibrary::kSchemaVersion) {
        throw LibraryError(Unusable(file, "was written by a newer Flarecal (schema " + std::to_string(version) +
                                              ", this one reads up to " +
                                              std::to_string(DriverLibrary::kSchemaVersion) + ")"));
    }
    // `look` is a reference to what the optional holds, so a plain return would try to copy the
    // connection instead of moving it out.
    return std::move(look);
}

// `what` failed for `e`: said as busy (to try again) when another program holds the lock.
LibraryError Failure(const std::string &what, const SqliteError &e)
{
    if (e.Code() == SQLITE_BUSY || e.Code() == SQLITE_LOCKED) {
        return LibraryError(what + ": another program is writing to it for now. Try again when it has finished.", true);
    }
    return LibraryError(what + ": " + e.what() + ".");
}

// The seven field values as one key: "855.3|0.000331|..." of the numbers the texts denote.
std::string FieldsKey(const DriverFields &fields)
{
    std::string key;
    for (const std::string &text : fields.texts) {
        const auto value = ParseNumber(text);
        // A number goes in by its value and not as typed, so that "0.50" and "0.5" lead to the
        // same key; a text that is no number goes in trimmed. Remembered limits are stored under
        // this key, so changing its form would leave the existing rows unfound.
        key += (key.empty() ? "" : "|") + (value ? DecimalText(*value, 17) : std::string(Trim(text)));
    }
    return key;
}

bool SameValues(const DriverFields &a, const DriverFields &b)
{
    for (std::size_t i = 0; i < a.texts.size(); ++i) {
        const auto x = ParseNumber(a.texts[i]);
        const auto y = ParseNumber(b.texts[i]);
        // A field that is not a number never matches, even when both texts are equal, so a record
        // with a blank field has no driver in the library.
        if (!x || !y || *x != *y) {
            return false;
        }
    }
    return true;
}

// Whether `text` contains `part`, letters of the ASCII range compared without regard to case.
bool ContainsFolded(std::string_view text, std::string_view part)
{
    // The cast matters for the bytes of UTF-8 letters: tolower is undefined for a negative char.
    const auto fold = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return std::search(text.begin(), text.end(), part.begin(), part.end(),
                       [&fold](char a, char b) { return fold(a) == fold(b); }) != text.end();
}

}  // namespace

bool DriverMatches(const Driver &driver, std::string_view search)
{
    const std::string_view part = Trim(search);
    // Handled before the searches because an empty part would not be found in an empty maker or
    // model.
    if (part.empty()) {
        return true;
    }
    if (ContainsFolded(driver.maker, part) || ContainsFolded(driver.model, part)) {
        return true;
    }
    // Across the two: "maker model" and "maker/model".
    for (const char between : {' ', '/'}) {
        // For maker "A" and model "B1" the search "a/b" is found in "A/B1", though neither name
        // holds it alone.
        if (ContainsFolded(driver.maker + between + driver.model, part)) {
            return true;
        }
    }
    return false;
}

std::string ContradictionText(const Driver &driver, const Air &air)
{
    const ResolvedDriver resolved = Resolve(driver, air);
    std::string text;
    for (const std::string &line : resolved.contradictions) {
        // Each contradiction becomes a sentence on its own line, with no line feed after the last,
        // so the text can end a message.
        text += (text.empty() ? "" : "\n") + line + ".";
    }
    return text;
}

DriverLibrary::DriverLibrary(const std::filesystem::path &file) : m_file(file)
{
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    // A file of no bytes is treated like a missing one: it skips LookAt, which would refuse it for
    // lacking the header, and gets its tables from Migrate.
    const bool empty = !exists || std::filesystem::file_size(file, ec) == 0;
    m_readOnly = !Writable(file, exists);
    try {
        if (empty && m_readOnly) {
            throw LibraryError("The driver library " + ShownPath(file) +
                               (exists ? " is empty and read-only." : " cannot be created: its folder is read-only."));
        }
        if (!empty) {
            // `look` lives only in this block, so the inspecting connection is gone before the
            // writing one is opened. When the library is read-only, it is kept as the working
            // connection instead.
            auto look = LookAt(file);
            // Kept for the read-only case, where no upgrade follows: LimitsFor uses it to know
            // whether the table of remembered limits exists.
            m_version = look.Integer("PRAGMA user_version");
            if (m_readOnly) {
                m_db = std::make_unique<Connection>(std::move(look));
                return;
            }
        }
        m_db = std::make_unique<Connection>(file, Connection::Mode::ReadWriteCreate);
        if (sqlite3_db_readonly(m_db->Handle(), "main") == 1) {
            // Writable by its permissions but not in fact (a read-only mount).
            m_readOnly = true;
            m_db = std::make_unique<Connection>(LookAt(file));
            return;
        }
        // On a library already in WAL mode this only reads: no lock is taken.
        m_db->Execute("PRAGMA journal_mode = WAL");
        // In WAL mode FULL syncs the log at each commit, so a committed change also survives a
        // loss of power.
        m_db->Execute("PRAGMA synchronous = FULL");
        // The version is read before any transaction is begun, so a library that is up to date
        // opens without asking for the write lock.
        if (m_db->Integer("PRAGMA user_version") < kSchemaVersion) {
            Migrate();
        }
        m_version = kSchemaVersion;
    } catch (const SqliteError &e) {
        // Only SQLite's own errors arrive here. Those that mean a damaged file get the same
        // wording as a missing header; the rest go through Failure, which marks a lock held
        // elsewhere as busy.
        m_db.reset();
        if (e.Code() == SQLITE_NOTADB || e.Code() == SQLITE_CORRUPT) {
            throw LibraryError(Unusable(file, "is damaged or is not a driver library"));
        }
        throw Failure("The driver library " + ShownPath(file) + " cannot be opened", e);
    }
}

std::string DriverLibrary::ReadOnlyText() const
{
    return m_readOnly ? "The driver library " + ShownPath(m_file) + " is read-only: its drivers can be used, but changes can't be saved."
                      : std::string();
}

void DriverLibrary::CheckWritable() const
{
    if (m_readOnly) {
        throw LibraryError(ReadOnlyText());
    }
}

// Defined here and not in the header, where Connection is only declared: the unique_ptr needs the
// complete type to delete it.
DriverLibrary::~DriverLibrary() = default;

std::filesystem::path DriverLibrary::PathIn(const std::filesystem::path &dataFolder)
{
    return dataFolder / std::string(kDriverLibraryFileName);
}

void DriverLibrary::Migrate()
{
    sqlite::Transaction transaction(*m_db);
    // Read again inside the transaction, since another program may have upgraded the file after
    // the constructor looked. The steps build on each other: version 0 runs both, version 1 only
    // the second, and version 2 changes nothing.
    const std::int64_t version = m_db->Integer("PRAGMA user_version");
    if (version < 1) {
        std::string columns;
        for (const ParamInfo &info : Params()) {
            columns += ", p_" + std::string(info.name) + " TEXT";
        }
        m_db->Execute("PRAGMA application_id = " + std::to_string(kApplicationId));
        // NOCASE on maker and model makes the UNIQUE rule, the comparison in Find and the order of
        // ForEach ignore the case of ASCII letters.
        m_db->Execute("CREATE TABLE drivers (id INTEGER PRIMARY KEY, maker TEXT NOT NULL COLLATE NOCASE, "
                      "model TEXT NOT NULL COLLATE NOCASE, notes TEXT NOT NULL DEFAULT ''" +
                      columns + ", UNIQUE (maker, model))");
    }
    if (version < 2) {
        // Version 2: Xmax and Pe of drivers that are only in records, keyed by the seven fields.
        m_db->Execute("CREATE TABLE remembered_limits (fields TEXT PRIMARY KEY, xmax TEXT, pe TEXT)");
    }
    if (version < kSchemaVersion) {
        // Set in the same transaction as the tables, so the version never claims a table that was
        // not created.
        m_db->Execute("PRAGMA user_version = " + std::to_string(kSchemaVersion));
    }
    transaction.Commit();
}

std::vector<Driver> DriverLibrary::List(std::string_view search) const
{
    std::vector<Driver> drivers;
    ForEach(search, [&drivers](Driver &driver) { drivers.push_back(std::move(driver)); });
    return drivers;
}

void DriverLibrary::ForEach(std::string_view search, const std::function<void(Driver &driver)> &visit) const
{
    Statement statement(*m_db, SelectDriver() + " ORDER BY maker, model");
    while (statement.Step()) {
        Driver driver = ReadDriver(statement);
        // The search is applied here and not in SQL, so every row is read whatever the search is.
        if (DriverMatches(driver, search)) {
            visit(driver);
        }
    }
}

std::optional<Driver> DriverLibrary::Get(std::int64_t id) const
{
    Statement statement(*m_db, SelectDriver() + " WHERE id = ?");
    statement.Bind(1, id);
    return statement.Step() ? std::optional<Driver>(ReadDriver(statement)) : std::nullopt;
}

std::optional<Driver> DriverLibrary::Find(std::string_view maker, std::string_view model) const
{
    Statement statement(*m_db, SelectDriver() + " WHERE maker = ? AND model = ?");
    // The names are trimmed before the comparison, so blanks around the slash of a name passed to
    // FindNamed do no harm.
    statement.Bind(1, Trim(maker)).Bind(2, Trim(model));
    return statement.Step() ? std::optional<Driver>(ReadDriver(statement)) : std::nullopt;
}

std::optional<Driver> DriverLibrary::FindNamed(std::string_view name) const
{
    const std::size_t slash = name.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    // Split at the first slash: "A/B/C" asks for maker "A" and model "B/C". A maker with a slash
    // in its name cannot be reached this way, only through Find.
    return Find(name.substr(0, slash), name.substr(slash + 1));
}

void DriverLibrary::CheckDriver(const Driver &driver) const
{
    if (const auto fault = DriverFault(driver)) {
        throw LibraryError(*fault + ".");
    }
    // Contradictions are judged with the default Air, not with the air of a particular record.
    if (const std::string contradictions = ContradictionText(driver); !contradictions.empty()) {
        throw LibraryError("The parameters of " + driver.Name() + " contradict each other:\n" + contradictions);
    }
}

std::int64_t DriverLibrary::Add(const Driver &driver)
{
    CheckWritable();
    CheckDriver(driver);
    try {
        sqlite::Transaction transaction(*m_db);
        // Looked up inside the transaction for a readable message; the UNIQUE rule of the table
        // would otherwise report it as an SQLite error. The LibraryError passes the handler below,
        // and the insert is never made.
        if (Find(driver.maker, driver.model)) {
            throw LibraryError("The library already holds " + driver.Name() + ".");
        }
        Statement insert(*m_db, "INSERT INTO drivers (maker, model, notes" + ParamColumns() + ") VALUES (" +
                                    Placeholders(3 + kParamCount) + ")");
        BindDriver(insert, driver, 1);
        insert.Run();
        const std::int64_t id = m_db->LastInsertId();
        transaction.Commit();
        return id;
    } catch (const SqliteError &e) {
        throw Failure("The driver library cannot store " + driver.Name(), e);
    }
}

std::string DriverLibrary::Refusal(const Driver &driver, bool add) const
{
    try {
        CheckWritable();
        CheckDriver(driver);
        // When adding, a driver of that name is always in the way; when updating, only one with
        // another id is, so a driver may keep its own name.
        if (const auto other = Find(driver.maker, driver.model); other && (add || other->id != driver.id)) {
            return "The library already holds " + driver.Name() + ".";
        }
    } catch (const LibraryError &e) {
        return e.what();
    } catch (const SqliteError &) {
        // Not known now: the write will tell.
    }
    return {};
}

void DriverLibrary::Update(const Driver &driver)
{
    CheckWritable();
    CheckDriver(driver);
    try {
        sqlite::Transaction transaction(*m_db);
        if (const auto other = Find(driver.maker, driver.model); other && other->id != driver.id) {
            throw LibraryError("The library already holds " + driver.Name() + ".");
        }
        std::string sql = "UPDATE drivers SET maker = ?, model = ?, notes = ?";
        for (const ParamInfo &info : Params()) {
            sql += ", p_" + std::string(info.name) + " = ?";
        }
        Statement update(*m_db, sql + " WHERE id = ?");
        BindDriver(update, driver, 1);
        // BindDriver fills placeholders 1 to 3 + kParamCount, which leaves the next one for the
        // id.
        update.Bind(4 + kParamCount, driver.id);
        update.Run();
        // SQLite counts a matched row even when its values stay the same, so no change means that
        // the id is gone, for example deleted by another program.
        if (m_db->Changes() != 1) {
            throw LibraryError("The library no longer holds " + driver.Name() + ".");
        }
        transaction.Commit();
    } catch (const SqliteError &e) {
        throw Failure("The driver library cannot store " + driver.Name(), e);
    }
}

void DriverLibrary::Remove(std::int64_t id)
{
    CheckWritable();
    try {
        sqlite::Transaction transaction(*m_db);
        // An id that is not there deletes nothing and is not reported.
        Statement remove(*m_db, "DELETE FROM drivers WHERE id = ?");
        remove.Bind(1, id).Run();
        transaction.Commit();
    } catch (const SqliteError &e) {
        throw Failure("The driver library cannot delete the driver", e);
    }
}

ImportSummary DriverLibrary::Import(const std::vector<Driver> &drivers, const std::function<bool(int)> &progress,
                                    const std::function<bool(int)> &checked)
{
    CheckWritable();
    // Maker and model folded as EqualCaseless compares them: a set, not a pass per driver, so that
    // a list of many thousand drivers is checked in a moment.
    const auto folded = [](std::string text) {
        for (char &c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    std::set<std::pair<std::string, std::string>> names;
    for (const Driver &driver : drivers) {
        // Without this the second of two equal names would silently replace the first in the
        // upsert. As each pass adds one name, the size of the set is also the number of drivers
        // checked.
        if (!names.emplace(folded(driver.maker), folded(driver.model)).second) {
            throw LibraryError(driver.Name() + " is there twice in what is imported.");
        }
        CheckDriver(driver);
        if (checked && !checked(static_cast<int>(names.size()))) {
            return ImportSummary{.cancelled = true};
        }
    }
    ImportSummary summary;
    try {
        sqlite::Transaction transaction(*m_db);
        // A conflict updates the existing row, so it keeps its id and the stored spelling of maker
        // and model, while notes and parameters are taken from the import. An empty parameter
        // therefore clears the stored one.
        Statement upsert(*m_db, "INSERT INTO drivers (maker, model, notes" + ParamColumns() + ") VALUES (" +
                                    Placeholders(3 + kParamCount) +
                                    ") ON CONFLICT (maker, model) DO UPDATE SET notes = excluded.notes" +
                                    [] {
                                        std::string set;
                                        for (const ParamInfo &info : Params()) {
                                            set += ", p_" + std::string(info.name) + " = excluded.p_" +
                                                   std::string(info.name);
                                        }
                                        return set;
                                    }());
        int written = 0;
        for (const Driver &driver : drivers) {
            // Asked before the write, because afterwards the upsert does not tell an insert from
            // an update.
            const bool there = Find(driver.maker, driver.model).has_value();
            upsert.Reset();
            BindDriver(upsert, driver, 1);
            upsert.Run();
            ++(there ? summary.replaced : summary.added);
            if (progress && !progress(++written)) {
                return ImportSummary{.cancelled = true};  // the transaction rolls back
            }
        }
        transaction.Commit();
    } catch (const SqliteError &e) {
        const LibraryError failure = Failure("The driver library cannot import the drivers", e);
        // The error is rebuilt to add the last sentence, and the busy flag has to be handed on for
        // the caller to know that a new try can help.
        throw LibraryError(std::string(failure.what()) + " Nothing has been imported.", failure.Busy());
    }
    return summary;
}

std::optional<Driver> DriverLibrary::Matching(const DriverFields &fields, const Air &air) const
{
    // Every Calculate asks for the record's driver: the answer is kept until a write to the
    // library, ours (the connection's change count) or another program's (data_version).
    const std::string key = FieldsKey(fields) + "|" + DecimalText(air.VEL, 17) + "|" + DecimalText(air.DEN, 17);
    const std::int64_t own = sqlite3_total_changes64(m_db->Handle());
    // data_version changes only for commits of other connections, and the change count only for
    // this one, so it takes both to notice every write.
    const std::int64_t others = m_db->Integer("PRAGMA data_version");
    if (m_match && m_match->key == key && m_match->own == own && m_match->others == others) {
        return m_match->driver;
    }
    std::optional<Driver> found;
    // Drivers come ordered by maker and model, and the first that fits wins. One that cannot give
    // the seven fields is passed over and its error dropped.
    for (const Driver &driver : List()) {
        std::string error;
        const auto given = FieldsFor(driver, air, error);
        if (given && SameValues(*given, fields)) {
            found = driver;
            break;
        }
    }
    // Finding nothing is kept too, so a record without a driver does not cause a pass through the
    // library each time.
    m_match = MatchCache{key, own, others, found};
    return found;
}

DriverLimits DriverLibrary::LimitsFor(const DriverFields &fields, const Air &air, std::optional<Driver> *match) const
{
    const auto driver = Matching(fields, air);
    if (match != nullptr) {
        *match = driver;
    }
    // A matching driver decides alone: if its Xmax or Pe is empty, it stays empty, and the
    // remembered limits are not consulted.
    if (driver) {
        return {driver->Value(Param::Xmax), driver->Value(Param::Pe)};
    }
    if (m_version < 2) {
        return {};  // a first-schema library opened read-only remembers nothing
    }
    Statement statement(*m_db, "SELECT xmax, pe FROM remembered_limits WHERE fields = ?");
    // The air is not part of this key, unlike that of Matching: remembered limits hold for the
    // seven values in whatever air.
    statement.Bind(1, FieldsKey(fields));
    if (statement.Step()) {
        return {statement.Text(0), statement.Text(1)};
    }
    return {};
}

void DriverLibrary::RememberLimits(const DriverFields &fields, const Air &air, const DriverLimits &limits)
{
    CheckWritable();
    if (auto driver = Matching(fields, air)) {
        driver->SetValue(Param::Xmax, limits.xmax);
        driver->SetValue(Param::Pe, limits.pe);
        // Goes through the checks of Update, so limits that make the driver invalid or
        // contradictory are refused and nothing is stored.
        Update(*driver);
        return;
    }
    for (const std::string *text : {&limits.xmax, &limits.pe}) {
        // An empty text is allowed and means not known; 0 and negative numbers are refused.
        if (!text->empty() && (!DecimalValue(*text) || !(*DecimalValue(*text) > 0))) {
            throw LibraryError("Xmax and Pe must be numbers greater than 0.");
        }
    }
    try {
        sqlite::Transaction transaction(*m_db);
        // There is one row for each key, and remembering again replaces both limits, so an empty
        // one overwrites what was stored.
        Statement statement(*m_db, "INSERT INTO remembered_limits (fields, xmax, pe) VALUES (?, ?, ?) "
                                   "ON CONFLICT (fields) DO UPDATE SET xmax = excluded.xmax, pe = excluded.pe");
        statement.Bind(1, FieldsKey(fields)).Bind(2, limits.xmax).Bind(3, limits.pe).Run();
        transaction.Commit();
    } catch (const SqliteError &e) {
        throw Failure("The driver library cannot remember the limits", e);
    }
}

}  // namespace flarecal
