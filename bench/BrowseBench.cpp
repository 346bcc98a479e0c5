// The browse's actions on the Music table against the raw SQLite C API, in
// one run on one file.  Our side is what the browse does for the action: its
// count and page queries through the browse functions, then the text of every
// cell on the page.  The raw side steps the same two statements (their texts
// composed by the browse after the same state change) on its own connection,
// reading every cell as text.  The sides alternate and medians are compared.

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "bench/BenchSupport.h"
#include "browse/BrowseColumns.h"
#include "browse/BrowseFilter.h"
#include "browse/BrowsePaging.h"
#include "browse/BrowseQuery.h"
#include "browse/BrowseRows.h"
#include "browse/BrowseState.h"
#include "framework/Vora.h"

namespace {

using bench::Clock;
using bench::msBetween;
using bench::RawEngine;

// A common word of the generated titles (the generator's first title word).
const QString kSearchWord = QStringLiteral("love");
const QString kOrderField = QStringLiteral("Music_Title");

// ---- the raw engine ----

struct RawStatement : bench::RawRun {
    std::int64_t first = 0;  // the first row's cell at keyColumn
};

RawStatement runRaw(RawEngine& raw, const QByteArray& sql, int keyColumn) {
    RawStatement result;
    raw.run(
        sql, result,
        [&result, keyColumn](sqlite3_stmt* stmt, std::int64_t row) {
            if (row == 0) {
                result.first = sqlite3_column_int64(stmt, keyColumn);
            }
        },
        [] {});
    return result;
}

// ---- the browse state ----

// What a load leaves on the table, so each action starts from the browse as
// it was just opened without paying for another load.
struct GridState {
    Value items;
    std::optional<qint64> records, begin, totalPages, pageCurrent;
    std::optional<int> rowsPerPage;
    QString where, selectFrom, orderBy, groupBy;

    static GridState of(const VORA_Table* t) {
        return {t->_Grid_Items,        t->_Grid_nRecords,      t->_Grid_nBegin,
                t->_Grid_nTotal_Pages, t->_Grid_nPage_Current, t->_Grid_nRows_Per_Page,
                t->_Grid_cWhere,       t->_Grid_SelectFrom,    t->_Grid_cOrderBy,
                t->_Grid_GroupBy};
    }
    void restore(VORA_Table* t) const {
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
};

// 0-based position of a name in a list, ignoring case; -1 when absent.
int indexIgnoringCase(const QStringList& names, const QString& name) {
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return int(i);
        }
    }
    return -1;
}

// 1-based position of a searchable column, 0 when there is none.
int searchPosition(const VORA_Table* table, const QString& name) {
    return indexIgnoringCase(table->_Grid_aSearchField, name) + 1;
}

// 0-based grid column of the table's first key field.
int keyColumn(const VORA_Table* table) {
    return std::max(0, indexIgnoringCase(table->_Grid_aFieldName, table->_aPrimaryKey_.value(0)));
}

// The statements QueryExecute is given, with the moment each one starts.
struct StatementLog {
    QStringList statements;
    std::vector<Clock::time_point> starts;
};
StatementLog statementLog;

// ---- one action ----

struct Action {
    QString label;
    std::function<void()> prepare;  // untimed: the state the user acts from
    std::function<void()> act;      // timed: what the browse runs for the action
    double target = 1.2;
};

struct Sample {
    double total = 0;
    double count = 0;  // every statement before the page one
    double page = 0;
    double cells = 0;  // ours only: the text of every visible cell
};

struct Outcome {
    int reps = 0;
    qint64 records = 0;
    qint64 rows = 0;
    int ourStatements = 0;
    std::vector<Sample> raw, ours;
    bool seen = false;     // records, rows and the first key are known
    QString disagreement;  // empty when both sides return the same
};

double medianOf(const std::vector<Sample>& samples, double Sample::*part) {
    std::vector<double> values;
    for (const Sample& s : samples) {
        values.push_back(s.*part);
    }
    return bench::median(values);
}

class Bench {
public:
    Bench(VORA_Table* table, RawEngine& raw) : table_(table), raw_(raw) {}

