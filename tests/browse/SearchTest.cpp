// Search and order as a reader means them, on both engines: case and accents
// aside in every script, typed "%" and "_" as themselves, the order of a
// dictionary in both directions, and (on SQLite) another program's writes
// seen at the next search.

#include <QDir>

#include <sqlite3.h>

#include "browse/BrowseFilter.h"
#include "browse/BrowsePaging.h"
#include "browse/BrowseQuery.h"
#include "tests/browse/BrowseFixture.h"

namespace {

// Search conditions by position.
constexpr int kStartsBy = 1;
constexpr int kContains = 2;
constexpr int kEqualTo = 3;
constexpr int kEndsBy = 4;
constexpr int kNotEqualTo = 5;
constexpr int kGreaterThan = 7;

class SearchTest : public BrowseTest, public ::testing::WithParamInterface<const char*> {
protected:
    bool onMariaDb() const override {
        return QLatin1String(GetParam()) == QLatin1String("MariaDB");
    }

    void SetUp() override {
        BrowseTest::SetUp();
        exec(
            "INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Björk'), "
            "(2, 'Sigur Rós'), (3, 'Motörhead'), (4, '坂本龍一'), (5, 'ABBA'), (6, 'eels'), "
            "(7, 'Électronique Band'), (8, 'zZ Top')");
        exec("INSERT INTO Path (Path_Code, Path_Name) VALUES (1, '/Música/Ñu')");
        exec("INSERT INTO Album (Album_Code, Album_Name) VALUES (1, 'Homogenic')");
        const QStringList titles = {
            "Jóga",      "Hoppípolla", "Ace of Spades", "戦場のメリークリスマス", "100% Pure Love",
            "Track a_b", "Track axb",  "électronique",  "Electric Feel"};
        for (int i = 0; i < titles.size(); ++i) {
            const int code = i + 1;
            insertSong({.code = code,
                        .title = titles.at(i),
                        .artist = code == 9 ? 0 : code,
                        .album = code == 1 ? 1 : 0,
                        .path = code == 1 ? 1 : 0});
        }
        openBrowse(music, "Music_Title");
        openBrowse(artist, "Artist_Name");
    }

    static int searchPosition(const VORA_Table* table, const QString& field) {
        return int(table->_Grid_aSearchField.indexOf(field)) + 1;
    }

    // The column's texts down the page on show, as the composed statement
    // lists them too.
    QStringList listed(VORA_Table* table, int column) {
        const Value rows = readBrowsePage(table, QString());
        EXPECT_EQ(rows, server->QueryExecute(composeBrowseStatements(table, QString()).page));
        QStringList texts;
        for (const Value& row : rows.toList()) {
            texts << row.toList().value(column).toText().trimmed();
        }
        return texts;
    }

