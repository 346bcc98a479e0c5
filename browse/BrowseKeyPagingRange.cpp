#include "browse/BrowseKeyPagingRange.h"

#include <algorithm>

#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "framework/VoraTable.h"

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
    const QString before = descending ? QStringLiteral(" > ") : QStringLiteral(" < ");

    // One statement: the first and last order value of the page, and how many
    // rows come before the first value.  The order column alone walks its
    // index without a sort; any rows with equal values give the same values.
    const QString values =
        table->SelectStatement(walk.orderColumn + QStringLiteral(" AS v"), walk.where,
                               walk.orderColumn + turn, offset, count, walk.from);
    const QString first = descending ? QStringLiteral("MAX(v)") : QStringLiteral("MIN(v)");
    const QString last = descending ? QStringLiteral("MIN(v)") : QStringLiteral("MAX(v)");
    QString where = walk.where.isEmpty() ? QString() : walk.where + QStringLiteral(" and ");
    const QString earlier = table->SelectStatement(
        QStringLiteral("COUNT(*)"), where + walk.orderColumn + before + QStringLiteral("bounds.f"),
        QString(), std::nullopt, std::nullopt, walk.from);
    const QString bounds =
        QStringLiteral("SELECT bounds.f, bounds.l, (%1) FROM (SELECT %2 AS f, %3 AS l FROM (%4) "
                       "AS page_values) AS bounds")
            .arg(earlier, first, last, values);
    VORA* server = VORA_SERVER();
    const Value rows = server ? server->QueryExecute(bounds) : Value();
    if (!rows.isList()) {
        return std::nullopt;
    }
    const ValueList row = rows.toList().value(0).toList();
    if (row.size() < 3 || row.at(0).isNull()) {
        return QString();
    }
    const qint64 skip = offset - SQL2VALUE(row.at(2), QStringLiteral("N")).toInt();
    const QString low = C2SQL(descending ? row.at(1) : row.at(0));
    const QString high = C2SQL(descending ? row.at(0) : row.at(1));
    where += QStringLiteral("%1 >= %2 and %1 <= %3").arg(walk.orderColumn, low, high);
    return table->SelectStatement(walk.key, where,
                                  walk.orderColumn + turn + QStringLiteral(", ") + walk.key + turn,
                                  skip, count, walk.from);
}
