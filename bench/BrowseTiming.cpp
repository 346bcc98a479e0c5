/*
 * Times one browse action twice over, through the browse's own functions and on the raw engine,
 * and reports where the two results first part. One global sink gathers the statements and boxes
 * of a run; runOurs clears it before the clock starts and copies it out afterwards. measure makes
 * a first run of ours with everything kept, builds the reference from that run or from the state
 * it leaves on the table, and compares the two in detail. The repetitions that follow are checked
 * against the first run of their own side, which is cheaper than comparing the sides again.
 */
#include "bench/BrowseTiming.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "browse/BrowseQuery.h"
#include "browse/BrowseRows.h"
#include "framework/Vora.h"
#include "framework/VoraTable.h"
#include "support/Messages.h"

namespace bench {

// The values go in by position, so their order must follow the member order of GridState. Several
// neighbours share a type, and swapping two of those would still compile.
GridState GridState::of(const VORA_Table* t) {
    return {t->_Grid_Items,         t->_Grid_nRecords,       t->_Grid_nBegin, t->_Grid_nTotal_Pages,
            t->_Grid_nPage_Current, t->_Grid_nRows_Per_Page, t->_Grid_cWhere, t->_Grid_SelectFrom,
            t->_Grid_cOrderBy,      t->_Grid_GroupBy};
}

// Writes back the same ten fields that of() reads; a field added to one has to be added to the
// other, or a repetition starts from a mixed state.
void GridState::restore(VORA_Table* t) const {
    t->_Grid_Items = items;
    t->_Grid_nRecords = records;
    t->_Grid_nBegin = begin;
    t->_Grid_nTotal_Pages = totalPages;
    t->_Grid_nPage_Current = pageCurrent;
    t->_Grid_nRows_Per_Page = rowsPerPage;
    t->_Grid_cWhere = where;
    t->_Grid_SelectFrom = selectFrom;
    t->_Grid_cOrderBy = orderBy;
    t->_Grid_GroupBy = groupBy;
}

// A cell as the raw side read it (kept by BrowseTimer::Run, so not local to
// this file).
struct RawCell {
    bool null = true;
    QByteArray text;
};

namespace {

// repeatPairs gives three pairs from kLongestMs on; this bench wants that
// from kSlowMs on.
constexpr double kSlowMs = 1000;
constexpr double kLongestMs = 5000;

// Counts the statements ours sends and keeps the boxes it shows: a box in
// the middle of an action (a failed statement, "Not Found Filtering") means
// the action did not do what it is timed for.
struct Watch final : platform::MessageSink {
    int statements = 0;
    QStringList sent;  // the statements' texts, while kept
    bool keepSent = false;
    std::vector<Clock::time_point> starts;  // of each statement, while marked
    bool markStarts = false;
    // The first box of a run; empty means none was shown. Later boxes go to stderr alone, since
    // the first is the likeliest cause of the rest.
    QString box;

