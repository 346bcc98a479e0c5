#pragma once

// Reading a browse page without making the engine join, group and sort the
// whole table for it.  With outer joins every row of the table is a row of
// the browse, so the page's keys can be walked on an index of the order
// column, and the lookups and counts computed for the rows of the page
// alone.  The rows, their order and the counts are those of the composed
// page statement; a browse whose shape this cannot prove that for (another
// engine, a composite key, a lookup that may match several rows, an order
// that is not a plain column) is read by the composed statement itself.

#include <optional>

#include "browse/BrowseQuery.h"
#include "support/Value.h"

class VORA_Table;

// True when the browse's page under the statements' filter is read by keys.
bool pagesByKeys(const VORA_Table* table, const BrowseStatements& statements);

// The page's row set (null when a statement failed, already reported), or
// nullopt when this browse is not read by keys.  knownCount is the record
// count just made under the same filter; with it a page in the second half of
// the result is walked from the end.
std::optional<Value> readPageByKeys(const VORA_Table* table, const BrowseStatements& statements,
                                    std::optional<qint64> knownCount);

// The statement of the figures the walk reads before a page under this
// filter and order ("": none).  It reads the lookup's table alone, so the
// count can carry it and the page finds its rows kept with that count.
QString pageFiguresStatement(const VORA_Table* table, const BrowseStatements& statements);

// The own column that holds the key of the lookup joined, when that join is
// on the lookup's key ("Music.Artist_Code" for Artist); empty otherwise.
QString partnerReferring(const VORA_Table* table, const LookupJoin& join);
