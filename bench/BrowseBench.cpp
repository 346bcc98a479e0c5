// Every browse action a user takes on the catalogue, ours against the
// reference, at two catalogue sizes in one run.  Ours is the browse functions
// doing the action, then the text of every cell on the page.  The reference
// is the raw C API stepping the count and page statements the browse
// composes for the same state.  Each action has a target for our median;
// ours and the reference must agree on the record count and the page.

#include <QDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/BrowseTiming.h"
#include "browse/BrowseColumns.h"
#include "browse/BrowseFilter.h"
#include "browse/BrowsePaging.h"
#include "browse/BrowseState.h"
#include "framework/EngineChoice.h"
#include "framework/Vora.h"

namespace {

using bench::BrowseAction;
using bench::Clock;
using bench::GridState;

constexpr int kRowsPerPage = 100;
constexpr std::int64_t kSmallRows = 10'000;

// Targets for our median.  An order by an own column is a plain sort; one by
// a joined column sorts through its join, and a "Contains" search reads the
// whole table whatever the index.
constexpr double kPageTargetMs = 100;
constexpr double kOwnOrderTargetMs = 150;
constexpr double kJoinedOrderTargetMs = 400;
constexpr double kStartsByTargetMs = 150;
constexpr double kContainsTargetMs = 600;
constexpr double kDependencyTargetMs = 20;

// The generator's most frequent title word, and a frequent start of a first name.
const QString kStartsBy = QStringLiteral("lov");
const QString kContainsTitle = QStringLiteral("love");
const QString kContainsArtist = QStringLiteral("bo");
// The one box: two word starts, a title's and an artist's.
const QString kFind = QStringLiteral("love bo");
constexpr double kFindTargetMs = 100;
constexpr int kStartsByCondition = 1;
constexpr int kContainsCondition = 2;

const QStringList kLookupTables = {QStringLiteral("Artist"), QStringLiteral("Album"),
                                   QStringLiteral("Genre"), QStringLiteral("Path")};

QString grouped(qint64 n) {
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, QLatin1Char(','));
    }
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

// As the browse window opens: columns, 100 rows a page, page 1 in the order
// given, counted afresh as the window's load does.
void openBrowse(VORA_Table* table, const QString& orderField) {
    setUpBrowseColumns(table);
    table->_Grid_nRows_Per_Page = kRowsPerPage;
    table->_Grid_nPage_Current = 1;
    table->_Grid_cOrderBy = orderField;
    loadPage(table, QString());
}

// 1-based position of a searchable column, 0 when there is none.
int searchPosition(const VORA_Table* table, const QString& name) {
    const QStringList& fields = table->_Grid_aSearchField;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return int(i) + 1;
        }
    }
    return 0;
}

// The browse states actions start from, loaded once without timing.
struct Scene {
    VORA_Table* music = nullptr;
    GridState musicOpened;
    GridState musicAtMiddle;
    qint64 middlePage = 1;
    QList<VORA_Table*> lookups;
    QList<GridState> lookupOpened;
};

bool loadScene(VORA* server, Scene* scene) {
    scene->music = server->Get_oTable(QStringLiteral("Music"));
    if (!scene->music) {
        return false;
    }
    VORA_Table* music = scene->music;
    openBrowse(music, QStringLiteral("Music_Title"));
    scene->musicOpened = GridState::of(music);
    scene->middlePage = std::max<qint64>(1, music->_Grid_nTotal_Pages.value_or(1) / 2);
    goToTypedPage(music, QString::number(scene->middlePage));
    scene->musicAtMiddle = GridState::of(music);
    for (const QString& name : kLookupTables) {
        VORA_Table* table = server->Get_oTable(name);
        if (!table) {
            return false;
        }
        openBrowse(table, name + QStringLiteral("_Name"));
        scene->lookups.append(table);
        scene->lookupOpened.append(GridState::of(table));
    }
    return true;
}