    void showBox(platform::BoxIcon, const QString& title, const QString& text) override {
        std::fprintf(stderr, "box shown: %s: %s\n", qPrintable(title), qPrintable(text));
        if (box.isEmpty()) {
            box = title.isEmpty() ? text : title + QStringLiteral(": ") + text;
        }
    }
    // Answers no at once, so a question cannot halt the bench. It is kept as a box too, which
    // makes checkRun report the run.
    bool askYesNo(const QString& title, const QString& text) override {
        showBox(platform::BoxIcon::Information, title, text);
        return false;
    }
};
// Shared by the whole process, because the statement observer captures nothing and reaches it by
// name. Two timers alive together would mix their counts.
Watch watch;

// 0-based grid column of the table's first key field.
int keyColumn(const VORA_Table* table) {
    const QString key = table->_aPrimaryKey_.value(0);
    for (qsizetype i = 0; i < table->_Grid_aFieldName.size(); ++i) {
        if (table->_Grid_aFieldName.at(i).compare(key, Qt::CaseInsensitive) == 0) {
            return int(i);
        }
    }
    return 0;
}

// Whether our value is what the engine holds, read back the way the query
// layer reads each declared type: a null is the empty value of the column's
// kind, a logical is true for 1.
bool sameCell(const Value& ours, const RawCell& raw) {
    if (raw.null) {
        return ours.isEmpty();
    }
    switch (ours.kind()) {
        case Value::Kind::Text:
        case Value::Kind::Memo:
            return ours.toText() == QString::fromUtf8(raw.text);
        case Value::Kind::Integer:
            // Compared as decimal text, so a raw "7.0" does not equal an integer 7.
            return QByteArray::number(qlonglong(ours.toInt())) == raw.text;
        case Value::Kind::Real: {
            const double theirs = raw.text.toDouble();
            // The tolerance is absolute up to 1 and relative above it: 1e-9 for 0.5, but 0.002 for
            // 2000000.
            return std::abs(ours.toDouble() - theirs) <= 1e-9 * std::max(1.0, std::abs(theirs));
        }
        case Value::Kind::Logical:
            return ours.toBool() == (raw.text == "1");
        case Value::Kind::Date:
            // The first ten characters are the date, so "2005-01-01 00:00:00" compares as
            // 2005-01-01.
            return ours.toDate() ==
                   QDate::fromString(QString::fromLatin1(raw.text.left(10)), Qt::ISODate);
        case Value::Kind::Blob:
            return ours.toBytes() == raw.text;
        default:
            return false;
    }
}

QString describe(const RawCell& cell) {
    return cell.null ? QStringLiteral("NULL")
                     : QLatin1Char('\'') + QString::fromUtf8(cell.text) + QLatin1Char('\'');
}

}  // namespace

// The result of one run of either side. The reference leaves the statement count, box, items and
// sent texts at their defaults, and ours leaves ok at true, since a failure there shows up as a
// box.
struct BrowseTimer::Run {
    double ms = 0;
    bool ok = true;
    // Stays -1 when no count was obtained, which a real count cannot be.
    qint64 records = -1;
    std::vector<std::int64_t> keys;
    int statements = 0;
    QString box;
    Value items;                                 // ours, when kept
    QStringList sent;                            // ours, when kept
    std::vector<std::vector<RawCell>> rawCells;  // the reference's, when kept
    // Each statement's ms, when timed apart, by its text and the how-many-th
    // time the action sends that text.
    std::vector<std::pair<QString, double>> each;
};

// What runReference has to run. A list in replay takes precedence, and count and page are then
// ignored.
struct BrowseTimer::Reference {
    QList<QByteArray> replay;  // ours sent these: the raw engine runs them alone
    QByteArray count;
    QByteArray page;  // empty for a count alone
    int keyColumn = 0;
};

BrowseTimer::BrowseTimer(ReferenceEngine& raw)
    : raw_(raw),
      messages_(platform::setMessageSink, &watch),
      statements_(vora::setStatementObserver, [](const QString& statement) {
          // The clock is read before the text is copied, so the copy falls into the time of the
          // statement being sent and not into that of the one before.
          ++watch.statements;
          if (watch.markStarts) {
              watch.starts.push_back(Clock::now());
          }
          if (watch.keepSent) {
              watch.sent.append(statement);
          }
      }) {}

BrowseTimer::BrowseTimer(ReferenceEngine& raw, bool replay) : BrowseTimer(raw) {
    replay_ = replay;
}

// Runs the action once and gathers its result. The order is strict: prepare, clear the sink, start
// the clock, act, read the cells, stop the clock, and only then copy results, so neither the
// preparation nor the bookkeeping is timed.
BrowseTimer::Run BrowseTimer::runOurs(const BrowseAction& action, bool keepCells) {
    VORA_Table* table = action.table;
    const bool countAlone = !action.countWhere.isEmpty();
    // A count alone comes without a prepare function, and calling an empty std::function throws.
    if (!countAlone) {
        action.prepare();
    }
    watch.statements = 0;
    watch.sent.clear();
    // Timing each statement needs the texts as well, because start times and texts are paired by
    // index below.
    watch.keepSent = keepCells || eachStatement_;
    watch.box.clear();
    watch.starts.clear();
    watch.markStarts = eachStatement_;
    Run run;
    const auto start = Clock::now();
    if (countAlone) {
        run.records = table->Count(action.countWhere);
    } else {
        action.act();
        const int rows = int(table->_Grid_Items.toList().size());
        const int columns = int(table->_Grid_aFieldName.size());
        // gridCellText counts rows and columns from 1. Reading the text is part of the timed work,
        // as a page is not finished until its cells can be shown.
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                cellChars_ += std::uint64_t(gridCellText(table, r, c).size());
            }
        }
    }
    run.ms = msSince(start);
    if (watch.markStarts) {
        const auto end = Clock::now();
        // A statement lasts until the next one starts, and the last until the end. Starts at 0, 4
        // and 9 ms with the end at 15 give 4, 5 and 6 ms. Whatever ran before the first statement
        // belongs to none of them.
        for (std::size_t i = 0; i < watch.starts.size(); ++i) {
            const auto next = i + 1 < watch.starts.size() ? watch.starts[i + 1] : end;
            run.each.emplace_back(watch.sent.value(qsizetype(i)), msBetween(watch.starts[i], next));
        }
        watch.markStarts = false;
    }
    watch.keepSent = false;
    run.statements = watch.statements;
    run.sent = watch.sent;
    run.box = watch.box;
    if (!countAlone) {
        run.records = table->_Grid_nRecords.value_or(-1);
        const int key = keyColumn(table);
        for (const Value& row : table->_Grid_Items.toList()) {
            // Keys are kept in page order, so comparing the lists checks both which rows are there
            // and how they are sorted.
            run.keys.push_back(row.toList().value(key).toInt());
        }
        if (keepCells) {
            run.items = table->_Grid_Items;
        }
    }
    return run;
}

