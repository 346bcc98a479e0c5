/*
 * Declares which text columns are compared through folded keys, and keeps those keys as fresh as
 * the catalogue. VORA_SEARCH_KEYS records a table's columns in a shared map; on SQLite it also
 * builds the key table, triggers and words and folds what is stale, while on MySQL it picks out
 * the binary columns. The column queries answer from that map for the server in use. Before a
 * read, freshenSearchKeys fetches two change marks and passes them to freshenAfterLook, which
 * compares them with the shared last look, folds stale keys when they differ, and records the
 * marks reached.
 */
#include "framework/SearchKeys.h"

#include <QHash>

#include <optional>

#include "framework/MysqlConnection.h"
#include "framework/QueryLayer.h"
#include "framework/SearchKeysStore.h"
#include "framework/SqlValue.h"
#include "framework/Transaction.h"
#include "framework/Vora.h"
#include "framework/VoraField.h"
#include "framework/VoraTable.h"
#include "support/Progress.h"

using searchkeys::executeAll;
using searchkeys::foldStale;
using searchkeys::hasFullText;
using searchkeys::hasStale;
using searchkeys::KeyTable;
using searchkeys::makeTriggers;
using searchkeys::makeWordsTable;
using searchkeys::matchRows;
using searchkeys::number;
using searchkeys::schemaStatements;
using searchkeys::staleColumn;
using searchkeys::WordsLookup;

namespace {

// Past this many stale rows (an older catalogue, another program's bulk
// write), the folding shows a progress box.
constexpr qint64 kRowsWorthABox = 20000;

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
    // Goes up and is never reset, so a caller can keep the number beside a result and compare it
    // later.
    quint64 seen = 0;
};

// One look serves the whole program. Marks from two connections cannot be compared, so a change of
// connection counts as a change of the catalogue.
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
    // From marks (7, 100) to (7, 103) on the same connection the number goes up by one, however
    // many rows were written.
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
    // The count goes up at once, so results read under the old number are out of date even before
    // the next look has run. That look counts up again, because nothing is known by then.
    Look& look = lastLook();
    look.known = false;
    ++look.seen;
}