std::vector<BrowseAction> pagingActions(const Scene& s) {
    VORA_Table* music = s.music;
    const auto opened = [&s] { s.musicOpened.restore(s.music); };
    const auto atMiddle = [&s] { s.musicAtMiddle.restore(s.music); };
    const QString m = grouped(s.middlePage);
    const QString typed = QString::number(s.middlePage);
    return {
        {QStringLiteral("open the Music browse (by Music_Title)"), music, kPageTargetMs,
         [music] { clearBrowseState(music, false); },
         [music] { openBrowse(music, QStringLiteral("Music_Title")); }},
        {QStringLiteral("next page (1 -> 2)"), music, kPageTargetMs, opened,
         [music] { goToNextPage(music); }},
        {QStringLiteral("next page (%1 -> %2)").arg(m, grouped(s.middlePage + 1)), music,
         kPageTargetMs, atMiddle, [music] { goToNextPage(music); }},
        {QStringLiteral("previous page (%1 -> %2)").arg(m, grouped(s.middlePage - 1)), music,
         kPageTargetMs, atMiddle, [music] { goToPreviousPage(music); }},
        {QStringLiteral("jump to page %1 (typed)").arg(m), music, kPageTargetMs, opened,
         [music, typed] { goToTypedPage(music, typed); }},
        {QStringLiteral("last page"), music, kPageTargetMs, opened,
         [music] { goToLastPage(music); }},
    };
}

// As the order combo does: the new order, then the search again with the
// search controls as the window opened them (the title, "Starts By", empty),
// which loads page 1 and, its filter unchanged, keeps the count it finds.
std::vector<BrowseAction> orderActions(const Scene& s) {
    VORA_Table* music = s.music;
    const auto opened = [&s] { s.musicOpened.restore(s.music); };
    const int titlePos = searchPosition(music, QStringLiteral("Music_Title"));
    std::vector<BrowseAction> own;
    std::vector<BrowseAction> joined;
    const QStringList fields = music->_Grid_aSearchField;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const int pos = int(i) + 1;
        const bool isJoined = isJoinedColumn(music->Field(fields.at(i)));
        BrowseAction action{QStringLiteral("order by ") + fields.at(i) +
                                (isJoined ? QStringLiteral(" (joined)") : QString()),
                            music, isJoined ? kJoinedOrderTargetMs : kOwnOrderTargetMs, opened,
                            [music, pos, titlePos] {
                                orderByColumn(music, pos);
                                const OrderChangeScope orderChange(music);
                                applySearch(music, titlePos, kStartsByCondition, Value(QString()));
                            }};
        (isJoined ? joined : own).push_back(action);
    }
    own.insert(own.end(), joined.begin(), joined.end());
    return own;
}

// Every order again, turned round (a second click on its caption), and the
// title searches under each order: a search keeps the order on show.
std::vector<BrowseAction> orderedSearchActions(const Scene& s) {
    VORA_Table* music = s.music;
    const auto opened = [&s] { s.musicOpened.restore(s.music); };
    const int titlePos = searchPosition(music, QStringLiteral("Music_Title"));
    std::vector<BrowseAction> actions;
    const QStringList fields = music->_Grid_aSearchField;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const int pos = int(i) + 1;
        const bool isJoined = isJoinedColumn(music->Field(fields.at(i)));
        actions.push_back({QStringLiteral("order by %1, descending").arg(fields.at(i)), music,
                           isJoined ? kJoinedOrderTargetMs : kOwnOrderTargetMs, opened,
                           [music, pos, titlePos] {
                               orderByColumn(music, pos, true);
                               const OrderChangeScope orderChange(music);
                               applySearch(music, titlePos, kStartsByCondition, Value(QString()));
                           }});
        if (isJoined) {
            // Opened afresh and ordered by the column, so the count is fresh:
            // what the first page learnt is all the next action may use.
            const auto freshlyOrdered = [music, pos, titlePos] {
                clearBrowseState(music, false);
                openBrowse(music, QStringLiteral("Music_Title"));
                orderByColumn(music, pos);
                const OrderChangeScope orderChange(music);
                applySearch(music, titlePos, kStartsByCondition, Value(QString()));
            };
            const QString typed = QString::number(s.middlePage);
            actions.push_back({QStringLiteral("under %1: jump to page %2, first after the order")
                                   .arg(fields.at(i), grouped(s.middlePage)),
                               music, kPageTargetMs, freshlyOrdered,
                               [music, typed] { goToTypedPage(music, typed); }});
            // Paging on from there, as a user reading the list does.
            actions.push_back({QStringLiteral("under %1: next page from page %2")
                                   .arg(fields.at(i), grouped(s.middlePage)),
                               music, kPageTargetMs,
                               [music, typed, freshlyOrdered] {
                                   freshlyOrdered();
                                   goToTypedPage(music, typed);
                               },
                               [music] { goToNextPage(music); }});
        }
        const struct {
            const char* name;
            int condition;
            QString text;
            double target;
        } searches[] = {{"starts by", kStartsByCondition, kStartsBy, kStartsByTargetMs},
                        {"contains", kContainsCondition, kContainsTitle, kContainsTargetMs}};
        for (const auto& search : searches) {
            actions.push_back({QStringLiteral("under %1: title %2 '%3'")
                                   .arg(fields.at(i), QLatin1String(search.name), search.text),
                               music, search.target,
                               [music, pos, opened] {
                                   opened();
                                   orderByColumn(music, pos);
                               },
                               [music, titlePos, condition = search.condition, text = search.text] {
                                   applySearch(music, titlePos, condition, Value(text));
                               }});
        }
    }
    return actions;
}