// Runs either the replayed statements or the count and page on the raw engine. A replay fills
// neither records nor keys; they stay at -1 and empty in each repetition, so checkRun sees no
// change.
BrowseTimer::Run BrowseTimer::runReference(const Reference& reference, bool keepCells) {
    Run run;
    RawRun count;
    RawRun page;
    const auto start = Clock::now();
    if (!reference.replay.isEmpty()) {
        run.ok = true;
        for (const QByteArray& statement : reference.replay) {
            RawRun each;
            const auto eachStart = Clock::now();
            // The rows are stepped and dropped, as a replay is there for its time.
            raw_.run(statement, each, [](const RawRow&, std::int64_t) {});
            // The text is turned back from UTF-8 so that measure finds it under the same key as
            // ours.
            run.each.emplace_back(QString::fromUtf8(statement), msSince(eachStart));
            // One failure marks the run, but the remaining statements still run.
            run.ok = run.ok && each.ok;
        }
        run.ms = msSince(start);
        return run;
    }
    raw_.run(reference.count, count, [&run](const RawRow& row, std::int64_t index) {
        if (index == 0) {
            run.records = row.integer(0);
        }
    });
    if (!reference.page.isEmpty()) {
        raw_.run(reference.page, page,
                 [&run, &reference, keepCells](const RawRow& row, std::int64_t) {
                     run.keys.push_back(row.integer(reference.keyColumn));
                     if (keepCells) {
                         std::vector<RawCell>& cells = run.rawCells.emplace_back();
                         for (int c = 0, n = row.columns(); c < n; ++c) {
                             cells.push_back({row.isNull(c), row.text(c)});
                         }
                     }
                 });
    } else {
        // With no page to run, its success is assumed so that the count alone decides ok below.
        page.ok = true;
    }
    run.ms = msSince(start);
    run.ok = count.ok && page.ok;
    return run;
}

// Keeps the first problem found and leaves it alone afterwards. Given the same run twice, as
// measure does for the first runs, only the failure and box tests can fire.
void BrowseTimer::checkRun(const Run& run, const Run& first, const QString& side,
                           QString* problem) const {
    if (!problem->isEmpty()) {
        return;
    }
    if (!run.ok) {
        *problem = side + QStringLiteral(": a statement failed");
    } else if (!run.box.isEmpty()) {
        *problem = side + QStringLiteral(" showed \"") + run.box + QLatin1Char('"');
    } else if (run.records != first.records || run.keys != first.keys) {
        *problem = side + QStringLiteral(" changed between repetitions: ") +
                   QString::number(run.records) + QStringLiteral(" records, ") +
                   QString::number(run.keys.size()) + QStringLiteral(" rows");
    }
}

namespace {

// Where ours and the reference first differ; empty when they agree.
QString firstDifference(const Value& items, const std::vector<std::vector<RawCell>>& raw) {
    // Walks the rows both sides have. A differing number of rows is caught earlier, when measure
    // compares the key lists.
    const ValueList& rows = items.toList();
    for (qsizetype r = 0; r < rows.size() && r < qsizetype(raw.size()); ++r) {
        const ValueList& cells = rows.at(r).toList();
        const std::vector<RawCell>& theirs = raw[std::size_t(r)];
        if (cells.size() != qsizetype(theirs.size())) {
            return QStringLiteral("row %1 has %2 cells, the reference %3")
                .arg(r + 1)
                .arg(cells.size())
                .arg(theirs.size());
        }
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (!sameCell(cells.at(c), theirs[std::size_t(c)])) {
                return QStringLiteral("row %1 column %2: ours %3, the reference %4")
                    .arg(r + 1)
                    .arg(c + 1)
                    .arg(cells.at(c).debugText(), describe(theirs[std::size_t(c)]));
            }
        }
    }
    return QString();
}

}  // namespace

