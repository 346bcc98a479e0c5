#pragma once

// A connection to a database engine: the one interface the framework runs
// statements through.  Each engine implements it in its own files, and only
// those files call the engine's client library.

#include <QString>

#include <functional>

#include "support/Value.h"

// Whether an engine's name (as a server declares it) is SQLite's; every
// other engine speaks MySQL.
inline bool isSqliteEngine(const QString& engine) {
    return engine == QLatin1String("SQLITE");
}

class DbConnection {
public:
    virtual ~DbConnection() = default;
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // "SQLITE", "MYSQL".
    virtual QString engine() const = 0;
    // The longest statement the engine accepts, in bytes; a value that would
    // make a longer one cannot be stored.
    virtual qint64 maxStatementLength() const { return kDefaultMaxStatement; }
    // Whether a change could be written now; asked before a form opens, so
    // a catalogue the user may only read says so instead of failing a Save.
    // Engines that cannot tell without writing answer true.
    virtual bool takesWrites() { return true; }

    // Runs a SELECT: its row set of typed cells, copied before the engine's
    // result is let go.  A failure is shown in the engine's own box; the
    // result is then null on SQLite and the empty row set on MySQL.
    virtual Value select(const QString& statement) = 0;
    // Runs a SELECT and hands its rows over one at a time, as the engine
    // steps them, so a result of any size never sits in memory whole.  The
    // callback returns false to stop the read (a Cancel); it must not use
    // this connection.  A failure is shown as select() shows it.
    using RowSink = std::function<bool(const ValueList& row)>;
    enum class ReadOutcome { Done, Stopped, Failed };
    virtual ReadOutcome selectEach(const QString& statement, const RowSink& row) = 0;
    // Runs any other statement; false after a failure (already shown).
    virtual bool execute(const QString& statement) = 0;
    // The quoted SQL literal of a text, as this engine reads it.
    virtual QString quote(const QString& text) const = 0;
    // The code the engine gave the row inserted last on this connection
    // (0 before any).  Ask after a single-row INSERT that succeeded.
    virtual qint64 lastInsertId() const = 0;

    // The transaction statements; Transaction (Transaction.h) is the way to
    // use them.  A failed begin or commit is shown like any statement's;
    // rollback is quiet and does nothing outside a transaction, since after
    // a failed commit the engine may have rolled back already.
    virtual bool begin() = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    // The server dropped the connection; the next statement connects again
    // (outside a transaction).  An engine without a server never loses it.
    virtual bool lost() const { return false; }

    // Calls back every given number of engine steps while a statement runs,
    // to keep the screen alive; an empty callback removes it.  Engines that
    // cannot call back mid-statement ignore it.
    virtual void setProgressHandler(int steps, std::function<void()> callback) {
        (void)steps;
        (void)callback;
    }

    // Asked about every few milliseconds while a statement runs, waits for a
    // lock or for the server's answer; true stops that statement, which then
    // fails quietly (no box) and leaves stopped() true until the next one.
    // Engines that cannot stop a statement never ask.  An empty check
    // removes it.
    virtual void setStopCheck(std::function<bool()> stop) { (void)stop; }
    // The last statement failed because the stop check stopped it.
    virtual bool stopped() const { return false; }
    // Begins a transaction that will write: no other writer can change what
    // it reads from then on (SQLite takes the write lock at once).  Reads
    // meant to be written over add lockedReadClause(), so the engines that
    // lock rows lock them until the end of the transaction.
    virtual bool beginWrite() { return begin(); }
    virtual QString lockedReadClause() const { return QString(); }

protected:
    DbConnection() = default;
    DbConnection(DbConnection&&) = default;
    DbConnection& operator=(DbConnection&&) = default;
    static constexpr qint64 kDefaultMaxStatement = 16 * 1024 * 1024;
};

// Calls back every given number of engine steps while the connection runs
// a statement, for as long as it lives: a long statement keeps the screen
// alive, and the handler goes on every path out of the scope.  Without a
// connection it does nothing.
class [[nodiscard]] ProgressPulse {
public:
    ProgressPulse(DbConnection* connection, int steps, std::function<void()> callback)
        : connection_(connection) {
        if (connection_) {
            connection_->setProgressHandler(steps, std::move(callback));
        }
    }
    ~ProgressPulse() {
        if (connection_) {
            connection_->setProgressHandler(0, {});
        }
    }
    ProgressPulse(const ProgressPulse&) = delete;
    ProgressPulse& operator=(const ProgressPulse&) = delete;

private:
    DbConnection* connection_;
};
