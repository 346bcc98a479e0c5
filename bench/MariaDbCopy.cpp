/*
 * Copies a SQLite catalogue into MariaDB by way of text files: each table is dumped row by row
 * into a scratch file, which LOAD DATA LOCAL INFILE then reads into the table of the same name.
 * startMariaDb comes first, since it fills the address that the other functions take. The tables
 * must exist before loadIntoMariaDb runs, as it replaces rows but creates nothing. When a folder
 * is kept, a small mark file ties the server's copy to one state of the SQLite file, and
 * isLoadedIntoMariaDb compares the two to tell whether loading can be skipped.
 */
#include "bench/MariaDbCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mysql.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

#include "framework/EngineChoice.h"
#include "tests/PrivateMariaDb.h"
#include "tests/PrivateMariaDbKept.h"

namespace bench {

namespace {

struct MysqlCloser {
    void operator()(MYSQL* db) const { mysql_close(db); }
};
struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

// A cell as LOAD DATA reads it by default: tab between fields, a new line
// after each row, a backslash escaping those and itself, \N for NULL.
void appendCell(QByteArray& line, sqlite3_stmt* stmt, int column) {
    // The type is asked before the text is fetched, because a conversion by sqlite3_column_text
    // can leave the reported type undefined.
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) {
        line += "\\N";
        return;
    }
    // Text first, then bytes: the length is that of the converted UTF-8 text. The loop goes by
    // this length, so a zero byte inside a cell does not end it.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int bytes = sqlite3_column_bytes(stmt, column);
    for (int i = 0; i < bytes; ++i) {
        switch (text[i]) {
            // A cell holding the two characters \N goes out as \\N, so it is read back as text and
            // not as NULL.
            case '\\': line += "\\\\"; break;
            case '\t': line += "\\t"; break;
            case '\n': line += "\\n"; break;
            case '\r': line += "\\r"; break;
            case '\0': line += "\\0"; break;
            default: line += text[i];
        }
    }
}

// The table's rows written as a LOAD DATA file; its column names in order.
bool dumpTable(sqlite3* source, const QString& table, const QString& path, QByteArray* columns,
               QString* error) {
    sqlite3_stmt* raw = nullptr;
    const QByteArray sql = "SELECT * FROM " + table.toUtf8();
    if (sqlite3_prepare_v2(source, sql.constData(), -1, &raw, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(source));
        return false;
    }
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> stmt(raw);
    const int count = sqlite3_column_count(raw);
    QByteArrayList names;
    for (int c = 0; c < count; ++c) {
        // The names come from the same statement as the rows, so LOAD DATA matches fields by name
        // even if the server's table orders its columns differently.
        names.append(QByteArray("`") + sqlite3_column_name(raw, c) + '`');
    }
    *columns = names.join(", ");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    QByteArray line;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        line.clear();
        for (int c = 0; c < count; ++c) {
            if (c > 0) {
                line += '\t';
            }
            appendCell(line, raw, c);
        }
        line += '\n';
        file.write(line);
    }
    // The loop also ends on a read error; only SQLITE_DONE means that every row was seen.
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(source));
        return false;
    }
    return file.flush();
}

bool query(MYSQL* db, const QByteArray& sql, QString* error) {
    if (mysql_real_query(db, sql.constData(), sql.size()) != 0) {
        *error = QString::fromUtf8(mysql_error(db)) + QStringLiteral(": ") + QString::fromUtf8(sql);
        return false;
    }
    // ANALYZE TABLE answers with a result set, which has to be taken off the connection before the
    // next statement can be sent. DELETE and LOAD DATA give none, and the pointer is null.
    if (MYSQL_RES* result = mysql_store_result(db)) {
        mysql_free_result(result);
    }
    return true;
}

// Which copy of the catalogue file a kept server holds: written once the
// copy is complete, so a run stopped half-way copies again.
QString copyMark(const QString& keptFolder, const MariaDbAddress& address) {
    // The database name carries the row count, so 5000 rows give copied-bench_5000, and copies of
    // different sizes keep separate marks in one folder.
    return QDir(keptFolder).filePath(QStringLiteral("copied-") + address.database);
}

// Size, modification time in milliseconds and absolute path, as in "4096 1000 /c/Lumbrel.SQLite".
// Rewriting the file or moving it changes the stamp, and the copy then no longer counts as
// current.
QByteArray fileStamp(const QString& file) {
    const QFileInfo info(file);
    return QByteArray::number(info.size()) + ' ' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
           QFile::encodeName(info.absoluteFilePath());
}

}  // namespace