ActionOutcome BrowseTimer::measure(const BrowseAction& action) {
    ActionOutcome o;
    std::vector<double> ours;
    std::vector<double> reference;
    QHash<QString, std::vector<double>> oursEach;
    QHash<QString, std::vector<double>> referenceEach;
    // Files each time under the text and its turn within the run, so a text sent twice gives
    // "text#0" and "text#1", and the medians of the two stay apart.
    const auto keepEach = [](const Run& run, QHash<QString, std::vector<double>>* into) {
        QHash<QString, int> seen;
        for (const auto& [text, ms] : run.each) {
            (*into)[text + QLatin1Char('#') + QString::number(seen[text]++)].push_back(ms);
        }
    };

    // Has to come before the reference is composed: the statements below are built from the filter
    // and order this run leaves on the table, or are the very texts it sent.
    const Run firstOurs = runOurs(action, true);
    Reference statements;
    if (replay_) {
        for (const QString& sent : firstOurs.sent) {
            statements.replay.append(sent.toUtf8());
        }
    } else if (!action.countWhere.isEmpty()) {
        statements.count =
            action.table->SelectStatement(QStringLiteral("COUNT(*)"), action.countWhere).toUtf8();
    } else {
        const BrowseStatements s =
            composeBrowseStatements(action.table, action.table->_Grid_cWhere);
        statements.count = s.count.toUtf8();
        statements.page = s.page.toUtf8();
        statements.keyColumn = keyColumn(action.table);
    }
    const Run firstReference = runReference(statements, true);
    ours.push_back(firstOurs.ms);
    reference.push_back(firstReference.ms);

    o.records = firstOurs.records;
    o.rows = qint64(firstOurs.keys.size());
    o.oursStatements = firstOurs.statements;
    checkRun(firstOurs, firstOurs, QStringLiteral("ours"), &o.problem);
    checkRun(firstReference, firstReference, QStringLiteral("the reference"), &o.problem);
    // Replayed, the reference ran ours: nothing to compare but the time.
    if (o.problem.isEmpty() && !replay_ && firstOurs.records != firstReference.records) {
        o.problem = QStringLiteral("%1 records, the reference %2")
                        .arg(firstOurs.records)
                        .arg(firstReference.records);
    }
    // From here each check runs only if the earlier ones found nothing, so the message names the
    // broadest difference: count, then keys, then cells.
    if (o.problem.isEmpty() && !replay_ && firstOurs.keys != firstReference.keys) {
        o.problem = QStringLiteral("the page's keys differ: %1 rows, the reference %2")
                        .arg(firstOurs.keys.size())
                        .arg(firstReference.keys.size());
        for (std::size_t i = 0; i < firstOurs.keys.size() && i < firstReference.keys.size(); ++i) {
            if (firstOurs.keys[i] != firstReference.keys[i]) {
                o.problem += QStringLiteral(", first at row %1 (%2 against %3)")
                                 .arg(i + 1)
                                 .arg(firstOurs.keys[i])
                                 .arg(firstReference.keys[i]);
                break;
            }
        }
    }
    // A count alone has no page, and so no cells to compare.
    if (o.problem.isEmpty() && action.countWhere.isEmpty() && !replay_) {
        o.problem = firstDifference(firstOurs.items, firstReference.rawCells);
    }

    const auto timeOurs = [&] {
        const Run run = runOurs(action, false);
        ours.push_back(run.ms);
        keepEach(run, &oursEach);
        checkRun(run, firstOurs, QStringLiteral("ours"), &o.problem);
    };
    const auto timeReference = [&] {
        const Run run = runReference(statements, false);
        reference.push_back(run.ms);
        keepEach(run, &referenceEach);
        checkRun(run, firstReference, QStringLiteral("the reference"), &o.problem);
    };
    // Past a second the reference is sorting or skipping most of the table,
    // and three pairs of that are long enough: such actions get the rule's
    // count for its longest runs.
    const double slower = std::max(firstOurs.ms, firstReference.ms);
    // An action of 1200 ms is passed on as 5000 ms and gets three pairs, while one of 900 ms is
    // passed on as it is. The first lambda throws away the times gathered so far, including those
    // of the two first runs; the second makes one pair in the order asked for.
    const int reps = repeatPairs(
        slower >= kSlowMs ? std::max(slower, kLongestMs) : slower,
        [&] {
            ours.clear();
            reference.clear();
            oursEach.clear();
            referenceEach.clear();
        },
        [&](bool rawFirst) {
            if (rawFirst) {
                timeReference();
                timeOurs();
            } else {
                timeOurs();
                timeReference();
            }
        });
    o.reps = reps;
    o.oursMs = median(ours);
    o.referenceMs = median(reference);
    if (eachStatement_) {
        QHash<QString, int> seen;
        // The first run's texts set the order and number of entries; the turn is counted as in
        // keepEach, so each key meets its own times.
        for (const QString& text : firstOurs.sent) {
            const QString key = text + QLatin1Char('#') + QString::number(seen[text]++);
            StatementTime& t = o.statements.emplace_back();
            t.text = text;
            t.oursMs = median(oursEach.value(key));
            if (replay_) {
                t.referenceMs = median(referenceEach.value(key));
            }
        }
    }
    return o;
}

}  // namespace bench
