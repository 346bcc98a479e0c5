#include "browse/BrowseQuery.h"

#include <QHash>
#include <QPair>

#include "browse/BrowseFindText.h"
#include "browse/BrowseKeyPaging.h"
#include "framework/SearchKeys.h"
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

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The typed values of rendered filters and orders, per table; a few dozen
// texts at most, so a table's set is simply started again past that.
constexpr qsizetype kRememberedAtMost = 64;

struct Rendered {
    QHash<QString, FilterTerm> filters;
    QHash<QString, BrowseOrder> orders;
};

QHash<const VORA_Table*, Rendered>& rendered() {
    static QHash<const VORA_Table*, Rendered> map;
    return map;
}

template <typename T>
void keep(QHash<QString, T>& map, const QString& text, const T& value) {
    if (map.size() >= kRememberedAtMost && !map.contains(text)) {
        map.clear();
    }
    map.insert(text, value);
}

// The ascending order on one of the browse's own columns or lookups, as
// orderByColumn and the browse's callers write it.
std::optional<BrowseOrder> declaredOrder(const VORA_Table* table, const QString& text) {
    for (const QString& name : table->_aFields_) {
        const VORA_Field* field = table->Field(name);
        if (!field || field->_lVirtual_) {
            continue;
        }
        for (const QString& written :
             {field->_cName_, table->_cAlias_ + QLatin1Char('.') + field->_cName_,
              table->_cTableName_ + QLatin1Char('.') + field->_cName_}) {
            if (sameName(written, text)) {
                return BrowseOrder{text, QString(), field->_cName_, false, QString(), QString()};
            }
        }
    }
    for (const SelectOnGrid& lookup : table->_Grid_aSelectOnGrid) {
        if (lookup.table.isEmpty() || isCountExpression(lookup.field)) {
            continue;
        }
        if (sameName(qualified(lookup.table, lookup.field), text)) {
            const QString column = lookup.field.section(QLatin1Char('.'), -1);
            if (sameName(lookup.table, table->_cAlias_)) {
                return BrowseOrder{text, QString(), column, false, QString(), QString()};
            }
            return BrowseOrder{text, lookup.table, column, false, QString(), QString()};
        }
    }
    return std::nullopt;
}

// The count joins only the table the filter's column is in; the filter
// carries its join condition itself.
QString countFromList(const VORA_Table* table, const std::optional<FilterTerm>& term) {
    if (!term || sameName(term->table, table->_cAlias_)) {
        return QString();
    }
    return table->_cAlias_ + QStringLiteral(", ") + term->table;
}

// A filter of the caller's own may name any lookup: it is counted over the
// lookups it could name, each joined on its partner's key, so no row is
// counted twice.
QString opaqueCountFrom(const VORA_Table* table) {
    QList<LookupJoin> joins = lookupJoins(table);
    joins.removeIf([](const LookupJoin& join) { return join.counted; });
    return outerJoinFrom(table, joins);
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

namespace {

// The number of characters SQLite's substr() counts in a text.
qsizetype codePoints(const QString& text) {
    qsizetype n = 0;
    for (const QChar c : text) {
        n += c.isLowSurrogate() ? 0 : 1;
    }
    return n;
}

// The condition on a folded key: a prefix is a range of the key's index, a
// part is found by instr(), so the value's "%" and "_" are plain characters.
// Unindexed, the key is written "+key", which keeps SQLite off its index.
QString keyCondition(const FilterTerm& term, bool unindexed) {
    const QString key = (unindexed ? QStringLiteral("+") : QString()) + term.keyTable +
                        QLatin1Char('.') + term.column;
    const QString value = C2SQL(Value(term.folded));
    const bool pattern = term.comparison.endsWith(QLatin1String("like"));
    if (!pattern) {
        return key + QLatin1Char(' ') + term.comparison + QLatin1Char(' ') + value;
    }
    QString matches;
    if (term.leading && term.trailing) {
        matches = QStringLiteral("instr(%1, %2) > 0").arg(key, value);
    } else if (term.trailing) {
        // Every text that starts with the value sorts below the value
        // followed by the last character there is.
        matches = QStringLiteral("%1 >= %2 and %1 < %3")
                      .arg(key, value, C2SQL(Value(term.folded + QString::fromUcs4(U"􏿿"))));
    } else if (term.leading) {
        matches = QStringLiteral("substr(%1, %2) = %3")
                      .arg(key, QString::number(-codePoints(term.folded)), value);
    } else {
        matches = key + QStringLiteral(" = ") + value;
    }
    return term.comparison.startsWith(QLatin1String("not"))
               ? QStringLiteral("not (") + matches + QLatin1Char(')')
               : matches;
}

}  // namespace

QString likeEscaped(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            escaped.append(QLatin1Char('\\'));
        }
        escaped.append(c);
    }
    return escaped;
}

