// The query layer over a real SQLite file: typed cells, errors, transactions,
// text and blob round trips, a locked database, refused files.

#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/SqlValue.h"
#include "support/ScopedInstall.h"
#include "tests/framework/DbFixture.h"
#include "tests/framework/FullDiskVfs.h"

namespace {

// Starts each test with an open connection and one empty table T, whose columns cover the declared
// types that the cell conversion tells apart.
class QueryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // its connection and table.
        ASSERT_NE(open(), nullptr);
        ASSERT_TRUE(run("create table T (Code integer primary key autoincrement not null, "
                        "Name char(60), Born date, Ok bool, Amount integer, Price decimal(10,2), "
                        "Hour time, Photo blob, Notes text)")
                        .toBool());
    }
};

TEST_F(QueryTest, CellsComeBackTypedByTheirDeclaredColumn) {
    // SQLite cannot turn '' into a number, so the integer column Amount really holds an empty
    // text; the conversion has to cope with that.
    ASSERT_TRUE(run("insert into T (Name, Born, Ok, Amount, Price, Hour, Notes) values "
                    "('Ann', '2015-03-07', '1', '', 12.5, '10:30', 'x')")
                    .toBool());
    const Value rows = run("SELECT Code, Name, Born, Ok, Amount, Price, Hour, Notes FROM T");
    ASSERT_EQ(rows.toList().size(), 1);
    const ValueList row = rows.toList().first().toList();
    EXPECT_EQ(row[0], Value(1));
    EXPECT_TRUE(row[0].isInteger());
    EXPECT_EQ(row[1], Value("Ann"));
    EXPECT_EQ(row[2], Value(QDate(2015, 3, 7)));
    EXPECT_EQ(row[3], Value(true));
    EXPECT_EQ(row[4], Value(0));       // an integer column holding "" reads as 0
    EXPECT_EQ(row[5], Value("12.5"));  // a sized numeric type stays text
    EXPECT_EQ(row[6], Value("10:30"));
    EXPECT_EQ(row[7], Value("x"));

    // An expression column has no declared type: its cell is text.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T"), Value("1"));
    // Comparing values is not enough here: the count must be text "1", while the integer key above
    // is a number.
    EXPECT_TRUE(scalar("SELECT COUNT(*) FROM T").isText());
}

// Each column has its own empty value, so callers get a usable typed cell and need no null check.
TEST_F(QueryTest, NullCellsReadAsTheEmptyValueOfTheirType) {
    ASSERT_TRUE(run("insert into T (Name) values (NULL)").toBool());
    const ValueList row =
        run("SELECT Name, Born, Ok, Amount, Photo FROM T").toList().first().toList();
    EXPECT_EQ(row[0], Value(""));
    EXPECT_EQ(row[1], Value::emptyDate());
    EXPECT_EQ(row[2], Value(false));
    EXPECT_EQ(row[3], Value(0));
    // Photo is not named in the insert, so its cell is NULL by default; both the kind and the
    // emptiness are checked.
    EXPECT_TRUE(row[4].isBlob() && row[4].isEmpty());
}

TEST_F(QueryTest, SelectMatchingNothingIsAnEmptyRowSetNotNull) {
    const Value rows = run("SELECT * FROM T WHERE Code = 99");
    // A failed SELECT gives null instead, so the list check is what tells "no rows" from "error".
    EXPECT_TRUE(rows.isList());
    EXPECT_TRUE(rows.toList().isEmpty());
}

TEST_F(QueryTest, SelectIsRecognisedAfterBlanksAndInLowerCase) {
    QStringList seen;
    // The observer writes to seen through a reference, so seen is declared first and outlives the
    // installation.
    ScopedInstall observing(vora::setStatementObserver, [&](const QString& s) { seen << s; });
    EXPECT_TRUE(run("   select 1 as One  ").isList());
    observing.restore();
    // Three leading and two trailing blanks are gone, one semicolon is added and the lower case is
    // kept. The list also has exactly one entry, so nothing else was reported to the observer for
    // this query.
    EXPECT_EQ(seen, QStringList{"select 1 as One;"});
}

