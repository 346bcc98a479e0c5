#pragma once

// The SQLite engine: the database handle, and the two statement runners of
// the query layer.

#include <QString>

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
    QString engine() const override { return QStringLiteral("SQLITE"); }
    sqlite3* handle() const { return db_; }

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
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
