#include "framework/SearchKeys.h"

#include <QHash>

#include <optional>

#include "framework/MysqlConnection.h"
#include "framework/QueryLayer.h"
#include "framework/SqlValue.h"
#include "framework/Transaction.h"
#include "framework/Vora.h"
#include "framework/VoraField.h"
#include "framework/VoraTable.h"
#include "support/Progress.h"

namespace {

// Key rows read, and written back, per round: bounded memory at any size.
constexpr int kRowsPerRead = 20000;
constexpr int kRowsPerStatement = 500;
// Past this many stale rows (an older catalogue, another program's bulk
// write), the folding shows a progress box.
constexpr qint64 kRowsWorthABox = 20000;

const QString kStale = QStringLiteral("Stale");

bool isSqlite(const VORA* server) {
    return server && server->_cMotor_ == QLatin1String("SQLITE");
}

// The last look at the catalogue: what the two change marks read then on
// which connection, and how many changes the looks have found.
struct Look {
    const DbConnection* connection = nullptr;
    bool known = false;
    qint64 dataVersion = 0;
    qint64 changes = 0;
    quint64 seen = 0;
};

Look& lastLook() {
    static Look look;
    return look;
}

qint64 markOf(const Value& cell) {
    return SQL2VALUE(cell, QStringLiteral("N")).toInt();
}

// What the marks read once the keys are as fresh as the catalogue.
void recordLook(const DbConnection* connection, const Value& dataVersion, const Value& changes) {
    Look& look = lastLook();
    const qint64 version = markOf(dataVersion);
    const qint64 ours = markOf(changes);
    if (!look.known || look.connection != connection || look.dataVersion != version ||
        look.changes != ours) {
        ++look.seen;
    }
    look.connection = connection;
    look.known = true;
    look.dataVersion = version;
    look.changes = ours;
}

// A catalogue opened again, or keys made again: the next look probes.
void forgetLook() {
    Look& look = lastLook();
    look.known = false;
    ++look.seen;
}

bool isMark(QChar c) {
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// A table with folded keys, as its key table is laid out.
struct KeyTable {
    QString table;     // the catalogue's table
    QString keyTable;  // its keys' table
    QString key;       // the primary key, in both
    QStringList columns;
    QString words;  // the words' full-text table ("": none)
};

// What VORA_SEARCH_KEYS put in force, per table of the server in use.
struct Declared {
    const VORA* server;
    const DbConnection* connection;
    QString tableName;
    QStringList columns;  // compared through keys or the folding collation
    QStringList found;    // what the one-box search looks in ("": nothing)
    bool words = false;   // SQLite: the found columns' words are indexed
};

QHash<const VORA_Table*, Declared>& declared() {
    static QHash<const VORA_Table*, Declared> map;
    return map;
}

void declare(const VORA& server, const VORA_Table& table, const QStringList& columns,
             const QStringList& found = {}, bool words = false) {
    // What an earlier server declared is gone with it.
    declared().removeIf([&server](const auto& entry) { return entry.value().server != &server; });
    if (columns.isEmpty() && found.isEmpty()) {
        declared().remove(&table);
        return;
    }
    declared().insert(&table, Declared{&server, server._oDbConnection_.get(), table._cTableName_,
                                       columns, found, words});
}

const Declared* declaredFor(const VORA_Table* table) {
    const VORA* server = VORA_SERVER();
    const auto at = declared().constFind(table);
    if (!server || at == declared().constEnd() || at->server != server ||
        at->connection != server->_oDbConnection_.get() || at->tableName != table->_cTableName_) {
        return nullptr;
    }
    return &*at;
}

std::optional<KeyTable> keyTableOf(const VORA_Table& table) {
    const QStringList columns = searchKeyColumns(&table);
    if (columns.isEmpty() || table._aPrimaryKey_.size() != 1) {
        return std::nullopt;
    }
    return KeyTable{table._cTableName_, searchKeyTable(table._cTableName_),
                    table._aPrimaryKey_.first(), columns, searchWordsTable(&table)};
}

qint64 number(const Value& rows) {
    const Value cell = rows.toList().value(0).toList().value(0);
    return SQL2VALUE(cell, QStringLiteral("N")).toInt();
}

// The key table's columns as the file holds them; empty when it has none.
QStringList storedColumns(DbConnection& c, const QString& keyTable) {
    QStringList names;
    const Value rows = c.select(QStringLiteral("PRAGMA table_info(%1)").arg(keyTable));
    for (const Value& row : rows.toList()) {
        names.append(row.toList().value(1).toText());
    }
    return names;
}

bool sameNames(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    return true;
}

// What the file needs besides the catalogue's tables; every statement is a
// no-op for what exists.  The triggers only mark rows: nothing in them needs
// this program.
QStringList schemaStatements(const KeyTable& k) {
    QStringList columns = {k.key + QStringLiteral(" integer primary key")};
    for (const QString& column : k.columns) {
        columns.append(column + QStringLiteral(" text"));
    }
    columns.append(kStale + QStringLiteral(" integer"));
    QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
            .arg(k.keyTable, columns.join(QStringLiteral(", "))),
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1_%2 ON %1 (%3) WHERE %2 IS NOT NULL")
            .arg(k.keyTable, kStale, k.key)};
    for (const QString& column : k.columns) {
        statements.append(QStringLiteral("CREATE INDEX IF NOT EXISTS %1_%2 ON %1 (%2)")
                              .arg(k.keyTable, column));
    }
    const QString mark = QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3) VALUES (new.%2, 1);")
                             .arg(k.keyTable, k.key, kStale);
    const QString drop = QStringLiteral("DELETE FROM %1 WHERE %2 = old.%2;").arg(k.keyTable, k.key);
    statements.append(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_Insert AFTER INSERT ON %2 "
                                     "BEGIN %3 END")
                          .arg(k.keyTable, k.table, mark));
    statements.append(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_Update AFTER UPDATE OF %2 "
                                     "ON %3 BEGIN %4 %5 END")
                          .arg(k.keyTable,
                               (QStringList{k.key} + k.columns).join(QStringLiteral(", ")), k.table,
                               drop, mark));
    statements.append(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_Delete AFTER DELETE ON %2 "
                                     "BEGIN %3 END")
                          .arg(k.keyTable, k.table, drop));
    return statements;
}

