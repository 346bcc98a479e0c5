#pragma once

// The two statements behind a browse page: the count of the result and the
// rows of the page on show, both composed from the column set-up, the filter,
// the order and the page position held on the table.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "support/Value.h"

class VORA_Table;

// A search condition as a value: one column, one comparison, one literal.
// It is rendered once into the filter text the browse keeps (_Grid_cWhere);
// the statements are written from the value, never from that text.
struct FilterTerm {
    QString table;          // the column's table: the browse's alias or a lookup table
    QString column;         // the column's name as declared
    QString comparison;     // "like", "not like", "=", "<>", ">", "<", ">=", "<="
    Value literal;          // compared with; a pattern carries its decoration and escapes
    bool escaped = false;   // a pattern: its escape character follows
    QString joinCondition;  // a lookup column's join condition ("" for an own column)
    // Compared as a reader means it (SearchKeys.h): on SQLite through the
    // column's folded key, on MySQL a binary column under a folding collation.
    QString keyTable;       // the folded keys' table ("": none)
    QString key;            // the primary key of the column's table, in both tables
    QString folded;         // the folded value, without the condition's decoration
    bool leading = false;   // the decoration: matched anywhere before
    bool trailing = false;  // and after
    QString collate;        // MySQL: the collation the column is compared under
    // The one-box search: each word starts a word of one of the parts.
    struct FindPart {
        QString referring;    // own column holding the key of the table looked in
        QString table;        // the table looked in
        QString key;          // its key
        QString words;        // SQLite: the full-text table of its words
        QStringList columns;  // otherwise: its columns, compared word by word
    };
    QList<FindPart> find;
    QStringList findWords;  // folded on SQLite, as typed on MySQL
    bool joined() const { return !joinCondition.isEmpty(); }
    // On the table's own column through its folded keys: the key table alone
    // tells which rows match.
    bool ownKeyed() const { return !keyTable.isEmpty() && !joined() && find.isEmpty(); }
    // The one box finding in the table's own words alone (SQLite), which
    // hold the names of its partners too: one full-text query on its key.
    bool foundInOwnWords() const;
    // That query on another column holding the key (the folded keys'
    // table's).  unindexed: asked of each row read, never a list of matches
    // driving the read.
    QString ownWordsCondition(const QString& referring, bool unindexed = false) const;
    QString text() const;  // the rendered condition
    // The condition on the folded keys' table alone (keyTable set).
    // unindexed: tested on each row read, never a range of the key's index.
    QString keyCondition(bool unindexed = false) const;
};

// A text in a LIKE pattern: its own "%", "_" and "\\" escaped with "\\", so
// they match themselves.
QString likeEscaped(const QString& text);

// The order of a browse as a value.  The column is kept as the order names
// it (a declared field name, "Table.FIELD" or a lookup's "Table.Column").
struct BrowseOrder {
    QString written;  // the column as rendered
    QString table;    // the lookup table; "" for an own column
    QString column;   // the column's declared name
    bool descending = false;
    // Ordered by the column's folded key (SQLite): its table, joined to the
    // column's table on that table's key ("" none).
    QString keyTable;
    QString key;
    bool joined() const { return !table.isEmpty(); }
    QString text() const;  // the rendered order: written, then " DESC" when descending
};

// Keeps a rendered filter's value, so the statements for that filter text
// are written from the value.  A filter text given from outside (a caller's
// own condition) stays opaque: it is run as given, with every lookup joined.
void rememberFilterTerm(const VORA_Table* table, const QString& text, const FilterTerm& term);
std::optional<FilterTerm> filterTermOf(const VORA_Table* table, const QString& text);

// Sets the browse's order from its value; _Grid_cOrderBy becomes its text.
void setBrowseOrder(VORA_Table* table, const BrowseOrder& order);
// The value of the order in force: one set by setBrowseOrder, or a column
// named as the browse's own columns and lookups are written (a declared
// field name, "Table.FIELD", "Lookup.Column").  nullopt for no order or an
// order text of the caller's own (run as given).
std::optional<BrowseOrder> browseOrderOf(const VORA_Table* table);

