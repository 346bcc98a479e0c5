// The catalogue's table hooks on a real catalogue: the check before a lookup
// row is deleted, the warning before the Music browse, stored pictures.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "app/Catalogue.h"
#include "app/CatalogueCallbacks.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "support/ScopedInstall.h"
#include "tests/CatalogueOnEngine.h"
#include "tests/TempWorkingFolder.h"
#include "tests/TestSupport.h"
#include "tests/doubles/MessageRecorder.h"

namespace {

// Calls the delete and browse hooks of the catalogue's tables directly and judges them by their
// return value, by the boxes the recorder caught and by the SQL statements seen on the way. SetUp
// picks the engine before MYDATABASE() declares the tables on it; the parameterised fixture
// further down changes only that choice. Tests put rows in with plain SQL, load a record into its
// table object and hand that object to its hook. The last tests turn picture bytes into hex text
// and back, first alone and then through a blob column.
class CallbacksTest : public ::testing::Test {
protected:
    // SetUp calls this, not the constructor, so the override in a derived fixture is the one that
    // runs.
    virtual bool onMariaDb() const { return false; }

    // The order matters: the engine has to be chosen before MYDATABASE() opens a database. A
    // failed ASSERT here makes gtest skip the test body, so no test runs with a null server.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(engine.choose(onMariaDb(), QStringLiteral("callbacks")));
        server = MYDATABASE();
        ASSERT_NE(server, nullptr);
    }

    void exec(const QString& statement) { execOrFail(server, statement); }
    // A song using the given codes; each song has a file of its own.
    void insertSong(int artist, int album, int genre, int path) {
        // Static, so the number keeps rising across the tests of one run. The unique index on
        // Music covers Path_Code and Filename, and two songs with the same path code would clash
        // without it.
        static int file = 0;
        // The values go in by placeholder number, so genre (%2) is passed before album (%3),
        // although the parameters list album first.
        exec(QStringLiteral("INSERT INTO Music (Music_Title, Artist_Code, My_Rating, Genre_Code, "
                            "Album_Code, FileType, Quality, Path_Code, Filename, "
                            "Date_Registration) VALUES ('Song', %1, 1, %2, %3, 1, 1, %4, "
                            "'f%5.mp3', '2015-03-07')")
                 .arg(artist)
                 .arg(genre)
                 .arg(album)
                 .arg(path)
                 .arg(++file));
    }
    // The record the Delete form would have loaded.
    VORA_Table* loaded(const QString& table, int code) {
        // The table name also gives the key column: "Artist" with code 1 reads "Artist_Code=1". A
        // failed read is reported, but the table is still returned.
        VORA_Table* t = server->Get_oTable(table);
        EXPECT_TRUE(DB_OPERATION(QStringLiteral("Read"), t,
                                 table + QStringLiteral("_Code=") + QString::number(code)));
        return t;
    }
    qint64 rows(const QString& table) { return server->Get_oTable(table)->Count(); }

    // Members are destroyed in reverse order, so the recorders go first, then the engine, and the
    // folder last.
    TempWorkingFolder dir;
    CatalogueEngine engine;
    platform::MessageRecorder boxes;
    platform::ProgramEndRecorder ends;
    VORA* server = nullptr;
};

// The three songs give code 1 a different use in each column: artist 1, 1, 1 makes 3; album 1, 0,
// 1, genre 1, 1, 0 and path 1, 0, 1 make 2 each. No song uses code 2.
TEST_F(CallbacksTest, ALookupRowInUseIsKeptAndOneInUseByNoneMayGo) {
    exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Bob Dylan'), (2, 'Nina')");
    exec("INSERT INTO Album (Album_Code, Album_Name) VALUES (1, 'Exodus'), (2, 'Blue')");
    exec("INSERT INTO Genre (Genre_Code, Genre_Name) VALUES (1, 'Rock'), (2, 'Jazz')");
    exec("INSERT INTO Path (Path_Code, Path_Name) VALUES (1, '/music'), (2, '/empty')");
    insertSong(1, 1, 1, 1);
    insertSong(1, 0, 1, 0);
    insertSong(1, 1, 0, 1);

    struct Case {
        QString table;
        QString description;
        int usedBy;  // songs using code 1
    };
    const Case cases[] = {{"Artist", "Table of Artists", 3},
                          {"Album", "Table of Albums", 2},
                          {"Genre", "Table of Genres", 2},
                          {"Path", "Table of Paths", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        // Emptied for each half of a case, so the counts below belong to one hook call.
        boxes.clear();
        VORA_Table* t = loaded(c.table, 1);
        ASSERT_TRUE(t->_bBeforeDelete_);
        EXPECT_FALSE(t->_bBeforeDelete_(t));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_FALSE(boxes.last().question);
        EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Exclamation);
        EXPECT_EQ(boxes.last().title, "Exclusion Prohibited");
        EXPECT_EQ(boxes.last().text, QStringLiteral("There are %1 Records in Table of Musics "
                                                    "using this %2")
                                         .arg(c.usedBy)
                                         .arg(c.description));

        boxes.clear();
        // Loads the unused row: the hook must now allow the delete and stay silent.
        t = loaded(c.table, 2);
        EXPECT_TRUE(t->_bBeforeDelete_(t));
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(rows(c.table), 2);  // the check itself deletes nothing
    }
}