bool executeAll(DbConnection& c, const QStringList& statements) {
    for (const QString& statement : statements) {
        if (!c.execute(statement)) {
            return false;
        }
    }
    return true;
}

// A program that wrote the file without the triggers (or an older catalogue)
// leaves key rows missing or left over: the two counts tell, and the rows are
// put right, marked stale.
bool matchRows(DbConnection& c, const KeyTable& k) {
    const Value counts = c.select(QStringLiteral("SELECT (SELECT COUNT(*) FROM %1) - "
                                                 "(SELECT COUNT(*) FROM %2)")
                                      .arg(k.table, k.keyTable));
    if (!counts.isList()) {
        return false;
    }
    if (number(counts) == 0) {
        return true;
    }
    return executeAll(
        c, {QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN (SELECT %2 FROM %3)")
                .arg(k.keyTable, k.key, k.table),
            QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, 1 FROM %4 WHERE %2 NOT IN "
                           "(SELECT %2 FROM %1)")
                .arg(k.keyTable, k.key, kStale, k.table)});
}

// Folds the stale rows, a round at a time, each round stored on its own.
bool foldStale(DbConnection& c, const KeyTable& k, platform::ProgressTask* progress) {
    QStringList read = {QStringLiteral("k.") + k.key};
    for (const QString& column : k.columns) {
        read.append(QStringLiteral("t.") + column);
    }
    const QString select =
        QStringLiteral(
            "SELECT %1 FROM %2 k JOIN %3 t ON t.%4 = k.%4 WHERE k.%5 IS NOT NULL "
            "LIMIT %6")
            .arg(read.join(QStringLiteral(", ")), k.keyTable, k.table, k.key, kStale)
            .arg(kRowsPerRead);
    const QString insert =
        QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3) VALUES ")
            .arg(k.keyTable, (QStringList{k.key} + k.columns).join(QStringLiteral(", ")), kStale);
    // A stale row whose table row is gone would stay stale for ever.
    if (!c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 IS NOT NULL AND %3 NOT IN "
                                  "(SELECT %3 FROM %4)")
                       .arg(k.keyTable, kStale, k.key, k.table))) {
        return false;
    }
    for (;;) {
        const Value rows = c.select(select);
        if (!rows.isList()) {
            return false;
        }
        const ValueList list = rows.toList();
        if (list.isEmpty()) {
            return true;
        }
        Transaction transaction(c);
        for (qsizetype from = 0; from < list.size(); from += kRowsPerStatement) {
            QStringList values;
            QStringList words;
            for (qsizetype i = from; i < std::min(list.size(), from + kRowsPerStatement); ++i) {
                const ValueList row = list.at(i).toList();
                QStringList cells = {C2SQL(row.value(0))};
                QStringList texts;
                for (qsizetype column = 1; column < row.size(); ++column) {
                    const Value& cell = row.at(column);
                    const QString folded = searchKey(cell.toText());
                    cells.append(cell.isNull() ? QStringLiteral("NULL") : c.quote(folded));
                    texts.append(folded);
                }
                values.append(QLatin1Char('(') + cells.join(QStringLiteral(", ")) +
                              QStringLiteral(", NULL)"));
                words.append(QLatin1Char('(') + cells.first() + QStringLiteral(", ") +
                             c.quote(texts.join(QLatin1Char(' '))) + QLatin1Char(')'));
            }
            if (!c.execute(insert + values.join(QStringLiteral(", ")))) {
                return false;
            }
            if (!k.words.isEmpty() &&
                !c.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (rowid, Words) VALUES ")
                               .arg(k.words) +
                           words.join(QStringLiteral(", ")))) {
                return false;
            }
            if (progress) {
                progress->pulse();
            }
        }
        if (transaction.active() && !transaction.commit()) {
            return false;
        }
        if (list.size() < kRowsPerRead) {
            return true;
        }
    }
}

