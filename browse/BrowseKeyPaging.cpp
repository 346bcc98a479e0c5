#include "browse/BrowseKeyPaging.h"

#include <algorithm>

#include "browse/BrowseKeyPagingRange.h"
#include "browse/BrowseKeyPlan.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "framework/VoraField.h"
#include "framework/VoraTable.h"

namespace {

// Past this many holes in a lookup table's codes, the rows without a partner
// are found by asking for the partner instead of by ranges of codes.
constexpr int kMaxCodeGaps = 64;

// Up to this many rows from the start of an unfiltered result in the order of
// an indexed column of the table, the composed statement walks that index as
// briefly as the keys would, and is one statement instead of two.
constexpr qint64 kComposedRowsAtMost = 500;

// Under a filter, the first page under a lookup's order counts the rows
// without a partner along with it when there are fewer than this many of
// them, so a jump further on needs no count of its own.
constexpr qint64 kLonelyCountedAtMost = 5000;

// From this many matches on, the page is found by walking the order's index
// and asking each row whether it matches: a page then costs about
// rows x (table / matches) steps, where sorting the matches costs them all.
constexpr qint64 kWalkWhenMatchesAtLeast = 10000;

using keypaging::askingEachRow;
using keypaging::both;
using keypaging::filtered;
using keypaging::joinsNeeded;
using keypaging::makePlan;
using keypaging::Partner;
using keypaging::partnerOf;
using keypaging::Plan;
using keypaging::sameName;
using keypaging::Walked;

// The walk's own figures (the partners' codes, the counts of the parts);
// reused under the same count when the page read follows a count (made or
// kept) in the same action, the partners' codes until the catalogue changes.
struct Figures {
    const VORA_Table* table = nullptr;
    bool reuse = false;
};

std::optional<ValueList> runLearnt(const Figures& f, const QString& statement) {
    return readUnderCount(f.table, statement, f.reuse);
}

// A figure of the partner's table alone, whatever the filter.
std::optional<ValueList> runPartnerFigure(const Figures& f, const QString& statement) {
    return readUntilChanged(f.table, statement, f.reuse);
}

std::optional<Value> firstCell(const Figures& f, const QString& statement) {
    const std::optional<ValueList> rows = runLearnt(f, statement);
    if (!rows) {
        return std::nullopt;
    }
    const ValueList row = rows->isEmpty() ? ValueList() : rows->first().toList();
    return row.isEmpty() ? Value() : row.first();
}

// A walk over the keys of one part of the result, in one order.
struct KeyWalk {
    QString from;
    QString where;
    QStringList order;            // terms, the key last
    std::optional<qint64> total;  // rows of this part, when known exactly
    bool descending = false;      // every term turned round
    QString select;               // the key as this walk reads it ("": the table's)
};

// The statement of the keys of rows [offset, offset + count) of the walk
// ("": none).  With the part's size known, a page in its second half is read
// backwards from the end, so no page walks more than half the index; the
// page's own order puts its rows right again.
QString keysStatement(const VORA_Table* table, const Plan& plan, const KeyWalk& walk, qint64 offset,
                      qint64 count) {
    if (count <= 0) {
        return QString();
    }
    bool backwards = false;
    if (walk.total) {
        count = std::min(count, *walk.total - offset);
        if (count <= 0) {
            return QString();
        }
        if (offset > *walk.total / 2) {
            backwards = true;
            offset = *walk.total - offset - count;
        }
    }
    QStringList order = walk.order;
    if (walk.descending != backwards) {
        for (QString& term : order) {
            term += QStringLiteral(" DESC");
        }
    }
    return table->SelectStatement(walk.select.isEmpty() ? plan.key : walk.select, walk.where,
                                  order.join(QStringLiteral(", ")), offset, count, walk.from);
}

// The rows without a partner whose order column holds a value sort first, on
// their key alone.  They are told by disjoint conditions on the referring
// column, each served by its index: outside the codes present, or in a hole
// between them.  Past a few holes, by asking for the partner instead.
struct Unpartnered {
    bool everyRow = false;  // no partner has a value
    QStringList parts;      // disjoint conditions; together, those rows
    bool asking = false;    // the one part asks each row for its partner
};

// The partner's figures in one statement: how many partners have a value,
// their lowest and highest code and, only when those leave room for holes,
// the holes (up to one more than are worth listing) as "previous next;"
// pairs in one text, after how many there are.  A statement of the partner's
// table alone, whatever the filter; so a count can carry it.
QString figuresStatement(const Plan& plan) {
    const Partner& p = *plan.partner;
    const QString valued = plan.partnerOrder + QStringLiteral(" IS NOT NULL");
    const QString present = QStringLiteral("SELECT COUNT(*) AS present, MIN(%1) AS low, MAX(%1) "
                                           "AS high FROM %2 WHERE %3")
                                .arg(p.key, p.table, valued);
    if (!p.wholeCodes) {
        return present;
    }
    const bool mysql = serverOnMysql();
    // Each pair ends with ";": one cut short is told from a whole one.
    const QString pair = mysql ? QStringLiteral("CONCAT(previous, ' ', code, ';')")
                               : QStringLiteral("previous || ' ' || code || ';'");
    const QString holes =
        QStringLiteral("SELECT %1 AS hole FROM (SELECT %2 AS code, LAG(%2) OVER (ORDER BY %2) AS "
                       "previous FROM %3 WHERE %4) AS codes WHERE code > previous + 1 LIMIT %5")
            .arg(pair, p.key, p.table, valued)
            .arg(kMaxCodeGaps + 1);
    // How many, then the list: MySQL cuts a GROUP_CONCAT at its
    // group_concat_max_len (1,024 bytes by default on MySQL), and a list
    // that does not hold as many pairs as counted is not used.
    const QString listed = mysql ? QStringLiteral("CONCAT(COUNT(*), ':', GROUP_CONCAT(holes.hole))")
                                 : QStringLiteral("COUNT(*) || ':' || group_concat(holes.hole)");
    // The holes are looked for only when the codes leave room for them: the
    // walk over the partner's codes costs more than the rest together.
    return QStringLiteral("SELECT figures.present, figures.low, figures.high, CASE WHEN "
                          "figures.high - figures.low + 1 <> figures.present THEN (SELECT %1 "
                          "FROM (%2) AS holes) END FROM (%3) AS figures")
        .arg(listed, holes, present);
}

std::optional<Unpartnered> unpartneredRows(const Figures& f, const Plan& plan) {
    const Partner& p = *plan.partner;
    const QString valued = plan.partnerOrder + QStringLiteral(" IS NOT NULL");
    const std::optional<ValueList> stats = runPartnerFigure(f, figuresStatement(plan));
    if (!stats) {
        return std::nullopt;
    }
    // Computed cells come back as text.
    const auto number = [](const Value& cell) { return SQL2VALUE(cell, QStringLiteral("N")); };
    const ValueList row = stats->value(0).toList();
    const qint64 present = number(row.value(0)).toInt();
    Unpartnered result;
    if (present == 0) {
        result.everyRow = true;
        return result;
    }
    const QString asking = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE %2 and %3)")
                               .arg(p.table, p.condition, valued);
    if (!p.wholeCodes) {
        result.parts = {asking};
        result.asking = true;
        return result;
    }
    const Value low = number(row.value(1));
    const Value high = number(row.value(2));
    result.parts = {p.referring + QStringLiteral(" IS NULL"),
                    p.referring + QStringLiteral(" < ") + C2SQL(low),
                    p.referring + QStringLiteral(" > ") + C2SQL(high)};
    if (high.toInt() - low.toInt() + 1 != present) {
        // Holes left by deleted rows, listed when there are few and the list
        // came back whole.
        const QString holes = row.value(3).isNull() ? QString() : row.value(3).toText();
        const qsizetype colon = holes.indexOf(QLatin1Char(':'));
        const qint64 counted = holes.left(colon).toLongLong();
        const QStringList gaps = holes.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList ranges;
        for (const QString& gap : gaps) {
            bool previousRead = false;
            bool nextRead = false;
            const QString whole = gap.trimmed();
            const QStringList bounds = whole.left(whole.size() - 1).split(QLatin1Char(' '));
            const qint64 previous = bounds.value(0).toLongLong(&previousRead);
            const qint64 next = bounds.value(1).toLongLong(&nextRead);
            if (whole.endsWith(QLatin1Char(';')) && bounds.size() == 2 && previousRead &&
                nextRead) {
                ranges.append(QStringLiteral("%1 > %2 and %1 < %3")
                                  .arg(p.referring, QString::number(previous),
                                       QString::number(next)));
            }
        }
        if (colon < 0 || counted > kMaxCodeGaps || ranges.size() != counted) {
            result.parts = {asking};
            result.asking = true;
            return result;
        }
        result.parts.append(ranges);
    }
    return result;
}

