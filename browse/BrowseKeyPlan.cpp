/*
 * Decides whether a browse can be paged by reading keys alone, and builds the SQL pieces for it.
 * makePlan checks the shape of the composed statements step by step and gives up with nullopt at
 * the first thing it cannot express. On the way partnerOf recognises each lookup join and
 * joinsNeeded keeps the ones the filter needs. The finished Plan then goes to filtered, which
 * picks how the filter is written into a walk's FROM and WHERE. No state is kept here between
 * calls.
 */
#include "browse/BrowseKeyPlan.h"

#include <algorithm>

#include "framework/Vora.h"
#include "framework/VoraField.h"
#include "framework/VoraTable.h"

namespace keypaging {

namespace {

// An empty name counts as the table itself, so an order column given without a table is looked up
// among the own fields.
bool isOwnTable(const VORA_Table* table, const QString& name) {
    return name.isEmpty() || sameName(name, table->_cAlias_) || sameName(name, table->_cTableName_);
}

// Gives null alike for a null table, an unknown name and a virtual field, so callers need a single
// test before they put the column into SQL.
const VORA_Field* storedField(const VORA_Table* table, const QString& name) {
    const VORA_Field* field = table ? table->Field(name) : nullptr;
    return field && !field->_lVirtual_ ? field : nullptr;
}

// Spaces aside, one text.
QString squeezed(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace()) {
            out.append(c);
        }
    }
    return out;
}

}  // namespace

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString dotted(const QString& table, const QString& column) {
    return table + QLatin1Char('.') + column;
}

// No parentheses are added, so a condition holding a bare "or" has to arrive already bracketed;
// otherwise "and" would bind to one half of it.
QString both(const QString& a, const QString& b) {
    if (a.isEmpty()) {
        return b;
    }
    return b.isEmpty() ? a : a + QStringLiteral(" and ") + b;
}

// Needs plan.ownKeyed set, as it is dereferenced without a test. The term's key condition takes
// the place of plan.where, which is not added.
Walked askingEachRow(const VORA_Table* table, const Plan& plan, const QString& from,
                     const QString& where) {
    const FilterTerm& term = *plan.ownKeyed;
    // SQLite keeps the written table order across a CROSS JOIN, so the walked table stays the
    // outer loop and the key table is probed for each of its rows.
    return {(from.isEmpty() ? table->_cAlias_ : from) +
                QStringLiteral(" CROSS JOIN %1 ON %1.%2 = %3.%2")
                    .arg(term.keyTable, term.key, term.table),
            both(where, term.keyCondition())};
}

Walked filtered(const VORA_Table* table, const Plan& plan, bool eachRow, const QString& from,
                const QString& where) {
    // Both each-row forms leave plan.where out and write the filter anew. makePlan offers them
    // only when there are no own-table conditions, which would be lost here. With neither set,
    // eachRow changes nothing.
    if (eachRow && plan.ownKeyed) {
        return askingEachRow(table, plan, from, where);
    }
    if (eachRow && plan.ownWords) {
        return {from, both(where, plan.ownWords->ownWordsCondition(plan.key, true))};
    }
    return {from, both(plan.where, where)};
}

std::optional<Partner> partnerOf(const VORA_Table* table, const LookupJoin& join) {
    if (join.conditions.size() != 1) {
        return std::nullopt;
    }
    VORA* server = VORA_SERVER();
    const VORA_Table* model = server ? server->Get_oTable(join.table) : nullptr;
    // With a key of several columns, matching one of them could find several partners for a row.
    if (!model || model->_aPrimaryKey_.size() != 1) {
        return std::nullopt;
    }
    const VORA_Field* key = storedField(model, model->_aPrimaryKey_.first());
    const QString partnerKey = dotted(join.table, model->_aPrimaryKey_.first());
    const QString condition = squeezed(join.conditions.first());
    for (const QString& name : table->_aFields_) {
        const VORA_Field* referring = storedField(table, name);
        if (!referring) {
            continue;
        }
        // Two names for the own table, two operators and two directions make eight accepted
        // spellings. With alias T, "T.AlbumId == Album.Id" squeezes to "T.AlbumId==Album.Id" and
        // matches; a function around a column does not.
        bool matches = false;
        for (const QString& own : {table->_cAlias_, table->_cTableName_}) {
            const QString column = dotted(own, referring->_cName_);
            for (const char* equals : {"=", "=="}) {
                const QString op = QString::fromLatin1(equals);
                matches = matches || sameName(condition, column + op + partnerKey) ||
                          sameName(condition, partnerKey + op + column);
            }
        }
        if (!matches) {
            continue;
        }
        Partner p;
        p.table = join.table;
        p.condition = join.conditions.first();
        p.referring = dotted(table->_cAlias_, referring->_cName_);
        p.key = partnerKey;
        // A partner key that is not a stored field leaves this false but does not refuse the join.
        p.wholeCodes = key && referring->_cType_ == QLatin1String("INTEGER") &&
                       key->_cType_ == QLatin1String("INTEGER");
        p.model = model;
        return p;
    }
    return std::nullopt;
}