bool hasStale(DbConnection& c, const KeyTable& k) {
    const Value rows = c.select(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NOT NULL LIMIT 1").arg(k.keyTable, kStale));
    return !rows.isList() || !rows.toList().isEmpty();
}

// The words of a row as the one-box search finds them: SQLite's own
// full-text index, which needs nothing of ours to be read.
bool makeWordsTable(DbConnection& c, const KeyTable& k) {
    const Value present = c.select(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = %1").arg(c.quote(k.words)));
    if (!present.isList()) {
        return false;
    }
    if (!present.toList().isEmpty()) {
        return true;
    }
    // Made now: every row's words are written at the next folding.
    return executeAll(c, {QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(Words, tokenize = "
                                         "'unicode61 remove_diacritics 2')")
                              .arg(k.words),
                          QStringLiteral("UPDATE %1 SET %2 = 1").arg(k.keyTable, kStale)});
}

bool hasFullText(DbConnection& c) {
    const Value used = c.select(QStringLiteral("SELECT sqlite_compileoption_used('ENABLE_FTS5')"));
    return number(used) == 1;
}

void setUpOnSqlite(VORA& server, const VORA_Table& table, const QStringList& fields, bool words) {
    forgetLook();
    DbConnection* c = server._oDbConnection_.get();
    const VORA_Field* key =
        table._aPrimaryKey_.size() == 1 ? table.Field(table._aPrimaryKey_.first()) : nullptr;
    if (!c || !key || key->_cType_ != QLatin1String("INTEGER") || !c->takesWrites()) {
        return;
    }
    declare(server, table, fields, words ? fields : QStringList(), words && hasFullText(*c));
    const KeyTable k = *keyTableOf(table);
    // Columns declared since the keys were made: the keys are made again.
    const QStringList stored = storedColumns(*c, k.keyTable);
    bool ready = true;
    if (!stored.isEmpty() &&
        !sameNames(stored, QStringList{k.key} + k.columns + QStringList{kStale})) {
        ready = executeAll(*c, {QStringLiteral("DROP TRIGGER IF EXISTS %1_Insert").arg(k.keyTable),
                                QStringLiteral("DROP TRIGGER IF EXISTS %1_Update").arg(k.keyTable),
                                QStringLiteral("DROP TRIGGER IF EXISTS %1_Delete").arg(k.keyTable),
                                QStringLiteral("DROP TABLE %1").arg(k.keyTable)});
    }
    if (ready) {
        // One transaction: one write to the disk rather than one a statement.
        Transaction transaction(*c);
        ready = executeAll(*c, schemaStatements(k)) && matchRows(*c, k) &&
                (k.words.isEmpty() || makeWordsTable(*c, k)) &&
                (!transaction.active() || transaction.commit());
    }
    if (ready) {
        const Value stale = c->select(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL").arg(k.keyTable, kStale));
        std::optional<platform::ProgressTask> progress;
        if (number(stale) > kRowsWorthABox) {
            progress.emplace(QStringLiteral("Please wait"),
                             QStringLiteral("Preparing the search of the table ") +
                                 table._cTableName_ + QStringLiteral("..."),
                             1);
        }
        ready = foldStale(*c, k, progress ? &*progress : nullptr);
    }
    if (!ready) {
        // The plain comparisons stay in force.
        declare(server, table, {});
    }
}

// On MySQL only a binary column needs the folding collation.
void setUpOnMysql(VORA& server, const VORA_Table& table, const QStringList& fields, bool words) {
    DbConnection* c = server._oDbConnection_.get();
    if (!c) {
        return;
    }
    QStringList quoted;
    for (const QString& field : fields) {
        quoted.append(c->quote(field));
    }
    const Value rows = c->select(
        QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                       "DATABASE() AND TABLE_NAME = %1 AND COLUMN_NAME IN (%2) AND "
                       "RIGHT(COLLATION_NAME, 4) = '_bin'")
            .arg(c->quote(table._cTableName_), quoted.join(QStringLiteral(", "))));
    QStringList binary;
    for (const Value& row : rows.toList()) {
        binary.append(row.toList().value(0).toText());
    }
    declare(server, table, binary, words ? fields : QStringList());
}

}  // namespace

QString searchKey(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (!isMark(c)) {
            kept.append(c);
        }
    }
    return kept.toCaseFolded();
}

