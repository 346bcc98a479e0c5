#include "framework/MysqlConnection.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include "framework/SqlValue.h"
#include "support/Messages.h"

namespace {

constexpr unsigned kBinaryCharset = 63;  // the "binary" character set: bytes, not text
constexpr unsigned kConnectTimeoutSeconds = 10;

struct ResultFree {
    void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
};
using ResultPtr = std::unique_ptr<MYSQL_RES, ResultFree>;

// Errors after which the connection is gone: the server went away between
// statements, was lost during one, or killed it on shutting down.
bool meansLost(unsigned number) {
    return number == CR_SERVER_GONE_ERROR || number == CR_SERVER_LOST ||
           number == CR_SERVER_LOST_EXTENDED || number == ER_CONNECTION_KILLED ||
           number == ER_SERVER_SHUTDOWN;
}

// An empty text is an argument not given: the option file or the library
// decides.
QByteArray given(const QString& text) {
    return text.isEmpty() ? QByteArray() : text.toUtf8();
}
const char* orNull(const QByteArray& bytes) {
    return bytes.isNull() ? nullptr : bytes.constData();
}

// The session's modes: the server's own, but always strict (a value that
// does not fit is refused, never cut) and always reading backslashes in
// literals as escapes, the one form the literal writer (MysqlConnection::literal)
// writes.  Every session of every connection, reconnections included, runs
// the same way, so a statement means the same whichever runs it.
QString sessionMode(const QString& serverMode) {
    QStringList modes = serverMode.split(QLatin1Char(','), Qt::SkipEmptyParts);
    modes.removeAll(QStringLiteral("NO_BACKSLASH_ESCAPES"));
    if (!modes.contains(QLatin1String("STRICT_TRANS_TABLES")) &&
        !modes.contains(QLatin1String("STRICT_ALL_TABLES"))) {
        modes.append(QStringLiteral("STRICT_ALL_TABLES"));
    }
    return modes.join(QLatin1Char(','));
}

// Sets the session's modes up and reads the longest statement the server
// takes.
bool setUpSession(MYSQL* db, qint64* maxPacket) {
    if (mysql_query(db, "SELECT @@SESSION.sql_mode, @@SESSION.max_allowed_packet") != 0) {
        return false;
    }
    ResultPtr result(mysql_store_result(db));
    MYSQL_ROW row = result ? mysql_fetch_row(result.get()) : nullptr;
    if (!row) {
        return false;
    }
    *maxPacket = row[1] ? QByteArray(row[1]).toLongLong() : 0;
    const QString current = QString::fromUtf8(row[0] ? row[0] : "");
    const QString wanted = sessionMode(current);
    if (wanted == current) {
        return true;
    }
    // Mode names are plain words: nothing here needs escaping.
    const QByteArray set = "SET SESSION sql_mode = '" + wanted.toLatin1() + "'";
    return mysql_query(db, set.constData()) == 0;
}

// Whether the session reads backslashes as plain characters now: a
// statement may have set that mode since the connection was opened.
bool backslashesArePlain(MYSQL* db) {
    unsigned status = 0;
    return mariadb_get_infov(db, MARIADB_CONNECTION_SERVER_STATUS, &status) == 0 &&
           (status & SERVER_STATUS_NO_BACKSLASH_ESCAPES) != 0;
}

constexpr unsigned kDataTruncated = 1265;  // WARN_DATA_TRUNCATED, a note on some servers

// Character columns as stored, the same text SQLite gives back.  (Padding
// them with blanks to their length would fill every text box of a form to
// its maximum length, so nothing more could be typed.)
Value characterCell(const QByteArray& bytes) {
    return Value(QString::fromUtf8(bytes));
}

// Year, month and day from the first ten characters; the zero date and
// anything unreadable give the empty date.
Value dateCell(const QByteArray& bytes) {
    if (bytes.size() < 10) {
        return Value::emptyDate();
    }
    return SQL2VALUE(Value(QString::fromLatin1(bytes.left(10))), QStringLiteral("D"));
}

Value integerCell(const MYSQL_FIELD& field, const QByteArray& bytes, bool isNull) {
    if (isNull) {
        return Value(0);
    }
    bool ok = false;
    const qlonglong whole = bytes.toLongLong(&ok);
    if (ok) {
        return Value(whole);
    }
    // An unsigned BIGINT past the signed range.
    return (field.flags & UNSIGNED_FLAG) ? Value(bytes.toDouble()) : Value(0);
}

Value bitCell(const QByteArray& bytes) {
    qint64 number = 0;
    for (const char byte : bytes) {
        number = (number << 8) | static_cast<unsigned char>(byte);
    }
    return Value(static_cast<long long>(number));
}

// The typed cell of one column: numbers for numeric columns, dates for date
// columns, text for character columns, bytes for binary long columns
// and text for the rest.  A NULL is the empty value of its column's kind.
Value cellOf(const MYSQL_FIELD& field, const char* data, unsigned long size) {
    const bool isNull = data == nullptr;
    const QByteArray bytes = isNull ? QByteArray() : QByteArray(data, qsizetype(size));
    switch (field.type) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_YEAR:
            return integerCell(field, bytes, isNull);
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL:
        case MYSQL_TYPE_FLOAT:
        case MYSQL_TYPE_DOUBLE:
            return SQL2VALUE(Value(QString::fromLatin1(bytes)), QStringLiteral("N"));
        case MYSQL_TYPE_BIT:
            return bitCell(bytes);
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE:
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP:
            return dateCell(bytes);
        case MYSQL_TYPE_STRING:
        case MYSQL_TYPE_VAR_STRING:
        case MYSQL_TYPE_VARCHAR:
            return characterCell(bytes);
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB:
            if (field.charsetnr == kBinaryCharset) {
                return Value(bytes);
            }
            return Value(QString::fromUtf8(bytes));
        default:
            return Value(QString::fromUtf8(bytes));
    }
}

