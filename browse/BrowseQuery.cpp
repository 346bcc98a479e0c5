#include "browse/BrowseQuery.h"

#include <QStringList>

#include "framework/Vora.h"
#include "framework/VoraTable.h"

namespace {

// A lookup expression as it reads with its table: left alone when it already
// names one.
QString qualified(const QString& table, const QString& expression) {
    return expression.contains(QLatin1Char('.')) ? expression
                                                 : table + QLatin1Char('.') + expression;
}

// The filter without its quoted literals, so a searched text that happens to
// read like a column name does not pull that column's table into the count.
QString outsideLiterals(const QString& filter) {
    QString result;
    bool inLiteral = false;
    for (const QChar c : filter) {
        if (c == QLatin1Char('\'')) {
            inLiteral = !inLiteral;
        } else if (!inLiteral) {
            result.append(c);
        }
    }
    return result;
}

// The count joins only the tables the filter names; the filter carries their
// join conditions itself.
QString countFromList(const VORA_Table* table, const QString& filter) {
    const QString names = outsideLiterals(filter);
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

BrowseStatements composeBrowseStatements(const VORA_Table* table, const QString& filter) {
    BrowseStatements s;

    // Lookups are outer joins, so a row whose partner is missing is still
    // listed (with an empty name, or a count of 0) and the page agrees with
    // the count.  A table used by several lookups is joined once, on all of
    // their conditions.
    QStringList joinedTables;
    QList<QStringList> joinConditions;
    QStringList where;
    if (!filter.isEmpty()) {
        where.append(filter);
    }
    QStringList groupBy;
    for (const SelectOnGrid& lookup : table->_Grid_aSelectOnGrid) {
        if (lookup.table.isEmpty() ||
            lookup.table.compare(table->_cAlias_, Qt::CaseInsensitive) == 0) {
            // Nothing to join: the condition only narrows the table's own rows.
            if (!lookup.where.isEmpty()) {
                where.append(lookup.where);
            }
        } else {
            qsizetype at = 0;
            while (at < joinedTables.size() &&
                   joinedTables.at(at).compare(lookup.table, Qt::CaseInsensitive) != 0) {
                ++at;
            }
            if (at == joinedTables.size()) {
                joinedTables.append(lookup.table);
                joinConditions.append(QStringList());
            }
            if (!lookup.where.isEmpty() &&
                !joinConditions[at].contains(lookup.where, Qt::CaseInsensitive)) {
                joinConditions[at].append(lookup.where);
            }
        }
        if (!lookup.groupBy.isEmpty()) {
            groupBy.append(qualified(lookup.table, lookup.groupBy));
        }
    }
    if (!joinedTables.isEmpty()) {
        s.pageFrom = table->_cAlias_;
        for (qsizetype i = 0; i < joinedTables.size(); ++i) {
            s.pageFrom += QStringLiteral(" LEFT JOIN ") + joinedTables.at(i);
            if (!joinConditions.at(i).isEmpty()) {
                s.pageFrom +=
                    QStringLiteral(" ON ") + joinConditions.at(i).join(QStringLiteral(" and "));
            }
        }
    }
    s.groupBy = groupBy.join(QStringLiteral(", "));
    s.countFrom = countFromList(table, filter);

    s.count = table->SelectStatement(QStringLiteral("COUNT(*)"), filter, QString(), std::nullopt,
                                     std::nullopt, s.countFrom);
    s.page =
        table->SelectStatement(table->_Grid_cQueryFields, where.join(QStringLiteral(" and ")),
                               table->_Grid_cOrderBy, table->_Grid_nBegin.value_or(0),
                               table->_Grid_nRows_Per_Page.value_or(100), s.pageFrom, s.groupBy);
    return s;
}

Value DOSELECT(VORA_Table* table, const QString& filter, bool countOnly) {
    const BrowseStatements s = composeBrowseStatements(table, filter);
    table->_Grid_cWhere = filter;
    table->_Grid_SelectFrom = s.pageFrom;
    table->_Grid_GroupBy = s.groupBy;
    if (countOnly) {
        return Value(table->Count(filter, s.countFrom));
    }
    // Run exactly the statement composed above.
    VORA* server = VORA_SERVER();
    return server ? server->QueryExecute(s.page) : Value();
}
