#pragma once

// The SQLite engine: the database handle and the statements run on it.

#include <QString>

#include <functional>
#include <memory>
#include <utility>

#include "framework/Connection.h"
#include "support/Value.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteConnection final : public DbConnection {
public:
    // Opens the file; creates it only when create is true.  A file that is
    // not a database is refused.  Null on failure, with the engine's reason.
    static std::unique_ptr<SqliteConnection> open(const QString& fileName, bool create,
                                                  QString* error = nullptr);
    ~SqliteConnection() override;
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;

    QString engine() const override { return QStringLiteral("SQLITE"); }
    qint64 maxStatementLength() const override;

    // Declared types, text and raw blob bytes are read in one pass.  A
    // failure shows a stop box with the engine's message and the statement.
    Value select(const QString& statement) override;
    // Steps the statement, one row handed over per step.
    ReadOutcome selectEach(const QString& statement, const RowSink& row) override;
    bool execute(const QString& statement) override;
    QString quote(const QString& text) const override { return literal(text); }
    qint64 lastInsertId() const override;
    // A file opened read-only does not; nor one whose folder refuses the
    // journal, which only a write rolled back shows.
    bool takesWrites() override;
    bool begin() override;
    bool commit() override;
    void rollback() override;
    bool inTransaction() const override;
    // The callback never interrupts the statement, and must not use this
    // connection.
    void setProgressHandler(int steps, std::function<void()> callback) override;
    // Asked from the engine's progress handler, and between the retries of a
    // statement waiting for another program's lock; a stop interrupts the
    // statement (an interrupted write rolls its transaction back).
    void setStopCheck(std::function<bool()> stop) override;
    bool stopped() const override { return stopped_; }
    // BEGIN IMMEDIATE: the write lock from the first read on.
    bool beginWrite() override;

    // The pages of the file the engine keeps in memory.  Reading: what a
    // connection opens with; a walk through a large catalogue in a lookup's
    // order visits the songs' index on the lookup's code in no order at all,
    // and with the engine's own 2 MB reads the same pages from the system
    // again and again.  Writing: the engine's own, for a long run of writes,
    // which reads few pages twice and does better recycling a few than
    // filling many.
    enum class PageCache { Reading, Writing };
    void setPageCache(PageCache cache);

    // The string literal SQLite reads: single quotes doubled, every other
    // character (backslashes, zero characters) as it is.
    static QString literal(const QString& text);
    // A statement the engine parses once and runs many times, each time with
    // other values bound to its "?" places: rows of one shape written one
    // after another, with no text to build or parse per row.
    class Prepared {
    public:
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;
        ~Prepared();
        const QString& text() const { return text_; }

    private:
        friend class SqliteConnection;
        Prepared(sqlite3_stmt* statement, QString text)
            : statement_(statement), text_(std::move(text)) {}
        sqlite3_stmt* statement_;
        QString text_;
    };
    // Null when the engine refuses the statement, with the box a refused
    // statement shows.
    std::unique_ptr<Prepared> prepare(const QString& statement);
    // Runs it once, `values` bound in order, each one stored as the literal
    // C2SQL writes for it would be: a number as a number, a logical as 1 or
    // 0, a date as its "yyyy-mm-dd" text ('' when empty), every other value
    // as its text, byte for byte.  The rows it gives (a RETURNING clause's)
    // go to `row`, typed as select() types them.  A refusal shows its box,
    // as execute().
    bool execute(Prepared& statement, const ValueList& values, const RowSink& row = {});

    // The raw handle, for tests that read the engine's own bytes.
    sqlite3* handle() const { return db_.get(); }

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    using Handle = std::unique_ptr<sqlite3, Closer>;

    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    static int onProgress(void* connection) noexcept;
    static int onBusy(void* connection, int retries) noexcept;
    // Points the engine's progress and busy handlers at this object.
    void bindProgress();
    bool askStop();
    // Clears what the last statement left, before the next one runs.
    void startStatement() { stopped_ = false; }
    void reportUnlessStopped(const QString& statement) const;

    Handle db_;
    int progressSteps_ = 0;
    std::function<void()> progress_;
    std::function<bool()> stop_;
    int sinceProgress_ = 0;  // stop checks since progress_ was last called
    bool stopped_ = false;
};

// How long a statement waits for a database another process holds locked.
constexpr int kSqliteBusyTimeoutMs = 5000;

// The type letter of a column from its declared type.
QString sqliteColumnLetter(const QString& declaredType);
