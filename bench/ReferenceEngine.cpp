/*
 * Runs a SQL statement through the C API of SQLite or MariaDB and hands each row to a callback
 * through one row interface. A factory builds the engine, whose run() adds up the totals in the
 * caller's RawRun and wraps the library's current row in a thin view. That view is good only
 * during the callback, because the next step or fetch replaces the data behind it; text() returns
 * a copy that may be kept. The SQLite engine borrows its connection, while the MariaDB engine owns
 * its handle and closes it.
 */
#include "bench/ReferenceEngine.h"

#include <mysql.h>

#include <cstdio>

namespace bench {

namespace {

class SqliteRow final : public RawRow {
public:
    explicit SqliteRow(sqlite3_stmt* stmt) : stmt_(stmt) {}
    int columns() const override { return sqlite3_column_count(stmt_); }
    bool isNull(int column) const override {
        return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
    }
    QByteArray text(int column) const override {
        // The text call comes first because it may convert the cell to UTF-8, and only then does
        // sqlite3_column_bytes give the length of that text. NULL becomes a null QByteArray.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? QByteArray(text, sqlite3_column_bytes(stmt_, column)) : QByteArray();
    }
    std::int64_t integer(int column) const override {
        return sqlite3_column_int64(stmt_, column);
    }

private:
    sqlite3_stmt* stmt_;
};

class SqliteReference final : public ReferenceEngine {
public:
    explicit SqliteReference(RawEngine& raw) : raw_(raw) {}
    void run(const QByteArray& sql, RawRun& result,
             const std::function<void(const RawRow&, std::int64_t)>& onRow) override {
        raw_.run(
            sql, result,
            [&onRow](sqlite3_stmt* stmt, std::int64_t index) { onRow(SqliteRow(stmt), index); },
            [] {});
    }

private:
    RawEngine& raw_;
};

class MariaDbRow final : public RawRow {
public:
    MariaDbRow(MYSQL_ROW row, const unsigned long* lengths, int columns)
        : row_(row), lengths_(lengths), columns_(columns) {}
    int columns() const override { return columns_; }
    bool isNull(int column) const override { return row_[column] == nullptr; }
    QByteArray text(int column) const override {
        return row_[column] ? QByteArray(row_[column], qsizetype(lengths_[column])) : QByteArray();
    }
    std::int64_t integer(int column) const override {
        // Cells arrive as text, so the digits are parsed here; NULL gives 0, as
        // sqlite3_column_int64 does.
        return row_[column] ? std::strtoll(row_[column], nullptr, 10) : 0;
    }

private:
    MYSQL_ROW row_;
    const unsigned long* lengths_;
    int columns_;
};

// The rows are streamed as the server sends them (mysql_use_result), every
// cell's text read, as the SQLite side steps its statement.
class MariaDbReference final : public ReferenceEngine {
public:
    explicit MariaDbReference(MYSQL* db) : db_(db) {}
    ~MariaDbReference() override { mysql_close(db_); }
    MariaDbReference(const MariaDbReference&) = delete;
    MariaDbReference& operator=(const MariaDbReference&) = delete;

    void run(const QByteArray& sql, RawRun& result,
             const std::function<void(const RawRow&, std::int64_t)>& onRow) override {
        if (mysql_real_query(db_, sql.constData(), sql.size()) != 0) {
            std::fprintf(stderr, "raw statement failed: %s\n", mysql_error(db_));
            return;
        }
        MYSQL_RES* rows = mysql_use_result(db_);
        if (!rows) {
            // Having no result set is normal for a statement that returns no columns, such as an
            // UPDATE. A non-zero field count means that rows were due and could not be had.
            result.ok = mysql_field_count(db_) == 0;
            return;
        }
        const int columns = int(mysql_num_fields(rows));
        while (MYSQL_ROW row = mysql_fetch_row(rows)) {
            const unsigned long* lengths = mysql_fetch_lengths(rows);
            for (int c = 0; c < columns; ++c) {
                result.textBytes += lengths[c];
                // Adds the first byte of each non-empty cell: a row of "Abba", NULL and "7" adds
                // 65 + 0 + 55 = 120 here and 5 to textBytes, as a NULL has length 0.
                result.checksum += row[c] && lengths[c] ? static_cast<unsigned char>(row[c][0]) : 0;
            }
            onRow(MariaDbRow(row, lengths, columns), result.rows);
            ++result.rows;
        }
        // mysql_fetch_row returns null both after the last row and on an error, so the error
        // number tells the two apart.
        result.ok = mysql_errno(db_) == 0;
        if (!result.ok) {
            std::fprintf(stderr, "raw statement failed: %s\n", mysql_error(db_));
        }
        mysql_free_result(rows);
    }

private:
    MYSQL* db_;
};

}  // namespace

std::unique_ptr<ReferenceEngine> sqliteReference(RawEngine& raw) {
    return std::make_unique<SqliteReference>(raw);
}

std::unique_ptr<ReferenceEngine> mariaDbReference(const MariaDbAddress& address) {
    MYSQL* db = mysql_init(nullptr);
    if (!db) {
        return nullptr;
    }
    // The character set has to be chosen before connecting, as it is settled when the connection
    // is made.
    mysql_optionsv(db, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(db, address.host.toUtf8().constData(),
                            address.user.toUtf8().constData(),
                            address.password.toUtf8().constData(),
                            address.database.toUtf8().constData(), unsigned(address.port),
                            nullptr, 0)) {
        std::fprintf(stderr, "raw connection failed: %s\n", mysql_error(db));
        mysql_close(db);
        return nullptr;
    }
    return std::make_unique<MariaDbReference>(db);
}

}  // namespace bench