TEST_F(QueryTest, SyntaxErrorIsReportedAndLeavesTheConnectionUsable) {
    const Value result = run("SELEC nonsense FROM T");
    // A failed statement that is not a SELECT may answer null or false; a failed SELECT, below,
    // must be null.
    EXPECT_TRUE(result.isNull() || result == Value(false));
    const Value badSelect = run("SELECT nope FROM T");
    EXPECT_TRUE(badSelect.isNull());
    // One box for each of the two failed statements.
    ASSERT_EQ(boxes.count(), 2);
    for (const auto& box : boxes.entries()) {
        EXPECT_EQ(box.icon, platform::BoxIcon::Stop);
        EXPECT_EQ(box.title, "");
    }
    // The box text is the engine's message, then " Query : " and the statement as it was run, with
    // its added semicolon.
    EXPECT_TRUE(boxes.last().text.endsWith(" Query : SELECT nope FROM T;")) << boxes.last().text;
    EXPECT_TRUE(boxes.last().text.startsWith("no such column: nope"));
    // The transaction opened around the failing statement was closed.
    EXPECT_EQ(sqlite3_get_autocommit(handle()), 1);
    EXPECT_TRUE(run("insert into T (Name) values ('after')").toBool());
    EXPECT_EQ(scalar("SELECT Name FROM T"), Value("after"));
}

TEST_F(QueryTest, EachStatementRunsInItsOwnCommittedTransaction) {
    QStringList seen;
    ScopedInstall observing(vora::setStatementObserver, [&](const QString& s) { seen << s; });
    // The failing statement comes first, so the test also shows that an error leaves no
    // transaction behind to hide the next write.
    EXPECT_FALSE(run("insert into Missing values (1)").toBool());
    observing.restore();
    EXPECT_EQ(sqlite3_get_autocommit(handle()), 1);

    // A second connection sees every write at once: nothing is held open.
    ASSERT_TRUE(run("insert into T (Name) values ('visible')").toBool());
    sqlite3* other = nullptr;
    // A separate connection cannot see uncommitted changes of the first one, so reading the new
    // row here proves that it was committed.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(filePath("test.SQLite")).constData(), &other),
              SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(other, "select count(*) from T", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    // The statement must be finalized before the close, because SQLite refuses to close a
    // connection that still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(other);
}

// A disk that fills up under a write: the commit fails, and that is all the
// user hears of it; the file keeps what it held and the next write works.
class FullDiskTest : public DbTest {
protected:
    FullDiskVfs disk;  // installed before the file is opened
};

TEST_F(FullDiskTest, AFailedCommitIsOneMessageAndLeavesTheFileIntact) {
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(run("create table T (Name char(60))").toBool());
    ASSERT_TRUE(run("insert into T (Name) values ('kept')").toBool());

    // Enough to need new pages in the file.
    disk.setFull(true);
    // Each blob of 60 bytes becomes 120 hex characters, so 200 rows carry 24,000 characters, far
    // more than the table's existing page can take. The row 'lost' comes first in the same
    // statement, so its absence later shows that the whole insert was undone.
    EXPECT_FALSE(run("insert into T (Name) values ('lost'), " +
                     QStringList(200, QStringLiteral("(hex(randomblob(60)))")).join(", "))
                     .toBool());
    // Room is given back before the checks, because the later insert has to succeed.
    disk.setFull(false);

    QStringList texts;
    for (const auto& box : boxes.entries()) {
        texts << box.text;
    }
    // Exactly one: the clean-up after the failed commit must not raise a second message.
    ASSERT_EQ(texts.size(), 1) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.first().contains("full")) << texts.first().toStdString();
    EXPECT_EQ(sqlite3_get_autocommit(handle()), 1);
    EXPECT_EQ(scalar("SELECT group_concat(Name) FROM T"), Value("kept"));
    EXPECT_TRUE(run("insert into T (Name) values ('after')").toBool());
    // group_concat joins with a comma, so one comparison covers both the surviving rows and the
    // absence of 'lost'.
    EXPECT_EQ(scalar("SELECT group_concat(Name) FROM T"), Value("kept,after"));
    EXPECT_EQ(scalar("SELECT integrity_check FROM pragma_integrity_check"), Value("ok"));
}

