#pragma once

// What a SQLite catalogue holds for a table searched through folded keys
// (SearchKeys.h), besides the table itself: the key table, its indexes and
// triggers, the full-text table of the found words, and the folding that
// brings the stale rows up to date.  Plain tables, indexes and triggers, so
// any SQLite program can read and write the file.

#include <QList>
#include <QString>
#include <QStringList>

#include "support/Value.h"

class DbConnection;

namespace platform {
class ProgressTask;
}

namespace searchkeys {

// A lookup whose found names a table's rows of words hold too.
struct WordsLookup {
    QString referring;    // the table's column holding the lookup's key
    QString table;        // the lookup
    QString key;          // its primary key
    QStringList columns;  // its found columns
};

// A table with folded keys, as its key table is laid out.
struct KeyTable {
    QString table;     // the catalogue's table
    QString keyTable;  // its keys' table
    QString key;       // the primary key, in both
    QStringList columns;
    QString words;  // the words' full-text table ("": none)
    QList<WordsLookup> lookups;
};

// The key table's column that marks a row stale (NULL: folded).
QString staleColumn();

// The first cell of a statement's rows, as a number.
qint64 number(const Value& rows);

bool executeAll(DbConnection& c, const QStringList& statements);

// The key table and its indexes; every statement is a no-op for what exists.
QStringList schemaStatements(const KeyTable& k);

// The key table's triggers as declared now: one the file holds with another
// text (columns or lookups declared since) is made again, one no longer
// declared goes.  Rows written while they were otherwise are not known, so
// then every row is marked stale.
bool makeTriggers(DbConnection& c, const KeyTable& k);

// A program that wrote the file without the triggers (or an older catalogue)
// leaves key rows missing or left over: the two counts tell, and the rows are
// put right, marked stale.
bool matchRows(DbConnection& c, const KeyTable& k);

// The words' table, made afresh (every row marked stale) when missing, laid
// out otherwise, or when the key table was just made (words of rows gone
// since may be left in it).
bool makeWordsTable(DbConnection& c, const KeyTable& k, bool keysMade);

// Folds the stale rows (keys and words), a round at a time, each round
// stored on its own.
bool foldStale(DbConnection& c, const KeyTable& k, platform::ProgressTask* progress);

bool hasStale(DbConnection& c, const KeyTable& k);

// Whether the engine offers full-text tables (FTS5).
bool hasFullText(DbConnection& c);

}  // namespace searchkeys
