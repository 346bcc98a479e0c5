#include "framework/SqliteConnection.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <utility>

#include <sqlite3.h>

#include "framework/SqlValue.h"
#include "support/Messages.h"

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

QString engineMessage(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

void reportStatementError(const QString& message, const QString& statement) {
    platform::MsgStop(message + QStringLiteral(" Query : ") + statement);
}

// The engine's process-wide settings, which it takes only before its first
// use; when something else used it first, its defaults stay and only speed
// differs.
//  - A statement inside a transaction keeps the pages it changes aside, so
//    that it can be undone alone.  By default that copy goes to a temporary
//    file past 64 KiB: a Populate batch's multi-row inserts then wrote each
//    page twice more, eight writes a file.  Up to 16 MiB stays in memory.
//  - The engine's own count of its memory takes a lock at every allocation;
//    nothing here reads it.
void configureEngineOnce() {
    static const bool configured = [] {
        constexpr int kStatementJournalInMemory = 16 * 1024 * 1024;
        sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kStatementJournalInMemory);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
}

// Engine steps between two stop checks: well under a millisecond of work.
constexpr int kStopCheckSteps = 1000;
// Between two tries of a statement that waits for another program's lock.
constexpr int kBusyRetryMs = 10;

enum class Letter { Text, Number, Date, Logical, Blob };

Letter letterOf(const QString& declaredType) {
    const QString letter = sqliteColumnLetter(declaredType);
    if (letter == QLatin1String("N")) {
        return Letter::Number;
    }
    if (letter == QLatin1String("D")) {
        return Letter::Date;
    }
    if (letter == QLatin1String("L")) {
        return Letter::Logical;
    }
    if (letter == QLatin1String("B")) {
        return Letter::Blob;
    }
    return Letter::Text;
}

QString columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text) {
        return QStringLiteral("");
    }
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

Value numberCell(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            return Value(static_cast<long long>(sqlite3_column_int64(stmt, column)));
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(stmt, column));
        case SQLITE_NULL:
            return Value(0);
        default:
            return SQL2VALUE(Value(columnText(stmt, column)), QStringLiteral("N"));
    }
}

// Year, month and day read straight from the engine's bytes (dates are in
// every Music row): "yyyy-mm-dd", also as the start of a date and time such
// as "2015-03-07 10:11:12", or the eight digits "yyyymmdd".  Anything else,
// and an impossible day, gives the empty date.
Value dateCell(sqlite3_stmt* stmt, int column) {
    const auto* text = sqlite3_column_text(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    if (!text) {
        return Value::emptyDate();
    }
    const bool hyphenated = size >= 10 && text[4] == '-' && text[7] == '-';
    if (!hyphenated && size != 8) {
        return Value::emptyDate();
    }
    int parsed[3] = {0, 0, 0};
    const int starts[3] = {0, hyphenated ? 5 : 4, hyphenated ? 8 : 6};
    const int lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part) {
        for (int i = 0; i < lengths[part]; ++i) {
            const unsigned char c = text[starts[part] + i];
            if (c < '0' || c > '9') {
                return Value::emptyDate();
            }
            parsed[part] = parsed[part] * 10 + (c - '0');
        }
    }
    return Value(QDate(parsed[0], parsed[1], parsed[2]));
}

Value logicalCell(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            return Value(sqlite3_column_int64(stmt, column) == 1);
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(stmt, column) == 1.0);
        case SQLITE_NULL:
            return Value(false);
        default:
            return SQL2VALUE(Value(columnText(stmt, column)), QStringLiteral("L"));
    }
}

Value blobCell(sqlite3_stmt* stmt, int column) {
    const void* bytes = sqlite3_column_blob(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    return Value(bytes ? QByteArray(static_cast<const char*>(bytes), size) : QByteArray());
}

Value cellOf(sqlite3_stmt* stmt, int column, Letter letter) {
    switch (letter) {
        case Letter::Number:
            return numberCell(stmt, column);
        case Letter::Date:
            return dateCell(stmt, column);
        case Letter::Logical:
            return logicalCell(stmt, column);
        case Letter::Blob:
            return blobCell(stmt, column);
        case Letter::Text:
            break;
    }
    return Value(columnText(stmt, column));
}

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString& fileName, bool create,
                                                         QString* error) {
    configureEngineOnce();
    sqlite3* raw = nullptr;
    // One connection per server object, used from the GUI thread only: the
    // engine's own locking would be pure overhead.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const QByteArray name = QFile::encodeName(fileName);
    const int rc = sqlite3_open_v2(name.constData(), &raw, flags, nullptr);
    std::unique_ptr<SqliteConnection> connection(raw ? new SqliteConnection(raw) : nullptr);
    if (rc != SQLITE_OK || !raw) {
        if (error) {
            *error = raw ? engineMessage(raw) : QString::fromUtf8(sqlite3_errstr(rc));
        }
        return nullptr;
    }
    connection->bindProgress();  // the busy handler: waits for a lock, and can be stopped
    // Opening is lazy: read the schema now, so a file that is not a database
    // (or whose header is damaged) is refused here rather than at the first
    // statement, and is never written to.
    if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        if (error) {
            *error = engineMessage(raw);
        }
        return nullptr;
    }
    connection->setPageCache(PageCache::Reading);
    return connection;
}