TEST_F(QueryTest, HostileTextRoundTripsUnchanged) {
    // Covers quotes, backslashes, statement and comment marks, LIKE wildcards, characters outside
    // the basic plane, control characters and outer blanks. The last text is 1,048,576 letters
    // followed by an accented letter and both quote marks, so size and escaping are tried
    // together.
    const QString texts[] = {
        QStringLiteral("it's"),
        QStringLiteral("say \"cheese\""),
        QStringLiteral("back\\slash \\' \\\\"),
        QStringLiteral("x'); DROP TABLE T; --"),
        QStringLiteral("a;b -- c /* d */"),
        QStringLiteral("100% _under_"),
        QStringLiteral("emoji \U0001F3B5\U0001F600"),
        QStringLiteral("CJK 音楽 東京"),
        QStringLiteral("Ação Müller Ñandú ÿ œ"),
        QStringLiteral("tab\there\nnew line"),
        QStringLiteral("  keeps trailing  "),
        QString(1 << 20, QLatin1Char('m')) + QStringLiteral("ü'\""),
    };
    for (const QString& text : texts) {
        // Emptying the table keeps one row at a time, so the first row read and the count of 1
        // below belong to this text.
        ASSERT_TRUE(run("delete from T").toBool());
        // The same text is stored twice, as plain text and as a memo, because C2SQL receives a
        // different kind of value for each.
        ASSERT_TRUE(run("insert into T (Name, Notes) values (" + C2SQL(Value(text)) + ", " +
                        C2SQL(Value::memo(text)) + ")")
                        .toBool())
            << text.left(40).toStdString();
        const ValueList row = run("SELECT Name, Notes FROM T").toList().first().toList();
        EXPECT_EQ(row[0].toText(), text) << text.left(40).toStdString();
        EXPECT_EQ(row[1].toText(), text);
        // The literal also finds it again in a condition.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM T WHERE Name = " + C2SQL(Value(text))), Value("1"));
    }
    EXPECT_EQ(boxes.count(), 0);
    // The text with DROP TABLE must have stayed data: the schema still lists T.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'T'"), Value("1"));
}

TEST_F(QueryTest, BinaryPictureBytesSurviveAsHexTextInABlobColumn) {
    QByteArray picture;
    // 4096 bytes are 16 full runs of the values 0 to 255.
    for (int i = 0; i < 4096; ++i) {
        picture.append(char(i % 256));  // every byte value, zero bytes included
    }
    const QString hex = QString::fromLatin1(picture.toHex().toUpper());
    ASSERT_TRUE(run("insert into T (Photo) values (" + C2SQL(Value(hex), "B") + ")").toBool());
    const Value cell = scalar("SELECT Photo FROM T");
    ASSERT_TRUE(cell.isBlob());
    // The cell holds the 8192 hex characters as they were written, not the picture itself, so the
    // reader has to decode them.
    EXPECT_EQ(QByteArray::fromHex(cell.toBytes()), picture);

    // Raw bytes stored by another writer come back byte for byte, zeros kept.
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle(), "update T set Photo = ?", -1, &stmt, nullptr),
              SQLITE_OK);
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
    sqlite3_bind_blob(stmt, 1, picture.constData(), int(picture.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    // No hex decoding this time: the blob cell returns what is stored, and the caller must know
    // which form that is.
    EXPECT_EQ(scalar("SELECT Photo FROM T").toBytes(), picture);
}

TEST_F(QueryTest, ADatabaseLockedByAnotherProcessIsWaitedFor) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(filePath("test.SQLite")).constData(), &other),
              SQLITE_OK);
    // An exclusive transaction keeps other connections from writing until it ends.
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    std::atomic<bool> released{false};
    // The lock is released from a second thread because the insert below blocks this one. The 400
    // ms pause gives the insert time to meet the lock and have to wait.
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
        released = true;
    });
    const bool written = run("insert into T (Name) values ('waited')").toBool();
    // Joined before the connection is closed, since the thread still uses it, and before any
    // assertion could leave the test: destroying a thread that was not joined ends the whole
    // process.
    holder.join();
    sqlite3_close(other);
    EXPECT_TRUE(released);
    EXPECT_TRUE(written);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(scalar("SELECT Name FROM T"), Value("waited"));
}

// Opens nothing in advance, because opening, or failing to open, is what these tests examine.
class ConnectionTest : public DbTest {};

