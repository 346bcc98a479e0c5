#include "print/PrintLayout.h"

#include "framework/SqlValue.h"
#include "framework/VoraField.h"
#include "framework/VoraTable.h"

namespace print {

namespace {

// The lookup tables of a listing, each joined once on all of its conditions.
class Joins {
public:
    explicit Joins(const VORA_Table* table) : table_(table) {}

    // A lookup on the table itself joins nothing: its condition only narrows
    // the table's own rows.
    void add(const VORA_Field* field, QStringList& ownConditions) {
        const QString& lookup = field->_cSelectOnGrid_Table_;
        const QString condition = sqlPortableCondition(field->_cSelectOnGrid_Where_);
        if (lookup.isEmpty() || lookup.compare(table_->_cAlias_, Qt::CaseInsensitive) == 0 ||
            lookup.compare(table_->_cTableName_, Qt::CaseInsensitive) == 0) {
            if (!condition.isEmpty() && !ownConditions.contains(condition)) {
                ownConditions.append(condition);
            }
            return;
        }
        Join& join = find(lookup);
        if (!condition.isEmpty() && !join.conditions.contains(condition, Qt::CaseInsensitive)) {
            join.conditions.append(condition);
        }
    }

    bool has(const QString& lookup) const {
        for (const Join& join : joins_) {
            if (join.table.compare(lookup, Qt::CaseInsensitive) == 0) {
                return true;
            }
        }
        return false;
    }

    // Outer joins: a row whose partner is missing (a code 0, an artist
    // without music) is still listed, with an empty name or a count of 0.
    QString from() const {
        QString from = table_->_cAlias_;
        for (const Join& join : joins_) {
            from += QStringLiteral(" LEFT JOIN ") + join.table + QStringLiteral(" ON ") +
                    (join.conditions.isEmpty() ? QStringLiteral("1 = 1")
                                               : join.conditions.join(QStringLiteral(" and ")));
        }
        return from;
    }

private:
    struct Join {
        QString table;
        QStringList conditions;
    };
    Join& find(const QString& lookup) {
        for (Join& join : joins_) {
            if (join.table.compare(lookup, Qt::CaseInsensitive) == 0) {
                return join;
            }
        }
        joins_.append({lookup, {}});
        return joins_.last();
    }

    const VORA_Table* table_;
    QList<Join> joins_;
};

}  // namespace

QString composePrintQuery(const VORA_Table* table, const QList<ColumnDescriptor>& columns,
                          const QString& condition, const QString& order) {
    QStringList list;
    QString grouping;
    QStringList where;
    if (!condition.trimmed().isEmpty()) {
        where.append(condition);
    }
    Joins joins(table);
    for (const ColumnDescriptor& column : columns) {
        const VORA_Field* field = table->Field(column.name);
        if (!field) {
            continue;
        }
        const QString& expression = field->_cSelectOnGrid_Field_;
        if (expression.isEmpty()) {
            // A virtual field has no column to read: it prints empty rather
            // than making the engine refuse the whole listing.
            list.append(field->_lVirtual_ ? QStringLiteral("NULL")
                                          : table->_cAlias_ + QLatin1Char('.') + field->_cName_);
            continue;
        }
        list.append(isCountExpression(expression)
                        ? expression
                        : field->_cSelectOnGrid_Table_ + QLatin1Char('.') + expression);
        joins.add(field, where);
        const QString& groupBy = field->_cSelectOnGrid_GroupBy_;
        if (!groupBy.isEmpty() && !grouping.contains(groupBy)) {
            grouping += (grouping.isEmpty() ? QString() : QStringLiteral(",")) + groupBy;
        }
    }
    // The browse's filter and order may name a lookup table whose column is
    // not printed (a search on the artist's name); it is joined all the same.
    const QString named = sqlOutsideLiterals(condition + QLatin1Char(' ') + order);
    for (const QString& name : table->_aFields_) {
        const VORA_Field* field = table->Field(name);
        // A count's table is joined only with its grouping, for its column.
        if (field && !field->_cSelectOnGrid_Field_.isEmpty() &&
            !isCountExpression(field->_cSelectOnGrid_Field_) &&
            !joins.has(field->_cSelectOnGrid_Table_) &&
            named.contains(field->_cSelectOnGrid_Table_ + QLatin1Char('.'), Qt::CaseInsensitive)) {
            joins.add(field, where);
        }
    }
    return table->SelectStatement(list.join(QLatin1Char(',')), where.join(QStringLiteral(" and ")),
                                  order, std::nullopt, std::nullopt, joins.from(), grouping);
}

}  // namespace print