QString FilterTerm::keyCondition(bool unindexed) const {
    return ::keyCondition(*this, unindexed);
}

QString FilterTerm::text() const {
    QString filter;
    if (!find.isEmpty()) {
        return findText(*this);
    }
    if (!keyTable.isEmpty()) {
        filter = table + QLatin1Char('.') + key + QStringLiteral(" IN (SELECT ") + key +
                 QStringLiteral(" FROM ") + keyTable + QStringLiteral(" WHERE ") +
                 keyCondition(false) + QLatin1Char(')');
        return joined() ? filter + QStringLiteral(" and ") + joinCondition : filter;
    }
    filter = table + QLatin1Char('.') + column +
             (collate.isEmpty() ? QString() : QStringLiteral(" COLLATE ") + collate) +
             QLatin1Char(' ') + comparison + QLatin1Char(' ') + C2SQL(literal);
    if (escaped) {
        filter += QStringLiteral(" ESCAPE ") + sqlStringLiteral(QStringLiteral("\\"));
    }
    if (joined()) {
        filter += QStringLiteral(" and ") + joinCondition;
    }
    return filter;
}

QString BrowseOrder::text() const {
    return descending ? written + QStringLiteral(" DESC") : written;
}

void rememberFilterTerm(const VORA_Table* table, const QString& text, const FilterTerm& term) {
    keep(rendered()[table].filters, text, term);
}

std::optional<FilterTerm> filterTermOf(const VORA_Table* table, const QString& text) {
    const auto at = rendered().constFind(table);
    if (at == rendered().constEnd()) {
        return std::nullopt;
    }
    const auto term = at->filters.constFind(text);
    return term == at->filters.constEnd() ? std::nullopt : std::optional<FilterTerm>(*term);
}

void setBrowseOrder(VORA_Table* table, const BrowseOrder& order) {
    keep(rendered()[table].orders, order.text(), order);
    table->_Grid_cOrderBy = order.text();
}

std::optional<BrowseOrder> browseOrderOf(const VORA_Table* table) {
    const QString& text = table->_Grid_cOrderBy;
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    std::optional<BrowseOrder> order;
    const auto at = rendered().constFind(table);
    if (at != rendered().constEnd()) {
        const auto known = at->orders.constFind(text);
        if (known != at->orders.constEnd()) {
            order = *known;
        }
    }
    if (!order) {
        order = declaredOrder(table, text);
    }
    // The keys in force now: they depend on the engine and on the catalogue.
    if (order) {
        VORA* server = VORA_SERVER();
        const VORA_Table* owner =
            order->joined() ? (server ? server->Get_oTable(order->table) : nullptr) : table;
        order->keyTable.clear();
        order->key.clear();
        if (server && server->_cMotor_ == QLatin1String("SQLITE") && owner &&
            searchKeyColumns(owner).contains(order->column, Qt::CaseInsensitive) &&
            owner->_aPrimaryKey_.size() == 1) {
            order->keyTable = searchKeyTable(owner->_cTableName_);
            order->key = owner->_aPrimaryKey_.first();
        }
    }
    return order;
}

