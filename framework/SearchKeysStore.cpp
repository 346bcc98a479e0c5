#include "framework/SearchKeysStore.h"

#include <QHash>

#include <algorithm>

#include "framework/QueryLayer.h"
#include "framework/SearchKeys.h"
#include "framework/SqlValue.h"
#include "framework/Transaction.h"
#include "support/Progress.h"

namespace searchkeys {

namespace {

// Key rows read, and written back, per round: bounded memory at any size.
constexpr int kRowsPerRead = 20000;
constexpr int kRowsPerStatement = 500;

const QString kStale = QStringLiteral("Stale");

// The columns of a table's words: its own found words, then one per lookup.
QStringList wordColumns(const KeyTable& k) {
    QStringList columns = {QStringLiteral("Words")};
    for (const WordsLookup& lookup : k.lookups) {
        columns.append(lookup.table);
    }
    return columns;
}

// A trigger as the file stores its text (SQLite keeps no "IF NOT EXISTS").
struct Trigger {
    QString name;
    QString text;
};

// The triggers only mark rows: nothing in them needs this program.  A row
// whose words hold a partner's names is marked when the partner is added,
// renamed or removed, found through the index of the referring column.
QList<Trigger> triggers(const KeyTable& k) {
    const QString mark = QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3) VALUES (new.%2, 1);")
                             .arg(k.keyTable, k.key, kStale);
    // A row gone, or moved to another key, leaves its key row marked: the
    // folding removes its words with it.
    const QString drop =
        QStringLiteral("UPDATE %1 SET %3 = 1 WHERE %2 = old.%2;").arg(k.keyTable, k.key, kStale);
    QStringList watched = QStringList{k.key} + k.columns;
    for (const WordsLookup& lookup : k.lookups) {
        watched.append(lookup.referring);
    }
    QList<Trigger> list = {{k.keyTable + QStringLiteral("_Insert"),
                            QStringLiteral("AFTER INSERT ON %1 BEGIN %2 END").arg(k.table, mark)},
                           {k.keyTable + QStringLiteral("_Update"),
                            QStringLiteral("AFTER UPDATE OF %1 ON %2 BEGIN %3 %4 END")
                                .arg(watched.join(QStringLiteral(", ")), k.table, drop, mark)},
                           {k.keyTable + QStringLiteral("_Delete"),
                            QStringLiteral("AFTER DELETE ON %1 BEGIN %2 END").arg(k.table, drop)}};
    for (const WordsLookup& lookup : k.lookups) {
        const QString marked =
            QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 IN (SELECT %3 FROM %4 WHERE %5 %6);")
                .arg(k.keyTable, kStale, k.key, k.table, lookup.referring);
        const QString name = k.keyTable + QLatin1Char('_') + lookup.table;
        list.append({name + QStringLiteral("_Insert"),
                     QStringLiteral("AFTER INSERT ON %1 BEGIN %2 END")
                         .arg(lookup.table, marked.arg(QStringLiteral("= new.") + lookup.key))});
        list.append({name + QStringLiteral("_Update"),
                     QStringLiteral("AFTER UPDATE OF %1 ON %2 BEGIN %3 END")
                         .arg((QStringList{lookup.key} + lookup.columns).join(QStringLiteral(", ")),
                              lookup.table,
                              marked.arg(QStringLiteral("IN (old.%1, new.%1)").arg(lookup.key)))});
        list.append({name + QStringLiteral("_Delete"),
                     QStringLiteral("AFTER DELETE ON %1 BEGIN %2 END")
                         .arg(lookup.table, marked.arg(QStringLiteral("= old.") + lookup.key))});
    }
    for (Trigger& trigger : list) {
        trigger.text =
            QStringLiteral("CREATE TRIGGER ") + trigger.name + QLatin1Char(' ') + trigger.text;
    }
    return list;
}

// Rows changed while a trigger was missing are not known: all are folded.
bool markAllStale(DbConnection& c, const KeyTable& k) {
    return c.execute(QStringLiteral("UPDATE %1 SET %2 = 1").arg(k.keyTable, kStale));
}

// The key rows (the stale ones, found through their index, or all) whose
// table row is gone, and their words: the words hold no row but the table's,
// so their own index counts what is found.
bool dropGone(DbConnection& c, const KeyTable& k, bool staleOnly) {
    const QString gone = QStringLiteral("SELECT %1 FROM %2 WHERE %3%1 NOT IN (SELECT %1 FROM %4)")
                             .arg(k.key, k.keyTable,
                                  staleOnly ? kStale + QStringLiteral(" IS NOT NULL AND ")
                                            : QString(),
                                  k.table);
    return (k.words.isEmpty() ||
            c.execute(QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2)").arg(k.words, gone))) &&
           c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(k.keyTable, k.key, gone));
}

// The words of a row as the one-box search finds them: SQLite's own
// full-text index, which needs nothing of ours to be read.  Where a row's
// words hold its partners' names, a word typed finds its rows among a
// million: the indexes of two- to four-letter starts make a short word one
// list to read, where it would be the merge of every word it starts.
QString wordsStatement(const KeyTable& k) {
    return QStringLiteral(
               "CREATE VIRTUAL TABLE %1 USING fts5(%2, tokenize = 'unicode61 "
               "remove_diacritics 2', prefix = '2 3 4')")
        .arg(k.words, wordColumns(k).join(QStringLiteral(", ")));
}

}  // namespace

QString staleColumn() {
    return kStale;
}

qint64 number(const Value& rows) {
    const Value cell = rows.toList().value(0).toList().value(0);
    return SQL2VALUE(cell, QStringLiteral("N")).toInt();
}