    static QStringList reversed(QStringList list) {
        std::reverse(list.begin(), list.end());
        return list;
    }
};

TEST_P(SearchTest, CaseAndAccentsAsideInEveryScript) {
    struct Case {
        const char* field;
        int condition;
        QString value;
        qint64 records;
    };
    const Case cases[] = {
        {"Artist_Name", kStartsBy, "bjor", 1},
        {"Artist_Name", kStartsBy, "BJÖR", 1},
        {"Artist_Name", kStartsBy, "björ", 1},
        {"Artist_Name", kContains, "sigur ros", 1},
        {"Artist_Name", kEqualTo, "motorhead", 1},
        {"Artist_Name", kContains, "龍", 1},
        {"Music_Title", kContains, "メリー", 1},
        {"Music_Title", kStartsBy, "ELECTR", 2},
        {"Music_Title", kEndsBy, "POLLA", 1},
        {"Music_Title", kNotEqualTo, "ÉLECTRONIQUE", 8},
        {"Music_Title", kGreaterThan, "hoppipolla", 4},
        // Typed wildcards are plain characters.
        {"Music_Title", kContains, "100%", 1},
        {"Music_Title", kContains, "a_b", 1},
        {"Music_Title", kEndsBy, "A_B", 1},
        // A folder name, stored exactly, is still found as it reads.
        {"Path_Name", kStartsBy, "/MUSICA/nu", 1},
    };
    for (const Case& c : cases) {
        const QString filter =
            composeFilter(music, searchPosition(music, c.field), c.condition, Value(c.value));
        SCOPED_TRACE(filter.toStdString());
        ASSERT_FALSE(filter.isEmpty());
        EXPECT_EQ(DOSELECT(music, filter, true).toInt(), c.records);
        const Value rows = readBrowsePage(music, filter);
        EXPECT_EQ(rows.toList().size(), c.records);
        EXPECT_EQ(rows, server->QueryExecute(composeBrowseStatements(music, filter).page));
    }
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(SearchTest, TheComposedConditions) {
    const QString title =
        composeFilter(music, searchPosition(music, "Music_Title"), kStartsBy, Value("LÖV"));
    const QString path =
        composeFilter(music, searchPosition(music, "Path_Name"), kContains, Value("Ñu"));
    if (onMariaDb()) {
        // The "_ci" collation folds already; a binary column is compared
        // under a folding one.  The server reads "\\" as one backslash.
        EXPECT_EQ(title, QString::fromUtf8("Music.Music_Title like 'LÖV%' ESCAPE '\\\\'"));
        EXPECT_EQ(path, QString::fromUtf8("Path.Path_Name COLLATE utf8mb4_unicode_520_ci like "
                                          "'%Ñu%' ESCAPE '\\\\' and Music.Path_Code = "
                                          "Path.Path_Code"));
    } else {
        EXPECT_EQ(title,
                  "Music.Music_Code IN (SELECT Music_Code FROM Music_Key WHERE "
                  "Music_Key.Music_Title >= 'lov' and Music_Key.Music_Title < 'lov" +
                      QString::fromUcs4(U"\U0010FFFF") + "')");
        EXPECT_EQ(path,
                  "Path.Path_Code IN (SELECT Path_Code FROM Path_Key WHERE "
                  "instr(Path_Key.Path_Name, 'nu') > 0) and Music.Path_Code = "
                  "Path.Path_Code");
        const BrowseStatements s = composeBrowseStatements(music, title);
        // One folded key row per row: the count reads the keys' index alone.
        EXPECT_EQ(s.count, "SELECT COUNT(*) FROM Music_Key WHERE Music_Key.Music_Title >= 'lov' "
                           "and Music_Key.Music_Title < 'lov" +
                               QString::fromUcs4(U"\U0010FFFF") + "'");
        EXPECT_TRUE(
            s.page.contains(" LEFT JOIN Music_Key ON Music_Key.Music_Code = "
                            "Music.Music_Code WHERE "))
            << s.page;
        EXPECT_TRUE(
            s.page.endsWith(" ORDER BY Music_Key.Music_Title, Music.Music_Code LIMIT 0, "
                            "100"))
            << s.page;
    }
}

TEST_P(SearchTest, DictionaryOrderBothWays) {
    const QStringList names = {"ABBA",      "Björk",     "eels",   "Électronique Band",
                               "Motörhead", "Sigur Rós", "zZ Top", "坂本龍一"};
    EXPECT_EQ(listed(artist, 1), names);
    orderByColumn(artist, searchPosition(artist, "Artist_Name"), true);
    EXPECT_EQ(artist->_Grid_cOrderBy, "Artist.ARTIST_NAME DESC");
    EXPECT_EQ(listed(artist, 1), reversed(names));

    const QStringList titles = {"100% Pure Love", "Ace of Spades", "Electric Feel",
                                "électronique",   "Hoppípolla",    "Jóga",
                                "Track a_b",      "Track axb",     "戦場のメリークリスマス"};
    EXPECT_EQ(listed(music, 1), titles);
    orderByColumn(music, searchPosition(music, "Music_Title"), true);
    EXPECT_EQ(listed(music, 1), reversed(titles));

    // By a lookup's name: the song without an artist first, then by name.
    const QStringList byArtist = {"Electric Feel", "100% Pure Love", "Jóga",
                                  "Track a_b",     "Track axb",      "Ace of Spades",
                                  "Hoppípolla",    "électronique",   "戦場のメリークリスマス"};
    orderByColumn(music, searchPosition(music, "Artist_Name"));
    EXPECT_EQ(listed(music, 1), byArtist);
    orderByColumn(music, searchPosition(music, "Artist_Name"), true);
    EXPECT_EQ(listed(music, 1), reversed(byArtist));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(SearchTest, OneBoxFindsWordsOfTitleArtistAlbumAndComposerInAnyOrder) {
    struct Case {
        QString typed;
        QStringList titles;  // in title order
    };
    const Case cases[] = {
        {"bjo jog", {"Jóga"}},
        {"JOGA  björk", {"Jóga"}},
        {"homog", {"Jóga"}},                                     // the album
        {"abba pure", {"100% Pure Love"}},                       // a word inside
        {"el", {"Electric Feel", "électronique", "Track axb"}},  // the artist's name
        {"feel", {"Electric Feel"}},
        {"戦場", {"戦場のメリークリスマス"}},
        {"spades bjork", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString filter = composeFind(music, c.typed);
        ASSERT_FALSE(filter.isEmpty());
        EXPECT_EQ(DOSELECT(music, filter, true).toInt(), c.titles.size());
        QStringList titles;
        const Value page = readBrowsePage(music, filter);
        for (const Value& row : page.toList()) {
            titles << row.toList().value(1).toText().trimmed();
        }
        EXPECT_EQ(titles, c.titles);
    }
    EXPECT_EQ(composeFind(music, "  - "), "");
    // Page moves stay inside what was found.
    const SearchOutcome found = applyFind(music, "el");
    EXPECT_EQ(found.page.recordsText, "3");
    EXPECT_EQ(music->_Grid_cWhere, found.filter);
    EXPECT_EQ(boxes.count(), 0);
}

// What the box finds follows every write at once: a lookup renamed, a song
// moved to another artist, a partner or a song removed.  The count is the
// number of rows listed.
TEST_P(SearchTest, OneBoxFollowsRenamesMovesAndRemovals) {
    const auto titles = [this](const QString& typed) {
        const QString filter = composeFind(music, typed);
        const qint64 counted = DOSELECT(music, filter, true).toInt();
        QStringList found;
        const Value page = readBrowsePage(music, filter);
        for (const Value& row : page.toList()) {
            found << row.toList().value(1).toText().trimmed();
        }
        EXPECT_EQ(counted, found.size()) << typed.toStdString();
        return found;
    };
    EXPECT_EQ(titles("bjork joga"), QStringList{"Jóga"});
    exec("UPDATE Artist SET Artist_Name = 'Guðrún Gunnarsdóttir' WHERE Artist_Code = 1");
    exec("UPDATE Album SET Album_Name = 'Vespertine' WHERE Album_Code = 1");
    EXPECT_EQ(titles("bjork joga"), QStringList());
    EXPECT_EQ(titles("GUNNARS jóga"), QStringList{"Jóga"});
    EXPECT_EQ(titles("jog VESPER"), QStringList{"Jóga"});
    EXPECT_EQ(titles("homogenic"), QStringList());
    exec("UPDATE Music SET Artist_Code = 2 WHERE Music_Code = 1");
    EXPECT_EQ(titles("gunnars"), QStringList());
    EXPECT_EQ(titles("ros jog"), QStringList{"Jóga"});
    exec("DELETE FROM Artist WHERE Artist_Code = 2");
    EXPECT_EQ(titles("sigur"), QStringList());
    EXPECT_EQ(titles("joga"), QStringList{"Jóga"});
    exec("DELETE FROM Music WHERE Music_Code = 1");
    EXPECT_EQ(titles("joga"), QStringList());
    EXPECT_EQ(titles("el"), QStringList({"Electric Feel", "électronique", "Track axb"}));
    EXPECT_EQ(boxes.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, SearchTest, ::testing::Values("SQLite", "MariaDB"),
                         [](const auto& param) { return std::string(param.param); });

// Another program writes the file with the stock SQLite library: its rows
// are found and ordered at the next search, and a catalogue whose keys are
// gone gets them back at the next start.
class OtherProgramSearchTest : public BrowseTest {
protected:
    void write(const QString& statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(
            sqlite3_open(QDir(dir.path()).filePath("Lumbrel.SQLite").toUtf8().constData(), &db),
            SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    qint64 found(const QString& name) {
        openBrowse(artist, "Artist_Name");
        return DOSELECT(artist, composeFilter(artist, 2, kStartsBy, Value(name)), true).toInt();
    }
};

TEST_F(OtherProgramSearchTest, ItsWritesAreFoundAndAMissingKeyTableIsMadeAgain) {
    exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Björk'), (2, 'Sigur Rós')");
    write(
        "INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (3, 'Ólafur Arnalds');"
        "UPDATE Artist SET Artist_Name = 'Múm' WHERE Artist_Code = 2");
    EXPECT_EQ(found("olafur"), 1);
    EXPECT_EQ(found("MUM"), 1);
    EXPECT_EQ(found("sigur"), 0);
    openBrowse(artist, "Artist_Name");
    const Value rows = readBrowsePage(artist, QString());
    ASSERT_EQ(rows.toList().size(), 3);
    EXPECT_EQ(rows.toList().at(1).toList().value(1).toText().trimmed(), "Múm");

    // Keys dropped by hand, and a row written without them.
    write(
        "DROP TABLE Artist_Key; DROP TRIGGER Artist_Key_Insert;"
        "INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (4, 'Ásgeir')");
    vora::resetServer();
    server = MYDATABASE();
    ASSERT_NE(server, nullptr);
    artist = server->Get_oTable("Artist");
    EXPECT_EQ(found("asgeir"), 1);
    EXPECT_EQ(found("BJORK"), 1);
    write("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (5, 'Árstíðir')");
    EXPECT_EQ(found("ARSTI"), 1);
    EXPECT_EQ(boxes.count(), 0);
}

// Another program renames a lookup, moves and removes songs with the stock
// library: the one box finds by the new names at the next search.  One that
// wrote without the triggers (or dropped the words) is put right at the next
// start: nothing gone is found, nothing written is missed.
TEST_F(OtherProgramSearchTest, TheOneBoxFollowsItsWritesAndIsPutRightAtStart) {
    exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Björk'), (2, 'Sigur Rós')");
    exec("INSERT INTO Album (Album_Code, Album_Name) VALUES (1, 'Homogenic')");
    for (int code = 1; code <= 4; ++code) {
        insertSong(
            {.code = code, .title = QStringLiteral("Song %1").arg(code), .artist = 1, .album = 1});
    }
    const auto found = [this](const QString& typed) {
        openBrowse(music, "Music_Title");
        const QString filter = composeFind(music, typed);
        const qint64 counted = DOSELECT(music, filter, true).toInt();
        EXPECT_EQ(readBrowsePage(music, filter).toList().size(), counted) << typed.toStdString();
        return counted;
    };
    EXPECT_EQ(found("song bjork homog"), 4);
    write(
        "UPDATE Artist SET Artist_Name = 'Múm' WHERE Artist_Code = 1;"
        "UPDATE Album SET Album_Name = 'Finally We Are No One' WHERE Album_Code = 1;"
        "UPDATE Music SET Artist_Code = 2 WHERE Music_Code = 4;"
        "DELETE FROM Music WHERE Music_Code = 3");
    EXPECT_EQ(found("song bjork"), 0);
    EXPECT_EQ(found("SONG mum finally"), 2);
    EXPECT_EQ(found("sigur no one"), 1);

    // Without the triggers, then without the words.
    write(
        "DROP TRIGGER Music_Key_Delete; DROP TRIGGER Music_Key_Artist_Update;"
        "DELETE FROM Music WHERE Music_Code = 1;"
        "UPDATE Artist SET Artist_Name = 'Ólafur Arnalds' WHERE Artist_Code = 2");
    const auto restart = [this] {
        vora::resetServer();
        server = MYDATABASE();
        ASSERT_NE(server, nullptr);
        music = server->Get_oTable("Music");
    };
    restart();
    EXPECT_EQ(found("song"), 2);
    EXPECT_EQ(found("olafur"), 1);
    EXPECT_EQ(found("sigur"), 0);
    write("UPDATE Artist SET Artist_Name = 'Amiina' WHERE Artist_Code = 2");
    EXPECT_EQ(found("amiina song"), 1);
    write("DROP TABLE Music_Words");
    restart();
    EXPECT_EQ(found("mum song"), 1);
    EXPECT_EQ(boxes.count(), 0);
}

}  // namespace
