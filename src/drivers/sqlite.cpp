/*
 * Wraps the SQLite C API so that opening a database, preparing, binding and stepping turn a
 * failing result code into a SqliteError. A Connection owns the database handle; a Statement and a
 * Transaction only borrow their Connection, so it has to outlive both. Work goes from prepare
 * through Bind to Step or Run, and Reset makes the same statement ready for another round. A
 * Transaction brackets such work and undoes it unless Commit has succeeded.
 */
#include "drivers/sqlite.h"

#include <sqlite3.h>

#include <cctype>

namespace flarecal::sqlite {
namespace {

// The message is copied out of the connection at once, because a later call on it may replace the
// text. The mask keeps the primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517, becomes 5,
// SQLITE_BUSY.
[[noreturn]] void Throw(sqlite3 *db, int code)
{
    const std::string what = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw SqliteError(what, code & 0xff);
}

void Check(sqlite3 *db, int code)
{
    if (code != SQLITE_OK) {
        Throw(db, code);
    }
}

// "file:" URI of `path`, every byte but the unreserved ones and "/" percent-encoded.
std::string FileUri(const std::filesystem::path &path)
{
    static const char *kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(path).string()) {
        // A plain char may be negative, which std::isalnum does not accept and which would spoil
        // the index into kHex. A space, 0x20, gives digits 2 and 0, so "%20"; a "?" becomes "%3F"
        // and cannot start the query part.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[u >> 4];
            uri += kHex[u & 15];
        }
    }
    return uri;
}

}  // namespace

Connection::Connection(const std::filesystem::path &path, Mode mode, int busyWaitMs)
{
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = path.string();
    if (mode == Mode::ReadOnly) {
        flags = SQLITE_OPEN_READONLY;
    } else if (mode == Mode::Immutable) {
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = FileUri(path) + "?immutable=1";
    }
    // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not use one
    // Connection at the same time.
    const int code = sqlite3_open_v2(name.c_str(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open usually still yields a handle. It is closed here because the destructor does
    // not run when a constructor throws, and its message is copied first because closing frees it.
    if (code != SQLITE_OK) {
        const std::string what = m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError(what, code & 0xff);
    }
    sqlite3_extended_result_codes(m_db, 0);
    // Another Flarecal (the desktop program and the command line) may be writing for a moment.
    SetBusyWait(busyWaitMs);
}

void Connection::SetBusyWait(int milliseconds) { sqlite3_busy_timeout(m_db, milliseconds); }

// After a move m_db is null, which sqlite3_close accepts. Statements must be finalized earlier:
// with one left, SQLite refuses to close the connection.
Connection::~Connection() { sqlite3_close(m_db); }

void Connection::Execute(const std::string &sql) { Check(m_db, sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr)); }

std::int64_t Connection::Integer(const std::string &sql)
{
    Statement statement(*this, sql);
    return statement.Step() ? statement.Integer(0) : 0;
}

std::int64_t Connection::LastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int Connection::Changes() const { return sqlite3_changes(m_db); }

Statement::Statement(Connection &connection, const std::string &sql) : m_db(connection.Handle())
{
    // Only the first statement in `sql` is compiled, as no tail pointer is asked for. On failure
    // SQLite leaves m_statement null, so nothing is left to finalize when this throws.
    Check(m_db, sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &m_statement, nullptr));
}

Statement::~Statement() { sqlite3_finalize(m_statement); }

Statement &Statement::Bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go as soon as Bind
    // returns.
    Check(m_db, sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement &Statement::Bind(int index, const std::optional<std::string> &text)
{
    if (!text) {
        Check(m_db, sqlite3_bind_null(m_statement, index));
        return *this;
    }
    return Bind(index, std::string_view(*text));
}

Statement &Statement::Bind(int index, std::int64_t value)
{
    Check(m_db, sqlite3_bind_int64(m_statement, index, value));
    return *this;
}

bool Statement::Step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    Throw(m_db, code);
}

void Statement::Run()
{
    while (Step()) {
    }
}

void Statement::Reset()
{
    sqlite3_reset(m_statement);
    // A reset alone keeps the old bindings; clearing them makes a parameter that is not bound
    // again NULL.
    sqlite3_clear_bindings(m_statement);
}

std::string Statement::Text(int column) const
{
    // The text is fetched before its byte count, so the count belongs to the UTF-8 form, and zero
    // bytes inside the text are kept.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

std::int64_t Statement::Integer(int column) const { return sqlite3_column_int64(m_statement, column); }

// IMMEDIATE takes the write lock here, so a busy database fails before any work is done. If it
// throws, the destructor does not run and no ROLLBACK is tried.
Transaction::Transaction(Connection &connection) : m_connection(connection) { m_connection.Execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction()
{
    if (m_open) {
        // An exception leaving a destructor would end the program, so a failed ROLLBACK is
        // swallowed.
        try {
            m_connection.Execute("ROLLBACK");
        } catch (const SqliteError &) {
            // Nothing more can be done; SQLite rolls back an unfinished transaction itself.
        }
    }
}

void Transaction::Commit()
{
    m_connection.Execute("COMMIT");
    // Cleared only after COMMIT has succeeded; when it throws, m_open stays true and the
    // destructor rolls back.
    m_open = false;
}

}  // namespace flarecal::sqlite
