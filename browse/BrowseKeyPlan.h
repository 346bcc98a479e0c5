#pragma once

// How a browse's page is read by keys: the plan drawn from its composed
// statements (the table's key, the joins on a partner's key, the filter, the
// order's column), and the FROM lists and conditions a walk is built from.
// Shared by the page walks (BrowseKeyPaging.cpp); no statement runs here.

#include <QList>
#include <QString>

#include <optional>

#include "browse/BrowseQuery.h"

class VORA_Table;

namespace keypaging {

// A lookup table joined on its own key, so each row of the browse has at most
// one partner.
struct Partner {
    QString table;      // as joined
    QString condition;  // the declared join condition
    QString referring;  // own column holding the partner's key, qualified
    QString key;        // the partner's key, qualified
    // Both columns hold whole numbers: the rows without a partner are those
    // whose code falls outside the codes present, a few ranges of the index.
    bool wholeCodes = false;
    const VORA_Table* model = nullptr;
};

struct Plan {
    QString key;                     // the table's key, qualified
    QString table;                   // the table's name, the FROM of a read without joins
    QString from;                    // the outer joins the filter needs ("": the table alone)
    QList<LookupJoin> joins;         // every join but counted ones, each on a partner's key
    QString where;                   // filter and own-table conditions
    bool narrowed;                   // own-table conditions: the count does not bound the rows
    bool counted = false;            // counts of another table's rows, grouped per key
    QString filterTable;             // the lookup table the filter's column is in ("": own)
    QString ownOrder;                // own order column, qualified; empty: the key alone
    QString orderKeyTable;           // the own order column's folded keys' table ("": none)
    QString orderKey;                // that table's key, qualified
    std::optional<Partner> partner;  // ordered by this partner's column
    QString partnerOrder;            // that column, qualified
    bool descending = false;         // the whole order turned round
    // The filter is an own column's folded-key condition and nothing else.
    std::optional<FilterTerm> ownKeyed;
    // The filter is the one box's query of the table's own words, nothing else.
    std::optional<FilterTerm> ownWords;
};

// A walk's FROM list and conditions.
struct Walked {
    QString from;
    QString where;
};

bool sameName(const QString& a, const QString& b);
QString dotted(const QString& table, const QString& column);
// The two conditions joined by "and"; either may be empty.
QString both(const QString& a, const QString& b);

// The filter asked of each row walked (an own column's folded keys): the
// row's keys are found by its key, so neither a list of every match nor the
// index of the searched column can drive the walk, and the engine walks the
// order's index and stops at the page's end.
Walked askingEachRow(const VORA_Table* table, const Plan& plan, const QString& from,
                     const QString& where);
// The rows of a walk that pass the filter: asked of each row when there are
// many matches (a folded key or the words found), else as the filter reads,
// which lets the engine start from the matches.
Walked filtered(const VORA_Table* table, const Plan& plan, bool eachRow, const QString& from,
                const QString& where);

// A join on the partner's key from one of the table's own columns: the
// declared condition is one of the ways that join is written
// ("Own.Column = Partner.Key", "==", either way round).
std::optional<Partner> partnerOf(const VORA_Table* table, const LookupJoin& join);
// A join on a partner's key neither adds nor removes rows, so the keys are
// read with the joins the filter and the order need, and no other.
QString joinsNeeded(const VORA_Table* table, const Plan& plan,
                    const QString& alsoTable = QString());
// The plan, or nullopt when the browse's shape cannot be read by keys.
std::optional<Plan> makePlan(const VORA_Table* table, const BrowseStatements& s);

}  // namespace keypaging