// The tiny integer is the engine's logical; every other cell comes typed
// already.
Value asSelected(int type, const Value& cell) {
    return type == MYSQL_TYPE_TINY ? SQL2VALUE(cell, QStringLiteral("L")) : cell;
}

}  // namespace

QString MysqlConnection::literal(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped.append(QLatin1Char('\''));
    for (const QChar c : text) {
        if (c == QLatin1Char('\'')) {
            escaped.append(QStringLiteral("''"));
        } else if (c == QLatin1Char('\\')) {
            escaped.append(QStringLiteral("\\\\"));
        } else if (c == QChar(0)) {
            escaped.append(QStringLiteral("\\0"));
        } else {
            escaped.append(c);
        }
    }
    escaped.append(QLatin1Char('\''));
    return escaped;
}

QString mysqlIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + quoted + QLatin1Char('`');
}

QString mysqlAlterTable(const QString& tableName, const QStringList& changes) {
    if (changes.isEmpty()) {
        return QString();
    }
    return QStringLiteral("ALTER TABLE ") + mysqlIdentifier(tableName) + QLatin1Char(' ') +
           changes.join(QStringLiteral(", "));
}

void MysqlConnection::Closer::operator()(st_mysql* db) const {
    mysql_close(db);
}

MysqlConnection::MysqlConnection(Handle db, const Options& options)
    : db_(std::move(db)), options_(options) {}

MysqlConnection::~MysqlConnection() = default;
MysqlConnection::MysqlConnection(MysqlConnection&&) noexcept = default;
MysqlConnection& MysqlConnection::operator=(MysqlConnection&&) noexcept = default;