// The first count keys of a walk led by the partner, in one statement, for
// MySQL, which sorts the whole join whenever the order names columns of two
// tables.  The order values of those rows are walked on the order column
// alone, which needs no sort; the rows of those values, a few more than
// count, are sorted on their own.
QString firstKeysByOrderValues(const VORA_Table* table, const Plan& plan, const KeyWalk& walk,
                               qint64 count) {
    const QString turn = walk.descending ? QStringLiteral(" DESC") : QString();
    const QString values =
        table->SelectStatement(plan.partnerOrder + QStringLiteral(" AS v"), walk.where,
                               plan.partnerOrder + turn, 0, count, walk.from);
    return table->SelectStatement(
        plan.key,
        both(plan.partnerOrder + QStringLiteral(" = page_values.v"), walk.where),
        plan.partnerOrder + turn + QStringLiteral(", ") + plan.key + turn, 0, count,
        QStringLiteral("(SELECT DISTINCT walked.v FROM (%1) AS walked) AS page_values "
                       "STRAIGHT_JOIN %2")
            .arg(values, walk.from));
}

// The statements of a page's keys.  fromStart: each reads the first rows of
// its part, and the page is cut from them in the page's own order.
struct PageKeys {
    QStringList statements;
    bool fromStart = false;
    // A count that rides with the page as one more column ("": none), and
    // the statement whose answer it is, kept under the count for the pages
    // further on.
    QString riding;
    QString answers;
};

