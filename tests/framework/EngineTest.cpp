// The framework on both engines from one set of cases: schema creation and
// its idempotence, typed cells, hostile text, errors and their boxes, the
// record operations and the engine's today.

#include <QDateTime>

#include "framework/SqlValue.h"
#include "support/ScopedInstall.h"
#include "tests/framework/EngineFixture.h"

namespace {

// Runs each TEST_P once per engine. SetUp leaves a declared, empty database and no recorded boxes;
// a test then declares its tables, works through the global server object and usually ends by
// checking that no box appeared. Where the engines rightly differ, pick() selects the expected
// value.
class EngineTest : public EngineTestBase, public ::testing::WithParamInterface<EngineCase> {
protected:
    // The parameter is already set when googletest constructs the fixture, so the base knows its
    // engine before SetUp and before any call of pick().
    EngineTest() : EngineTestBase(GetParam().engine) {}

    void SetUp() override {
        EngineTestBase::SetUp();
        // Must follow the base SetUp, which clears the old server object and, for MariaDB, starts
        // the server and chooses the database name that start() passes on.
        ASSERT_NE(start(), nullptr);
        ASSERT_EQ(boxes.count(), 0);
    }

    // A table of every column kind, declared as the application declares.
    VORA_Table* declareKinds() {
        VORA* server = VORA_SERVER();
        server->Add_Table({.tableName = "Kinds"});
        // The table just added is the last one, so it has to be fetched before another Add_Table.
        VORA_Table* t = server->GetLast_oTable();
        t->Add_Field({.name = "Code",
                      .type = "INTEGER",
                      .notNull = true,
                      .autoIncrement = true,
                      .primaryKey = true});
        t->Add_Field({.name = "Name", .type = "CHAR", .len = 10});
        t->Add_Field({.name = "Born", .type = "DATE"});
        t->Add_Field({.name = "Ok", .type = "BOOL"});
        t->Add_Field({.name = "Amount", .type = "INTEGER"});
        t->Add_Field({.name = "Price", .type = "DECIMAL", .len = 10, .dec = 2});
        t->Add_Field({.name = "Hour", .type = "TIME"});
        t->Add_Field({.name = "Photo", .type = "IMAGE"});
        t->Add_Field({.name = "Notes", .type = "TEXT"});
        // Comes after all the fields, since the statement it sends is built from what has been
        // declared so far.
        server->Create_Table();
        return t;
    }

    VORA_Table* declareArtist(const QString& tableName) {
        VORA* server = VORA_SERVER();
        // The alias stays "Artist" even when a test spells the table name in another letter case.
        server->Add_Table({.tableName = tableName, .alias = "Artist"});
        VORA_Table* t = server->GetLast_oTable();
        t->Add_Field({.name = "Artist_Code",
                      .type = "INTEGER",
                      .notNull = true,
                      .autoIncrement = true,
                      .primaryKey = true});
        t->Add_Field({.name = "Artist_Name", .type = "CHAR", .len = 60, .notNull = true});
        // A virtual field has no column behind it: the hand-made table in the column order test
        // lacks Music_Count and is still read and edited through this declaration.
        t->Add_Field({.name = "Music_Count", .type = "INTEGER", .isVirtual = true});
        t->Add_Field({.name = "Artist_Photo", .type = "IMAGE"});
        // The final true makes the index unique. The error test depends on that to have a second
        // equal name refused.
        server->Add_Index_Table("I_Artist_Name", "Artist_Name", true);
        server->Create_Table();
        return t;
    }