MysqlConnection::Handle MysqlConnection::open(const Options& options, unsigned* errorNumber,
                                              QString* error, qint64* maxPacket) {
    Handle db(mysql_init(nullptr));
    if (!db) {
        *errorNumber = CR_OUT_OF_MEMORY;
        *error = QStringLiteral("The client library could not start a connection.");
        return nullptr;
    }
    // The [client] group of the option files (~/.my.cnf last) fills in what
    // the caller left out, a password above all: it never needs to be given
    // on a command line.
    mysql_optionsv(db.get(), MYSQL_READ_DEFAULT_GROUP, "client");
    mysql_optionsv(db.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // A statement is never sent twice behind the caller's back: the library's
    // own reconnection would repeat the one that failed.
    my_bool reconnect = 0;
    mysql_optionsv(db.get(), MYSQL_OPT_RECONNECT, &reconnect);
    // Statements may be sent without blocking, so a long one leaves the
    // program alive and can be stopped; the blocking calls work as before.
    mysql_options(db.get(), MYSQL_OPT_NONBLOCK, nullptr);
    // A host that does not answer must not hold the program for the
    // system's minutes-long default.
    unsigned connectTimeout = kConnectTimeoutSeconds;
    mysql_optionsv(db.get(), MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);

    const QByteArray host = given(options.host);
    const QByteArray user = given(options.user);
    const QByteArray password = options.password ? options.password->toUtf8() : QByteArray();
    const QByteArray socket = given(options.socket);
    const unsigned port = options.port ? unsigned(*options.port) : 0u;
    if (!mysql_real_connect(db.get(), orNull(host), orNull(user),
                            options.password ? password.constData() : nullptr, nullptr, port,
                            orNull(socket), 0) ||
        // An option file may name another character set; text is utf8mb4.
        mysql_set_character_set(db.get(), "utf8mb4") != 0 || !setUpSession(db.get(), maxPacket)) {
        *errorNumber = mysql_errno(db.get());
        *error = QString::fromUtf8(mysql_error(db.get()));
        return nullptr;
    }
    mysql_optionsv(db.get(), MYSQL_OPT_RECONNECT, &reconnect);  // over the option file's
    *errorNumber = 0;
    error->clear();
    return db;
}

std::unique_ptr<MysqlConnection> MysqlConnection::connect(const Options& options, QString* error) {
    unsigned number = 0;
    QString text;
    qint64 maxPacket = 0;
    Handle db = open(options, &number, &text, &maxPacket);
    if (!db) {
        if (error) {
            *error = text;
        }
        return nullptr;
    }
    std::unique_ptr<MysqlConnection> connection(new MysqlConnection(std::move(db), options));
    connection->maxPacket_ = maxPacket;
    return connection;
}

void MysqlConnection::succeed() {
    errorNumber_ = 0;
    errorText_.clear();
}

void MysqlConnection::fail() {
    errorNumber_ = mysql_errno(db_.get());
    errorText_ = QString::fromUtf8(mysql_error(db_.get()));
    if (errorNumber_ == 0) {
        errorNumber_ = CR_UNKNOWN_ERROR;
    }
    if (meansLost(errorNumber_)) {
        lost_ = true;
        transactionLost_ = begun_;
    }
}

// Connects again after a lost connection, with the same options (and so
// the same session modes), and selects the database that was selected.
bool MysqlConnection::ready() {
    if (!lost_) {
        return true;
    }
    if (transactionLost_) {
        errorNumber_ = CR_SERVER_LOST;
        errorText_ = QStringLiteral(
            "The connection was lost inside a transaction; the server rolled it back.");
        return false;
    }
    unsigned number = 0;
    QString text;
    Handle fresh = open(options_, &number, &text, &maxPacket_);
    if (!fresh) {
        errorNumber_ = number ? number : CR_SERVER_GONE_ERROR;
        errorText_ = text;
        return false;
    }
    db_ = std::move(fresh);
    lost_ = false;
    if (!database_.isEmpty() && mysql_select_db(db_.get(), database_.toUtf8().constData()) != 0) {
        fail();
        return false;
    }
    succeed();
    return true;
}

bool MysqlConnection::run(const QString& statement) {
    stopped_ = false;
    killSent_ = false;
    if (!ready()) {
        return false;
    }
    const QByteArray sql = statement.toUtf8();
    bool failed = false;
    if (stop_) {
        sendWatched(sql, &failed);
    } else {
        failed = mysql_real_query(db_.get(), sql.constData(),
                                  static_cast<unsigned long>(sql.size())) != 0;
    }
    if (killSent_ && (failed || mysql_field_count(db_.get()) > 0)) {
        // Stopped: the rows of a read stopped too late are let go unread.  A
        // write that ended before the stop reached it did happen, and says so.
        if (!failed) {
            ResultPtr unread(mysql_store_result(db_.get()));
        }
        stopped_ = true;
        errorNumber_ = ER_QUERY_INTERRUPTED;
        errorText_ = QStringLiteral("The statement was stopped.");
        return false;
    }
    if (failed) {
        fail();
        return false;
    }
    // Read at once: a later statement (SHOW WARNINGS) would reset it.
    if (const my_ulonglong id = mysql_insert_id(db_.get()); id != 0) {
        lastInsertId_ = qint64(id);
    }
    succeed();
    return true;
}

std::optional<QStringList> MysqlConnection::names(const QString& statement) {
    const std::optional<Rows> rows = trySelect(statement);
    if (!rows) {
        return std::nullopt;
    }
    QStringList names;
    for (const ValueList& row : rows->rows) {
        names.append(row.value(0).toText().trimmed());
    }
    return names;
}

std::optional<QStringList> MysqlConnection::databases() {
    return names(QStringLiteral("SHOW DATABASES"));
}

std::optional<QStringList> MysqlConnection::tables() {
    return names(QStringLiteral("SHOW TABLES"));
}

std::optional<QStringList> MysqlConnection::indexes(const QString& table) {
    const std::optional<Rows> rows =
        trySelect(QStringLiteral("SHOW INDEX FROM ") + mysqlIdentifier(table));
    if (!rows) {
        return std::nullopt;
    }
    // One row per column of an index; Key_name is the third column.
    QStringList names;
    for (const ValueList& row : rows->rows) {
        const QString name = row.size() > 2 ? row.at(2).toText().trimmed() : QString();
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) {
            names.append(name);
        }
    }
    return names;
}