bool startMariaDb(std::int64_t rows, const QString& keptFolder, MariaDbAddress* address,
                  QString* error) {
    PrivateMariaDb& server = PrivateMariaDb::shared();
    if (!keptFolder.isEmpty()) {
        // The folder has to be set before the restart below, which brings the server up on it.
        keepPrivateMariaDbIn(keptFolder);
    }
    // The whole catalogue in memory, as on a server set up for it; a commit
    // need not wait for the disk while it loads.
    *error = server.restart({QStringLiteral("--innodb-buffer-pool-size=1G"),
                             QStringLiteral("--innodb-flush-log-at-trx-commit=2")});
    if (!error->isEmpty()) {
        return false;
    }
    *address = {server.host(), server.port(), server.user(), server.password(),
                QStringLiteral("bench_%1").arg(rows)};
    // Reached only once the server is up, so a failed start leaves the earlier engine choice in
    // place.
    vora::setEngineChoice(EngineChoice{.engine = QStringLiteral("MYSQL"),
                                       .host = address->host,
                                       .port = address->port,
                                       .user = address->user,
                                       .database = address->database,
                                       .password = address->password});
    return true;
}

bool isLoadedIntoMariaDb(const QString& sqliteFile, const QString& keptFolder,
                         const MariaDbAddress& address) {
    if (keptFolder.isEmpty()) {
        return false;
    }
    QFile mark(copyMark(keptFolder, address));
    // A missing mark fails to open and counts as not loaded.
    return mark.open(QIODevice::ReadOnly) && mark.readAll() == fileStamp(sqliteFile);
}

bool loadIntoMariaDb(const QString& sqliteFile, const MariaDbAddress& address,
                     const QString& scratchFolder, const QString& keptFolder, QString* error) {
    sqlite3* rawSource = nullptr;
    sqlite3_open_v2(QFile::encodeName(sqliteFile).constData(), &rawSource, SQLITE_OPEN_READONLY,
                    nullptr);
    // Owned before the null test, since SQLite can hand back a handle that needs closing even when
    // the open fails.
    std::unique_ptr<sqlite3, SqliteCloser> source(rawSource);
    if (!rawSource) {
        *error = QStringLiteral("cannot open ") + sqliteFile;
        return false;
    }
    std::unique_ptr<MYSQL, MysqlCloser> db(mysql_init(nullptr));
    const unsigned int on = 1;
    // Both options take effect at connect time, so they are set before it; without the first the
    // client refuses LOAD DATA LOCAL.
    mysql_optionsv(db.get(), MYSQL_OPT_LOCAL_INFILE, &on);
    mysql_optionsv(db.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(db.get(), address.host.toUtf8().constData(),
                            address.user.toUtf8().constData(),
                            address.password.toUtf8().constData(),
                            address.database.toUtf8().constData(), unsigned(address.port),
                            nullptr, 0)) {
        *error = QString::fromUtf8(mysql_error(db.get()));
        return false;
    }
    // Lets InnoDB put off duplicate checks on secondary unique indexes during the load, so the
    // source rows must already be unique. It lasts as long as this connection.
    if (!query(db.get(), "SET SESSION unique_checks = 0", error)) {
        return false;
    }
    for (const QString& table : {QStringLiteral("Artist"), QStringLiteral("Album"),
                                 QStringLiteral("Genre"), QStringLiteral("Path"),
                                 QStringLiteral("Music")}) {
        const QString path = QDir(scratchFolder).filePath(QStringLiteral("mariadb-") + table);
        QByteArray columns;
        // The chain stops at the first step that fails, and its order matters: dumpTable fills
        // columns before the LOAD DATA text is built from it. The DELETE clears what an earlier,
        // perhaps partial, load left behind.
        const bool loaded =
            dumpTable(source.get(), table, path, &columns, error) &&
            query(db.get(), "DELETE FROM `" + table.toUtf8() + '`', error) &&
            query(db.get(),
                  "LOAD DATA LOCAL INFILE '" + QFile::encodeName(path) + "' INTO TABLE `" +
                      table.toUtf8() + "` CHARACTER SET utf8mb4 (" + columns + ')',
                  error) &&
            query(db.get(), "ANALYZE TABLE `" + table.toUtf8() + '`', error);
        // Removed before the result is looked at, so a failed table leaves no dump behind either.
        QFile::remove(path);
        if (!loaded) {
            return false;
        }
    }
    // Written after the last table: any earlier return skips it, and Truncate replaces the stamp
    // of a previous copy.
    if (!keptFolder.isEmpty()) {
        QFile mark(copyMark(keptFolder, address));
        if (!mark.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            mark.write(fileStamp(sqliteFile)) < 0) {
            *error = mark.errorString();
            return false;
        }
    }
    return true;
}

}  // namespace bench