    // Evens out the engines' counts: COUNT(*) arrives as the text "2" on SQLite and as the number
    // 2 on MariaDB.
    static qint64 number(const Value& cell) { return SQL2VALUE(cell, "N").toInt(); }
};

TEST_P(EngineTest, SchemaIsCreatedOnceAndASecondStartCreatesNothing) {
    QStringList seen;
    // The observer collects the statements into a local list, so it must be removed before that
    // list goes away. It is restored by hand below, ahead of the checking queries.
    ScopedInstall observing(vora::setStatementObserver, [&](const QString& s) { seen << s; });
    declareArtist("Artist");
    // One statement for the table and one for the index. The test stops on another count because
    // the next checks index into the list.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].startsWith("create table " + pick(QString("if not exists "), QString()) +
                                   "Artist ("))
        << seen[0];
    EXPECT_TRUE(seen[1].startsWith("CREATE UNIQUE INDEX " +
                                   pick(QString("IF NOT EXISTS "), QString()) + "I_Artist_Name"))
        << seen[1];
    // A row to recognise the table by: had the second start dropped and rebuilt it, this name
    // would be gone.
    ASSERT_TRUE(run("insert into Artist (Artist_Name) values ('Kept')").toBool());

    // The next start declares the same schema (the table named in another
    // letter case): nothing is created, nothing is lost.
    vora::resetServer();
    // Opens the same database again, because the folder and the database name belong to the
    // fixture and outlive the server object.
    ASSERT_NE(start(), nullptr);
    // Drops what was observed since the first declaration, so that only the second one is counted.
    seen.clear();
    declareArtist("artist");
    observing.restore();
    // On MariaDB the create statements carry no "if not exists" and would fail on existing
    // objects, so none may be sent, even though the name now differs in case.
    EXPECT_EQ(seen.size(), pick(2, 0));  // SQLite's statements say "if not exists"
    // SQLite's internal tables are left out, such as the sqlite_sequence that AUTOINCREMENT brings
    // along; counting them would give more than 1.
    const QString tables =
        pick(QString("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                     "name NOT LIKE 'sqlite%'"),
             QString("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                     "TABLE_SCHEMA = DATABASE()"));
    // STATISTICS has a row per indexed column, so the count equals 1 only because this index
    // covers a single column.
    const QString indexes =
        pick(QString("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                     "name = 'I_Artist_Name'"),
             QString("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE "
                     "TABLE_SCHEMA = DATABASE() AND INDEX_NAME = 'I_Artist_Name'"));
    EXPECT_EQ(number(scalar(tables)), 1);
    EXPECT_EQ(number(scalar(indexes)), 1);
    EXPECT_EQ(scalar("SELECT Artist_Name FROM Artist").toText().trimmed(), "Kept");
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(EngineTest, CellsComeBackTypedByTheirColumn) {
    declareKinds();
    // The photo is given as hexadecimal text and stays that way: the cell later holds the four
    // characters FFD8, not the two bytes they describe.
    ASSERT_TRUE(run("insert into Kinds (Name, Born, Ok, Amount, Price, Hour, Photo, Notes) "
                    "values ('Ann', '2015-03-07', 1, 42, 12.5, '10:30', " +
                    C2SQL(Value("FFD8"), "B") + ", 'x')")
                    .toBool());
    // The empty values the framework writes, and NULLs.
    ASSERT_TRUE(run("insert into Kinds (Name, Born, Ok, Amount, Photo, Notes) values (" +
                    C2SQL(Value("")) + ", " + C2SQL(Value::emptyDate()) + ", " +
                    C2SQL(Value(false)) + ", " + C2SQL(Value(0)) + ", NULL, NULL)")
                    .toBool());
    // The initialisers below follow this order: both SQLite values first, then both MariaDB
    // values.
    struct Cell {
        const char* column;
        Value full, empty;                  // on SQLite
        Value fullOnServer, emptyOnServer;  // on MariaDB
    };
    const QByteArray noBytes;
    // Price and Hour are missing from the second insert, so their empty cells are NULLs. The sized
    // decimal 12.5 is the text "12.5" on SQLite and its NULL is empty text, while MariaDB gives
    // the number 12.5 and 0. MariaDB also completes the time '10:30' to "10:30:00".
    const Cell cells[] = {
        {"Code", Value(1), Value(2), Value(1), Value(2)},
        // Character columns as stored, unpadded, on both.
        {"Name", Value("Ann"), Value(""), Value("Ann"), Value("")},
        {"Born", Value(QDate(2015, 3, 7)), Value::emptyDate(), Value(QDate(2015, 3, 7)),
         Value::emptyDate()},
        {"Ok", Value(true), Value(false), Value(true), Value(false)},
        {"Amount", Value(42), Value(0), Value(42), Value(0)},
        // SQLite compares declared types whole: a sized decimal is text.
        {"Price", Value("12.5"), Value(""), Value(12.5), Value(0)},
        {"Hour", Value("10:30"), Value(""), Value("10:30:00"), Value("")},
        {"Photo", Value(QByteArray("FFD8")), Value(noBytes), Value(QByteArray("FFD8")),
         Value(noBytes)},
        {"Notes", Value("x"), Value(""), Value("x"), Value("")},
        {"COUNT(*)", Value("2"), Value("2"), Value(2), Value(2)},
    };
    for (const Cell& c : cells) {
        // Selecting one column at a time names the culprit on failure. Ordering by Code puts the
        // full row at index 0 and the empty one at index 1.
        const ValueList rows =
            run(QStringLiteral("SELECT %1 FROM Kinds ORDER BY Code").arg(c.column)).toList();
        // COUNT(*) is an aggregate and gives a single row, which is also why the check of the
        // empty value below is conditional.
        ASSERT_EQ(rows.size(), c.column == QLatin1String("COUNT(*)") ? 1 : 2) << c.column;
        const Value full = rows[0].toList().value(0);
        EXPECT_EQ(full, pick(c.full, c.fullOnServer)) << c.column << ": " << full.debugText();
        // Pins the type separately from the value, so that a cell of the right content but the
        // wrong kind is reported as such.
        EXPECT_EQ(full.typeLetter(), pick(c.full, c.fullOnServer).typeLetter()) << c.column;
        if (rows.size() == 2) {
            const Value empty = rows[1].toList().value(0);
            EXPECT_EQ(empty, pick(c.empty, c.emptyOnServer))
                << c.column << " empty: " << empty.debugText();
        }
    }
    EXPECT_EQ(boxes.count(), 0);
}

// Each text must survive three trips through C2SQL or back: stored and read, compared as raw
// bytes, and used as a literal in a condition.
TEST_P(EngineTest, HostileTextRoundTripsByteForByte) {
    ASSERT_TRUE(run("create table H (Notes text)").toBool());
    // Several texts end in a backslash, which would swallow the closing quote of a literal that
    // left it unescaped. The last one takes 60,005 bytes in UTF-8 (60,000 letters, two bytes for ü
    // and three for the signs after it), just within the 65,535 of a MariaDB TEXT column.
    const QString texts[] = {
        QStringLiteral("it's"),
        QStringLiteral("say \"cheese\""),
        QStringLiteral("back\\slash \\' \\\\ \\0 \\n \\Z \\% \\_ ends in \\"),
        QStringLiteral("x'); DROP TABLE H; --"),
        QStringLiteral("'' \\'' '\\"),
        QStringLiteral("100% _under_ %_"),
        QStringLiteral("tab\there\nnew line\r\x1a\x08\x7f end"),
        QStringLiteral("emoji \U0001F3B5\U0001F600"),
        QStringLiteral("CJK 音楽 東京 한국어"),
        QStringLiteral("Ação Müller Ñandú ÿ œ €"),
        QStringLiteral("  keeps trailing  "),
        QString(60000, QLatin1Char('m')) + QStringLiteral("ü'\"\\"),
    };
    // Every session reads backslashes as escapes, whatever the server's mode
    // or a statement asks: the literals are written for that one mode.
    enum class Mode { Default, SessionWithoutEscapes, ServerWithoutEscapes };
    // SQLite has no sql_mode, so only the default pass makes sense there.
    const QList<Mode> modes =
        pick(QList<Mode>{Mode::Default},
             QList<Mode>{Mode::Default, Mode::SessionWithoutEscapes, Mode::ServerWithoutEscapes});
    for (const Mode mode : modes) {
        SCOPED_TRACE(mode == Mode::Default ? "default mode"
                     : mode == Mode::SessionWithoutEscapes
                         ? "NO_BACKSLASH_ESCAPES set by a statement"
                         : "NO_BACKSLASH_ESCAPES server-wide");
        if (mode == Mode::SessionWithoutEscapes) {
            // The statement itself has to succeed, yet the query after it must find the mode gone
            // again: a caller cannot leave the session reading literals differently from how C2SQL
            // writes them.
            ASSERT_TRUE(run("SET SESSION sql_mode = "
                            "CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')")
                            .toBool());
            EXPECT_FALSE(
                scalar("SELECT @@SESSION.sql_mode").toText().contains("NO_BACKSLASH_ESCAPES"));
        } else if (mode == Mode::ServerWithoutEscapes) {
            // A server configured so: the connection knows it from the start.
            ASSERT_EQ(mariaDbServer().scalar("SET GLOBAL sql_mode = "
                                             "CONCAT(@@GLOBAL.sql_mode, ',NO_BACKSLASH_ESCAPES')"),
                      "");
            // A global sql_mode reaches only sessions opened later, hence the reconnect. The table
            // H is still there because the database is the same.
            vora::resetServer();
            ASSERT_NE(start(), nullptr);
            // Put back as soon as the session has been opened, since the server is shared and
            // later tests would otherwise connect under the changed mode. The open session keeps
            // its own setting.
            mariaDbServer().query("SET GLOBAL sql_mode = DEFAULT");
            EXPECT_FALSE(
                scalar("SELECT @@SESSION.sql_mode").toText().contains("NO_BACKSLASH_ESCAPES"));
        }
        // The three characters a\b become 'a\\b' for MariaDB, with the backslash doubled, and stay
        // 'a\b' for SQLite, where a backslash has no special meaning.
        EXPECT_EQ(C2SQL(Value("a\\b")), mariaDb() ? QString("'a\\\\b'") : QString("'a\\b'"));
        for (const QString& text : texts) {
            const std::string shown = text.left(40).toStdString();
            // Leaves one row at most, so the reads below need no condition and the final count can
            // only be 1 for the current text.
            ASSERT_TRUE(run("delete from H").toBool());
            ASSERT_TRUE(
                run("insert into H (Notes) values (" + C2SQL(Value::memo(text)) + ")").toBool())
                << shown;
            EXPECT_EQ(scalar("SELECT Notes FROM H").toText(), text) << shown;
            // The bytes stored are the text's UTF-8, outside Latin-1 too.
            EXPECT_EQ(scalar("SELECT HEX(Notes) FROM H").toText().trimmed(),
                      QString::fromLatin1(text.toUtf8().toHex().toUpper()))
                << shown;
            // And the literal finds it again in a condition.
            EXPECT_EQ(number(scalar("SELECT COUNT(*) FROM H WHERE Notes = " + C2SQL(Value(text)))),
                      1)
                << shown;
        }
    }
    EXPECT_EQ(boxes.count(), 0);
}

// Limit values through the record operations: the longest name in several
// scripts, a photo of a few hundred KB, a comment over 64 KB, an empty date
// and number; read back exactly, and an unchanged Edit stores the same bytes.
TEST_P(EngineTest, LimitValuesRoundTripThroughTheRecordOperations) {
    VORA* server = VORA_SERVER();
    server->Add_Table({.tableName = "Song"});
    VORA_Table* t = server->GetLast_oTable();
    t->Add_Field({.name = "Song_Code",
                  .type = "INTEGER",
                  .notNull = true,
                  .autoIncrement = true,
                  .primaryKey = true});
    // The length counts characters, not bytes: the first title below has 60 letters but takes 120
    // bytes in UTF-8.
    t->Add_Field({.name = "Title", .type = "CHAR", .len = 60, .notNull = true});
    t->Add_Field({.name = "Photo", .type = "IMAGE"});
    t->Add_Field({.name = "Comment", .type = "TEXT"});
    t->Add_Field({.name = "Registered", .type = "DATE", .notNull = true});
    t->Add_Field({.name = "Born", .type = "DATE"});
    t->Add_Field({.name = "Track", .type = "INTEGER"});
    server->Create_Table();

    // 320 * 1024 is 327,680 bytes, which doubles to 655,360 characters once written as
    // hexadecimal.
    QByteArray pictureBytes(320 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < pictureBytes.size(); ++i) {
        // A repeatable pattern of varied bytes: index 0 gives 0, index 1 gives 7919 >> 3 = 989,
        // cut to its low byte 221. The largest product is about 2.6 billion, which needs the
        // 64-bit index type.
        pictureBytes[i] = char((i * 7919) >> 3);
    }
    const QString photo = QString::fromLatin1(pictureBytes.toHex().toUpper());
    // 70,000 characters, most of them two or three bytes of UTF-8.
    QString comment;
    // Each round adds 15 characters that take 18 bytes in UTF-8. The loop ends after 4,667 rounds
    // with 70,005 characters and 84,006 bytes, more than a plain MariaDB TEXT column can hold.
    while (comment.size() < 70000) {
        comment += QString::fromUtf8("ä音 it's \\ \"q\" \n");
    }
    struct Case {
        QString title;
        Value photo, comment, registered, born, track;
    };
    // The dates include 1000-01-01 and 9999-12-31, the ends of MariaDB's DATE range, and
    // 2147483647 is the largest signed 32-bit integer. The titles of backslashes and quotes fill
    // the column's 60 characters while their escaped literals are longer still.
    const Case cases[] = {
        {QString(60, QChar(0x00E9)), Value(photo), Value::memo(comment), Value(QDate(2024, 2, 29)),
         Value(QDate(1000, 1, 1)), Value(qint64(2147483647))},
        {QString(30, QChar(0x97F3)) + QString(30, QChar('\\')), Value(""), Value(""),
         Value::emptyDate(), Value::emptyDate(), Value(0)},
        {QString(59, QChar('\'')) + "x", Value(QString("00")), Value::memo("  keeps its blanks  "),
         Value(QDate(9999, 12, 31)), Value(QDate(2015, 3, 7)), Value(QString(""))},
    };
    // Reads the row with plain SQL, past the table object, so the comparison around Edit sees what
    // the database holds and not what the fields remember.
    const auto stored = [&](qint64 code) {
        return run(QStringLiteral("SELECT Title, Photo, Comment, Registered, Born, Track FROM "
                                  "Song WHERE Song_Code = %1")
                       .arg(code))
            .toList()
            .value(0)
            .toList();
    };
    qint64 code = 0;
    for (const Case& c : cases) {
        // Follows the automatic key, which counts up from 1 in a new table with one insert per
        // case.
        ++code;
        SCOPED_TRACE(c.title.left(10).toStdString());
        ASSERT_TRUE(DB_OPERATION("Start", t));
        t->Field("Title")->_xValue_ = Value(c.title);
        t->Field("Photo")->_xValue_ = c.photo;
        t->Field("Comment")->_xValue_ = c.comment;
        t->Field("Registered")->_xValue_ = c.registered;
        t->Field("Born")->_xValue_ = c.born;
        t->Field("Track")->_xValue_ = c.track;
        // A failed insert need not have shown a box, so the last one is read only if there is one.
        // The cut to 300 characters keeps the photo's huge literal out of the log.
        ASSERT_TRUE(DB_OPERATION("Insert", t)) << (boxes.count() ? boxes.last().text.left(300)
                                                                 : QString());

        // Replaces the field values with those of the stored row; without it the checks below
        // would compare the values just assigned with themselves.
        ASSERT_TRUE(DB_OPERATION("Read", t, QStringLiteral("Song_Code = %1").arg(code)));
        EXPECT_EQ(t->Field("Title")->_xValue_.toText(), c.title);
        // A blob comes back as bytes on MariaDB and as text on SQLite.
        EXPECT_EQ(t->Field("Photo")->_xValue_.toText().size(), c.photo.toText().size());
        // A plain true or false on purpose: EXPECT_EQ would print both texts, hundreds of
        // thousands of characters, on failure. The size check before it gives the readable hint.
        EXPECT_TRUE(t->Field("Photo")->_xValue_.toText() == c.photo.toText());
        EXPECT_EQ(t->Field("Comment")->_xValue_.toText().size(), c.comment.toText().size());
        EXPECT_TRUE(t->Field("Comment")->_xValue_.toText() == c.comment.toText());
        EXPECT_EQ(t->Field("Registered")->_xValue_.toDate(), c.registered.toDate());
        EXPECT_EQ(t->Field("Born")->_xValue_.toDate(), c.born.toDate());
        // Both sides are converted to numbers because the third case assigns empty text to this
        // integer column, which has to count as 0.
        EXPECT_EQ(SQL2VALUE(t->Field("Track")->_xValue_, "N").toInt(),
                  SQL2VALUE(c.track, "N").toInt());

        // Saved again unchanged, the row is what it was.
        const ValueList before = stored(code);
        ASSERT_TRUE(DB_OPERATION("Edit", t, t->Where_Mount()));
        EXPECT_TRUE(stored(code) == before);
    }
    // The message is evaluated only when the check fails, and then at least one box exists for
    // last() to return.
    EXPECT_EQ(boxes.count(), 0) << boxes.last().text.left(300);
}

TEST_P(EngineTest, ErrorsAreShownInTheEnginesBoxesAndLeaveTheConnectionUsable) {
    declareArtist("Artist");
    struct Expected {
        Value result;
        platform::BoxIcon icon;
        QString title;
        QString text;  // the text begins with it (SQLite: it ends with it)
    };
    struct Case {
        QString statement;
        Expected onSqlite, onMariaDb;
    };
    // A failed SELECT gives an empty Value on SQLite but an empty list on MariaDB, so callers
    // cannot tell a MariaDB failure from a result without rows by the value alone. A failed write
    // is false on both. Only MariaDB's box for the write carries a title.
    const Case cases[] = {
        {"SELECT nope FROM Artist",
         {Value(), platform::BoxIcon::Stop, "", " Query : SELECT nope FROM Artist;"},
         {Value(ValueList()), platform::BoxIcon::Information, "",
          "Error In Database Connection!\nUnknown column 'nope'"}},
        {"insert into Missing values (1)",
         {Value(false), platform::BoxIcon::Stop, "", " Query : insert into Missing values (1);"},
         {Value(false), platform::BoxIcon::Information, "QueryExecute",
          "Error In Database Connection!\nTable '"}},
    };
    for (const Case& c : cases) {
        // Makes the count of 1 and the last box belong to this statement alone.
        boxes.clear();
        const Expected& e = pick(c.onSqlite, c.onMariaDb);
        EXPECT_EQ(run(c.statement), e.result) << c.statement;
        ASSERT_EQ(boxes.count(), 1) << c.statement;
        EXPECT_EQ(boxes.last().icon, e.icon);
        EXPECT_EQ(boxes.last().title, e.title);
        EXPECT_TRUE(mariaDb() ? boxes.last().text.startsWith(e.text)
                              : boxes.last().text.endsWith(e.text))
            << boxes.last().text;
    }

    // A refused write: the engine's box, then the record layer's.
    boxes.clear();
    VORA_Table* artist = VORA_SERVER()->Get_oTable("Artist");
    ASSERT_TRUE(DB_OPERATION("Start", artist));
    // The value stays in the field after the first Insert, so the second sends the same name
    // again.
    artist->Field("Artist_Name")->_xValue_ = Value("Twice");
    ASSERT_TRUE(DB_OPERATION("Insert", artist));
    EXPECT_FALSE(DB_OPERATION("Insert", artist));  // the unique index refuses it
    // The order matters to the checks that follow: entry 0 comes from the engine, whose icon
    // differs, and the last from the record layer, which is the same on both.
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.entries()[0].icon,
              pick(platform::BoxIcon::Stop, platform::BoxIcon::Information));
    EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Stop);
    EXPECT_TRUE(boxes.last().text.startsWith("Failure Write Record:\nTable Artist\nINSERT INTO"))
        << boxes.last().text;

    EXPECT_TRUE(run("insert into Artist (Artist_Name) values ('after')").toBool());
    // Two rows are "Twice" and "after": the refused insert left nothing behind, and the connection
    // still accepted the later one.
    EXPECT_EQ(number(scalar("SELECT COUNT(*) FROM Artist")), 2);
}

TEST_P(EngineTest, RecordsAreInsertedReadEditedAndDeleted) {
    VORA_Table* artist = declareArtist("Artist");
    ASSERT_TRUE(DB_OPERATION("Start", artist));
    artist->Field("Artist_Name")->_xValue_ = Value("O'Brien \\ 音楽");
    artist->Field("Artist_Photo")->_xValue_ = Value("FFD8FF");
    ASSERT_TRUE(DB_OPERATION("Insert", artist));

    // The condition goes through C2SQL because the name holds a quote and a backslash, which would
    // break a literal pasted together by hand.
    ASSERT_TRUE(DB_OPERATION("Read", artist, "Artist_Name = " + C2SQL(Value("O'Brien \\ 音楽"))));
    EXPECT_EQ(artist->Field("Artist_Code")->_xValue_, Value(1));
    EXPECT_EQ(artist->Field("Artist_Name")->_xValue_.toText().trimmed(), "O'Brien \\ 音楽");
    EXPECT_EQ(artist->Field("Artist_Photo")->_xValue_.toBytes(), QByteArray("FFD8FF"));

    artist->Field("Artist_Name")->_xValue_ = Value("Renamed");
    // The name field already holds the new text when Where_Mount builds the condition, so the row
    // has to be found by something other than the name.
    ASSERT_TRUE(DB_OPERATION("Edit", artist, artist->Where_Mount()));
    EXPECT_EQ(scalar("SELECT Artist_Name FROM Artist WHERE Artist_Code = 1").toText().trimmed(),
              "Renamed");
    // Still 1 after the edit, which shows that Edit changed the row in place and did not add
    // another.
    EXPECT_EQ(artist->Count(), 1);
    ASSERT_TRUE(DB_OPERATION("Delete", artist, "Artist_Code = 1"));
    EXPECT_EQ(artist->Count(), 0);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(EngineTest, ARecordIsReadByColumnNameWhateverTheTablesColumnOrder) {
    // The table as another tool rebuilt it: a column of its own in the middle,
    // and the declared columns in another order.
    ASSERT_TRUE(run(pick(QStringLiteral("create table Artist (Artist_Code integer primary key "
                                        "autoincrement not null, Extra_Note char(20), "
                                        "Artist_Photo blob, Artist_Name char(60) not null)"),
                         QStringLiteral("create table Artist (Artist_Code int not null "
                                        "auto_increment primary key, Extra_Note char(20), "
                                        "Artist_Photo longblob, Artist_Name char(60) not null)")))
                    .toBool());
    ASSERT_TRUE(run("insert into Artist (Extra_Note, Artist_Photo, Artist_Name) values "
                    "('a note', 'FFD8', 'Björk')")
                    .toBool());
    // Declared only after the table exists, so the declaration has to live with the layout it
    // finds.
    VORA_Table* artist = declareArtist("Artist");
    // Matching by position would go wrong at once: the second declared field is Artist_Name, but
    // the table's second column is Extra_Note, so the name would read "a note".
    ASSERT_TRUE(DB_OPERATION("Read", artist, "Artist_Code = 1"));
    EXPECT_EQ(artist->Field("Artist_Code")->_xValue_, Value(1));
    EXPECT_EQ(artist->Field("Artist_Name")->_xValue_, Value("Björk"));
    EXPECT_EQ(artist->Field("Artist_Photo")->_xValue_.toBytes(), QByteArray("FFD8"));

    // An unchanged save leaves every column as it was, the tool's own too.
    ASSERT_TRUE(DB_OPERATION("Edit", artist, artist->Where_Mount()));
    const ValueList row =
        run("SELECT Extra_Note, Artist_Photo, Artist_Name FROM Artist").toList().value(0).toList();
    ASSERT_EQ(row.size(), 3);
    // Extra_Note is not among the declared fields, so an Edit that rewrote the whole row would
    // lose it.
    EXPECT_EQ(row[0].toText().trimmed(), "a note");
    EXPECT_EQ(row[1].toBytes(), QByteArray("FFD8"));
    EXPECT_EQ(row[2].toText(), "Björk");
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(EngineTest, ADateAndTimeCellGivesItsDatePart) {
    VORA* server = VORA_SERVER();
    server->Add_Table({.tableName = "Moments"});
    VORA_Table* t = server->GetLast_oTable();
    t->Add_Field({.name = "Code", .type = "INTEGER", .autoIncrement = true, .primaryKey = true});
    t->Add_Field({.name = "Taken", .type = "DATETIME"});
    server->Create_Table();
    ASSERT_TRUE(run("insert into Moments (Taken) values ('2015-03-07 10:11:12')").toBool());
    // The time 10:11:12 is dropped and the cell equals a plain date, so code reading a DATETIME
    // column through these cells gets no time of day.
    EXPECT_EQ(scalar("SELECT Taken FROM Moments"), Value(QDate(2015, 3, 7)));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(EngineTest, TodayIsTheEnginesDate) {
    // The local date is taken on both sides of the call because midnight may pass in between;
    // either day is then accepted. It also means the engine has to answer in local time, as a UTC
    // date would differ for some hours of the day.
    const QDate before = QDate::currentDate();
    const Value today = VORA_DATE();
    const QDate after = QDate::currentDate();
    ASSERT_TRUE(today.isDate()) << today.debugText();
    EXPECT_TRUE(today.toDate() == before || today.toDate() == after) << today.debugText();
    EXPECT_EQ(boxes.count(), 0);
}

// An engine added to this list runs through all the cases above. The names become the last part of
// the test names, as in Engines/EngineTest.TodayIsTheEnginesDate/SQLite, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, EngineTest,
                         ::testing::Values(EngineCase{"SQLite", Engine::SQLite},
                                           EngineCase{"MariaDB", Engine::MariaDB}),
                         [](const ::testing::TestParamInfo<EngineCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
