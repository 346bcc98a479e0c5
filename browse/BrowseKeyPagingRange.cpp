#include "browse/BrowseKeyPagingRange.h"

#include <algorithm>

#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "framework/VoraTable.h"

namespace {

// How far before the page the order values are walked, to see where the
// first value's rows begin: most values have fewer rows than a page.
constexpr qint64 kRowsLookedBack = 100;

}  // namespace

std::optional<QString> keysByOrderRange(const VORA_Table* table, const OrderRangeWalk& walk,
                                        qint64 offset, qint64 count) {
    count = std::min(count, walk.total - offset);
    if (count <= 0) {
        return QString();
    }
    // A page in the second half is found from the end, as the key walks do.
    const bool backwards = offset > walk.total / 2;
    if (backwards) {
        offset = walk.total - offset - count;
    }
    const bool descending = walk.descending != backwards;
    const QString turn = descending ? QStringLiteral(" DESC") : QString();
    const QString where = walk.where.isEmpty() ? QString() : walk.where + QStringLiteral(" and ");

    // One statement: the order values of the page and of up to a page before
    // it, each once in order, with how many of its rows fall before the page
    // and on it.  The order column alone walks its index without a sort, and
    // rows with equal values give the same values whatever their order.
    const qint64 start = std::max<qint64>(0, offset - kRowsLookedBack);
    const QString values =
        table->SelectStatement(walk.orderColumn + QStringLiteral(" AS v"), walk.where,
                               walk.orderColumn + turn, start, offset - start + count, walk.from);
    const QString grouped =
        QStringLiteral("SELECT w.v, SUM(w.n <= %1), SUM(w.n > %1) FROM (SELECT walked.v, "
                       "ROW_NUMBER() OVER (ORDER BY walked.v%2) AS n FROM (%3) AS walked) AS w "
                       "GROUP BY w.v ORDER BY w.v%2")
            .arg(offset - start)
            .arg(turn, values);
    VORA* server = VORA_SERVER();
    const Value rows = server ? server->QueryExecute(grouped) : Value();
    if (!rows.isList()) {
        return std::nullopt;
    }
    const auto number = [](const Value& cell) {
        return SQL2VALUE(cell, QStringLiteral("N")).toInt();
    };
    ValueList onPage;
    qsizetype firstOnPage = -1;
    const ValueList& list = rows.toList();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (number(list.at(i).toList().value(2)) > 0) {
            firstOnPage = firstOnPage < 0 ? i : firstOnPage;
            onPage.append(list.at(i));
        }
    }
    if (onPage.isEmpty()) {
        return QString();
    }
    const ValueList first = onPage.first().toList();
    const Value low = descending ? onPage.last().toList().value(0) : first.value(0);
    const Value high = descending ? first.value(0) : onPage.last().toList().value(0);
    const QString range = where + QStringLiteral("%1 >= %2 and %1 <= %3")
                                      .arg(walk.orderColumn, C2SQL(low), C2SQL(high));
    const QString order = walk.orderColumn + turn + QStringLiteral(", ") + walk.key + turn;
    if (firstOnPage > 0 || start == 0) {
        // The first value's rows all start within the walk: those before the
        // page were counted there.
        return table->SelectStatement(walk.key, range, order, number(first.value(1)), count,
                                      walk.from);
    }
    // The first value's rows may start before the walk: the range's rows are
    // numbered, and those of earlier values counted on the index.
    const QString before = table->SelectStatement(
        QStringLiteral("COUNT(*)"),
        where + walk.orderColumn + (descending ? QStringLiteral(" > ") : QStringLiteral(" < ")) +
            C2SQL(first.value(0)),
        QString(), std::nullopt, std::nullopt, walk.from);
    const QString numbered = table->SelectStatement(
        walk.key + QStringLiteral(" AS page_key, ROW_NUMBER() OVER (ORDER BY ") + order +
            QStringLiteral(") AS n"),
        range, QString(), std::nullopt, std::nullopt, walk.from);
    return QStringLiteral("SELECT numbered.page_key FROM (%1) AS numbered WHERE numbered.n > %2 - "
                          "(%3) ORDER BY numbered.n LIMIT %4")
        .arg(numbered)
        .arg(offset)
        .arg(before)
        .arg(count);
}