struct BrowseStatements {
    QString count;       // SELECT COUNT(*) ...
    QString page;        // SELECT <columns> ... LIMIT offset, rows
    QString countFrom;   // FROM list of the count ("" : the table alone)
    QString pageFrom;    // FROM list of the page, with its outer joins (and the order's keys)
    QString lookupFrom;  // the outer joins of the lookups alone
    QString groupBy;     // GROUP BY list of the page
    QString where;       // WHERE of the page: the filter and own-table conditions
    QString orderBy;     // ORDER BY of the page, ending with the primary key
    std::optional<FilterTerm> filterTerm;  // the filter's value (none: no filter, or opaque)
    bool opaqueFilter = false;             // a filter text of the caller's own
    std::optional<BrowseOrder> order;      // the order's value (none: no order, or opaque)
};

// A table the page joins for its lookup columns, on all of their conditions.
struct LookupJoin {
    QString table;
    QStringList conditions;
    bool counted = false;  // joined for a count column (the page groups its rows)
};

// The page's joins in column order, one per joined table; a lookup on the
// table itself only narrows its rows and lands in ownConditions.
QList<LookupJoin> lookupJoins(const VORA_Table* table, QStringList* ownConditions = nullptr);

// The table's alias followed by the joins as outer joins ("" without joins).
QString outerJoinFrom(const VORA_Table* table, const QList<LookupJoin>& joins);

// The order of the page: the order chosen on the browse, then the primary
// key, so rows with equal order keys always come in one order and a page is
// the same whichever plan the engine picks.
QString pageOrderBy(const VORA_Table* table);

// The order of the listing printed from the browse: the page's order, a
// folded key read by a subquery of its own, so the listing's query needs no
// join of ours to keep the browse's order and direction.
QString listingOrderBy(const VORA_Table* table);

// The statements for the given filter, without running anything and without
// changing the table.
BrowseStatements composeBrowseStatements(const VORA_Table* table, const QString& filter);

// Runs the count (a number) or the page (a row set, or null when the engine
// refused it) under the filter.  Keeps the filter in _Grid_cWhere and the
// page's FROM and GROUP BY lists in _Grid_SelectFrom and _Grid_GroupBy.
Value DOSELECT(VORA_Table* table, const QString& filter, bool countOnly);

// The page's rows under the filter.  A record count just made under the same
// filter lets the read walk from the nearer end of the result, and its look
// at the catalogue (SearchKeys.h) stands for the page's too.
Value readBrowsePage(VORA_Table* table, const QString& filter,
                     std::optional<qint64> knownCount = std::nullopt);

// The count the last load made under the filter now in force, when it still
// holds, for a page move to show without counting again: on SQLite when one
// look finds the catalogue unchanged since (which also freshens the keys),
// on MySQL as long as no load counted again (a refresh, a search, the reload
// after a write of ours) and the browse that counted is still open.
// nullopt: count again.
std::optional<qint64> keptBrowseCount(VORA_Table* table);

// The browse of the table closes: where no look at the catalogue can tell
// whether its kept count still holds (MySQL, where other users and this
// program's other windows write unseen), the count ends with it, and the
// next browse counts its rows afresh.  On SQLite the look decides, as for a
// page move.
void endKeptBrowseCount(const VORA_Table* table);

// How many counts the browse made on the table: what was learnt under the
// same number (the page walk's figures) still holds with the kept count.
quint64 browseCountSerial(const VORA_Table* table);

// A statement's rows, read once per count: while the count made under the
// same serial is kept (reuse: the read follows that count in the same
// action), the same statement is answered from memory.  nullopt when the
// statement failed.
std::optional<ValueList> readUnderCount(const VORA_Table* table, const QString& statement,
                                        bool reuse);

// The same for a statement that reads no filter, only the catalogue's
// tables: where a look at the catalogue tells (SQLite), its rows also hold
// across counts until a look finds the catalogue changed.
std::optional<ValueList> readUntilChanged(const VORA_Table* table, const QString& statement,
                                          bool reuse);

// The rows a statement would read, learnt some other way, kept under the
// count now in force as if it had been read.
void keepUnderCount(const VORA_Table* table, const QString& statement, const ValueList& rows);
// Whether the statement's rows are kept under the count now in force.
bool keptUnderCount(const VORA_Table* table, const QString& statement);
