#pragma once
// A thin RAII layer over the SQLite C API: a connection, prepared statements with bound
// parameters, and a transaction that rolls back unless committed. Every failure throws
// SqliteError with SQLite's own message.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace flarecal::sqlite {

class SqliteError : public std::runtime_error {
public:
    SqliteError(const std::string &what, int code) : std::runtime_error(what), m_code(code) {}
    /// The primary result code (SQLITE_NOTADB, SQLITE_CORRUPT, SQLITE_BUSY ...).
    int Code() const { return m_code; }

private:
    int m_code;
};

class Connection {
public:
    /// Immutable: read-only, without locks and without creating the -wal and -shm files beside
    /// the database, for looking at a file that may not be ours.
    enum class Mode { Immutable, ReadOnly, ReadWriteCreate };
    /// How long a statement waits for another program's lock before it fails as busy.
    static constexpr int kBusyWaitMs = 5000;
    Connection(const std::filesystem::path &path, Mode mode, int busyWaitMs = kBusyWaitMs);
    Connection(Connection &&other) noexcept : m_db(other.m_db) { other.m_db = nullptr; }
    Connection &operator=(Connection &&) = delete;
    Connection(const Connection &) = delete;
    ~Connection();

    /// Runs one or more statements that return nothing.
    void Execute(const std::string &sql);
    /// The first column of the first row of `sql`, as an integer (0 when there is no row).
    std::int64_t Integer(const std::string &sql);
    std::int64_t LastInsertId() const;
    int Changes() const;
    sqlite3 *Handle() const { return m_db; }
    void SetBusyWait(int milliseconds);

private:
    sqlite3 *m_db = nullptr;
};

class Statement {
public:
    Statement(Connection &connection, const std::string &sql);
    Statement(const Statement &) = delete;
    ~Statement();

    /// Parameters from 1; an empty optional binds NULL.
    Statement &Bind(int index, std::string_view text);
    Statement &Bind(int index, const std::string &text) { return Bind(index, std::string_view(text)); }
    Statement &Bind(int index, const char *text) { return Bind(index, std::string_view(text)); }
    Statement &Bind(int index, const std::optional<std::string> &text);
    Statement &Bind(int index, std::int64_t value);
    /// Steps once: true while a row is there.
    bool Step();
    /// Steps to the end of a statement that returns no rows.
    void Run();
    void Reset();

    std::string Text(int column) const;  ///< "" for NULL
    bool IsNull(int column) const;
    std::int64_t Integer(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

/// BEGIN IMMEDIATE now; ROLLBACK when it goes without Commit.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    Transaction(const Transaction &) = delete;
    ~Transaction();
    void Commit();

private:
    Connection &m_connection;
    bool m_open = true;
};

}  // namespace flarecal::sqlite
