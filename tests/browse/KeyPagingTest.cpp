// Pages read by keys hold exactly the rows of the composed page statement, in
// its order, page by page: every browse of the catalogue, every order column,
// filters on own and joined columns, on catalogues with code 0, missing
// partners, holes in the lookup codes and many equal order keys; on both
// engines.

#include <QDir>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <functional>

#include "browse/BrowseFilter.h"
#include "browse/BrowseKeyPaging.h"
#include "browse/BrowsePaging.h"
#include "browse/BrowseQuery.h"
#include "browse/BrowseState.h"
#include "tests/browse/BrowseFixture.h"

namespace {

class KeyPagingTest : public BrowseTest, public ::testing::WithParamInterface<const char*> {
protected:
    bool onMariaDb() const override { return QLatin1String(GetParam()) == QLatin1String("MariaDB"); }

    // A made-up catalogue, the same for a seed.  Names come from small word
    // lists in several cases, so order keys repeat and searches ignore case;
    // codes include 0 and codes of partners that do not exist.
    void generate(quint32 seed, int songs) {
        QRandomGenerator rng(seed);
        const QStringList words = {"love", "Love", "LOVE", "night", "Blue",   "blue",
                                   "rain", "100%", "a_b",  "Zed",   "éclair", "ñu"};
        const auto phrase = [&](int most) {
            QStringList parts;
            const int n = 1 + rng.bounded(most);
            for (int i = 0; i < n; ++i) {
                parts << words.at(rng.bounded(words.size()));
            }
            return parts.join(' ');
        };
        const auto fill = [&](const QString& table, int rows) {
            QStringList values;
            for (int code = 1; code <= rows; ++code) {
                values << QStringLiteral("(%1, %2)")
                              .arg(code)
                              .arg(C2SQL(QStringLiteral("%1 %2").arg(phrase(2)).arg(code)));
            }
            exec(QStringLiteral("INSERT INTO %1 (%1_Code, %1_Name) VALUES %2")
                     .arg(table, values.join(", ")));
        };
        fill("Artist", 40);
        fill("Album", 30);
        fill("Genre", 8);
        fill("Path", 12);
        // Holes left by deleted rows.
        exec("DELETE FROM Artist WHERE Artist_Code IN (5, 6, 17)");
        exec("DELETE FROM Album WHERE Album_Code = 1");

        QStringList rows;
        for (int code = 1; code <= songs; ++code) {
            // 0, a present partner, a deleted one, or one past the last.
            const auto reference = [&](int count) {
                const int roll = rng.bounded(20);
                return roll == 0 ? 0 : roll == 1 ? count + 7 : 1 + rng.bounded(count);
            };
            const auto nullable = [&](const QString& literal) {
                return rng.bounded(6) == 0 ? QStringLiteral("NULL") : literal;
            };
            rows << QStringLiteral(
                        "(%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14, %15, "
                        "'2020-02-03')")
                        .arg(code)
                        .arg(C2SQL(phrase(2)))
                        .arg(reference(40))
                        .arg(1 + rng.bounded(6))
                        .arg(reference(8))
                        .arg(reference(30))
                        .arg(nullable(QString::number(rng.bounded(12))))
                        .arg(nullable(QString::number(1990 + rng.bounded(6))))
                        .arg(nullable(QString::number(128 * (1 + rng.bounded(2)))))
                        .arg(1 + rng.bounded(2))
                        .arg(nullable(QString::number(rng.bounded(2))))
                        .arg(1 + rng.bounded(6))
                        .arg(nullable(C2SQL(rng.bounded(3) == 0 ? QString() : phrase(1))))
                        .arg(reference(12))
                        .arg(C2SQL(QStringLiteral("f%1.mp3").arg(code)));
        }
        exec(
            "INSERT INTO Music (Music_Code, Music_Title, Artist_Code, My_Rating, Genre_Code, "
            "Album_Code, Album_Track, Year, Bitrate, FileType, Stereo, Quality, Composer, "
            "Path_Code, Filename, Date_Registration) VALUES " +
            rows.join(", "));
    }

    static int searchPosition(const VORA_Table* table, const QString& field) {
        return int(table->_Grid_aSearchField.indexOf(field)) + 1;
    }

