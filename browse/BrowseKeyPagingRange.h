#pragma once

// A page of rows ordered by a partner's column, then the table's key, read
// without sorting the join.  MySQL sorts a whole join whenever its order names
// columns of two tables, although the partner's order index walked in step
// with the referring index gives that order already but for ties.  So the
// page's order values are found by a walk on the order column alone, where the
// index needs no sort, with how many rows of its first value come before it;
// the page is then the few rows between its first and last value, sorted on
// their own, past those.

#include <optional>

#include <QString>

class VORA_Table;

struct OrderRangeWalk {
    QString from;         // the partner leading the join ("A STRAIGHT_JOIN B ON ...")
    QString where;        // the rows of the walk, every one with an order value
    QString orderColumn;  // the partner's order column, qualified
    QString key;          // the table's key, qualified: the tie-break
    bool descending = false;
    qint64 total = 0;  // rows of the walk
};

// The statement of the keys of rows [offset, offset + count) of the walk, in
// its order ("": none), or nullopt when a statement failed (reported).
std::optional<QString> keysByOrderRange(const VORA_Table* table, const OrderRangeWalk& walk,
                                        qint64 offset, qint64 count);