// One for each part of the result the page reaches.
std::optional<PageKeys> pageKeysByPartner(const VORA_Table* table, const Plan& plan,
                                          qint64 offset, qint64 rows,
                                          std::optional<qint64> knownCount) {
    const Figures f{table, knownCount.has_value()};
    const std::optional<Unpartnered> unpartnered = unpartneredRows(f, plan);
    if (!unpartnered) {
        return std::nullopt;
    }
    const std::optional<qint64> total = plan.narrowed ? std::nullopt : knownCount;
    const bool broad = knownCount && *knownCount >= kWalkWhenMatchesAtLeast;
    if (unpartnered->everyRow) {
        const Walked all = filtered(table, plan, broad, plan.from, QString());
        return PageKeys{
            {keysStatement(table, plan,
                           {all.from, all.where, {plan.key}, total, plan.descending, QString()},
                           offset, rows)},
            false,
            QString(),
            QString()};
    }

    const bool mysql = serverOnMysql();
    QString lonely = unpartnered->parts.first();
    if (unpartnered->parts.size() > 1 && mysql) {
        // The parts joined by "or": MySQL reads them as a union of ranges of
        // the referring index when they are few rows, and otherwise walks the
        // key's order asking each row, cheaply, until the page is full.
        // Given as a list to IN, it would ask that list of every row walked.
        lonely = QLatin1Char('(') + unpartnered->parts.join(QStringLiteral(" OR ")) +
                 QLatin1Char(')');
    } else if (unpartnered->parts.size() > 1) {
        // Each part on its own index; joined by "or", SQLite would walk the
        // whole table in key order to find the few rows.  It lists them once,
        // in key order, and walks that list.
        QStringList selects;
        for (const QString& part : unpartnered->parts) {
            selects.append(table->SelectStatement(plan.key, part));
        }
        lonely = plan.key + QStringLiteral(" IN (") + selects.join(QStringLiteral(" UNION ALL ")) +
                 QLatin1Char(')');
    }
    const Walked lonelyRows = filtered(table, plan, broad, plan.from, lonely);
    KeyWalk lonelyWalk{lonelyRows.from, lonelyRows.where, {plan.key},
                       std::nullopt,    plan.descending,  QString()};

    // The partner's order column walked in step with the referring index; a
    // filter may be better served from its own side, so the engine chooses
    // then.
    const QString valued = plan.partnerOrder + QStringLiteral(" IS NOT NULL");
    KeyWalk partnered;
    const bool partnerLeads =
        plan.where.isEmpty() || (broad && plan.filterTable.isEmpty() && !plan.narrowed);
    if (partnerLeads) {
        // The partner's table leads the join, so its order index is walked.
        // SQLite keeps the order of a CROSS JOIN; MySQL only that of a
        // STRAIGHT_JOIN.
        const QString leading =
            mysql ? QStringLiteral("STRAIGHT_JOIN") : QStringLiteral("CROSS JOIN");
        const Walked led = filtered(
            table, plan, true,
            QStringLiteral("%1 %2 %3 ON %4")
                .arg(plan.partner->table, leading, plan.table, plan.partner->condition),
            valued);
        partnered.from = led.from;
        partnered.where = led.where;
    } else {
        partnered.from = joinsNeeded(table, plan, plan.partner->table);
        const bool amongJoins = std::any_of(
            plan.joins.begin(), plan.joins.end(),
            [&plan](const LookupJoin& join) { return sameName(join.table, plan.partner->table); });
        if (!amongJoins) {
            // The folded keys' table, which the page joins for its order.
            partnered.from = (partnered.from.isEmpty() ? table->_cAlias_ : partnered.from) +
                             QStringLiteral(" LEFT JOIN ") + plan.partner->table +
                             QStringLiteral(" ON ") + plan.partner->condition;
        }
        partnered.where = both(valued, plan.where);
    }
    partnered.order = {plan.partnerOrder, plan.key};
    partnered.descending = plan.descending;

    // Rows without a value sort first ascending, last descending.
    const KeyWalk& first = plan.descending ? partnered : lonelyWalk;
    const KeyWalk& second = plan.descending ? lonelyWalk : partnered;
    // MySQL sorts the whole join for the partnered rows' order: where the
    // partner leads, its first rows are found by a range of its order
    // values instead.
    const bool byRange = mysql && partnerLeads;
    // How many there are: the parts are disjoint, so their counts add up,
    // in one statement.
    QStringList counts;
    for (const QString& part : unpartnered->parts) {
        const Walked inPart = filtered(table, plan, broad, plan.from, part);
        counts.append(table->SelectStatement(QStringLiteral("COUNT(*)"), inPart.where, QString(),
                                             std::nullopt, std::nullopt, inPart.from));
    }
    const QString lonelyCount =
        counts.size() == 1
            ? counts.first()
            : QStringLiteral("SELECT (") + counts.join(QStringLiteral(") + (")) + QLatin1Char(')');

    if (offset + rows <= kComposedRowsAtMost) {
        // Near the start of the result, the first rows of both parts hold
        // the page, and the page's own order and limit pick it: where one
        // part ends need not be counted.
        const auto firstRows = [&](const KeyWalk& walk) {
            return byRange && &walk == &partnered
                       ? firstKeysByOrderValues(table, plan, walk, offset + rows)
                       : keysStatement(table, plan, walk, 0, offset + rows);
        };
        PageKeys keys{{firstRows(first), firstRows(second)}, true, QString(), QString()};
        // Counted once under a count, not again at each move near the start.
        if (unpartnered->asking || keptUnderCount(table, lonelyCount)) {
            return keys;
        }
        keys.answers = lonelyCount;
        if (plan.where.isEmpty()) {
            // Without a filter, the count of the ranges of the referring
            // index is their index entries alone: it rides with the page.
            keys.riding = QStringLiteral("(%1)").arg(lonelyCount);
        } else {
            // Under a filter each row in the ranges is asked: they are
            // counted with the page when few rows fall in them.  Whether
            // they are few is seen on each range's first entries alone: a
            // few milliseconds at most.
            QStringList few;
            for (const QString& part : unpartnered->parts) {
                few.append(QStringLiteral("SELECT * FROM (%1) AS few%2")
                               .arg(table->SelectStatement(plan.key, part, QString(), 0,
                                                           kLonelyCountedAtMost))
                               .arg(few.size()));
            }
            keys.riding = QStringLiteral(
                              "CASE WHEN (SELECT COUNT(*) FROM (%1) AS few) < %2 "
                              "THEN (%3) ELSE -1 END")
                              .arg(few.join(QStringLiteral(" UNION ALL ")))
                              .arg(kLonelyCountedAtMost)
                              .arg(lonelyCount);
        }
        return keys;
    }

    const std::optional<Value> counted = firstCell(f, lonelyCount);
    if (!counted) {
        return std::nullopt;
    }
    const qint64 lonelyRowCount = SQL2VALUE(*counted, QStringLiteral("N")).toInt();
    lonelyWalk.total = lonelyRowCount;
    if (total) {
        partnered.total = *total - lonelyRowCount;
    } else if (plan.descending) {
        // Descending lists the partnered rows first: where they end is needed.
        const std::optional<Value> partneredCount =
            firstCell(f, table->SelectStatement(QStringLiteral("COUNT(*)"), partnered.where,
                                                QString(), std::nullopt, std::nullopt,
                                                partnered.from));
        if (!partneredCount) {
            return std::nullopt;
        }
        partnered.total = SQL2VALUE(*partneredCount, QStringLiteral("N")).toInt();
    }

    const qint64 firstCount = plan.descending ? *partnered.total : lonelyRowCount;
    QStringList statements;
    // Deep in the partnered rows, on either engine, the walk to the page
    // reads the order values alone: rows with equal values need no sorting
    // among themselves until the page's own values are known.
    const auto add = [&](const KeyWalk& walk, qint64 from, qint64 count) {
        const std::optional<QString> keys =
            partnerLeads && &walk == &partnered && walk.total
                ? keysByOrderRange(table,
                                   {walk.from, walk.where, plan.partnerOrder, plan.key,
                                    walk.descending, *walk.total},
                                   from, count)
                : keysStatement(table, plan, walk, from, count);
        statements.append(keys.value_or(QString()));
        return keys.has_value();
    };
    if (offset < firstCount) {
        const qint64 head = std::min(rows, firstCount - offset);
        if (!add(first, offset, head)) {
            return std::nullopt;
        }
        rows -= head;
        offset = 0;
    } else {
        offset -= firstCount;
    }
    if (rows > 0 && !add(second, offset, rows)) {
        return std::nullopt;
    }
    return PageKeys{statements, false, QString(), QString()};
}