QString joinsNeeded(const VORA_Table* table, const Plan& plan, const QString& alsoTable) {
    QList<LookupJoin> needed;
    for (const LookupJoin& join : plan.joins) {
        if (sameName(join.table, plan.filterTable) || sameName(join.table, alsoTable)) {
            needed.append(join);
        }
    }
    return outerJoinFrom(table, needed);
}

std::optional<Plan> makePlan(const VORA_Table* table, const BrowseStatements& s) {
    VORA* server = VORA_SERVER();
    if (!server ||
        (server->_cMotor_ != QLatin1String("SQLITE") &&
         server->_cMotor_ != QLatin1String("MYSQL")) ||
        table->_aPrimaryKey_.size() != 1 || !storedField(table, table->_aPrimaryKey_.first()) ||
        s.opaqueFilter) {
        return std::nullopt;
    }
    Plan plan;
    plan.key = dotted(table->_cAlias_, table->Field(table->_aPrimaryKey_.first())->_cName_);
    plan.table = table->_cTableName_;
    plan.where = s.where;
    // For a filter on the own alias filterTable stays empty, so joinsNeeded adds no join on its
    // account.
    if (s.filterTerm && !sameName(s.filterTerm->table, table->_cAlias_)) {
        plan.filterTable = s.filterTerm->table;
    }

    QStringList ownConditions;
    const QList<LookupJoin> joins = lookupJoins(table, &ownConditions);
    // Plan gives narrowed no default, so it has to be set here, before the tests below read it.
    plan.narrowed = !ownConditions.isEmpty();
    QList<LookupJoin> keyJoins;
    QList<Partner> partners;
    bool counted = false;
    for (const LookupJoin& join : joins) {
        if (join.counted) {
            // Its rows are folded into one per key by the grouping; the keys
            // are read without it, so the filter must not look at it.
            counted = true;
            if (sameName(join.table, plan.filterTable)) {
                return std::nullopt;
            }
            continue;
        }
        std::optional<Partner> partner = partnerOf(table, join);
        if (!partner) {
            return std::nullopt;
        }
        partners.append(*partner);
        keyJoins.append(join);
    }
    if (counted || !s.groupBy.isEmpty()) {
        // One row per key, or the rows are not the table's rows.
        const QStringList groups = s.groupBy.split(QLatin1Char(','));
        // Every grouped column must be the key: "T.Id" passes, "T.Id, T.Name" does not, and
        // neither does a counted join without any grouping.
        if (s.groupBy.isEmpty() ||
            !std::all_of(groups.begin(), groups.end(),
                         [&plan](const QString& g) { return sameName(g.trimmed(), plan.key); })) {
            return std::nullopt;
        }
    }
    // Set before the joinsNeeded call below, which picks from plan.joins by plan.filterTable.
    plan.joins = keyJoins;
    plan.counted = counted;
    if (s.filterTerm && s.filterTerm->ownKeyed() && !plan.narrowed) {
        plan.ownKeyed = s.filterTerm;
    }
    if (s.filterTerm && s.filterTerm->foundInOwnWords() && !plan.narrowed) {
        plan.ownWords = s.filterTerm;
    }
    plan.from = joinsNeeded(table, plan);

    // A blank order leaves ownOrder and partner empty, which means the key alone, ascending.
    if (table->_Grid_cOrderBy.trimmed().isEmpty()) {
        return plan;
    }
    if (!s.order) {
        // An order text of the caller's own.
        return std::nullopt;
    }
    plan.descending = s.order->descending;
    if (!s.order->joined() || isOwnTable(table, s.order->table)) {
        const VORA_Field* field = storedField(table, s.order->column);
        if (!field) {
            return std::nullopt;
        }
        const QString qualified = dotted(table->_cAlias_, field->_cName_);
        if (!s.order->keyTable.isEmpty()) {
            plan.orderKeyTable = s.order->keyTable;
            plan.ownOrder = dotted(s.order->keyTable, field->_cName_);
            plan.orderKey = dotted(s.order->keyTable, s.order->key);
        } else if (!sameName(qualified, plan.key)) {
            // Ordering by the key itself leaves ownOrder empty, while plan.descending still
            // applies.
            plan.ownOrder = qualified;
        }
        return plan;
    }
    for (const Partner& partner : partners) {
        if (sameName(s.order->table, partner.table)) {
            const VORA_Field* field = storedField(partner.model, s.order->column);
            if (!field) {
                return std::nullopt;
            }
            plan.partner = partner;
            plan.partnerOrder = dotted(partner.table, field->_cName_);
            if (!s.order->keyTable.isEmpty()) {
                // The folded keys stand for the partner: one row per partner,
                // on the same key.
                plan.partner->table = s.order->keyTable;
                plan.partner->key = dotted(s.order->keyTable, s.order->key);
                plan.partner->condition =
                    plan.partner->referring + QStringLiteral(" = ") + plan.partner->key;
                plan.partnerOrder = dotted(s.order->keyTable, field->_cName_);
            }
            return plan;
        }
    }
    return std::nullopt;
}

}  // namespace keypaging