    Outcome measure(const Action& action) {
        Outcome o;
        sent_.clear();
        // The first run is ours: the statements the raw side steps are the
        // ones the browse composes after that state change.
        timeOurs(action, o);
        const BrowseStatements s = composeBrowseStatements(table_, table_->_Grid_cWhere);
        countSql_ = s.count.toUtf8();
        pageSql_ = s.page.toUtf8();
        key_ = keyColumn(table_);
        sent_ = statementLog.statements;
        const QStringList& sent = sent_;
        o.ourStatements = int(sent.size());
        if (sent.size() < 2 || sent.front() != s.count + QLatin1Char(';') ||
            sent.back() != s.page + QLatin1Char(';')) {
            o.disagreement = QStringLiteral("statements differ");
        }
        timeRaw(o);

        // The first pair tells how long the action takes.
        o.reps = bench::repeatPairs(
            std::max(o.raw.back().total, o.ours.back().total),
            [&o] {
                o.raw.clear();
                o.ours.clear();
            },
            [&](bool rawFirst) {
                if (rawFirst) {
                    timeRaw(o);
                    timeOurs(action, o);
                } else {
                    timeOurs(action, o);
                    timeRaw(o);
                }
            });
        return o;
    }

    // What every cell read on our side added up to; printed so no read is
    // optimised away.
    std::uint64_t cellChars() const { return cellChars_ + cellChecksum_ % 2; }

private:
    void timeOurs(const Action& action, Outcome& o) {
        action.prepare();
        statementLog = {};
        const auto start = Clock::now();
        action.act();
        const auto loaded = Clock::now();
        const int rows = int(table_->_Grid_Items.toList().size());
        const int columns = int(table_->_Grid_aFieldName.size());
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= columns; ++c) {
                const QString text = gridCellText(table_, r, c);
                cellChars_ += std::uint64_t(text.size());
                cellChecksum_ += text.isEmpty() ? 0 : text.front().unicode();
            }
        }
        const auto end = Clock::now();

        Sample sample;
        sample.total = msBetween(start, end);
        sample.cells = msBetween(loaded, end);
        const auto& starts = statementLog.starts;
        const auto pageStart = starts.empty() ? loaded : starts.back();
        sample.count = msBetween(start, pageStart);
        sample.page = msBetween(pageStart, loaded);
        o.ours.push_back(sample);

        const ValueList& items = table_->_Grid_Items.toList();
        const std::int64_t first =
            items.isEmpty() ? 0 : items.first().toList().value(keyColumn(table_)).toInt();
        check(o, table_->_Grid_nRecords.value_or(-1), rows, first, QStringLiteral("ours"));
        if (!sent_.isEmpty() && statementLog.statements != sent_) {
            o.disagreement = QStringLiteral("ours sent other statements");
        }
    }

    void timeRaw(Outcome& o) {
        const auto start = Clock::now();
        const RawStatement count = runRaw(raw_, countSql_, 0);
        const auto counted = Clock::now();
        const RawStatement page = runRaw(raw_, pageSql_, key_);
        const auto end = Clock::now();
        o.raw.push_back(
            {msBetween(start, end), msBetween(start, counted), msBetween(counted, end), 0});
        if (!count.ok || !page.ok) {
            o.disagreement = QStringLiteral("raw statement failed");
        }
        check(o, count.first, page.rows, page.first, QStringLiteral("raw"));
    }

    // Both sides, and every repetition, must see the same result.
    void check(Outcome& o, qint64 records, qint64 rows, std::int64_t first, const QString& side) {
        if (!o.seen) {
            o.seen = true;
            o.records = records;
            o.rows = rows;
            firstKey_ = first;
        } else if (records != o.records || rows != o.rows || first != firstKey_) {
            o.disagreement = side + QStringLiteral(": ") + QString::number(records) +
                             QStringLiteral(" records, ") + QString::number(rows) +
                             QStringLiteral(" rows, first key ") + QString::number(first);
        }
    }

    VORA_Table* table_;
    RawEngine& raw_;
    QByteArray countSql_;
    QByteArray pageSql_;
    QStringList sent_;  // by ours at the action's first run
    int key_ = 0;
    std::int64_t firstKey_ = 0;
    std::uint64_t cellChars_ = 0;
    std::uint64_t cellChecksum_ = 0;
};

// ---- the run ----

struct Row {
    QString label;
    double target;
    Outcome outcome;
};

void printRow(const Row& row) {
    const Outcome& o = row.outcome;
    const double raw = medianOf(o.raw, &Sample::total);
    const double ours = medianOf(o.ours, &Sample::total);
    const double ratio = raw > 0 ? ours / raw : 0;
    std::printf("%-32s %4d %8lld %4lld %5d/2 %11.1f %11.1f %6.2f %7s %4s%s\n",
                qPrintable(row.label), o.reps, static_cast<long long>(o.records),
                static_cast<long long>(o.rows), o.ourStatements, raw, ours, ratio,
                qPrintable(QStringLiteral("<=") + QString::number(row.target, 'f', 1)),
                ratio <= row.target ? "yes" : "NO",
                o.disagreement.isEmpty()
                    ? ""
                    : qPrintable(QStringLiteral("  (") + o.disagreement + QStringLiteral(")")));
    std::fflush(stdout);
}