TEST_F(ConnectionTest, FirstRunCreatesTheFileAndTheNextOpensIt) {
    ASSERT_FALSE(QFile::exists(filePath("new.SQLite")));
    VORA* server = open("new.SQLite");
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(VORA_SERVER(), server);
    EXPECT_TRUE(QFile::exists(filePath("new.SQLite")));
    EXPECT_EQ(server->_cMotor_, "SQLITE");  // given as "SQLite"
    EXPECT_EQ(server->_cPath_, dir.path());
    ASSERT_TRUE(run("create table K (A integer)").toBool());
    // Drops the current server, so the second open has to find table K in the file and not in a
    // connection kept from before.
    vora::resetServer();
    ASSERT_NE(open("new.SQLite"), nullptr);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'K'"), Value("1"));
    EXPECT_FALSE(ends.ended());
}

TEST_F(ConnectionTest, AFileThatIsNotADatabaseIsRefusedAndLeftAlone) {
    // 36 bytes repeated 200 times make 7200, more than SQLite's 100-byte header. An empty file
    // would not do, as SQLite accepts that as a new database.
    const QByteArray content = QByteArray("These are my notes, not a database.\n").repeated(200);
    {
        // The inner scope closes the file, so its content is written out before the database layer
        // opens it.
        QFile file(filePath("Lumbrel.SQLite"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    EXPECT_EQ(open("Lumbrel.SQLite"), nullptr);
    EXPECT_EQ(VORA_SERVER(), nullptr);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Stop);
    EXPECT_EQ(boxes.last().title, "Unable To Continue");
    EXPECT_EQ(boxes.last().text, "Database (Lumbrel.SQLite) Can Not Be Connected!");
    EXPECT_TRUE(ends.ended());
    // The program is asked to end, yet with exit code 0: the user has already been told by the
    // box.
    EXPECT_EQ(ends.exitCode(), 0);
    QFile file(filePath("Lumbrel.SQLite"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
}

TEST_F(ConnectionTest, AFileThatCannotBeCreatedEndsTheProgram) {
    // SQLite can create a file but not its folders. The box therefore says "Created", where the
    // existing file in the previous test led to "Connected".
    EXPECT_EQ(
        Database({.fileName = QStringLiteral("x.SQLite"), .path = filePath("no/such/folder")}),
        nullptr);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Database (x.SQLite) Can Not Be Created!");
    EXPECT_EQ(boxes.last().title, "Unable To Continue");
    EXPECT_TRUE(ends.ended());
}

TEST_F(ConnectionTest, EngineWithoutBehaviourRunsNothing) {
    VORA* server = Database({.engine = QStringLiteral("postgresql")});
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->_cMotor_, "POSTGRESQL");
    // Null without a box, for a SELECT and for other statements alike: having no behaviour for an
    // engine is not reported as an error.
    EXPECT_TRUE(server->QueryExecute("SELECT 1").isNull());
    EXPECT_TRUE(server->QueryExecute("create table X (A integer)").isNull());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ConnectionTest, TablesAreFoundByAliasIgnoringCase) {
    VORA* server = open();
    ASSERT_NE(server, nullptr);
    // With no alias given, the table name serves as alias; the empty description then falls back
    // to that.
    server->Add_Table({.tableName = QStringLiteral("Music"), .description = QString()});
    server->Add_Table({.tableName = QStringLiteral("Songs"),
                       .description = QStringLiteral("All"),
                       .alias = QStringLiteral("Tracks")});
    EXPECT_EQ(server->Get_oTable("music")->_cTableName_, "Music");
    EXPECT_EQ(server->Get_oTable("music")->_cDescription_, "Music");  // description from alias
    EXPECT_EQ(server->Get_oTable("TRACKS")->_cTableName_, "Songs");
    EXPECT_EQ(server->Get_oTable("Songs"), nullptr);  // found by alias, not by name
    EXPECT_EQ(server->Get_oTable("nothing"), nullptr);
    EXPECT_EQ(server->GetLast_oTable()->_cAlias_, "Tracks");
    // Called without a name it lists the aliases, in the order the tables were added.
    EXPECT_EQ(server->Get_oTable(), (QStringList{"Music", "Tracks"}));
    server->Close();
    EXPECT_EQ(server->_oDbConnection_, nullptr);
    // Without a connection a SELECT gives an empty row set, not the null of a failed query, so
    // only the box tells the two apart.
    EXPECT_EQ(run("SELECT 1"), Value(ValueList()));
    EXPECT_EQ(boxes.last().text, "Error In Database Connection!");
}

}  // namespace
