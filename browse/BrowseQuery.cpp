#include "browse/BrowseQuery.h"

#include "browse/BrowseKeyPaging.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "framework/VoraField.h"
#include "framework/VoraTable.h"

namespace {

// A lookup expression as it reads with its table: left alone when it already
// names one.
QString qualified(const QString& table, const QString& expression) {
    return expression.contains(QLatin1Char('.')) ? expression
                                                 : table + QLatin1Char('.') + expression;
}

// The count joins only the tables the filter names; the filter carries their
// join conditions itself.
QString countFromList(const VORA_Table* table, const QString& filter) {
    // A searched text that happens to read like a column name does not pull
    // that column's table into the count.
    const QString names = sqlOutsideLiterals(filter);
    QStringList from;
    for (const SelectOnGrid& lookup : table->_Grid_aSelectOnGrid) {
        if (names.contains(qualified(lookup.table, lookup.field), Qt::CaseInsensitive) &&
            !from.contains(lookup.table, Qt::CaseInsensitive)) {
            from.append(lookup.table);
        }
    }
    if (!from.isEmpty() && !from.contains(table->_cAlias_, Qt::CaseInsensitive)) {
        from.prepend(table->_cAlias_);
    }
    return from.join(QStringLiteral(", "));
}

}  // namespace

QList<LookupJoin> lookupJoins(const VORA_Table* table, QStringList* ownConditions) {
    // Lookups are outer joins, so a row whose partner is missing is still
    // listed (with an empty name, or a count of 0) and the page agrees with
    // the count.  A table used by several lookups is joined once, on all of
    // their conditions.
    QList<LookupJoin> joins;
    for (const SelectOnGrid& lookup : table->_Grid_aSelectOnGrid) {
        if (lookup.table.isEmpty() ||
            lookup.table.compare(table->_cAlias_, Qt::CaseInsensitive) == 0) {
            // Nothing to join: the condition only narrows the table's own rows.
            if (ownConditions && !lookup.where.isEmpty()) {
                ownConditions->append(lookup.where);
            }
            continue;
        }
        qsizetype at = 0;
        while (at < joins.size() &&
               joins.at(at).table.compare(lookup.table, Qt::CaseInsensitive) != 0) {
            ++at;
        }
        if (at == joins.size()) {
            joins.append(LookupJoin{lookup.table, {}, false});
        }
        LookupJoin& join = joins[at];
        if (!lookup.where.isEmpty() &&
            !join.conditions.contains(lookup.where, Qt::CaseInsensitive)) {
            join.conditions.append(lookup.where);
        }
        join.counted = join.counted || isCountExpression(lookup.field);
    }
    return joins;
}

QString outerJoinFrom(const VORA_Table* table, const QList<LookupJoin>& joins) {
    if (joins.isEmpty()) {
        return QString();
    }
    QString from = table->_cAlias_;
    for (const LookupJoin& join : joins) {
        from += QStringLiteral(" LEFT JOIN ") + join.table;
        if (!join.conditions.isEmpty()) {
            from += QStringLiteral(" ON ") + join.conditions.join(QStringLiteral(" and "));
        }
    }
    return from;
}

QString pageOrderBy(const VORA_Table* table) {
    QStringList terms;
    const QString order = table->_Grid_cOrderBy.trimmed();
    if (!order.isEmpty()) {
        terms.append(order);
    }
    // The order already ends with the key when it names the key column.
    const QString lastTerm = order.section(QLatin1Char(','), -1).trimmed();
    const QString lastName = lastTerm.section(QLatin1Char('.'), -1);
    const bool qualifiedByOwn =
        !lastTerm.contains(QLatin1Char('.')) ||
        lastTerm.section(QLatin1Char('.'), 0, 0).compare(table->_cAlias_, Qt::CaseInsensitive) ==
            0 ||
        lastTerm.section(QLatin1Char('.'), 0, 0)
                .compare(table->_cTableName_, Qt::CaseInsensitive) == 0;
    const QStringList& keys = table->_aPrimaryKey_;
    if (!(keys.size() == 1 && qualifiedByOwn &&
          lastName.compare(keys.first(), Qt::CaseInsensitive) == 0)) {
        for (const QString& key : keys) {
            terms.append(table->_cAlias_ + QLatin1Char('.') + key);
        }
    }
    return terms.join(QStringLiteral(", "));
}

BrowseStatements composeBrowseStatements(const VORA_Table* table, const QString& filter) {
    BrowseStatements s;
    QStringList where;
    if (!filter.isEmpty()) {
        where.append(filter);
    }
    const QList<LookupJoin> joins = lookupJoins(table, &where);
    QStringList groupBy;
    for (const SelectOnGrid& lookup : table->_Grid_aSelectOnGrid) {
        if (!lookup.groupBy.isEmpty()) {
            groupBy.append(qualified(lookup.table, lookup.groupBy));
        }
    }
    s.pageFrom = outerJoinFrom(table, joins);
    s.groupBy = groupBy.join(QStringLiteral(", "));
    s.countFrom = countFromList(table, filter);
    s.where = where.join(QStringLiteral(" and "));
    s.orderBy = pageOrderBy(table);

    s.count = table->SelectStatement(QStringLiteral("COUNT(*)"), filter, QString(), std::nullopt,
                                     std::nullopt, s.countFrom);
    s.page = table->SelectStatement(
        table->_Grid_cQueryFields, s.where, s.orderBy, table->_Grid_nBegin.value_or(0),
        table->_Grid_nRows_Per_Page.value_or(100), s.pageFrom, s.groupBy);
    return s;
}

Value DOSELECT(VORA_Table* table, const QString& filter, bool countOnly) {
    if (countOnly) {
        const BrowseStatements s = composeBrowseStatements(table, filter);
        table->_Grid_cWhere = filter;
        table->_Grid_SelectFrom = s.pageFrom;
        table->_Grid_GroupBy = s.groupBy;
        return Value(table->Count(filter, s.countFrom));
    }
    return readBrowsePage(table, filter);
}

Value readBrowsePage(VORA_Table* table, const QString& filter, std::optional<qint64> knownCount) {
    const BrowseStatements s = composeBrowseStatements(table, filter);
    table->_Grid_cWhere = filter;
    table->_Grid_SelectFrom = s.pageFrom;
    table->_Grid_GroupBy = s.groupBy;
    // Pages of a large table are read on the table's own keys first; what
    // that path does not serve runs exactly the statement composed above.
    if (std::optional<Value> rows = readPageByKeys(table, s, knownCount)) {
        return *rows;
    }
    VORA* server = VORA_SERVER();
    return server ? server->QueryExecute(s.page) : Value();
}