// A column the declaration indexes first (the key always is).
bool leadsAnIndex(const VORA_Table* table, const Plan& plan, const QString& column) {
    if (column.isEmpty() || sameName(column, plan.key)) {
        return true;
    }
    const QString name = column.section(QLatin1Char('.'), -1);
    return std::any_of(table->_aIndexes_.begin(), table->_aIndexes_.end(),
                       [&name](const IndexEntry& index) {
                           return !index.fields.isEmpty() && sameName(index.fields.first(), name);
                       });
}

bool composedIsAsQuick(const VORA_Table* table, const Plan& plan, qint64 lastRow) {
    // The composed statement sorts a folded order: its keys are joined, not walked.
    return lastRow <= kComposedRowsAtMost && plan.where.isEmpty() && !plan.narrowed &&
           plan.orderKeyTable.isEmpty() && !plan.counted && !plan.partner &&
           leadsAnIndex(table, plan, plan.ownOrder);
}

}  // namespace

QString partnerReferring(const VORA_Table* table, const LookupJoin& join) {
    const std::optional<Partner> partner = partnerOf(table, join);
    return partner ? partner->referring : QString();
}

QString pageFiguresStatement(const VORA_Table* table, const BrowseStatements& statements) {
    const std::optional<Plan> plan = makePlan(table, statements);
    return plan && plan->partner ? figuresStatement(*plan) : QString();
}

