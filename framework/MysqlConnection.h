#pragma once

// The MySQL engine: a thin layer over the MariaDB client library, for
// MariaDB and MySQL servers.  It connects, lists, creates and selects
// databases, lists tables, runs statements and reads their rows as typed
// cells, and keeps the error state of its last call.
//
// Text travels as utf8mb4 both ways.  Every session is strict and reads
// backslashes in literals as escapes, whatever the server's own modes.  A connection the server dropped
// ("gone away", lost during a query, killed by a shutdown) is noticed when a
// statement fails: that statement stays failed, since it may have run, and
// the next call connects again and selects the same database (when it was
// lost inside a Transaction, only once that has ended).

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "framework/Connection.h"
#include "support/Value.h"

struct st_mysql;
struct st_mysql_res;

class MysqlConnection final : public DbConnection {
public:
    // What is not given comes from the [client] group of the user's option
    // file (~/.my.cnf), else from the client library's defaults: the local
    // machine over its socket, port 3306, the login name, no password.
    struct Options {
        QString host{};
        std::optional<int> port{};
        QString user{};
        std::optional<QString> password{};
        QString socket{};
    };
    // The rows of a SELECT: the client library's type code of each column
    // and the typed cells of each row.
    struct Rows {
        QList<int> types;
        QList<ValueList> rows;
    };

    // Null when the server cannot be reached, with the library's reason.
    static std::unique_ptr<MysqlConnection> connect(const Options& options,
                                                    QString* error = nullptr);
    ~MysqlConnection() override;
    MysqlConnection(MysqlConnection&&) noexcept;
    MysqlConnection& operator=(MysqlConnection&&) noexcept;

    QString engine() const override { return QStringLiteral("MYSQL"); }
    // The server's max_allowed_packet.
    qint64 maxStatementLength() const override;

    // Names as the server lists them; null after an error.
    std::optional<QStringList> databases();
    std::optional<QStringList> tables();
    // The names of a table's indexes, each once; null after an error.
    std::optional<QStringList> indexes(const QString& table);
    // Creates a database whose text is utf8mb4.
    bool createDatabase(const QString& name);
    bool selectDatabase(const QString& name);
    // The database selected last (selected again after a reconnection).
    QString database() const { return database_; }

    // The statements of the query layer, each showing its own box when it
    // fails: an information box with the server's error text, titled
    // "QueryExecute" for a statement other than a SELECT.  A failed SELECT
    // gives the empty row set; a tiny integer column is read as a logical.
    Value select(const QString& statement) override;
    // Reads the rows as the server sends them (nothing stored first); a
    // stopped read has the server stop its statement (KILL QUERY, as a
    // stop check does) and drops what was already sent before returning.
    ReadOutcome selectEach(const QString& statement, const RowSink& row) override;
    bool execute(const QString& statement) override;
    QString quote(const QString& text) const override { return literal(text); }
    qint64 lastInsertId() const override { return lastInsertId_; }
    // A user without the right to insert into or delete from a table of the
    // database (or a server in read-only mode) does not.  Probed with
    // statements that change no row, in a transaction rolled back.
    bool takesWrites() override;
    bool begin() override;
    bool commit() override;
    void rollback() override;
    bool inTransaction() const override;
    // While a check is set, statements go to the server without blocking and
    // the check is asked between waits for its answer; a stop sends KILL
    // QUERY for the running statement on a second connection.
    void setStopCheck(std::function<bool()> stop) override { stop_ = std::move(stop); }
    bool stopped() const override { return stopped_; }
    // Rows read to be written over are locked until the transaction ends.
    QString lockedReadClause() const override { return QStringLiteral(" FOR UPDATE"); }

    // The string literal every session of ours reads alike: single quotes
    // doubled, backslashes and zero characters escaped.  It is written from
    // the text alone, never from a session's state, so a statement composed
    // before a reconnection means the same on the new session.  Text travels
    // as utf8mb4, where no quote or backslash byte occurs inside another
    // character.
    static QString literal(const QString& text);

    // The quiet runners, which only keep the error state.
    //
    // Runs any statement; a result set it yields is read and let go.  A
    // statement the server ran with a warning (a value cut or adjusted to
    // fit) counts as failed, with that warning as its error.
    bool tryExecute(const QString& statement);
    // Runs a statement and reads its rows; null after an error.
    std::optional<Rows> trySelect(const QString& statement);

    // The error of the last call: number 0 and empty text when it succeeded.
    unsigned errorNumber() const { return errorNumber_; }
    QString errorText() const { return errorText_; }
    // The server dropped the connection; the next call connects again.
    bool lost() const override { return lost_; }

private:
    // The first column of the statement's rows, blanks trimmed; null after an
    // error.
    std::optional<QStringList> names(const QString& statement);
    struct Closer {
        void operator()(st_mysql* db) const;
    };
    using Handle = std::unique_ptr<st_mysql, Closer>;

    MysqlConnection(Handle db, const Options& options);
    static Handle open(const Options& options, unsigned* errorNumber, QString* error,
                       qint64* maxPacket);
    bool ready();
    bool run(const QString& statement);
    // Sends the statement and waits for its answer, asking the stop check
    // between waits; the client library's own status is kept in *failed.
    void sendWatched(const QByteArray& sql, bool* failed);
    // Its result set, read without blocking; null as mysql_store_result.
    st_mysql_res* storeResult();
    // Waits until the library's next step can go on (or about 50 ms pass,
    // when it asks again), stopping the statement once the check says so.
    int waitFor(int status);
    // Asks the server, on a connection of its own, to stop this one's
    // statement.
    void killRunning();
    bool refusedByWarnings();
    void sayReadFailed() const;
    void keepSessionMode();
    void succeed();
    void fail();

    Handle db_;
    Options options_;
    QString database_;
    unsigned errorNumber_ = 0;
    QString errorText_;
    bool lost_ = false;
    bool begun_ = false;  // a transaction begun through begin()
    // The connection dropped inside that transaction, which the server then
    // rolled back: every statement fails until commit() or rollback() ends
    // it, lest the rest of it run piecemeal on a new session.
    bool transactionLost_ = false;
    qint64 maxPacket_ = 0;
    qint64 lastInsertId_ = 0;
    std::function<bool()> stop_;
    bool stopped_ = false;
    bool killSent_ = false;
};

// A backquoted identifier: database, table and column names from the
// declaration, the command line and the server's own lists.
QString mysqlIdentifier(const QString& name);

// "ALTER TABLE <table> <change>, <change>...", or "" when there is nothing to
// change.
QString mysqlAlterTable(const QString& tableName, const QStringList& changes);