bool MysqlConnection::createDatabase(const QString& name) {
    // unicode_520 tells every character apart, emoji included, and ignores
    // letter case as MySQL users expect.
    return tryExecute(QStringLiteral("CREATE DATABASE ") + mysqlIdentifier(name) +
                      QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_520_ci"));
}

bool MysqlConnection::selectDatabase(const QString& name) {
    if (!ready()) {
        return false;
    }
    if (mysql_select_db(db_.get(), name.toUtf8().constData()) != 0) {
        fail();
        return false;
    }
    database_ = name;
    succeed();
    return true;
}

bool MysqlConnection::tryExecute(const QString& statement) {
    if (!run(statement)) {
        return false;
    }
    if (mysql_field_count(db_.get()) > 0) {
        ResultPtr result(storeResult());
        if (!result || stopped_) {
            if (!stopped_) {
                fail();
            }
            return false;
        }
    }
    const bool warned = mysql_warning_count(db_.get()) > 0 && refusedByWarnings();
    keepSessionMode();
    return !warned;
}

// A value the server adjusted to fit (cut, rounded, turned into a zero or a
// default) was not stored as given: the statement failed, with the server's
// first such warning as its error.  Plain notes ("already exists") pass.
bool MysqlConnection::refusedByWarnings() {
    if (mysql_query(db_.get(), "SHOW WARNINGS") != 0) {
        fail();
        return true;
    }
    ResultPtr result(mysql_store_result(db_.get()));
    if (!result) {
        fail();
        return true;
    }
    while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
        const QByteArray level = row[0] ? QByteArray(row[0]) : QByteArray();
        const unsigned code = row[1] ? QByteArray(row[1]).toUInt() : 0u;
        if (level.compare("Note", Qt::CaseInsensitive) != 0 || code == kDataTruncated) {
            errorNumber_ = code ? code : CR_UNKNOWN_ERROR;
            errorText_ = QString::fromUtf8(row[2] ? row[2] : "");
            return true;
        }
    }
    return false;
}

// A statement that switched the session to plain backslashes would change
// what every later literal means: the session's own modes come back at
// once, or the session is dropped and the next call opens one that has them.
void MysqlConnection::keepSessionMode() {
    if (backslashesArePlain(db_.get()) && !setUpSession(db_.get(), &maxPacket_)) {
        lost_ = true;
    }
}

std::optional<MysqlConnection::Rows> MysqlConnection::trySelect(const QString& statement) {
    if (!run(statement)) {
        return std::nullopt;
    }
    Rows rows;
    ResultPtr result(storeResult());
    if (stopped_) {
        return std::nullopt;
    }
    if (!result) {
        if (mysql_field_count(db_.get()) == 0) {
            return rows;  // a statement without a result set
        }
        fail();
        return std::nullopt;
    }
    MYSQL_RES* res = result.get();
    const unsigned columns = mysql_num_fields(res);
    const MYSQL_FIELD* fields = mysql_fetch_fields(res);
    for (unsigned c = 0; c < columns; ++c) {
        rows.types.append(int(fields[c].type));
    }
    rows.rows.reserve(qsizetype(mysql_num_rows(res)));
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        ValueList cells;
        cells.reserve(columns);
        for (unsigned c = 0; c < columns; ++c) {
            cells.append(cellOf(fields[c], row[c], lengths[c]));
        }
        rows.rows.append(cells);
    }
    return rows;
}

qint64 MysqlConnection::maxStatementLength() const {
    return maxPacket_ > 0 ? maxPacket_ : kDefaultMaxStatement;
}

Value MysqlConnection::select(const QString& statement) {
    const std::optional<Rows> rows = trySelect(statement);
    if (!rows && stopped_) {
        return Value();  // stopped by the user: nothing to say, and no rows
    }
    if (!rows) {
        sayReadFailed();
        return Value(ValueList());
    }
    ValueList result;
    result.reserve(rows->rows.size());
    for (ValueList row : rows->rows) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            row[c] = asSelected(rows->types.at(c), row.at(c));
        }
        result.append(Value(row));
    }
    return Value(result);
}

