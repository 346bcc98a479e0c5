#pragma once

// The two statements behind a browse page: the count of the result and the
// rows of the page on show, both composed from the column set-up, the filter,
// the order and the page position held on the table.

#include <QString>

#include "support/Value.h"

class VORA_Table;

struct BrowseStatements {
    QString count;      // SELECT COUNT(*) ...
    QString page;       // SELECT <columns> ... LIMIT offset, rows
    QString countFrom;  // FROM list of the count ("" : the table alone)
    QString pageFrom;   // FROM list of the page, with its outer joins
    QString groupBy;    // GROUP BY list of the page
};

// The statements for the given filter, without running anything and without
// changing the table.
BrowseStatements composeBrowseStatements(const VORA_Table* table, const QString& filter);

// Runs the count (a number) or the page (a row set, or null when the engine
// refused it) under the filter.  Keeps the filter in _Grid_cWhere and the
// page's FROM and GROUP BY lists in _Grid_SelectFrom and _Grid_GroupBy.
Value DOSELECT(VORA_Table* table, const QString& filter, bool countOnly);