// What the file needs besides the catalogue's tables; every statement is a
// no-op for what exists.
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
    return statements;
}

// The key table's triggers as declared now: one the file holds with another
// text (columns or lookups declared since) is made again, one no longer
// declared goes.  Rows written while they were otherwise are not known, so
// then every row is folded again.
bool makeTriggers(DbConnection& c, const KeyTable& k) {
    const Value stored =
        c.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND "
                                "substr(name, 1, %1) = %2")
                     .arg(k.keyTable.size() + 1)
                     .arg(c.quote(k.keyTable + QLatin1Char('_'))));
    if (!stored.isList()) {
        return false;
    }
    QHash<QString, QString> present;
    for (const Value& row : stored.toList()) {
        present.insert(row.toList().value(0).toText(), row.toList().value(1).toText());
    }
    const QList<Trigger> wanted = triggers(k);
    bool same = true;
    for (auto at = present.cbegin(); at != present.cend(); ++at) {
        const bool kept = std::any_of(wanted.begin(), wanted.end(), [&at](const Trigger& t) {
            return t.name == at.key() && t.text == at.value();
        });
        if (!kept) {
            same = false;
            if (!c.execute(QStringLiteral("DROP TRIGGER %1").arg(at.key()))) {
                return false;
            }
        }
    }
    // Made in their declared order, so every file lists them alike.
    for (const Trigger& trigger : wanted) {
        if (present.value(trigger.name) != trigger.text) {
            same = false;
            if (!c.execute(trigger.text)) {
                return false;
            }
        }
    }
    return same || markAllStale(c, k);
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
    return dropGone(c, k, false) &&
           c.execute(QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %2, 1 FROM %4 WHERE %2 NOT IN "
                                    "(SELECT %2 FROM %1)")
                         .arg(k.keyTable, k.key, kStale, k.table));
}

// Folds the stale rows, a round at a time, each round stored on its own.
bool foldStale(DbConnection& c, const KeyTable& k, platform::ProgressTask* progress) {
    QStringList read = {QStringLiteral("k.") + k.key};
    for (const QString& column : k.columns) {
        read.append(QStringLiteral("t.") + column);
    }
    // The partners' names, for the words; a row without a partner has none.
    QString partners;
    QList<qsizetype> groups = {k.columns.size()};
    for (qsizetype i = 0; i < k.lookups.size(); ++i) {
        const WordsLookup& lookup = k.lookups.at(i);
        const QString alias = QStringLiteral("l%1").arg(i);
        for (const QString& column : lookup.columns) {
            read.append(alias + QLatin1Char('.') + column);
        }
        groups.append(lookup.columns.size());
        partners += QStringLiteral(" LEFT JOIN %1 %2 ON %2.%3 = t.%4")
                        .arg(lookup.table, alias, lookup.key, lookup.referring);
    }
    const QString select =
        QStringLiteral(
            "SELECT %1 FROM %2 k JOIN %3 t ON t.%4 = k.%4%5 WHERE k.%6 IS NOT NULL "
            "LIMIT %7")
            .arg(read.join(QStringLiteral(", ")), k.keyTable, k.table, k.key, partners, kStale)
            .arg(kRowsPerRead);
    const QString insert =
        QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3) VALUES ")
            .arg(k.keyTable, (QStringList{k.key} + k.columns).join(QStringLiteral(", ")), kStale);
    // A stale row whose table row is gone would stay stale for ever.
    if (!dropGone(c, k, true)) {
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
                QStringList wordCells = cells;
                qsizetype column = 1;
                for (const qsizetype group : groups) {
                    QStringList texts;
                    for (const qsizetype end = column + group; column < end; ++column) {
                        const Value cell = row.value(column);
                        const QString folded = searchKey(cell.toText());
                        if (wordCells.size() == 1) {
                            // The first group: the table's own columns, keyed.
                            cells.append(cell.isNull() ? QStringLiteral("NULL") : c.quote(folded));
                        }
                        texts.append(folded);
                    }
                    wordCells.append(c.quote(texts.join(QLatin1Char(' '))));
                }
                values.append(QLatin1Char('(') + cells.join(QStringLiteral(", ")) +
                              QStringLiteral(", NULL)"));
                words.append(QLatin1Char('(') + wordCells.join(QStringLiteral(", ")) +
                             QLatin1Char(')'));
            }
            if (!c.execute(insert + values.join(QStringLiteral(", ")))) {
                return false;
            }
            if (!k.words.isEmpty() &&
                !c.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (rowid, %2) VALUES ")
                               .arg(k.words, wordColumns(k).join(QStringLiteral(", "))) +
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

// Made afresh when missing or laid out otherwise: every row's words are
// then written at the next folding.
bool makeWordsTable(DbConnection& c, const KeyTable& k, bool keysMade) {
    const Value present = c.select(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE name = %1").arg(c.quote(k.words)));
    if (!present.isList()) {
        return false;
    }
    const QString stored = present.toList().value(0).toList().value(0).toText();
    if (stored == wordsStatement(k) && !keysMade) {
        return true;
    }
    return (stored.isEmpty() || c.execute(QStringLiteral("DROP TABLE %1").arg(k.words))) &&
           c.execute(wordsStatement(k)) && markAllStale(c, k);
}

bool hasFullText(DbConnection& c) {
    const Value used = c.select(QStringLiteral("SELECT sqlite_compileoption_used('ENABLE_FTS5')"));
    return number(used) == 1;
}

}  // namespace searchkeys