void SqliteConnection::setPageCache(PageCache cache) {
    // In KiB: 16 MB holds the index pages a million songs' walk visits.
    sqlite3_exec(
        db_.get(),
        cache == PageCache::Reading ? "PRAGMA cache_size = -16384;" : "PRAGMA cache_size = -2000;",
        nullptr, nullptr, nullptr);
}

void SqliteConnection::Closer::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

SqliteConnection::~SqliteConnection() = default;

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : DbConnection(std::move(other)),
      db_(std::move(other.db_)),
      progressSteps_(std::exchange(other.progressSteps_, 0)),
      progress_(std::move(other.progress_)),
      stop_(std::move(other.stop_)) {
    bindProgress();
}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
    db_ = std::move(other.db_);
    progressSteps_ = std::exchange(other.progressSteps_, 0);
    progress_ = std::move(other.progress_);
    stop_ = std::move(other.stop_);
    bindProgress();
    return *this;
}

void SqliteConnection::setProgressHandler(int steps, std::function<void()> callback) {
    progressSteps_ = steps;
    progress_ = std::move(callback);
    bindProgress();
}

void SqliteConnection::setStopCheck(std::function<bool()> stop) {
    stop_ = std::move(stop);
    bindProgress();
}

// The engine has one progress handler: it serves both the callback, every
// progressSteps_ steps, and the stop check, more often.
void SqliteConnection::bindProgress() {
    if (!db_) {
        return;
    }
    sinceProgress_ = 0;
    if (stop_) {
        sqlite3_progress_handler(db_.get(), kStopCheckSteps, &SqliteConnection::onProgress, this);
    } else if (progress_) {
        sqlite3_progress_handler(db_.get(), progressSteps_, &SqliteConnection::onProgress, this);
    } else {
        sqlite3_progress_handler(db_.get(), 0, nullptr, nullptr);
    }
    sqlite3_busy_handler(db_.get(), &SqliteConnection::onBusy, this);
}

bool SqliteConnection::askStop() {
    if (stop_ && !stopped_ && stop_()) {
        stopped_ = true;
    }
    return stopped_;
}

int SqliteConnection::onProgress(void* connection) noexcept {
    auto* self = static_cast<SqliteConnection*>(connection);
    if (self->progress_) {
        const int every =
            self->stop_ ? std::max(1, self->progressSteps_ / kStopCheckSteps) : 1;
        if (++self->sinceProgress_ >= every) {
            self->sinceProgress_ = 0;
            self->progress_();
        }
    }
    // Anything but 0 interrupts the statement.
    return self->askStop() ? 1 : 0;
}

// Waits for a lock another connection holds, as the engine's busy timeout
// would, but asks the stop check between tries: a wait is as stoppable as
// any work.
int SqliteConnection::onBusy(void* connection, int retries) noexcept {
    auto* self = static_cast<SqliteConnection*>(connection);
    if (self->askStop() || retries * kBusyRetryMs >= kSqliteBusyTimeoutMs) {
        return 0;
    }
    sqlite3_sleep(kBusyRetryMs);
    return 1;
}

void SqliteConnection::reportUnlessStopped(const QString& statement) const {
    if (!stopped_) {
        reportStatementError(engineMessage(db_.get()), statement);
    }
}

QString sqliteColumnLetter(const QString& declaredType) {
    const QString type = declaredType.trimmed().toUpper();
    if (type.isEmpty()) {
        return QStringLiteral("C");
    }
    if (type == QLatin1String("BLOB")) {
        return QStringLiteral("B");
    }
    for (const char* name : {"DECIMAL", "INTEGER", "REAL", "FLOAT", "DOUBLE"}) {
        if (QLatin1String(name).contains(type)) {
            return QStringLiteral("N");
        }
    }
    if (type == QLatin1String("DATE") || type == QLatin1String("DATETIME")) {
        return QStringLiteral("D");
    }
    if (type == QLatin1String("BOOL")) {
        return QStringLiteral("L");
    }
    return QStringLiteral("C");
}

Value SqliteConnection::select(const QString& statement) {
    ValueList rows;
    const ReadOutcome outcome = selectEach(statement, [&rows](const ValueList& row) {
        rows.append(Value(row));
        return true;
    });
    return outcome == ReadOutcome::Failed ? Value() : Value(rows);
}

