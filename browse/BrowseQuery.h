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

struct BrowseStatements {
    QString count;      // SELECT COUNT(*) ...
    QString page;       // SELECT <columns> ... LIMIT offset, rows
    QString countFrom;  // FROM list of the count ("" : the table alone)
    QString pageFrom;   // FROM list of the page, with its outer joins
    QString groupBy;    // GROUP BY list of the page
    QString where;      // WHERE of the page: the filter and own-table conditions
    QString orderBy;    // ORDER BY of the page, ending with the primary key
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

// The statements for the given filter, without running anything and without
// changing the table.
BrowseStatements composeBrowseStatements(const VORA_Table* table, const QString& filter);

// Runs the count (a number) or the page (a row set, or null when the engine
// refused it) under the filter.  Keeps the filter in _Grid_cWhere and the
// page's FROM and GROUP BY lists in _Grid_SelectFrom and _Grid_GroupBy.
Value DOSELECT(VORA_Table* table, const QString& filter, bool countOnly);

// The page's rows under the filter.  A record count just made under the same
// filter lets the read walk from the nearer end of the result.
Value readBrowsePage(VORA_Table* table, const QString& filter,
                     std::optional<qint64> knownCount = std::nullopt);