TEST_F(CallbacksTest, TheDependenceIsCountedByTheMusicCodeColumn) {
    exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (7, 'Bob Dylan')");
    insertSong(7, 0, 0, 0);
    VORA_Table* artist = loaded("Artist", 7);
    QStringList seen;
    // Installed after the record is loaded and restored right after the hook, so the list holds
    // the hook's own statement and not the read before it.
    ScopedInstall observing(vora::setStatementObserver, [&](const QString& s) { seen << s; });
    EXPECT_FALSE(artist->_bBeforeDelete_(artist));
    observing.restore();
    EXPECT_EQ(seen, QStringList{"SELECT COUNT(*) FROM Music WHERE Artist_Code=7;"});

    // The engine answers it from the index on the code, not the whole table.
    sqlite3* db = nullptr;
    // A second, read-only connection to the same file, found by its relative name in the working
    // folder. This fixture stays on SQLite, so the file exists.
    ASSERT_EQ(sqlite3_open_v2("Lumbrel.SQLite", &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* plan = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "EXPLAIN QUERY PLAN SELECT COUNT(*) FROM Music WHERE Artist_Code=7",
                           -1, &plan, nullptr),
        SQLITE_OK);
    QString detail;
    while (sqlite3_step(plan) == SQLITE_ROW) {
        // Column 3 of EXPLAIN QUERY PLAN is the readable description of a step; the steps are
        // joined into one text to search.
        detail += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    }
    sqlite3_finalize(plan);
    sqlite3_close(db);
    EXPECT_TRUE(detail.contains("USING COVERING INDEX I_Music_Artist")) << detail.toStdString();

    // The table name is accepted in lower case too. One song has artist 7 and none has artist 8.
    EXPECT_EQ(COUNT_DEPENDENCE("music", "Artist_Code=7"), 1);
    EXPECT_EQ(COUNT_DEPENDENCE("Music", "Artist_Code=8"), 0);
}

TEST_F(CallbacksTest, TheDependenceCountReadsLikeEveryOtherNumber) {
    exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (9, 'Nina')");
    // The recursive query counts i from 1 to 1234 and stores one song for each, named n1.mp3 to
    // n1234.mp3 to satisfy the unique index on path and file name.
    exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1234) "
        "INSERT INTO Music (Music_Title, Artist_Code, My_Rating, Genre_Code, Album_Code, "
        "FileType, Quality, Path_Code, Filename, Date_Registration) "
        "SELECT 'Song', 9, 1, 0, 0, 1, 1, 0, 'n' || i || '.mp3', '2015-03-07' FROM n");
    VORA_Table* artist = loaded("Artist", 9);
    EXPECT_FALSE(artist->_bBeforeDelete_(artist));
    ASSERT_EQ(boxes.count(), 1);
    // 1234 appears as "1.234", with a dot between the thousands.
    EXPECT_EQ(boxes.last().text,
              "There are 1.234 Records in Table of Musics using this "
              "Table of Artists");
}

TEST_F(CallbacksTest, AKeyValueFromOutsideStaysALiteral) {
    VORA_Table* artist = server->Get_oTable("Artist");
    // Pasted into the condition as it stands, this text would match every song, and the hook would
    // find the one inserted below and refuse. Returning true without a box shows that it was
    // compared as one value.
    artist->Field("Artist_Code")->_xValue_ = Value("1 OR 1=1");
    insertSong(1, 0, 0, 0);
    EXPECT_TRUE(artist->_bBeforeDelete_(artist));
    EXPECT_EQ(boxes.count(), 0);
}

class CallbacksOnEngineTest : public CallbacksTest,
                              public ::testing::WithParamInterface<const char*> {
protected:
    bool onMariaDb() const override {
        // Wrapping both sides compares the characters; comparing the const char* values would
        // compare addresses.
        return QLatin1String(GetParam()) == QLatin1String("MariaDB");
    }
};