void printBreakdown(const std::vector<Row>& rows) {
    std::printf(
        "\nAbsolute medians, ms (ours: count = every statement before the page one,\n"
        "page = the page statement and the load's own work, cells = cell text):\n");
    std::printf("%-32s %10s %10s %10s %10s %10s %10s %10s\n", "action", "raw count", "raw page",
                "raw total", "ours count", "ours page", "ours cells", "ours total");
    for (const Row& row : rows) {
        const Outcome& o = row.outcome;
        std::printf("%-32s %10.1f %10.1f %10.1f %10.1f %10.1f %10.2f %10.1f\n",
                    qPrintable(row.label), medianOf(o.raw, &Sample::count),
                    medianOf(o.raw, &Sample::page), medianOf(o.raw, &Sample::total),
                    medianOf(o.ours, &Sample::count), medianOf(o.ours, &Sample::page),
                    medianOf(o.ours, &Sample::cells), medianOf(o.ours, &Sample::total));
    }
}

}  // namespace

int main(int argc, char** argv) {
    bench::Setup setup;
    if (const int failed = bench::setUp(argc, argv, &setup)) {
        return failed;
    }
    RawEngine& raw = *setup.raw;
    VORA_Table* music = setup.server->Get_oTable(QStringLiteral("Music"));
    if (!music) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(setup.file));
        return 1;
    }
    vora::setStatementObserver([](const QString& statement) {
        statementLog.starts.push_back(Clock::now());
        statementLog.statements.append(statement);
    });

    // Opening, as the browse window does: columns, 100 rows a page, page 1,
    // ordered by title.
    const auto openBrowse = [music] {
        setUpBrowseColumns(music);
        music->_Grid_nRows_Per_Page = 100;
        music->_Grid_nPage_Current = 1;
        music->_Grid_cOrderBy = kOrderField;
        loadPage(music, QString());
    };
    GridState opened;
    const auto fromOpened = [music, &opened] { opened.restore(music); };
    const auto position = [music](const QString& name) { return searchPosition(music, name); };

    std::vector<Action> actions = {
        {QStringLiteral("open the Music browse"), [music] { clearBrowseState(music, false); },
         openBrowse},
        {QStringLiteral("next page (from page 1)"), fromOpened, [music] { goToNextPage(music); }},
        {QStringLiteral("last page"), fromOpened, [music] { goToLastPage(music); }},
        // The order combo searches again with the search box as it stands (empty).
        {QStringLiteral("order by Artist_Name, page 1"), fromOpened,
         [music, position] {
             orderByColumn(music, position(QStringLiteral("Artist_Name")));
             applySearch(music, position(kOrderField), 1, Value(QString()));
         }},
        // The search first counts to see whether anything matches, then loads.
        {QStringLiteral("search title contains 'love'"), fromOpened,
         [music, position] { applySearch(music, position(kOrderField), 2, Value(kSearchWord)); }},
        // The same filter loaded directly: the load's own count and page only.
        {QStringLiteral("  same filter, loadPage alone"), fromOpened,
         [music, position] {
             music->_Grid_nPage_Current = 1;
             loadPage(music, composeFilter(music, position(kOrderField), 2, Value(kSearchWord)));
         }},
    };

    std::printf("\n%-32s %4s %8s %4s %7s %11s %11s %6s %7s %4s\n", "action", "reps", "records",
                "rows", "stmts", "raw ms", "ours ms", "ratio", "target", "met");
    Bench bench(music, raw);
    std::vector<Row> rows;
    bool allAgree = true;
    for (const Action& action : actions) {
        rows.push_back({action.label, action.target, bench.measure(action)});
        printRow(rows.back());
        allAgree = allAgree && rows.back().outcome.disagreement.isEmpty();
        if (rows.size() == 1) {
            opened = GridState::of(music);  // the last of ours left it just opened
        }
    }
    std::printf(
        "Medians; the two sides alternate, each on its own connection to the file.\n"
        "ours = the browse functions' count and page queries plus the text of every\n"
        "cell on the page (gridCellText); raw = the same two statements through the\n"
        "C API, every cell read as text.  stmts: statements ours sends / raw steps.\n");
    printBreakdown(rows);
    std::printf("(%llu characters of cell text read on our side in all)\n",
                static_cast<unsigned long long>(bench.cellChars()));

    vora::setStatementObserver(nullptr);
    vora::resetServer();
    return allAgree ? 0 : 1;
}