DbConnection::ReadOutcome SqliteConnection::selectEach(const QString& statement,
                                                       const RowSink& sink) {
    startStatement();
    sqlite3* db = db_.get();
    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK) {
        reportUnlessStopped(statement);
        return ReadOutcome::Failed;
    }
    StatementPtr stmt(raw);
    if (!stmt) {
        return ReadOutcome::Done;  // nothing but blanks or comments
    }

    const int columns = sqlite3_column_count(raw);
    QList<Letter> letters;
    letters.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        letters.append(letterOf(QString::fromUtf8(sqlite3_column_decltype(raw, c))));
    }

    int rc = SQLITE_OK;
    ValueList row;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        row.clear();
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            row.append(cellOf(raw, c, letters[c]));
        }
        if (!sink(row)) {
            return ReadOutcome::Stopped;
        }
    }
    if (rc != SQLITE_DONE) {
        reportUnlessStopped(statement);
        return ReadOutcome::Failed;
    }
    return ReadOutcome::Done;
}

bool SqliteConnection::execute(const QString& statement) {
    startStatement();
    const QByteArray sql = statement.toUtf8();
    if (sqlite3_exec(db_.get(), sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        reportUnlessStopped(statement);
        return false;
    }
    return true;
}

bool SqliteConnection::takesWrites() {
    if (!db_ || sqlite3_db_readonly(db_.get(), "main") == 1) {
        return false;
    }
    if (!sqlite3_get_autocommit(db_.get())) {
        return true;  // a transaction of ours is open: it wrote, or will say why not
    }
    if (sqlite3_exec(db_.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    const bool wrote = sqlite3_exec(db_.get(), "CREATE TABLE lumbrel_write_probe (probe INTEGER)",
                                    nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return wrote;
}

QString SqliteConnection::literal(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

SqliteConnection::Prepared::~Prepared() {
    sqlite3_finalize(statement_);
}

std::unique_ptr<SqliteConnection::Prepared> SqliteConnection::prepare(const QString& statement) {
    startStatement();
    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &raw, nullptr) != SQLITE_OK ||
        !raw) {
        sqlite3_finalize(raw);
        reportStatementError(engineMessage(db_.get()), statement);
        return nullptr;
    }
    return std::unique_ptr<Prepared>(new Prepared(raw, statement));
}

namespace {

// The bytes of a text handed to the engine, which copies them.
int bindText(sqlite3_stmt* statement, int place, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return sqlite3_bind_text64(statement, place, bytes.constData(), sqlite3_uint64(bytes.size()),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

int bindValue(sqlite3_stmt* statement, int place, const Value& value) {
    if (value.isInteger()) {
        return sqlite3_bind_int64(statement, place, sqlite3_int64(value.toInt()));
    }
    if (value.isNumber()) {
        const double number = value.toDouble();
        return std::isfinite(number) ? sqlite3_bind_double(statement, place, number)
                                     : sqlite3_bind_int(statement, place, 0);
    }
    if (value.isLogical()) {
        return sqlite3_bind_int(statement, place, value.toBool() ? 1 : 0);
    }
    if (value.isDate()) {
        const QDate date = value.toDate();
        return bindText(statement, place,
                        date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
    }
    return bindText(statement, place, value.isEmpty() ? QString() : value.toText());
}

}  // namespace

bool SqliteConnection::execute(Prepared& statement, const ValueList& values,
                               const RowSink& row) {
    startStatement();
    sqlite3_stmt* raw = statement.statement_;
    int rc = SQLITE_OK;
    for (int i = 0; rc == SQLITE_OK && i < int(values.size()); ++i) {
        rc = bindValue(raw, i + 1, values.at(i));
    }
    if (rc == SQLITE_OK) {
        const int columns = sqlite3_column_count(raw);
        ValueList cells;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            if (!row) {
                continue;
            }
            cells.clear();
            for (int c = 0; c < columns; ++c) {
                cells.append(cellOf(
                    raw, c, letterOf(QString::fromUtf8(sqlite3_column_decltype(raw, c)))));
            }
            row(cells);
        }
    }
    const bool done = rc == SQLITE_DONE;
    if (!done) {
        reportUnlessStopped(statement.text());
    }
    // Reset at once: a statement left stepping would hold its read of the
    // database; the texts bound are let go.
    sqlite3_reset(raw);
    sqlite3_clear_bindings(raw);
    return done;
}

qint64 SqliteConnection::lastInsertId() const {
    return qint64(sqlite3_last_insert_rowid(db_.get()));
}

bool SqliteConnection::begin() {
    return execute(QStringLiteral("begin transaction"));
}

bool SqliteConnection::beginWrite() {
    return execute(QStringLiteral("begin immediate transaction"));
}

bool SqliteConnection::commit() {
    return execute(QStringLiteral("commit transaction"));
}

void SqliteConnection::rollback() {
    if (inTransaction()) {
        sqlite3_exec(db_.get(), "rollback transaction", nullptr, nullptr, nullptr);
    }
}

bool SqliteConnection::inTransaction() const {
    return db_ && !sqlite3_get_autocommit(db_.get());
}

qint64 SqliteConnection::maxStatementLength() const {
    return db_ ? qint64(sqlite3_limit(db_.get(), SQLITE_LIMIT_SQL_LENGTH, -1))
               : kDefaultMaxStatement;
}