QStringList searchKeyColumns(const VORA_Table* table) {
    const Declared* d = declaredFor(table);
    return d ? d->columns : QStringList();
}

QStringList foundColumns(const VORA_Table* table) {
    const Declared* d = declaredFor(table);
    return d ? d->found : QStringList();
}

QString searchWordsTable(const VORA_Table* table) {
    const Declared* d = declaredFor(table);
    return d && d->words ? table->_cTableName_ + QStringLiteral("_Words") : QString();
}

QString searchKeyTable(const QString& tableName) {
    return tableName + QStringLiteral("_Key");
}

QString foldingCollation() {
    return QStringLiteral("utf8mb4_unicode_520_ci");
}

void VORA_SEARCH_KEYS(VORA* server, const QString& tableName, const QStringList& fields,
                      bool found) {
    VORA_Table* table = server ? server->Get_oTable(tableName) : nullptr;
    if (!table) {
        return;
    }
    if (fields.isEmpty()) {
        declare(*server, *table, {});
        return;
    }
    if (isSqlite(server)) {
        setUpOnSqlite(*server, *table, fields, found);
    } else if (server->_cMotor_ == QLatin1String("MYSQL")) {
        setUpOnMysql(*server, *table, fields, found);
    }
}

QString changeColumns(const VORA* server) {
    return isSqlite(server)
               ? QStringLiteral("(SELECT data_version FROM pragma_data_version), total_changes()")
               : QString();
}

bool unchangedSinceLastLook(const VORA* server, const Value& dataVersion, const Value& changes) {
    const Look& look = lastLook();
    return isSqlite(server) && server->_oDbConnection_ && look.known &&
           look.connection == server->_oDbConnection_.get() &&
           look.dataVersion == markOf(dataVersion) && look.changes == markOf(changes);
}

quint64 changesSeen(const VORA* server) {
    return isSqlite(server) ? lastLook().seen : 0;
}

bool freshenSearchKeys(VORA* server) {
    if (!isSqlite(server) || !server->_oDbConnection_) {
        return true;
    }
    // One statement in the common case: nothing moved, nothing to probe.
    // Behind another program's lock even this waits: the user can cancel it.
    DbConnection& c = *server->_oDbConnection_;
    Value marks;
    if (vora::runWatched(c, true, [&] {
            marks = c.select(QStringLiteral("SELECT ") + changeColumns(server));
        }) ||
        !marks.isList()) {
        return false;
    }
    const ValueList row = marks.toList().value(0).toList();
    return freshenAfterLook(server, row.value(0), row.value(1));
}

bool freshenAfterLook(VORA* server, const Value& dataVersion, const Value& changes, bool* folded) {
    if (folded) {
        *folded = false;
    }
    if (!isSqlite(server) || !server->_oDbConnection_ ||
        unchangedSinceLastLook(server, dataVersion, changes)) {
        return true;
    }
    DbConnection& c = *server->_oDbConnection_;
    bool fresh = true;
    bool foldedAny = false;
    ValueList marks = {dataVersion, changes};
    // Another program holding the file's lock makes even the probe wait: the
    // user can cancel it like any read.
    const bool cancelled = vora::runWatched(c, true, [&] {
        for (const QString& name : server->Get_oTable()) {
            const VORA_Table* table = server->Get_oTable(name);
            const std::optional<KeyTable> k = table ? keyTableOf(*table) : std::nullopt;
            if (!k || !hasStale(c, *k)) {
                continue;
            }
            if (c.inTransaction() || !c.takesWrites() || !foldStale(c, *k, nullptr)) {
                fresh = false;
                return;
            }
            foldedAny = true;
        }
        if (foldedAny) {
            // The folding itself counts among our changes.
            marks = c.select(QStringLiteral("SELECT ") + changeColumns(server))
                        .toList()
                        .value(0)
                        .toList();
        }
    });
    if (folded) {
        *folded = foldedAny;
    }
    if (!fresh || cancelled) {
        return false;
    }
    recordLook(&c, marks.value(0), marks.value(1));
    return true;
}