    // Every page of the result under the filter, in the current order, read
    // both ways; with and without the count, since the count lets the read
    // walk from the end.
    void expectEveryPageAsComposed(VORA_Table* table, const QString& filter, const QString& what) {
        SCOPED_TRACE((what + " | " + table->_Grid_cOrderBy + " | " + filter).toStdString());
        ASSERT_TRUE(pagesByKeys(table, composeBrowseStatements(table, filter)));
        const qint64 records = DOSELECT(table, filter, true).toInt();
        const int rows = table->_Grid_nRows_Per_Page.value_or(100);
        qint64 listed = 0;
        for (qint64 begin = 0; begin < records; begin += rows) {
            table->_Grid_nBegin = begin;
            const Value expected =
                VORA_SERVER()->QueryExecute(composeBrowseStatements(table, filter).page);
            ASSERT_TRUE(expected.isList());
            EXPECT_EQ(readBrowsePage(table, filter, records), expected) << "offset " << begin;
            EXPECT_EQ(readBrowsePage(table, filter), expected) << "offset " << begin;
            listed += expected.toList().size();
        }
        EXPECT_EQ(listed, records);
    }

    // Every order the browse offers (and the unqualified one a caller
    // gives), without a filter and under the given searches.
    void expectEveryOrderAndSearch(VORA_Table* table, const QString& initialOrder,
                                   const QList<std::tuple<QString, int, Value>>& searches) {
        QStringList filters = {QString()};
        for (const auto& [field, condition, value] : searches) {
            const QString filter =
                composeFilter(table, searchPosition(table, field), condition, value);
            ASSERT_FALSE(filter.isEmpty()) << field.toStdString();
            filters << filter;
        }
        QStringList orders = {initialOrder};
        for (int position = 1; position <= table->_Grid_aSearchField.size(); ++position) {
            orderByColumn(table, position);
            orders << table->_Grid_cOrderBy;
        }
        for (const QString& order : orders) {
            table->_Grid_cOrderBy = order;
            for (const QString& filter : filters) {
                expectEveryPageAsComposed(table, filter, table->_cTableName_);
            }
        }
    }
};

// Search conditions by position: 1 starts by, 2 contains, 3 equal, 5 not
// equal, 7 greater than, 10 less or equal.
TEST_P(KeyPagingTest, EveryPageOfEveryBrowseOrderAndSearchIsTheComposedOne) {
    generate(20261215, 400);
    openBrowse(music, "Music_Title");
    music->_Grid_nRows_Per_Page = 37;
    expectEveryOrderAndSearch(music, "Music_Title",
                              {{"Music_Title", 1, Value("love")},
                               {"Music_Title", 2, Value("a_b")},
                               {"Artist_Name", 1, Value("blue")},
                               {"Album_Name", 2, Value("LOVE")},
                               {"Year", 7, Value("1992")},
                               {"Stereo", 3, Value(qint64(2))},
                               {"Composer", 5, Value("rain")}});

    for (VORA_Table* lookup :
         {artist, genre, server->Get_oTable("Album"), server->Get_oTable("Path")}) {
        const QString name = lookup->_cTableName_ + "_Name";
        openBrowse(lookup, name);
        lookup->_Grid_nRows_Per_Page = 10;
        expectEveryOrderAndSearch(lookup, name,
                                  {{name, 1, Value("blue")},
                                   {name, 2, Value("love")},
                                   {lookup->_cTableName_ + "_Code", 10, Value("20")}});
    }
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(KeyPagingTest, LookupsWithoutRowsOrWithManyHolesKeepTheComposedRows) {
    generate(7, 150);
    // No genre is left: every row sorts by its key alone under the genre.
    exec("DELETE FROM Genre");
    // More holes among the album codes than are worth listing as ranges.
    exec(QStringLiteral("INSERT INTO Album (Album_Code, Album_Name) WITH RECURSIVE n(i) AS "
                        "(SELECT 100 UNION ALL SELECT i + 2 FROM n WHERE i < 400) SELECT i, %1 "
                        "FROM n")
             .arg(onMariaDb() ? "CONCAT('Hole ', i)" : "'Hole ' || i"));
    exec(
        "UPDATE Music SET Album_Code = 100 + 2 * (Music_Code % 160) + (Music_Code % 3 = 0) "
        "WHERE Music_Code % 4 = 0");
    openBrowse(music, "Genre.Genre_Name");
    music->_Grid_nRows_Per_Page = 10;
    expectEveryPageAsComposed(music, QString(), "no genres");
    music->_Grid_cOrderBy = "Album.Album_Name";
    expectEveryPageAsComposed(music, QString(), "album holes");
    expectEveryPageAsComposed(
        music, composeFilter(music, searchPosition(music, "Music_Title"), 2, Value("love")),
        "album holes");
    if (onMariaDb()) {
        // The server cuts the list of holes short (MySQL's default is 1,024
        // bytes): a cut list is not taken for the whole one.
        exec("SET SESSION group_concat_max_len = 6");
        music->_Grid_cOrderBy = "Artist.Artist_Name";
        expectEveryPageAsComposed(music, QString(), "holes listed cut short");
    }
    EXPECT_EQ(boxes.count(), 0);
}

// Many partners share an order value, in any letter case or accent (their
// names made unique by no index): every page, from either end, still holds
// the rows of each value in key order.
TEST_P(KeyPagingTest, PartnersWithEqualOrderValuesKeepTheComposedRows) {
    generate(13, 400);
    exec(onMariaDb() ? "DROP INDEX I_Artist_Name ON Artist" : "DROP INDEX I_Artist_Name");
    exec("UPDATE Artist SET Artist_Name = CASE Artist_Code % 6 WHEN 0 THEN 'Love' WHEN 1 THEN "
         "'love' WHEN 2 THEN 'LOVE' WHEN 3 THEN 'Éclair' WHEN 4 THEN 'eclair' ELSE 'Zed' END");
    openBrowse(music, "Music_Title");
    music->_Grid_nRows_Per_Page = 37;
    for (const bool descending : {false, true}) {
        orderByColumn(music, searchPosition(music, "Artist_Name"), descending);
        expectEveryPageAsComposed(music, QString(), "equal names");
    }
    EXPECT_EQ(boxes.count(), 0);
}

// With many matches the page is found by walking the order's index and
// asking each row: the first, a middle and the last pages are still the
// composed ones, under own and lookup orders both ways, for a prefix, a part
// and a negation; few matches and none are read from the matches.
TEST_P(KeyPagingTest, ASearchWithManyMatchesWalksTheOrderAndKeepsTheComposedRows) {
    generate(11, 12000);
    // Nine titles in ten start with a word of the search, in any case.
    exec(QStringLiteral("UPDATE Music SET Music_Title = %1 WHERE Music_Code % 10 <> 0")
             .arg(onMariaDb() ? "CONCAT('LoVe ', Music_Title)" : "'LoVe ' || Music_Title"));
    openBrowse(music, "Music_Title");
    music->_Grid_nRows_Per_Page = 37;
    const int title = searchPosition(music, "Music_Title");
    const struct {
        int condition;
        const char* value;
        bool many;
    } searches[] = {{5, "zzz", true},    {1, "LOVE", true},  {2, "OVE", true},
                    {1, "ZED", false},   {1, "qqq", false}};
    // Each column in the order combo, turned round or not, as a click orders.
    const struct {
        const char* column;
        bool descending;
    } orders[] = {{"Music_Title", false}, {"Music_Code", true},   {"Year", false},
                  {"Year", true},         {"Composer", false},    {"Composer", true},
                  {"Artist_Name", false}, {"Artist_Name", true},  {"Genre_Name", false},
                  {"Album_Name", true}};
    struct Searched {
        QString filter;
        bool many;
        bool byKeys;  // a folded key's condition
    };
    QList<Searched> filters;
    for (const auto& search : searches) {
        filters.append({composeFilter(music, title, search.condition, Value(search.value)),
                        search.many, true});
    }
    // The one box: each word starts a word of the title, the artist or the album.
    filters.append({composeFind(music, "LOVE"), true, false});
    filters.append({composeFind(music, "love ÉCLA"), false, false});
    for (const auto& [filter, many, byKeys] : filters) {
        for (const auto& order : orders) {
            orderByColumn(music, searchPosition(music, order.column), order.descending);
            SCOPED_TRACE((music->_Grid_cOrderBy + " | " + filter).toStdString());
            const qint64 records = DOSELECT(music, filter, true).toInt();
            EXPECT_EQ(records >= 10000, many) << records;
            for (const qint64 begin :
                 {qint64(0), qint64(37 * 40), records / 2 - 5, records - 20}) {
                if (begin < 0 || (begin > 0 && begin >= records)) {
                    continue;
                }
                music->_Grid_nBegin = begin;
                const Value expected =
                    VORA_SERVER()->QueryExecute(composeBrowseStatements(music, filter).page);
                ASSERT_TRUE(expected.isList());
                EXPECT_EQ(expected.toList().isEmpty(), records == 0);
                Statements seen;
                EXPECT_EQ(readBrowsePage(music, filter, records), expected) << "offset " << begin;
                // Asked of each row walked: no statement lists every match.
                if (many && byKeys && !onMariaDb()) {
                    EXPECT_FALSE(seen.seen.join("\n").contains("IN (SELECT Music_Code FROM"))
                        << seen.seen.join("\n").toStdString();
                }
            }
        }
    }
    EXPECT_EQ(boxes.count(), 0);
}

// A page move costs at most two statements (on SQLite the look at the
// catalogue and the page; on MySQL the page), the count kept; another
// program's write is found by the look and counted.
TEST_P(KeyPagingTest, APageMoveKeepsTheCountInTwoStatementsUntilAnotherProgramWrites) {
    generate(5, 300);
    for (const QString& order : {QString("Music_Title"), QString("Artist.Artist_Name DESC")}) {
        SCOPED_TRACE(order.toStdString());
        openBrowse(music, order);
        music->_Grid_nRows_Per_Page = 37;
        loadPage(music, QString());
        const std::function<void()> moves[] = {
            [this] { goToNextPage(music); }, [this] { goToTypedPage(music, "5"); },
            [this] { goToPreviousPage(music); }, [this] { goToLastPage(music); },
            [this] { goToFirstPage(music); }};
        for (const auto& move : moves) {
            Statements seen;
            move();
            EXPECT_LE(seen.seen.size(), 2) << seen.seen.join("\n").toStdString();
            EXPECT_FALSE(seen.seen.join(" ").contains("COUNT(")) << seen.seen.join("\n").toStdString();
            EXPECT_EQ(music->_Grid_nRecords, 300);
            EXPECT_EQ(music->_Grid_Items,
                      server->QueryExecute(composeBrowseStatements(music, QString()).page));
        }
    }
    if (onMariaDb()) {
        return;
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QDir(dir.path()).filePath("Lumbrel.SQLite").toUtf8().constData(),
                           &other),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other,
                           "INSERT INTO Music (Music_Code, Music_Title, Artist_Code, My_Rating, "
                           "Genre_Code, Album_Code, FileType, Quality, Path_Code, Filename, "
                           "Date_Registration) VALUES (1000, 'Aaa Éa', 1, 1, 1, 2, 1, 1, 1, "
                           "'x.mp3', '2020-01-01')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    music->_Grid_cOrderBy = "Music_Title";
    goToFirstPage(music);
    EXPECT_EQ(music->_Grid_nRecords, 301);
    EXPECT_EQ(music->_Grid_Items,
              server->QueryExecute(composeBrowseStatements(music, QString()).page));
    // Its row was folded too: found as it reads.
    EXPECT_EQ(DOSELECT(music, composeFilter(music, searchPosition(music, "Music_Title"), 1,
                                            Value("AAA EA")),
                       true)
                  .toInt(),
              1);
    EXPECT_EQ(boxes.count(), 0);
}

// Under a lookup's order, each way round, an order change (the count kept)
// and a search are two statements each, the first time too, and show the
// composed page: the lookup's figures ride with the count, and near the start
// the rows without a partner are not counted.  The first jumps past the
// start are two statements as well.  The artists' and albums'
// codes have holes; some songs have no partner.
TEST_P(KeyPagingTest, AnOrderChangeOrASearchUnderALookupOrderIsTwoStatements) {
    generate(17, 600);
    openBrowse(music, "Music_Title");
    music->_Grid_nRows_Per_Page = 37;
    const int title = searchPosition(music, "Music_Title");
    loadPage(music, QString());
    const struct {
        int condition;  // 0: the order change
        const char* text;
    } actions[] = {{0, ""}, {1, "love"}, {2, "a_b"}, {1, ""}};
    for (const char* column : {"Artist_Name", "Genre_Name", "Album_Name", "Path_Name"}) {
        for (const bool descending : {false, true}) {
            for (const auto& action : actions) {
                SCOPED_TRACE((QStringLiteral("%1 %2 | %3 %4")
                                  .arg(column, descending ? "desc" : "asc")
                                  .arg(action.condition)
                                  .arg(action.text))
                                 .toStdString());
                Statements seen;
                if (action.condition == 0) {
                    orderByColumn(music, searchPosition(music, column), descending);
                    const OrderChangeScope change(music);
                    applySearch(music, title, 1, Value(QString()));
                } else {
                    applySearch(music, title, action.condition, Value(action.text));
                }
                EXPECT_LE(seen.seen.size(), 2) << seen.seen.join("\n").toStdString();
                EXPECT_EQ(music->_Grid_Items,
                          server->QueryExecute(
                              composeBrowseStatements(music, music->_Grid_cWhere).page));
                // The first moves past the start of the result, the rows
                // without a partner counted nowhere yet.
                for (const char* page : {"15", "9"}) {
                    Statements moved;
                    goToTypedPage(music, page);
                    EXPECT_LE(moved.seen.size(), 2) << page << "\n"
                                                    << moved.seen.join("\n").toStdString();
                    EXPECT_EQ(music->_Grid_Items,
                              server->QueryExecute(
                                  composeBrowseStatements(music, music->_Grid_cWhere).page))
                        << page;
                }
                goToFirstPage(music);
            }
        }
    }
    EXPECT_EQ(boxes.count(), 0);
}

// Under the Album order, more songs without an album than a search's first
// page counts along with it: the first jump further on counts them itself,
// and every page is still the composed one.
TEST_P(KeyPagingTest, ManySongsWithoutAPartnerAreCountedByTheJumpItself) {
    exec("INSERT INTO Album (Album_Code, Album_Name) VALUES (1, 'Blue'), (2, 'ayer'), (3, 'Ñu')");
    exec("INSERT INTO Path (Path_Code, Path_Name) VALUES (1, '/m')");
    QStringList rows;
    for (int code = 1; code <= 5300; ++code) {
        rows << QStringLiteral("(%1, 'Song %2', 0, 1, 0, %3, 1, 1, %4, 1, 'f%1.mp3', '2020-01-01')")
                    .arg(code)
                    .arg(code % 97)
                    .arg(code <= 5100 ? 0 : 1 + code % 3)
                    .arg(code % 2);
    }
    exec(
        "INSERT INTO Music (Music_Code, Music_Title, Artist_Code, My_Rating, Genre_Code, "
        "Album_Code, FileType, Quality, Stereo, Path_Code, Filename, Date_Registration) VALUES " +
        rows.join(", "));
    openBrowse(music, "Music_Title");
    music->_Grid_nRows_Per_Page = 100;
    loadPage(music, QString());
    // Unfiltered they are counted with the first page; under a search that
    // keeps them all they are too many to count there.
    for (const char* search : {"", "Song"}) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(
                (QStringLiteral("'%1' %2").arg(search, descending ? "desc" : "asc")).toStdString());
            orderByColumn(music, searchPosition(music, "Album_Name"), descending);
            {
                const OrderChangeScope change(music);
                applySearch(music, searchPosition(music, "Music_Title"), 1, Value(search));
            }
            for (const char* page : {"", "52", "20", "53"}) {
                if (*page != '\0') {
                    goToTypedPage(music, page);
                }
                EXPECT_EQ(music->_Grid_nRecords, 5300);
                EXPECT_EQ(
                    music->_Grid_Items,
                    server->QueryExecute(composeBrowseStatements(music, music->_Grid_cWhere).page))
                    << page;
            }
        }
    }
    EXPECT_EQ(boxes.count(), 0);
}