DbConnection::ReadOutcome MysqlConnection::selectEach(const QString& statement,
                                                      const RowSink& sink) {
    if (!run(statement)) {
        if (!stopped_) {
            sayReadFailed();  // stopped by the user: nothing to say
        }
        return ReadOutcome::Failed;
    }
    // Rows come off the wire as they are fetched, not stored first.
    ResultPtr result(mysql_use_result(db_.get()));
    if (!result) {
        if (mysql_field_count(db_.get()) == 0) {
            return ReadOutcome::Done;
        }
        fail();
        sayReadFailed();
        return ReadOutcome::Failed;
    }
    MYSQL_RES* res = result.get();
    const unsigned columns = mysql_num_fields(res);
    const MYSQL_FIELD* fields = mysql_fetch_fields(res);
    ValueList cells;
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        cells.clear();
        cells.reserve(columns);
        for (unsigned c = 0; c < columns; ++c) {
            cells.append(asSelected(int(fields[c].type), cellOf(fields[c], row[c], lengths[c])));
        }
        if (!sink(cells)) {
            // Letting the result go reads and drops the rows still to come,
            // so the connection is ready for the next statement; the server
            // is told to stop sending them first, or a long read would be
            // read to its end.  Stopped on an idle session, the server
            // forgets the kill before its next statement.
            if (!mysql_eof(res)) {
                killRunning();
            }
            result.reset();
            killSent_ = false;
            return ReadOutcome::Stopped;
        }
    }
    if (mysql_errno(db_.get()) != 0) {
        fail();
        sayReadFailed();
        return ReadOutcome::Failed;
    }
    return ReadOutcome::Done;
}

void MysqlConnection::sayReadFailed() const {
    platform::MsgInfo(QStringLiteral("Error In Database Connection!\n") + errorText());
}

bool MysqlConnection::execute(const QString& statement) {
    if (!tryExecute(statement)) {
        if (stopped_) {
            return false;
        }
        platform::MsgInfo(QStringLiteral("Error In Database Connection!\n") + errorText(),
                          QStringLiteral("QueryExecute"));
        return false;
    }
    return true;
}

// Whether the error says the user may not write, as opposed to a lost
// connection or any other trouble, after which a write may still work.
static bool refusesWrites(unsigned number) {
    return number == ER_TABLEACCESS_DENIED_ERROR || number == ER_DBACCESS_DENIED_ERROR ||
           number == ER_SPECIFIC_ACCESS_DENIED_ERROR || number == ER_OPTION_PREVENTS_STATEMENT ||
           number == ER_CANT_EXECUTE_IN_READ_ONLY_TRANSACTION;
}

bool MysqlConnection::takesWrites() {
    if (begun_ || inTransaction()) {
        return true;  // a transaction of ours is open: it wrote, or will say why not
    }
    const std::optional<QStringList> names = tables();
    if (!names || names->isEmpty() || !tryExecute(QStringLiteral("START TRANSACTION"))) {
        return true;  // cannot tell; a write then says why it failed
    }
    // Statements that change no row still need the right to change rows:
    // the server checks the user's grants (and its own read-only mode)
    // before it looks at the rows.
    bool writes = true;
    for (const QString& name : *names) {
        const QString table = mysqlIdentifier(name);
        if (!tryExecute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" SELECT * FROM ") +
                        table + QStringLiteral(" WHERE 1 = 0")) ||
            !tryExecute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE 1 = 0"))) {
            writes = !refusesWrites(errorNumber_);
            break;
        }
    }
    tryExecute(QStringLiteral("ROLLBACK"));
    return writes;
}

bool MysqlConnection::begin() {
    begun_ = execute(QStringLiteral("START TRANSACTION"));
    return begun_;
}

bool MysqlConnection::commit() {
    // Refused, with its box, when the connection was lost inside the
    // transaction; either way the transaction is over unless the server
    // still holds it open, which rollback() then ends.
    const bool stored = execute(QStringLiteral("COMMIT"));
    begun_ = false;
    transactionLost_ = false;
    return stored;
}

void MysqlConnection::rollback() {
    begun_ = false;
    if (transactionLost_) {
        transactionLost_ = false;  // the server rolled it back when it dropped us
        return;
    }
    if (inTransaction()) {
        tryExecute(QStringLiteral("ROLLBACK"));
    }
}

bool MysqlConnection::inTransaction() const {
    if (transactionLost_) {
        return true;
    }
    unsigned status = 0;
    return !lost_ && mariadb_get_infov(db_.get(), MARIADB_CONNECTION_SERVER_STATUS, &status) == 0 &&
           (status & SERVER_STATUS_IN_TRANS) != 0;
}
