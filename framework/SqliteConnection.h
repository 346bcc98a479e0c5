#pragma once

// The SQLite engine: the database handle, and the two statement runners of
// the query layer.

#include <QString>

#include <functional>
#include <memory>

#include "framework/Connection.h"
#include "support/Value.h"

struct sqlite3;

class SqliteConnection final : public DbConnection {
public:
    // Opens the file; creates it only when create is true.  A file that is
    // not a database is refused.  Null on failure, with the engine's reason.
    static std::unique_ptr<SqliteConnection> open(const QString& fileName, bool create,
                                                  QString* error = nullptr);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;
    QString engine() const override { return QStringLiteral("SQLITE"); }
    sqlite3* handle() const { return db_; }
    qint64 maxStatementLength() const override;
    // A file opened read-only does not; nor one whose folder refuses the
    // journal, which only a write rolled back shows.
    bool takesWrites() override;
    // Calls back every given number of engine steps while a statement runs,
    // so a long one can keep the screen alive; it never interrupts the
    // statement, and must not use this connection.  An empty callback
    // removes it.
    void setProgressHandler(int steps, std::function<void()> callback);
    // Rolls back the transaction still open, if any, without a word: after a
    // failed commit the engine may already have rolled it back itself.
    void rollbackOpenTransaction();

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    static int onProgress(void* connection) noexcept;
    sqlite3* db_ = nullptr;
    std::function<void()> progress_;
};

// How long a statement waits for a database another process holds locked.
constexpr int kSqliteBusyTimeoutMs = 5000;

// Runs a SELECT in one pass: declared types, text and raw blob bytes read
// together.  The row set, or null after an error (already reported).
Value sqliteSelect(SqliteConnection* connection, const QString& statement);
// Runs any other statement; false after an error (already reported).
bool sqliteExecute(SqliteConnection* connection, const QString& statement);
// The type letter of a column from its declared type.
QString sqliteColumnLetter(const QString& declaredType);