// A browse closed and opened again shows the rows there are now, whatever
// was written while it was closed: on MySQL nothing tells a kept count from a
// stale one, so a count lasts only as long as the browse that made it.
TEST_P(KeyPagingTest, ABrowseOpenedAgainCountsTheRowsWrittenWhileItWasClosed) {
    generate(7, 120);
    openBrowse(music, "Music_Title");
    music->_Grid_nRows_Per_Page = 50;
    loadPage(music, QString());
    ASSERT_EQ(music->_Grid_nRecords, 120);
    clearBrowseState(music, false);
    insertSong({.code = 1000, .title = "Aaa written meanwhile", .artist = 1, .path = 1});

    openBrowse(music, "Music_Title");
    music->_Grid_nRows_Per_Page = 50;
    goToFirstPage(music);  // as the window loads its first page
    EXPECT_EQ(music->_Grid_nRecords, 121);
    EXPECT_EQ(music->_Grid_nTotal_Pages, 3);
    EXPECT_EQ(music->_Grid_Items,
              server->QueryExecute(composeBrowseStatements(music, QString()).page));
    // Within the browse the count is kept again: the next page counts nothing.
    Statements seen;
    goToNextPage(music);
    EXPECT_FALSE(seen.seen.join(" ").contains("COUNT(")) << seen.seen.join("\n").toStdString();
    EXPECT_EQ(music->_Grid_nRecords, 121);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(KeyPagingTest, AnOrderThatIsNoPlainColumnRunsTheComposedStatement) {
    generate(3, 30);
    openBrowse(music, "Music_Title DESC");
    music->_Grid_nRows_Per_Page = 10;
    const BrowseStatements s = composeBrowseStatements(music, QString());
    EXPECT_FALSE(pagesByKeys(music, s));
    Statements seen;
    const Value rows = readBrowsePage(music, QString(), 30);
    EXPECT_EQ(seen.seen, QStringList{s.page + ";"});
    EXPECT_EQ(rows.toList().size(), 10);
}

INSTANTIATE_TEST_SUITE_P(Engines, KeyPagingTest, ::testing::Values("SQLite", "MariaDB"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