std::vector<BrowseAction> lookupActions(const Scene& s) {
    std::vector<BrowseAction> actions;
    for (qsizetype i = 0; i < s.lookups.size(); ++i) {
        VORA_Table* table = s.lookups.at(i);
        const GridState* opened = &s.lookupOpened.at(i);
        const QString name = table->_cTableName_;
        const QString order = name + QStringLiteral("_Name");
        actions.push_back({QStringLiteral("open the %1 browse (by %2)").arg(name, order), table,
                           kPageTargetMs, [table] { clearBrowseState(table, false); },
                           [table, order] { openBrowse(table, order); }});
        actions.push_back({name + QStringLiteral(" browse, last page"), table, kPageTargetMs,
                           [table, opened] { opened->restore(table); },
                           [table] { goToLastPage(table); }});
    }
    return actions;
}

std::vector<BrowseAction> searchActions(const Scene& s) {
    VORA_Table* music = s.music;
    const auto opened = [&s] { s.musicOpened.restore(s.music); };
    const int title = searchPosition(music, QStringLiteral("Music_Title"));
    const int artist = searchPosition(music, QStringLiteral("Artist_Name"));
    const auto search = [music](int field, int condition, const QString& text) {
        return
            [music, field, condition, text] { applySearch(music, field, condition, Value(text)); };
    };
    return {
        {QStringLiteral("search Music_Title starts by '%1'").arg(kStartsBy), music,
         kStartsByTargetMs, opened, search(title, kStartsByCondition, kStartsBy)},
        {QStringLiteral("search Music_Title contains '%1'").arg(kContainsTitle), music,
         kContainsTargetMs, opened, search(title, kContainsCondition, kContainsTitle)},
        {QStringLiteral("search Artist_Name contains '%1'").arg(kContainsArtist), music,
         kContainsTargetMs, opened, search(artist, kContainsCondition, kContainsArtist)},
        {QStringLiteral("one box '%1'").arg(kFind), music, kFindTargetMs, opened,
         [music] { applyFind(music, kFind); }},
    };
}

// What a delete counts first: the music that still uses the row.
std::vector<BrowseAction> dependencyActions(const Scene& s) {
    std::vector<BrowseAction> actions;
    for (const QString& name : kLookupTables) {
        const QString where = name + QStringLiteral("_Code = 1");
        actions.push_back({QStringLiteral("Music count where ") + where,
                           s.music,
                           kDependencyTargetMs,
                           {},
                           {},
                           where});
    }
    return actions;
}

// ---- the table ----

struct Tally {
    int actions = 0;
    int held = 0;
    int disagreements = 0;
};

void printHeader() {
    std::printf("\n%-44s %12s %9s %9s %7s %-6s %9s %4s %5s\n", "action", "reference ms", "ours ms",
                "speed-up", "target", "met", "records", "reps", "stmts");
}

// Two decimals below 10 ms, where the dependency counts and small pages live.
QString milliseconds(double ms) {
    return QString::number(ms, 'f', ms < 10 ? 2 : 1);
}

