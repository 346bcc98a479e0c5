#pragma once

// Search and order as a reader means them: "bjor", "BJÖR" and "björ" all find
// "Björk", and "björk" sorts beside "Björk", not after "Sigur Rós".
//
// On SQLite every declared text column has a folded key (compatibility
// decomposition, marks removed, case folded) in a table of its own,
// <Table>_Key, indexed per column.  The catalogue's schema holds nothing but
// plain tables, indexes and triggers, so any SQLite program (the stock sqlite3
// tool too) can read and write the file: the triggers only mark a key row
// stale, and the program folds the stale rows before it searches or orders,
// found through a partial index in microseconds.
//
// MySQL's "_ci" collations fold already; a column made exact for storage
// (a binary collation) is searched under a folding collation instead.

#include <QList>
#include <QString>
#include <QStringList>

#include "support/Value.h"

class VORA;
class VORA_Table;

// The folded key of a text: what a search and an order compare.
QString searchKey(const QString& text);

// The table of a table's folded keys.
QString searchKeyTable(const QString& tableName);

// The collation a binary column is searched under on MySQL.
QString foldingCollation();

// A lookup whose found columns the one-box search also reads in the table's
// own row of words: the table's column holding the lookup's key, and the
// lookup (declared with found columns before the table).
struct FoundLookup {
    QString referring;
    QString table;
};

// Declares the table's text columns searched and ordered through folded
// keys, after its Create_Table.  On SQLite it creates what is missing (the
// key table, its indexes and triggers), puts the key rows right when another
// program wrote without them, and folds what is stale, under a progress box
// on a large catalogue.  A catalogue the program may not write keeps the
// plain comparisons, and so does a table declared with no columns.  With
// found, the one-box search looks in these columns too: on SQLite through a
// full-text index of their folded words (<Table>_Words, SQLite's FTS5).
// With lookups, each row of words also holds the names of the row's partners
// in those lookups, so every word typed is looked up in one index: the
// triggers mark a row stale when its partner changes, is renamed or goes.
void VORA_SEARCH_KEYS(VORA* server, const QString& tableName, const QStringList& fields,
                      bool found = false, const QList<FoundLookup>& lookups = {});

// The table's columns compared through folded keys (SQLite) or under the
// folding collation (MySQL) on the server in use; empty: plain comparisons.
QStringList searchKeyColumns(const VORA_Table* table);

// The columns the one-box search looks in; empty: none of this table.
QStringList foundColumns(const VORA_Table* table);
// SQLite: the full-text table of their words, rowid the table's key ("": none).
QString searchWordsTable(const VORA_Table* table);
// The lookups whose found columns that table's rows of words hold too.
QStringList searchWordsLookups(const VORA_Table* table);

// What tells whether the catalogue changed since the last look, read as two
// more columns of any SELECT: on SQLite the file's data version (another
// program's commits) and this connection's count of changed rows (ours).
// Empty on an engine that offers no such look.
QString changeColumns(const VORA* server);

// Takes the two cells changeColumns read.  True when neither moved since the
// last look, so the folded keys are as fresh as then; false when either
// moved (or nothing was looked at yet): freshenSearchKeys must run.
bool unchangedSinceLastLook(const VORA* server, const Value& dataVersion, const Value& changes);

// How many times a look has found the catalogue changed on this connection;
// what was read under the same number is still what a read would find.
// On an engine without a look it never moves.
quint64 changesSeen(const VORA* server);

// One look (a statement of the two columns above); only when it finds the
// catalogue changed, the keys marked stale are probed and folded on every
// table with keys.  Run before a read that compares or orders by keys.
// False when the keys could not be brought up to date.
bool freshenSearchKeys(VORA* server);

// The same with the look already read (the two cells of changeColumns, as
// another statement carried them).  folded: whether any key was folded, so
// what that statement read through keys must be read again.
// Folds the keys marked stale on every table with keys now, inside the
// transaction the caller holds when one is open, so that they are stored
// with the rows that made them stale: for a writer that marks many rows
// stale at once and commits them itself (Populate).  Without the watch's
// box: the caller shows its own progress.  False when a fold failed; its
// rows stay marked for the next search.
bool foldSearchKeysNow(VORA* server);

bool freshenAfterLook(VORA* server, const Value& dataVersion, const Value& changes,
                      bool* folded = nullptr);