// On both engines, in one statement that reads no lookup whole.
TEST_P(CallbacksOnEngineTest, TheMusicBrowseWarnsOfEmptyLookupsAndOpensAnyway) {
    VORA_Table* music = server->Get_oTable("Music");
    ASSERT_TRUE(music->_bBeforeGrid_);

    struct Case {
        const char* fill;  // statement run before the case, or null
        QString text;      // expected warning, empty for none
    };
    // The cases build on each other, because rows added by one remain for the next. Each fill
    // takes one name out of the warning, while the remaining names keep their order: filling Path
    // and then Artist leaves "Genres and Albums".
    const Case cases[] = {
        {nullptr, "There are no records of Paths and Genres and Artists and Albums!"},
        {"INSERT INTO Path (Path_Name) VALUES ('/music')",
         "There are no records of Genres and Artists and Albums!"},
        {"INSERT INTO Artist (Artist_Name) VALUES ('Nina')",
         "There are no records of Genres and Albums!"},
        {"INSERT INTO Genre (Genre_Name) VALUES ('Jazz')", "There are no records of Albums!"},
        {"INSERT INTO Album (Album_Name) VALUES ('Blue')", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        if (c.fill) {
            exec(c.fill);
        }
        boxes.clear();
        QStringList seen;
        // Set after the fill statement has run, so only what the hook sends is recorded.
        const vora::StatementObserver before = vora::setStatementObserver(
            [&seen](const QString& statement) { seen.append(statement); });
        // The hook returns true in every case: the warning informs the user but does not stop the
        // browse.
        EXPECT_TRUE(music->_bBeforeGrid_());
        vora::setStatementObserver(before);
        // One statement must answer for all four lookup tables, and it may not count their rows.
        EXPECT_EQ(seen.size(), 1) << seen.join("\n").toStdString();
        EXPECT_FALSE(seen.join(" ").contains("COUNT(")) << seen.join("\n").toStdString();
        if (c.text.isEmpty()) {
            EXPECT_EQ(boxes.count(), 0);
        } else {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Exclamation);
            EXPECT_EQ(boxes.last().title, "Attention");
            EXPECT_EQ(boxes.last().text, c.text);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CallbacksOnEngineTest, ::testing::Values("SQLite", "MariaDB"),
                         [](const auto& param) { return std::string(param.param); });

TEST(PictureTextTest, BytesBecomeUppercaseHexAndComeBack) {
    QByteArray all;
    // The counter is an int because a char could not reach 256, and the loop would never end.
    for (int b = 0; b < 256; ++b) {
        all.append(char(b));
    }
    // The byte arrays are given their length, since a plain C string would end at the zero byte
    // that opens the last case.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray(), ""},
        {QByteArray("\xFF\xD8\xFF\xE0", 4), "FFD8FFE0"},
        {QByteArray("\x00\x0a\xab", 3), "000AAB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pictureToText(c.bytes), c.text);
        EXPECT_EQ(pictureFromText(c.text), c.bytes);
    }
    const QString text = pictureToText(all);
    // Two digits for each of the 256 bytes make 512 characters.
    EXPECT_EQ(text.size(), 512);
    EXPECT_EQ(text, text.toUpper());
    EXPECT_EQ(pictureFromText(text), all);
    // Writing gives upper case, but reading takes lower case as well.
    EXPECT_EQ(pictureFromText("ffd8"), QByteArray("\xFF\xD8", 2));
}

TEST_F(CallbacksTest, APictureTravelsThroughItsBlobColumnAsHexText) {
    // Thirteen bytes that include a zero, line ends and both kinds of quote, which could cut short
    // or break a statement if they went in raw.
    QByteArray bytes("\x89PNG\r\n\x1a\n\x00\x01\xfe'\"", 13);
    VORA_Table* artist = server->Get_oTable("Artist");
    // Start comes before the assignments because it fills the record with its defaults.
    ASSERT_TRUE(DB_OPERATION("Start", artist));
    artist->Field("Artist_Name")->_xValue_ = Value("Nina");
    artist->Field("Artist_Photo")->_xValue_ = Value(pictureToText(bytes));
    ASSERT_TRUE(DB_OPERATION("Insert", artist));

    const Value stored = server->QueryExecute("SELECT Artist_Photo FROM Artist");
    ASSERT_EQ(stored.toList().size(), 1);
    // The column holds the hex text itself, 26 characters for 13 bytes, so a reader of the blob
    // has to convert it back.
    EXPECT_EQ(stored.toList().first().toList().first().toText(), "89504E470D0A1A0A0001FE2722");

    // Reads the stored row into the same table object, so the comparison below is made with what
    // came from the database.
    ASSERT_TRUE(DB_OPERATION("Read", artist, "Artist_Name='Nina'"));
    EXPECT_EQ(pictureFromText(artist->Field("Artist_Photo")->_xValue_.toText()), bytes);
}

}  // namespace