void printRow(const BrowseAction& action, const bench::ActionOutcome& o, Tally* tally) {
    const bool held = o.oursMs <= action.targetMs;
    const QString speedUp =
        o.oursMs > 0 ? QString::number(o.referenceMs / o.oursMs, 'f', 1) + QLatin1Char('x')
                     : QStringLiteral("-");
    std::printf("%-44s %12s %9s %9s %7s %-6s %9s %4d %5d\n", qPrintable(action.label),
                qPrintable(milliseconds(o.referenceMs)), qPrintable(milliseconds(o.oursMs)),
                qPrintable(speedUp),
                qPrintable(QStringLiteral("<=") + QString::number(action.targetMs)),
                held ? "ok" : "MISSED", qPrintable(grouped(o.records)), o.reps, o.oursStatements);
    if (!o.problem.isEmpty()) {
        std::printf("    ROWS DIFFER: %s\n", qPrintable(o.problem));
    }
    for (const bench::StatementTime& t : o.statements) {
        std::printf("    %9s ms ours, %9s ms raw: %s\n", qPrintable(milliseconds(t.oursMs)),
                    t.referenceMs < 0 ? "-" : qPrintable(milliseconds(t.referenceMs)),
                    qPrintable(t.text));
    }
    std::fflush(stdout);
    ++tally->actions;
    tally->held += held ? 1 : 0;
    tally->disagreements += o.problem.isEmpty() ? 0 : 1;
}

// How one size is run.
struct RunOptions {
    bool replay = false;         // the reference is ours' own statements
    bool eachStatement = false;  // each statement ours sent, timed under its action
    QString only;                // only the actions whose label contains it
};

// Every action on the catalogue the set-up opened; false when it cannot run.
bool runCatalogue(bench::Setup& setup, const RunOptions& run, Tally* tally) {
    const bool replay = run.replay;
    const QString& only = run.only;
    const auto started = Clock::now();
    Scene scene;
    if (!loadScene(setup.server, &scene)) {
        std::fprintf(stderr, "the catalogue's tables are missing in %s\n", qPrintable(setup.file));
        return false;
    }
    std::vector<BrowseAction> actions = pagingActions(scene);
    for (auto&& more : {orderActions(scene), orderedSearchActions(scene), lookupActions(scene),
                        searchActions(scene), dependencyActions(scene)}) {
        actions.insert(actions.end(), more.begin(), more.end());
    }
    if (!only.isEmpty()) {
        // A few rows while working on them: the whole table takes minutes.
        std::erase_if(actions, [&only](const BrowseAction& action) {
            return !action.label.contains(only, Qt::CaseInsensitive);
        });
    }

    const qint64 musicRows = scene.musicOpened.records.value_or(0);
    std::printf("\n== %s music rows, %s, reference: %s ==", qPrintable(grouped(musicRows)),
                setup.options.mariaDb ? "MariaDB" : "SQLite",
                replay ? "our statements on the raw engine" : "the composed statements");
    printHeader();
    bench::BrowseTimer timer(*setup.reference, replay);
    timer.timeEachStatement(run.eachStatement);
    for (const BrowseAction& action : actions) {
        printRow(action, timer.measure(action), tally);
    }
    std::printf("%d of %d targets held at %s music rows; ", tally->held, tally->actions,
                qPrintable(grouped(musicRows)));
    if (tally->disagreements == 0) {
        std::printf("ours and the reference agree on every action.\n");
    } else {
        std::printf("ROWS DIFFER on %d actions.\n", tally->disagreements);
    }
    std::printf("(%.0f s for this table; %llu characters of cell text read on our side)\n",
                bench::msSince(started) / 1000.0,
                static_cast<unsigned long long>(timer.cellChars()));
    std::fflush(stdout);
    return true;
}

// ---- the command line ----

struct Arguments {
    std::vector<std::string> main;  // what setUp reads for the main size
    QString folder;                 // given on the command line, or empty
    std::string engine;             // given on the command line, or empty
    QString only;                   // only the actions whose label contains it
    std::string mariaDbFolder;      // --mariadb-dir, for both sizes
    std::int64_t smallRows = kSmallRows;
    bool replay = false;  // the main size's reference: our own statements
    bool eachStatement = false;  // each statement's time under its action
    bool ok = true;
};