QString pageOrderBy(const VORA_Table* table) {
    if (const std::optional<BrowseOrder> order = browseOrderOf(table)) {
        // Descending turns the whole order round, the key's tie-break too.
        const QString direction = order->descending ? QStringLiteral(" DESC") : QString();
        QStringList terms = {order->keyTable.isEmpty()
                                 ? order->text()
                                 : order->keyTable + QLatin1Char('.') + order->column + direction};
        const QStringList& keys = table->_aPrimaryKey_;
        if (!(keys.size() == 1 && !order->joined() && sameName(order->column, keys.first()))) {
            for (const QString& key : keys) {
                terms.append(table->_cAlias_ + QLatin1Char('.') + key + direction);
            }
        }
        return terms.join(QStringLiteral(", "));
    }
    // An order text of the caller's own: the key is added unless it already
    // ends the order.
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

QString listingOrderBy(const VORA_Table* table) {
    const std::optional<BrowseOrder> order = browseOrderOf(table);
    QString orderBy = pageOrderBy(table);
    if (order && !order->keyTable.isEmpty()) {
        const QString owner = order->joined() ? order->table : table->_cAlias_;
        const QString direct = order->keyTable + QLatin1Char('.') + order->column;
        const QString read = QStringLiteral("(SELECT %1 FROM %2 WHERE %2.%3 = %4.%3)")
                                 .arg(direct, order->keyTable, order->key, owner);
        orderBy.replace(0, direct.size(), read);
    }
    return orderBy;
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
    s.lookupFrom = outerJoinFrom(table, joins);
    s.pageFrom = s.lookupFrom;
    s.groupBy = groupBy.join(QStringLiteral(", "));
    if (!filter.isEmpty()) {
        s.filterTerm = filterTermOf(table, filter);
        s.opaqueFilter = !s.filterTerm.has_value();
    }
    s.countFrom = s.opaqueFilter ? opaqueCountFrom(table) : countFromList(table, s.filterTerm);
    s.where = where.join(QStringLiteral(" and "));
    s.orderBy = pageOrderBy(table);
    s.order = browseOrderOf(table);
    if (s.order && !s.order->keyTable.isEmpty()) {
        // The folded keys of the order column, joined to its table on its key.
        const QString owner = s.order->joined() ? s.order->table : table->_cAlias_;
        s.pageFrom = (s.pageFrom.isEmpty() ? table->_cAlias_ : s.pageFrom) +
                     QStringLiteral(" LEFT JOIN %1 ON %1.%2 = %3.%2")
                         .arg(s.order->keyTable, s.order->key, owner);
    }

    if (s.filterTerm && s.filterTerm->ownKeyed() && where.size() == 1) {
        // One row of folded keys per row of the table: their index counts
        // the matches without visiting the table.
        s.count = table->SelectStatement(QStringLiteral("COUNT(*)"), s.filterTerm->keyCondition(),
                                         QString(), std::nullopt, std::nullopt,
                                         s.filterTerm->keyTable);
    } else if (s.filterTerm && s.filterTerm->foundInOwnWords() && where.size() == 1) {
        // The words hold one row per row of the table (SearchKeys): their
        // index counts what is found without a look at the table.
        s.count = table->SelectStatement(QStringLiteral("COUNT(*)"), ownWordsMatch(*s.filterTerm),
                                         QString(), std::nullopt, std::nullopt,
                                         s.filterTerm->find.first().words);
    } else {
        s.count = table->SelectStatement(QStringLiteral("COUNT(*)"), filter, QString(),
                                         std::nullopt, std::nullopt, s.countFrom);
    }
    s.page = table->SelectStatement(
        table->_Grid_cQueryFields, s.where, s.orderBy, table->_Grid_nBegin.value_or(0),
        table->_Grid_nRows_Per_Page.value_or(100), s.pageFrom, s.groupBy);
    return s;
}

namespace {

// The count a load made, kept for the page moves that follow it.
struct KeptCount {
    QString filter;
    QString statement;  // the count as composed: the same text counts the same rows
    const DbConnection* connection = nullptr;
    quint64 changes = 0;  // changesSeen at the count
    qint64 records = 0;
    quint64 serial = 0;  // counts made on the table so far
    bool ended = false;  // its browse closed where no look can vouch for it
};

QHash<const VORA_Table*, KeptCount>& keptCounts() {
    static QHash<const VORA_Table*, KeptCount> map;
    return map;
}

const DbConnection* connectionInUse() {
    const VORA* server = VORA_SERVER();
    return server ? server->_oDbConnection_.get() : nullptr;
}

qint64 numberIn(const Value& cell) {
    return SQL2VALUE(cell, QStringLiteral("N")).toInt();
}

// The count under the filter.  On SQLite the look at the catalogue rides
// along as two more columns: only when it finds a change are the keys
// freshened and the rows counted again.  The figures the page's walk reads
// first ride along too, so a search is its count and its page.
qint64 countBrowse(VORA_Table* table, const QString& filter) {
    VORA* server = VORA_SERVER();
    const BrowseStatements s = composeBrowseStatements(table, filter);
    table->_Grid_cWhere = filter;
    table->_Grid_SelectFrom = s.lookupFrom;
    table->_Grid_GroupBy = s.groupBy;
    const QString marks = changeColumns(server);
    const QString figures = pageFiguresStatement(table, s);
    std::optional<qint64> records;
    ValueList figuresRow;
    if (server && (!marks.isEmpty() || !figures.isEmpty())) {
        QString statement = QStringLiteral("SELECT (") + s.count + QLatin1Char(')');
        if (!marks.isEmpty()) {
            statement += QStringLiteral(", ") + marks;
        }
        if (!figures.isEmpty()) {
            statement += QStringLiteral(", page_figures.* FROM (") + figures +
                         QStringLiteral(") AS page_figures");
        }
        const Value rows = server->QueryExecute(statement);
        if (!rows.isList()) {
            return 0;
        }
        const ValueList row = rows.toList().value(0).toList();
        const qsizetype figuresAt = marks.isEmpty() ? 1 : 3;
        bool folded = false;
        if (marks.isEmpty() ||
            (freshenAfterLook(server, row.value(1), row.value(2), &folded) && !folded)) {
            records = numberIn(row.value(0));
            figuresRow = row.mid(figuresAt);
        }
    }
    if (!records) {
        // Keys were stale when it counted, or there is no look on this engine.
        if (marks.isEmpty()) {
            freshenSearchKeys(server);
        }
        const Value rows = server ? server->QueryExecute(s.count) : Value();
        records = numberIn(rows.toList().value(0).toList().value(0));
    }
    KeptCount& kept = keptCounts()[table];
    kept = KeptCount{filter,          s.count, connectionInUse(), changesSeen(server),
                     *records, kept.serial + 1};
    if (!figuresRow.isEmpty()) {
        keepUnderCount(table, figures, {Value(figuresRow)});
    }
    return *records;
}

}  // namespace

std::optional<qint64> keptBrowseCount(VORA_Table* table) {
    const auto at = keptCounts().constFind(table);
    VORA* server = VORA_SERVER();
    if (!server || at == keptCounts().constEnd() || at->ended ||
        at->filter != table->_Grid_cWhere || at->connection != connectionInUse() ||
        at->statement != composeBrowseStatements(table, table->_Grid_cWhere).count) {
        return std::nullopt;
    }
    if (!freshenSearchKeys(server) || changesSeen(server) != at->changes) {
        return std::nullopt;
    }
    return at->records;
}

void endKeptBrowseCount(const VORA_Table* table) {
    const VORA* server = VORA_SERVER();
    const auto at = keptCounts().find(table);
    // The serial stays: what was learnt under it is never taken for a later count's.
    if (at != keptCounts().end() && (!server || changeColumns(server).isEmpty())) {
        at->ended = true;
    }
}

quint64 browseCountSerial(const VORA_Table* table) {
    return keptCounts().value(table).serial;
}

namespace {

struct Learnt {
    quint64 serial = 0;
    ValueList rows;
    const DbConnection* connection = nullptr;
    quint64 changes = 0;  // changesSeen when read
};

constexpr qsizetype kLearntAtMost = 256;

QHash<QPair<const VORA_Table*, QString>, Learnt>& learnt() {
    static QHash<QPair<const VORA_Table*, QString>, Learnt> map;
    return map;
}

}  // namespace

void keepUnderCount(const VORA_Table* table, const QString& statement, const ValueList& rows) {
    if (learnt().size() >= kLearntAtMost) {
        learnt().clear();
    }
    const VORA* server = VORA_SERVER();
    learnt().insert({table, statement},
                    Learnt{browseCountSerial(table), rows, connectionInUse(), changesSeen(server)});
}

bool keptUnderCount(const VORA_Table* table, const QString& statement) {
    const auto known = learnt().constFind({table, statement});
    return known != learnt().constEnd() && known->serial == browseCountSerial(table);
}

std::optional<ValueList> readUnderCount(const VORA_Table* table, const QString& statement,
                                        bool reuse) {
    const QPair<const VORA_Table*, QString> at{table, statement};
    const quint64 serial = browseCountSerial(table);
    if (reuse) {
        const auto known = learnt().constFind(at);
        if (known != learnt().constEnd() && known->serial == serial) {
            return known->rows;
        }
    }
    VORA* server = VORA_SERVER();
    const Value rows = server ? server->QueryExecute(statement) : Value();
    if (!rows.isList()) {
        return std::nullopt;
    }
    keepUnderCount(table, statement, rows.toList());
    return rows.toList();
}

std::optional<ValueList> readUntilChanged(const VORA_Table* table, const QString& statement,
                                          bool reuse) {
    VORA* server = VORA_SERVER();
    if (server && !changeColumns(server).isEmpty() && changesSeen(server) != 0) {
        const auto known = learnt().constFind({table, statement});
        if (known != learnt().constEnd() && known->connection == connectionInUse() &&
            known->changes == changesSeen(server)) {
            return known->rows;
        }
    }
    return readUnderCount(table, statement, reuse);
}

Value DOSELECT(VORA_Table* table, const QString& filter, bool countOnly) {
    if (countOnly) {
        return Value(countBrowse(table, filter));
    }
    return readBrowsePage(table, filter);
}

Value readBrowsePage(VORA_Table* table, const QString& filter, std::optional<qint64> knownCount) {
    if (!knownCount) {
        freshenSearchKeys(VORA_SERVER());
    }
    const BrowseStatements s = composeBrowseStatements(table, filter);
    table->_Grid_cWhere = filter;
    table->_Grid_SelectFrom = s.lookupFrom;
    table->_Grid_GroupBy = s.groupBy;
    // Pages of a large table are read on the table's own keys first; what
    // that path does not serve runs exactly the statement composed above.
    if (std::optional<Value> rows = readPageByKeys(table, s, knownCount)) {
        return *rows;
    }
    VORA* server = VORA_SERVER();
    return server ? server->QueryExecute(s.page) : Value();
}