bool isMark(QChar c) {
    const QChar::Category category = c.category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// What VORA_SEARCH_KEYS put in force, per table of the server in use.
struct Declared {
    // Server and connection serve to recognise the entry: they are compared by address and never
    // followed from here.
    const VORA* server;
    const DbConnection* connection;
    QString tableName;
    QStringList columns;  // compared through keys or the folding collation
    QStringList found;    // what the one-box search looks in ("": nothing)
    bool words = false;   // SQLite: the found columns' words are indexed
    QList<WordsLookup> lookups;  // partners whose names the words hold too
};

QHash<const VORA_Table*, Declared>& declared() {
    static QHash<const VORA_Table*, Declared> map;
    return map;
}

void declare(const VORA& server, const VORA_Table& table, const QStringList& columns,
             const QStringList& found = {}, bool words = false,
             const QList<WordsLookup>& lookups = {}) {
    // What an earlier server declared is gone with it.
    declared().removeIf([&server](const auto& entry) { return entry.value().server != &server; });
    // No entry at all is what puts a table back to plain comparisons, so callers pass empty lists
    // to undo a declaration.
    if (columns.isEmpty() && found.isEmpty()) {
        declared().remove(&table);
        return;
    }
    declared().insert(
        &table, Declared{&server, server._oDbConnection_.get(), table._cTableName_, columns, found,
                         words, words ? lookups : QList<WordsLookup>()});
}

// Gives the entry only while the server in use, its connection and the table's name are still
// those it was declared with. A null table has no entry, so the queries built on this answer empty
// for it. The pointer leads into the hash: do not keep it across a call to declare, which may move
// or remove entries.
const Declared* declaredFor(const VORA_Table* table) {
    const VORA* server = VORA_SERVER();
    const auto at = declared().constFind(table);
    if (!server || at == declared().constEnd() || at->server != server ||
        at->connection != server->_oDbConnection_.get() || at->tableName != table->_cTableName_) {
        return nullptr;
    }
    return &*at;
}

// Describes the table to the functions of searchkeys, from what is declared now. There is no value
// for a table without key columns or with a primary key of several columns, as a key row is
// matched to its table row by one column.
std::optional<KeyTable> keyTableOf(const VORA_Table& table) {
    const QStringList columns = searchKeyColumns(&table);
    if (columns.isEmpty() || table._aPrimaryKey_.size() != 1) {
        return std::nullopt;
    }
    const Declared* d = declaredFor(&table);
    return KeyTable{table._cTableName_,          searchKeyTable(table._cTableName_),
                    table._aPrimaryKey_.first(), columns,
                    searchWordsTable(&table),    d ? d->lookups : QList<WordsLookup>()};
}

// The key table's columns as the file holds them; empty when it has none.
QStringList storedColumns(DbConnection& c, const QString& keyTable) {
    QStringList names;
    const Value rows = c.select(QStringLiteral("PRAGMA table_info(%1)").arg(keyTable));
    for (const Value& row : rows.toList()) {
        // Each row of table_info describes one column; its second cell is the name.
        names.append(row.toList().value(1).toText());
    }
    return names;
}

// The order counts as well as the names; letter case does not.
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

// The lookups a table's words hold, as declared: each with its key and its
// found columns; one not declared found (or not keyed by one column) is left
// out.
QList<WordsLookup> wordsLookups(VORA& server, const QList<FoundLookup>& lookups) {
    QList<WordsLookup> list;
    for (const FoundLookup& lookup : lookups) {
        const VORA_Table* model = server.Get_oTable(lookup.table);
        const Declared* d = model ? declaredFor(model) : nullptr;
        // The partner must already be declared with words of its own, which is why lookups are
        // declared before the tables that refer to them.
        if (d && d->words && model->_aPrimaryKey_.size() == 1) {
            list.append(
                {lookup.referring, model->_cTableName_, model->_aPrimaryKey_.first(), d->found});
        }
    }
    return list;
}

void setUpOnSqlite(VORA& server, const VORA_Table& table, const QStringList& fields, bool words,
                   const QList<FoundLookup>& lookups) {
    forgetLook();
    DbConnection* c = server._oDbConnection_.get();
    // The key must be a single INTEGER column: it becomes the integer primary key of the key table
    // and the rowid of the words. Otherwise nothing is declared or created here.
    const VORA_Field* key =
        table._aPrimaryKey_.size() == 1 ? table.Field(table._aPrimaryKey_.first()) : nullptr;
    if (!c || !key || key->_cType_ != QLatin1String("INTEGER") || !c->takesWrites()) {
        return;
    }
    // Declared before anything is built, because keyTableOf reads the declaration. Without FTS5
    // the found columns stay declared, but no words table is named and the lookups are dropped.
    declare(server, table, fields, words ? fields : QStringList(), words && hasFullText(*c),
            wordsLookups(server, lookups));
    const KeyTable k = *keyTableOf(table);
    // Columns declared since the keys were made: the keys are made again.
    const QStringList stored = storedColumns(*c, k.keyTable);
    bool ready = true;
    bool keysMade = stored.isEmpty();
    // For key ID and fields Name and Title the file must hold ID, Name, Title, Stale in that
    // order; any other list has the key table made again.
    if (!stored.isEmpty() &&
        !sameNames(stored, QStringList{k.key} + k.columns + QStringList{staleColumn()})) {
        keysMade = true;
        // The triggers belong to the catalogue's table, so dropping the key table alone would
        // leave them writing to a table that is gone.
        ready = executeAll(*c, {QStringLiteral("DROP TRIGGER IF EXISTS %1_Insert").arg(k.keyTable),
                                QStringLiteral("DROP TRIGGER IF EXISTS %1_Update").arg(k.keyTable),
                                QStringLiteral("DROP TRIGGER IF EXISTS %1_Delete").arg(k.keyTable),
                                QStringLiteral("DROP TABLE %1").arg(k.keyTable)});
    }
    if (ready) {
        // One transaction: one write to the disk rather than one a statement.
        Transaction transaction(*c);
        // The order matters: the triggers and words need the key table, and matchRows comes last
        // to give a new, empty key table one stale row for each table row. The first failure skips
        // the rest, the commit included.
        ready = executeAll(*c, schemaStatements(k)) && makeTriggers(*c, k) &&
                (k.words.isEmpty() || makeWordsTable(*c, k, keysMade)) && matchRows(*c, k) &&
                (!transaction.active() || transaction.commit());
    }
    if (ready) {
        // Counted after the commit, since the steps above are what mark rows stale. Exactly 20000
        // stale rows still fold without a box; 20001 show it.
        const Value stale = c->select(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NOT NULL")
                                          .arg(k.keyTable, staleColumn()));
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
    // Columns that are not binary are left out, so this list may be empty while the found columns
    // stay declared.
    QStringList binary;
    for (const Value& row : rows.toList()) {
        binary.append(row.toList().value(0).toText());
    }
    declare(server, table, binary, words ? fields : QStringList());
}

}  // namespace

// Decomposing comes first, because an accented letter stored as one character is a letter, not a
// mark. "BJÖR" becomes B, J, O, a diaeresis and R; the diaeresis is dropped, and case folding
// gives "bjor".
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
    // The words flag is set on SQLite alone, so on MySQL the name is empty.
    return d && d->words ? table->_cTableName_ + QStringLiteral("_Words") : QString();
}