bool pagesByKeys(const VORA_Table* table, const BrowseStatements& statements) {
    return makePlan(table, statements).has_value();
}

std::optional<Value> readPageByKeys(const VORA_Table* table, const BrowseStatements& statements,
                                    std::optional<qint64> knownCount) {
    const std::optional<Plan> plan = makePlan(table, statements);
    if (!plan) {
        return std::nullopt;
    }
    const qint64 offset = table->_Grid_nBegin.value_or(0);
    const qint64 rows = table->_Grid_nRows_Per_Page.value_or(100);
    if (composedIsAsQuick(table, *plan, offset + rows)) {
        return std::nullopt;
    }

    std::optional<PageKeys> keys;
    if (plan->partner) {
        keys = pageKeysByPartner(table, *plan, offset, rows, knownCount);
    } else {
        QStringList order;
        if (!plan->ownOrder.isEmpty()) {
            order.append(plan->ownOrder);
        }
        order.append(plan->key);
        const std::optional<qint64> total = plan->narrowed ? std::nullopt : knownCount;
        KeyWalk walk{plan->from, plan->where, order, total, plan->descending, QString()};
        const bool broad = knownCount && *knownCount >= kWalkWhenMatchesAtLeast;
        if (plan->ownKeyed && sameName(plan->orderKeyTable, plan->ownKeyed->keyTable)) {
            // Matched and ordered in the folded keys' table alone: a range of
            // its index when the order is the searched column; with many
            // matches and another column, that column's index walked and
            // each row asked.
            const bool searchedColumn =
                sameName(plan->ownOrder.section(QLatin1Char('.'), -1), plan->ownKeyed->column);
            walk.from = plan->orderKeyTable;
            walk.where = plan->ownKeyed->keyCondition(broad && !searchedColumn);
            walk.select = plan->orderKey;
            walk.order = {plan->ownOrder, plan->orderKey};
        } else if (plan->ownWords && !plan->orderKeyTable.isEmpty()) {
            // Found and ordered in the folded keys' table alone: few matches
            // are looked up there and sorted; with many, the order's index is
            // walked and each row asked.
            walk.from = plan->orderKeyTable;
            walk.where = plan->ownWords->ownWordsCondition(plan->orderKey, broad);
            walk.select = plan->orderKey;
            walk.order = {plan->ownOrder, plan->orderKey};
        } else if (plan->ownKeyed && broad && plan->orderKeyTable.isEmpty()) {
            const Walked asked = askingEachRow(table, *plan, plan->from, QString());
            walk.from = asked.from;
            walk.where = asked.where;
        } else if (!plan->orderKeyTable.isEmpty()) {
            if (plan->where.isEmpty()) {
                // The folded keys' index alone, covering the order and the key.
                walk.from = plan->orderKeyTable;
                walk.select = plan->orderKey;
                walk.order = {plan->ownOrder, plan->orderKey};
            } else {
                walk.from = QStringLiteral("%1 LEFT JOIN %2 ON %3 = %4")
                                .arg(plan->from.isEmpty() ? table->_cAlias_ : plan->from,
                                     plan->orderKeyTable, plan->orderKey, plan->key);
            }
        }
        keys = PageKeys{
            {keysStatement(table, *plan, walk, offset, rows)}, false, QString(), QString()};
    }
    if (!keys) {
        return Value();
    }
    keys->statements.removeAll(QString());
    if (keys->statements.isEmpty()) {
        return Value(ValueList());
    }

    // The page's rows, with their lookups and counts, exactly as the composed
    // statement gives them, for the keys the walk reads in the same
    // statement.  Each walk is a table of its own: neither engine takes a
    // LIMIT straight inside IN.  Every walk applies the filter already; given
    // again here, the engine would rather drive the read by its matches.
    QStringList walks;
    for (qsizetype i = 0; i < keys->statements.size(); ++i) {
        walks.append(QStringLiteral("SELECT * FROM (%1) AS page_keys%2")
                         .arg(keys->statements.at(i))
                         .arg(i));
    }
    QString keysRead = walks.join(QStringLiteral(" UNION ALL "));
    if (walks.size() > 1 && serverOnMysql()) {
        // MySQL asks a union given to IN of each row of the table; one table
        // of the keys it reads once and joins.
        keysRead = QStringLiteral("SELECT * FROM (%1) AS page_keys").arg(keysRead);
    }
    const QString onPage = plan->key + QStringLiteral(" IN (") + keysRead + QLatin1Char(')');
    VORA* server = VORA_SERVER();
    const auto cut = [&keys](qint64 n) {
        return keys->fromStart ? std::optional<qint64>(n) : std::nullopt;
    };
    // A count that rides along is the last column of every row: kept when it
    // was made (-1: not made), and taken off the rows.  A cell read back as
    // blank text is no count either.
    const QString fields = keys->riding.isEmpty()
                               ? table->_Grid_cQueryFields
                               : table->_Grid_cQueryFields + QStringLiteral(", ") + keys->riding +
                                     QStringLiteral(" AS riding_count");
    const Value read = server->QueryExecute(
        table->SelectStatement(fields, onPage, statements.orderBy, cut(offset), cut(rows),
                               statements.pageFrom, statements.groupBy));
    if (keys->riding.isEmpty() || !read.isList()) {
        return read;
    }
    ValueList page;
    for (const Value& row : read.toList()) {
        ValueList cells = row.toList();
        const Value riding = cells.isEmpty() ? Value() : cells.takeLast();
        const bool made = riding.isNumber() || !riding.toText().trimmed().isEmpty();
        if (page.isEmpty() && made && SQL2VALUE(riding, QStringLiteral("N")).toInt() >= 0) {
            keepUnderCount(table, keys->answers, {Value(ValueList{riding})});
        }
        page.append(Value(cells));
    }
    return Value(page);
}