Arguments readArguments(int argc, char** argv) {
    Arguments a;
    a.main.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--small" && i + 1 < argc) {
            a.smallRows = std::atoll(argv[++i]);
        } else if (arg.rfind("--small=", 0) == 0) {
            a.smallRows = std::atoll(arg.c_str() + 8);
        } else if (arg == "--small") {
            a.ok = false;
        } else if (arg == "--replay") {
            a.replay = true;
        } else if (arg == "--statements") {
            a.eachStatement = true;
        } else if (arg == "--only" && i + 1 < argc) {
            a.only = QString::fromLocal8Bit(argv[++i]);
        } else {
            if (arg == "--rows" && i + 1 < argc) {
                a.main.push_back(arg);
                a.main.push_back(argv[++i]);
                continue;
            }
            if (arg == "--engine" && i + 1 < argc) {
                a.engine = argv[++i];
                a.main.push_back(arg);
                a.main.push_back(a.engine);
                continue;
            }
            if (arg == "--mariadb-dir" && i + 1 < argc) {
                a.mariaDbFolder = argv[++i];
                a.main.push_back(arg);
                a.main.push_back(a.mariaDbFolder);
                continue;
            }
            if (!arg.empty() && arg[0] != '-') {
                a.folder = QString::fromLocal8Bit(argv[i]);
            }
            a.main.push_back(arg);
        }
    }
    a.ok = a.ok && a.smallRows >= 0;
    return a;
}

// Sets up the catalogue the arguments name, runs every action on it and
// closes it again, so the next size can be generated and opened.
int runSize(std::vector<std::string> args, const RunOptions& run, Tally* tally) {
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    int failed = 0;
    {
        bench::Setup setup;
        failed = bench::setUp(int(argv.size()), argv.data(), &setup);
        if (!failed && !runCatalogue(setup, run, tally)) {
            failed = 1;
        }
    }
    vora::resetServer();
    // The next size's file is generated on SQLite, whatever engine this one ran on.
    vora::setEngineChoice(std::nullopt);
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments args = readArguments(argc, argv);
    if (!args.ok) {
        std::fprintf(stderr,
                     "usage: %s [data-folder] [--rows N] [--small N] [--engine sqlite|mariadb] "
                     "[--mariadb-dir D] [--replay] [--only TEXT] [--statements]\n",
                     argv[0]);
        return 2;
    }
    const auto started = Clock::now();
    Tally big;
    if (const int failed = runSize(args.main, {args.replay, args.eachStatement, args.only}, &big)) {
        return failed;
    }
    Tally small;
    if (args.smallRows > 0) {
        // The small catalogue keeps a folder of its own, beside a given one's files.
        std::vector<std::string> smallArgs = {argv[0]};
        if (!args.folder.isEmpty()) {
            const QString folder =
                QDir(args.folder)
                    .filePath(QStringLiteral("rows-") + QString::number(args.smallRows));
            smallArgs.push_back(folder.toLocal8Bit().toStdString());
        }
        smallArgs.push_back("--rows");
        smallArgs.push_back(std::to_string(args.smallRows));
        if (!args.engine.empty()) {
            smallArgs.push_back("--engine");
            smallArgs.push_back(args.engine);
        }
        if (!args.mariaDbFolder.empty()) {
            smallArgs.push_back("--mariadb-dir");
            smallArgs.push_back(args.mariaDbFolder);
        }
        std::printf("\n");
        if (const int failed = runSize(smallArgs, {false, args.eachStatement, args.only}, &small)) {
            return failed;
        }
    }
    const int disagreements = big.disagreements + small.disagreements;
    std::printf(
        "\nMedians in ms.  ours = the browse functions doing the action, then the text of\n"
        "every cell on the page (gridCellText); reference = the count and page statements\n"
        "the browse composes for the same state, stepped through the C API with every\n"
        "cell read as text, on a second connection.  The sides alternate.  speed-up =\n"
        "reference / ours; the target is for ours.  stmts: statements ours sent.\n");
    std::printf("Targets held: %d of %d; %s.  The run took %.0f s.\n", big.held + small.held,
                big.actions + small.actions,
                disagreements == 0 ? "rows agree everywhere" : "ROWS DIFFER",
                bench::msSince(started) / 1000.0);
    return disagreements == 0 ? 0 : 1;
}