QStringList searchWordsLookups(const VORA_Table* table) {
    const Declared* d = declaredFor(table);
    QStringList names;
    if (d && d->words) {
        for (const WordsLookup& lookup : d->lookups) {
            names.append(lookup.table);
        }
    }
    return names;
}

QString searchKeyTable(const QString& tableName) {
    return tableName + QStringLiteral("_Key");
}

QString foldingCollation() {
    return QStringLiteral("utf8mb4_unicode_520_ci");
}

void VORA_SEARCH_KEYS(VORA* server, const QString& tableName, const QStringList& fields, bool found,
                      const QList<FoundLookup>& lookups) {
    VORA_Table* table = server ? server->Get_oTable(tableName) : nullptr;
    if (!table) {
        return;
    }
    // An empty list withdraws the declaration; a key table already in the file is left there.
    if (fields.isEmpty()) {
        declare(*server, *table, {});
        return;
    }
    if (isSqlite(server)) {
        setUpOnSqlite(*server, *table, fields, found, lookups);
    } else if (server->_cMotor_ == QLatin1String("MYSQL")) {
        setUpOnMysql(*server, *table, fields, found);
    }
}

// The cells must be handed on in this order, the data version first, to unchangedSinceLastLook and
// freshenAfterLook.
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
        // A cancelled or failed read tells nothing about the keys, so they are not reported fresh.
        return false;
    }
    const ValueList row = marks.toList().value(0).toList();
    return freshenAfterLook(server, row.value(0), row.value(1));
}

bool foldSearchKeysNow(VORA* server) {
    if (!isSqlite(server) || !server->_oDbConnection_) {
        return true;
    }
    DbConnection& c = *server->_oDbConnection_;
    if (!c.takesWrites()) {
        return false;
    }
    bool folded = true;
    for (const QString& name : server->Get_oTable()) {
        const VORA_Table* table = server->Get_oTable(name);
        const std::optional<KeyTable> k = table ? keyTableOf(*table) : std::nullopt;
        // A table that fails does not stop the others; the result is false if any failed.
        if (k && hasStale(c, *k) && !foldStale(c, *k, nullptr)) {
            folded = false;
        }
    }
    // The look is not recorded here. The rows just written move the change count, so the next look
    // probes once more and records it then.
    return folded;
}

bool freshenAfterLook(VORA* server, const Value& dataVersion, const Value& changes, bool* folded) {
    if (folded) {
        *folded = false;
    }
    // An engine without key tables has nothing to freshen and counts as fresh.
    if (!isSqlite(server) || !server->_oDbConnection_ ||
        unchangedSinceLastLook(server, dataVersion, changes)) {
        return true;
    }
    DbConnection& c = *server->_oDbConnection_;
    bool fresh = true;
    bool foldedAny = false;
    // If nothing is folded, the marks recorded are those read before the probe, so a commit by
    // another program during the probe still shows at the next look.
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
            // Stale keys are not folded inside an open transaction or on a connection that takes
            // no writes: the caller is told they are not fresh. The return leaves the lambda, not
            // the function.
            if (c.inTransaction() || !c.takesWrites() || !foldStale(c, *k, nullptr)) {
                fresh = false;
                return;
            }
            foldedAny = true;
        }
        // With marks (7, 100) and a folding that brings the count to 140, recording 100 would make
        // the next look probe all the tables again for our own writes.
        if (foldedAny) {
            // The folding itself counts among our changes.
            marks = c.select(QStringLiteral("SELECT ") + changeColumns(server))
                        .toList()
                        .value(0)
                        .toList();
        }
    });
    // Set on failure too: one table may have been folded before another failed.
    if (folded) {
        *folded = foldedAny;
    }
    // Nothing is recorded, so the next look probes again.
    if (!fresh || cancelled) {
        return false;
    }
    recordLook(&c, marks.value(0), marks.value(1));
    return true;
}
