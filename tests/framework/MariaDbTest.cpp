// The MySQL engine on a real MariaDB server: finding, creating and selecting
// the database, the failures that end the program, a password from the
// option file, a connection the server drops, the session's modes, writes
// the server refuses or adjusts, and old tables widened at start.

#include <QDir>
#include <QFile>

#include "framework/EngineChoice.h"
#include "framework/MysqlConnection.h"
#include "framework/SqlValue.h"
#include "support/ScopedInstall.h"
#include "tests/framework/EngineFixture.h"
#include "tests/framework/ProgressLog.h"

namespace {

// These cases look at the server from two sides. admin asks the server directly, while run and
// scalar use the connection under test, so a result can be checked without trusting the code that
// produced it. An admin statement that has to succeed is compared with an empty string.
class MariaDbTest : public EngineTestBase {
protected:
    MariaDbTest() : EngineTestBase(Engine::MariaDB) {}

    QString admin(const QString& statement) const { return mariaDbServer().scalar(statement); }
    // Sorted: the server lists them in an order of its own.
    QStringList sessionModes() const {
        // Without SkipEmptyParts an empty mode string would give a list holding one empty text
        // instead of an empty list.
        QStringList modes =
            scalar("SELECT @@SESSION.sql_mode").toText().split(',', Qt::SkipEmptyParts);
        modes.sort();
        return modes;
    }
};

// Lets the server run with its compiled-in modes again after a case that
// restarted it with others.
struct DefaultModesAtEnd {
    // Done in a destructor because a failed ASSERT returns from the test at once; a restart
    // written at the end of the test would then be skipped and the next cases would run with the
    // wrong modes.
    ~DefaultModesAtEnd() { PrivateMariaDb::shared().restart({}); }
};

TEST_F(MariaDbTest, TheDatabaseIsFoundByItsWholeNameIgnoringCaseAndStoresUtf8mb4) {
    // A database whose name merely begins with the declared one is another.
    ASSERT_EQ(admin("CREATE DATABASE `" + database + "_old`"), "");
    // Declared in capitals although the database is expected in lower case, so that the declared
    // name, kept in _cDataBase_, and the selected name can be told apart.
    const QString declared = database.toUpper();
    VORA* server = Database({.engine = "MYSQL",
                             .dataBase = declared,
                             .hostname = mariaDbServer().host(),
                             .userName = mariaDbServer().user(),
                             .password = mariaDbServer().password(),
                             .port = mariaDbServer().port()});
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->_cDataBase_, declared);
    // Created in lower case, and that very name is the one selected.
    EXPECT_EQ(scalar("SELECT DATABASE()").toText().trimmed(), database);
    EXPECT_EQ(admin("SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA "
                    "WHERE SCHEMA_NAME = '" +
                    database + "'"),
              "utf8mb4");
    EXPECT_EQ(scalar("SELECT @@character_set_connection").toText().trimmed(), "utf8mb4");
    EXPECT_EQ(scalar("SELECT @@character_set_results").toText().trimmed(), "utf8mb4");

    ASSERT_TRUE(run("create table T (Name char(20))").toBool());
    ASSERT_TRUE(run("insert into T values (" + C2SQL(Value("\U0001F3B5音")) + ")").toBool());
    // The hex digits show the bytes as stored: F09F8EB5 is the four-byte UTF-8 form of U+1F3B5,
    // which needs utf8mb4, and E99FB3 is the three-byte form of U+97F3. A lossy conversion on the
    // way in would show up here.
    EXPECT_EQ(admin("SELECT HEX(Name) FROM `" + database + "`.T"), "F09F8EB5E99FB3");

    // The next start finds it again, in whatever case it is declared.
    vora::resetServer();
    // Mixed case this time: a name like abc would be declared as aBC.
    ASSERT_NE(Database({.engine = "MYSQL",
                        .dataBase = database.left(1) + database.mid(1).toUpper(),
                        .hostname = mariaDbServer().host(),
                        .userName = mariaDbServer().user(),
                        .password = mariaDbServer().password(),
                        .port = mariaDbServer().port()}),
              nullptr);
    EXPECT_EQ(scalar("SELECT DATABASE()").toText().trimmed(), database);
    // LOWER also catches a second database created under another spelling, which a comparison by
    // exact name could miss. The one ending in _old doesn't equal the name and isn't counted.
    EXPECT_EQ(admin("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE "
                    "LOWER(SCHEMA_NAME) = '" +
                    database + "'"),
              "1");
    EXPECT_EQ(boxes.count(), 0);
    admin("DROP DATABASE `" + database + "_old`");
}

// Works on MysqlConnection itself, without a declared server, so errors are read from the
// connection and not from message boxes.
TEST_F(MariaDbTest, TheConnectionListsRunsAndKeepsTheStateOfItsLastCall) {
    // Over the socket this time, with the password given.
    QString error;
    auto connection = MysqlConnection::connect({.user = mariaDbServer().user(),
                                                .password = mariaDbServer().password(),
                                                .socket = mariaDbServer().socket()},
                                               &error);
    ASSERT_NE(connection, nullptr) << error;
    EXPECT_EQ(connection->engine(), "MYSQL");
    // admin gives its answer as text, so the number is turned into text for the comparison.
    EXPECT_EQ(QString::number(connection->maxStatementLength()),
              admin("SELECT @@max_allowed_packet"));
    ASSERT_TRUE(connection->createDatabase(database));
    ASSERT_TRUE(connection->databases().has_value());
    EXPECT_TRUE(connection->databases()->contains(database));
    ASSERT_TRUE(connection->selectDatabase(database));
    EXPECT_EQ(connection->database(), database);
    ASSERT_TRUE(connection->tryExecute("create table Alpha (A integer)"));
    ASSERT_TRUE(connection->tryExecute("create table beta (B integer)"));
    EXPECT_EQ(connection->tables(), (QStringList{"Alpha", "beta"}));

    EXPECT_FALSE(connection->tryExecute("insert into Gamma values (1)"));
    EXPECT_EQ(connection->errorNumber(), 1146u);  // no such table
    EXPECT_TRUE(connection->errorText().contains("Gamma")) << connection->errorText();
    // A refused statement must not count as a lost connection; the error number and lost() are
    // separate answers.
    EXPECT_FALSE(connection->lost());
    // A failed query has no value at all, which keeps it apart from a query that worked and found
    // no rows.
    EXPECT_FALSE(connection->trySelect("SELEC 1").has_value());
    EXPECT_NE(connection->errorNumber(), 0u);
    // A call that works clears the error.
    const auto rows = connection->trySelect("SELECT 1, 'a', NULL");
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(connection->errorNumber(), 0u);
    EXPECT_EQ(connection->errorText(), "");
    ASSERT_EQ(rows->rows.size(), 1);
    EXPECT_EQ(rows->rows[0].value(0), Value(1));
    EXPECT_EQ(rows->rows[0].value(1), Value("a"));
    // A statement without rows, run as a query, has none.
    ASSERT_TRUE(connection->trySelect("insert into Alpha values (7)").has_value());
    EXPECT_TRUE(connection->trySelect("insert into Alpha values (8)")->rows.isEmpty());
    // A SHOW runs through execute too, its result let go.
    EXPECT_TRUE(connection->tryExecute("SHOW TABLES"));
    // The client protocol refuses a new command while a result is still waiting to be read, so
    // this statement also shows that the result of the SHOW was released.
    EXPECT_TRUE(connection->tryExecute("delete from Alpha"));
}

TEST_F(MariaDbTest, ADatabaseThatCannotBeReachedEndsTheProgram) {
    // This account may log in but has no right to create a database, so its case gets past the
    // connection and fails one step later, with another text.
    ASSERT_EQ(admin("CREATE USER IF NOT EXISTS 'guest'@'127.0.0.1' IDENTIFIED BY 'guest'"), "");
    struct Case {
        const char* what;
        QString user, password;
        int port;
        QString text;
    };
    const PrivateMariaDb& s = mariaDbServer();
    // The port case uses 1, or 2 if the server itself listens on 1, so that it can't reach the
    // server by chance.
    const Case cases[] = {
        {"wrong password", s.user(), "wrong", s.port(), "Database Can Not Be Connected!"},
        {"no server on the port", s.user(), s.password(), s.port() == 1 ? 2 : 1,
         "Database Can Not Be Connected!"},
        {"no right to create it", "guest", "guest", s.port(),
         "Database (" + database + ") Can Not Be Created!"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        // A new recorder for each case, so that ended() can't be true because of the case before.
        platform::ProgramEndRecorder caseEnds;
        EXPECT_EQ(Database({.engine = "MYSQL",
                            .dataBase = database,
                            .hostname = s.host(),
                            .userName = c.user,
                            .password = c.password,
                            .port = c.port}),
                  nullptr)
            << c.what;
        // A failed declaration leaves no half-built server behind for later code to pick up.
        EXPECT_EQ(VORA_SERVER(), nullptr);
        ASSERT_EQ(boxes.count(), 1) << c.what;
        EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Stop);
        EXPECT_EQ(boxes.last().title, "Unable To Continue");
        EXPECT_EQ(boxes.last().text, c.text) << c.what;
        EXPECT_TRUE(caseEnds.ended()) << c.what;
        // The program ends with code 0 even though it could not continue.
        EXPECT_EQ(caseEnds.exitCode(), 0);
    }
    admin("DROP USER 'guest'@'127.0.0.1'");
}

TEST_F(MariaDbTest, UserPasswordAndSocketComeFromTheOptionFile) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        // The inner block closes the file before the connection is made, so that its contents are
        // written out by the time the client library reads it.
        QFile file(QDir(home.path()).filePath(".my.cnf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[client]\nuser=" + mariaDbServer().user().toUtf8() +
                   "\npassword=" + mariaDbServer().password().toUtf8() +
                   "\nsocket=" + QFile::encodeName(mariaDbServer().socket()) + "\n");
    }
    const QByteArray savedHome = qgetenv("HOME");
    // The client library looks for .my.cnf in the directory HOME names, so HOME points to the
    // temporary one just while connecting.
    qputenv("HOME", QFile::encodeName(home.path()));
    // Nothing but the engine and the database is declared.
    VORA* server = Database({.engine = "MYSQL", .dataBase = database});
    // Put back before the first assertion: a failed ASSERT leaves the test at once, and later
    // cases would keep a HOME that has been deleted.
    qputenv("HOME", savedHome);
    ASSERT_NE(server, nullptr) << (boxes.count() ? boxes.last().text : QString());
    // The password from the option file is used for connecting but isn't taken over as a declared
    // one.
    EXPECT_FALSE(server->_cPassword_.has_value());
    // The server counts a client on the Unix socket as localhost, which fits the socket named in
    // the file.
    EXPECT_EQ(scalar("SELECT CURRENT_USER()").toText().trimmed(), "lumbrel@localhost");
    EXPECT_EQ(scalar("SELECT DATABASE()").toText().trimmed(), database);
}

TEST_F(MariaDbTest, TheEngineChosenAtStartReplacesTheDeclaredOne) {
    const PrivateMariaDb& s = mariaDbServer();
    // The choice is made outside the declaration and has to be in place before Database runs,
    // since that call decides which engine to open.
    vora::setEngineChoice(EngineChoice{.engine = "MYSQL",
                                       .host = s.host(),
                                       .port = s.port(),
                                       .user = s.user(),
                                       .database = database,
                                       .password = s.password()});
    VORA* server = Database({.engine = "SQLite", .fileName = "x.SQLite", .path = dir.path()});
    // Cleared before the assertions, so that a failing one can't leave the choice in force for
    // later cases.
    vora::setEngineChoice(std::nullopt);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->_cMotor_, "MYSQL");
    EXPECT_EQ(server->_cDataBase_, database);
    EXPECT_EQ(scalar("SELECT DATABASE()").toText().trimmed(), database);
    // The declared engine was not opened even briefly: SQLite would have left its file here.
    EXPECT_FALSE(QFile::exists(filePath("x.SQLite")));
}

TEST_F(MariaDbTest, ADroppedConnectionFailsItsStatementOnceAndTheNextOneReconnects) {
    enum class Drop { KillConnection, KillServerAndRestart };
    for (const Drop drop : {Drop::KillConnection, Drop::KillServerAndRestart}) {
        SCOPED_TRACE(drop == Drop::KillConnection ? "connection killed" : "server killed");
        // Each round begins with a new connection. Table T stays from the first round, which is
        // why it is created only if missing and emptied before use.
        vora::resetServer();
        ASSERT_NE(start(), nullptr);
        ASSERT_TRUE(run("create table if not exists T (N integer)").toBool());
        ASSERT_TRUE(run("delete from T").toBool());
        ASSERT_TRUE(run("insert into T values (1)").toBool());
        boxes.clear();

        if (drop == Drop::KillConnection) {
            // Asked through the connection under test, so the number is its own; the KILL then
            // goes out over the admin side.
            const qint64 id = SQL2VALUE(scalar("SELECT CONNECTION_ID()"), "N").toInt();
            ASSERT_EQ(admin(QStringLiteral("KILL CONNECTION %1").arg(id)), "");
        } else {
            mariaDbServer().kill();
        }
        QStringList sent;
        // Installed after the preparations, so the list starts with the first statement that meets
        // the dead connection.
        ScopedInstall observing(vora::setStatementObserver, [&](const QString& s) { sent << s; });
        // This statement finds the connection gone and fails. It must not be repeated silently,
        // because a client that loses its connection can't know in general whether a write was
        // carried out.
        EXPECT_EQ(run("insert into T values (2)"), Value(false));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Information);
        EXPECT_EQ(boxes.last().title, "QueryExecute");
        EXPECT_TRUE(boxes.last().text.startsWith("Error In Database Connection!\n"))
            << boxes.last().text;
        EXPECT_GT(boxes.last().text.size(), QString("Error In Database Connection!\n").size());

        if (drop == Drop::KillServerAndRestart) {
            // A killed server has to run again before the next statement, or there would be
            // nothing to reconnect to.
            const QString error = mariaDbServer().start();
            ASSERT_TRUE(error.isEmpty()) << error;
        }
        // The next statement connects again, to the same database.
        EXPECT_EQ(run("insert into T values (3)"), Value(true));
        // Removed before the SELECT below, which would otherwise join the list.
        observing.restore();
        // Exactly two entries: the failed statement isn't sent twice, and the observer sees
        // nothing of the reconnection itself.
        EXPECT_EQ(sent, (QStringList{"insert into T values (2);", "insert into T values (3);"}));
        const ValueList rows = run("SELECT N FROM T ORDER BY N").toList();
        ASSERT_EQ(rows.size(), 2);  // the failed statement was never sent again
        EXPECT_EQ(rows[0].toList().value(0), Value(1));
        EXPECT_EQ(rows[1].toList().value(0), Value(3));
        // A new session has no database selected by itself, so the reconnection has to select it
        // again.
        EXPECT_EQ(scalar("SELECT DATABASE()").toText().trimmed(), database);
        // Still the one box of the failed statement: reconnecting is silent.
        EXPECT_EQ(boxes.count(), 1);
    }
}

TEST_F(MariaDbTest, EverySessionIsStrictReadsBackslashesAsEscapesAndKeepsTheOtherModes) {
    // Declared first, so that it runs however the test is left.
    DefaultModesAtEnd restore;
    struct Case {
        QString serverModes;
        QStringList sessionModes;  // sorted
    };
    // STRICT_ALL_TABLES is added only if no strict mode is there: the first two cases get it,
    // while the third keeps its STRICT_TRANS_TABLES. NO_BACKSLASH_ESCAPES is taken out wherever it
    // occurs, and the other modes stay.
    const Case cases[] = {
        {"", {"STRICT_ALL_TABLES"}},
        {"NO_BACKSLASH_ESCAPES,ERROR_FOR_DIVISION_BY_ZERO",
         {"ERROR_FOR_DIVISION_BY_ZERO", "STRICT_ALL_TABLES"}},
        {"ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES,NO_ENGINE_SUBSTITUTION",
         {"NO_ENGINE_SUBSTITUTION", "ONLY_FULL_GROUP_BY", "STRICT_TRANS_TABLES"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverModes.toStdString());
        vora::resetServer();
        // The server's modes are the starting point for each new session, so they have to change
        // before start() connects.
        const QString error = mariaDbServer().restart({"--sql-mode=" + c.serverModes});
        ASSERT_TRUE(error.isEmpty()) << error;
        ASSERT_NE(start(), nullptr);
        EXPECT_EQ(sessionModes(), c.sessionModes);
        // The session a reconnection opens has the same modes.
        const qint64 id = SQL2VALUE(scalar("SELECT CONNECTION_ID()"), "N").toInt();
        ASSERT_EQ(admin(QStringLiteral("KILL CONNECTION %1").arg(id)), "");
        // The result is ignored on purpose: this statement is the one that meets the killed
        // connection. The query for the modes after it runs in the new session.
        run("SELECT 1");
        EXPECT_EQ(sessionModes(), c.sessionModes);
        // A statement that makes backslashes plain is undone at once.
        ASSERT_TRUE(run("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, "
                        "',NO_BACKSLASH_ESCAPES')")
                        .toBool());
        // Escaped text is written with backslash escapes, so a session that reads backslashes as
        // plain characters would misread it. The modes are therefore back to the expected list by
        // the next statement.
        EXPECT_EQ(sessionModes(), c.sessionModes);

        // A text longer than its column is refused, not cut.
        boxes.clear();
        ASSERT_TRUE(run("create table if not exists T (Name char(5))").toBool());
        // Six characters for a column of five. A session that isn't strict would store abcde and
        // report success.
        EXPECT_EQ(run("insert into T values ('abcdef')"), Value(false));
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_EQ(admin("SELECT COUNT(*) FROM `" + database + "`.T"), "0");
        // Dropped so that the next round begins without this table.
        admin("DROP DATABASE `" + database + "`");
    }
}

// Checks that run reports failure for a statement that the server accepts with a warning, since
// the value stored may differ from the value given.
TEST_F(MariaDbTest, AWriteTheServerWarnsAboutFailsWithItsBox) {
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(run("create table T (Name char(5), Amount decimal(5,2))").toBool());
    struct Case {
        QString statement;
        // The value run should return, which says nothing about whether the server kept a row.
        bool written;
        QString warning;  // the box's text after "Error In Database Connection!\n"
    };
    // The column takes five digits, two of them decimals, so 999.99 is the largest amount: 1234567
    // is out of range, 1.234 loses a digit and 1.23 fits as it is.
    const Case cases[] = {
        // IGNORE turns the strict session's errors back into warnings.
        {"insert ignore into T (Name) values ('abcdef')", false, "Data truncated for column"},
        {"update ignore T set Amount = 1234567", false, "Out of range value"},
        // A rounded decimal is a note on this server, and still a change.
        {"insert into T (Amount) values (1.234)", false, "Data truncated for column"},
        // A mere note passes.
        {"create table if not exists T (Name char(5))", true, ""},
        {"insert into T (Name, Amount) values ('abcde', 1.23)", true, ""},
    };
    for (const Case& c : cases) {
        boxes.clear();
        EXPECT_EQ(run(c.statement), Value(c.written)) << c.statement;
        if (c.written) {
            EXPECT_EQ(boxes.count(), 0) << c.statement;
            continue;
        }
        ASSERT_EQ(boxes.count(), 1) << c.statement;
        EXPECT_EQ(boxes.last().title, "QueryExecute");
        // Compared only at the start, because the server's text goes on after the part given here.
        EXPECT_TRUE(boxes.last().text.startsWith("Error In Database Connection!\n" + c.warning))
            << boxes.last().text;
    }
    // The connection stays usable and free of the warnings.
    EXPECT_EQ(run("insert into T (Name) values ('ok')"), Value(true));
}

TEST_F(MariaDbTest, AValueTooLongForItsColumnIsAFailedWriteAndNothingIsStored) {
    ASSERT_NE(start(), nullptr);
    VORA* server = VORA_SERVER();
    server->Add_Table({.tableName = "Artist"});
    VORA_Table* t = server->GetLast_oTable();
    t->Add_Field({.name = "Artist_Code",
                  .type = "INTEGER",
                  .notNull = true,
                  .autoIncrement = true,
                  .primaryKey = true});
    t->Add_Field({.name = "Artist_Name", .type = "CHAR", .len = 60, .notNull = true});
    server->Create_Table();
    // Both names are one character too long for CHAR(60): 61 letters, and 60 characters of three
    // UTF-8 bytes each plus an exclamation mark. The second takes 181 bytes, but the limit counts
    // characters, so it too is 61 against 60.
    for (const QString& name : {QString(61, 'x'), QString(60, QChar(0x97F3)) + "!"}) {
        boxes.clear();
        // Start readies the table's record; the field is set after it and before Insert, which
        // writes the record.
        ASSERT_TRUE(DB_OPERATION("Start", t));
        t->Field("Artist_Name")->_xValue_ = Value(name);
        EXPECT_FALSE(DB_OPERATION("Insert", t));
        // Two boxes for each name; the last one names the record's table.
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_TRUE(boxes.last().text.startsWith("Failure Write Record:\nTable Artist\n"));
    }
    EXPECT_EQ(t->Count(), 0);
}

TEST_F(MariaDbTest, PictureAndTextColumnsOfAnOldTableAreWidenedAtStartWithTheirContents) {
    ASSERT_NE(start(), nullptr);
    // The table as the program created it before: 64 KB columns, filled.
    ASSERT_TRUE(run("create table Artist (Artist_Code integer primary key auto_increment not "
                    "null, Artist_Name char(60) not null, Artist_Photo blob, Notes text "
                    "CHARACTER SET utf8mb4 COLLATE utf8mb4_bin not null, Small tinytext)")
                    .toBool());
    // 30000 bytes become 60000 hex digits, just under the 65535 bytes a blob column can hold.
    const QString photo = QString::fromLatin1(QByteArray(30000, '\xA5').toHex().toUpper());
    // 20000 characters of three bytes plus a quote and a backslash make 60002 bytes, again close
    // to the limit. The last two characters also test the escaping.
    const QString notes = QString(20000, QChar(0x97F3)) + "'\\";  // 60 KB of UTF-8
    ASSERT_TRUE(run("insert into Artist (Artist_Name, Artist_Photo, Notes, Small) values ('Old', " +
                    C2SQL(Value(photo), "B") + ", " + C2SQL(Value::memo(notes)) + ", 'small')")
                    .toBool());
    // One digest over the three columns: if a single byte changes during the widening, it differs.
    // CONCAT gives NULL as soon as one part is NULL, so all three columns are filled.
    const QString digest = "SELECT MD5(CONCAT(Artist_Photo, Notes, Small)) FROM `" + database +
                           "`.Artist";
    const QString before = admin(digest);

    const auto declare = [&] {
        VORA* server = VORA_SERVER();
        // Written in lower case while the table is called Artist, so the existing table must be
        // found whatever the case of the declared name.
        server->Add_Table({.tableName = "artist"});
        VORA_Table* t = server->GetLast_oTable();
        t->Add_Field({.name = "Artist_Code",
                      .type = "INTEGER",
                      .notNull = true,
                      .autoIncrement = true,
                      .primaryKey = true});
        t->Add_Field({.name = "Artist_Name", .type = "CHAR", .len = 60, .notNull = true});
        t->Add_Field({.name = "Artist_Photo", .type = "IMAGE"});
        t->Add_Field({.name = "Notes", .type = "TEXT", .notNull = true});
        t->Add_Field({.name = "Small", .type = "TEXT"});
        server->Create_Table();
        return t;
    };
    QStringList seen;
    ScopedInstall observing(vora::setStatementObserver, [&](const QString& s) { seen << s; });
    // Dropping the server and starting again stands for a new run of the program, which meets the
    // old table.
    vora::resetServer();
    ASSERT_NE(start(), nullptr);
    declare();
    // All three columns are widened in one statement, not one for each column.
    EXPECT_EQ(seen.size(), 1) << seen.join("\n");
    // Gives one line of text for the whole table. CONCAT_WS leaves out NULL arguments, so a column
    // without a collation shows a dash to keep its place.
    const QString columns = "SELECT GROUP_CONCAT(CONCAT_WS(' ', COLUMN_NAME, COLUMN_TYPE, "
                            "IFNULL(COLLATION_NAME, '-'), IS_NULLABLE) ORDER BY ORDINAL_POSITION "
                            "SEPARATOR ', ') FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" +
                            database + "' AND TABLE_NAME = 'Artist'";
    // Only the type may change: Notes keeps its binary collation and its NOT NULL, Small may still
    // be NULL, and the CHAR column is left alone.
    EXPECT_EQ(admin(columns),
              "Artist_Code int(11) - NO, Artist_Name char(60) utf8mb4_unicode_520_ci NO, "
              "Artist_Photo longblob - YES, Notes longtext utf8mb4_bin NO, "
              "Small longtext utf8mb4_unicode_520_ci YES");
    EXPECT_EQ(admin(digest), before);
    EXPECT_EQ(boxes.count(), 0);

    // Now a photo of a few hundred KB fits; the next start changes nothing.
    const QString large = QString::fromLatin1(QByteArray(300000, '\x5A').toHex().toUpper());
    ASSERT_TRUE(run("update Artist set Artist_Photo = " + C2SQL(Value(large), "B")).toBool());
    EXPECT_EQ(admin("SELECT LENGTH(Artist_Photo) FROM `" + database + "`.Artist"), "600000");
    // Drops the widening and the update above from the list, so that it holds just what the next
    // start sends.
    seen.clear();
    vora::resetServer();
    ASSERT_NE(start(), nullptr);
    declare();
    observing.restore();
    // The widening has to recognise columns that are already wide; otherwise each start would
    // alter the table again.
    EXPECT_EQ(seen, QStringList());
}

TEST_F(MariaDbTest, IndexesMissingFromAnExistingTableAreBuiltAtStartUnderTheProgressBox) {
    // Called after each start, because the declarations go away with the server that resetServer
    // drops.
    const auto declare = [&] {
        VORA* server = VORA_SERVER();
        server->Add_Table({.tableName = "Genre"});
        VORA_Table* t = server->GetLast_oTable();
        t->Add_Field({.name = "Genre_Code",
                      .type = "INTEGER",
                      .notNull = true,
                      .autoIncrement = true,
                      .primaryKey = true});
        t->Add_Field({.name = "Genre_Name", .type = "CHAR", .len = 40, .notNull = true});
        server->Add_Index_Table("I_Genre_Name", "Genre_Name", true);
        server->Add_Index_Table("I_Genre_Both", QStringList{"Genre_Name", "Genre_Code"}, false);
        server->Create_Table();
    };
    // The STATISTICS view has one row for each column of an index, so without DISTINCT the
    // two-column index would be listed twice.
    const QString listed = "SELECT GROUP_CONCAT(DISTINCT INDEX_NAME ORDER BY INDEX_NAME) FROM "
                           "information_schema.STATISTICS WHERE TABLE_SCHEMA = '" +
                           database + "' AND TABLE_NAME = 'Genre'";
    ASSERT_NE(start(), nullptr);
    declare();
    ASSERT_EQ(admin(listed), "I_Genre_Both,I_Genre_Name,PRIMARY");

    // A catalogue of an earlier build, or one whose index was dropped by hand.
    admin("DROP INDEX I_Genre_Both ON `" + database + "`.Genre");
    {
        // The inner block removes this recorder before the second one is installed.
        ProgressLog log;
        vora::resetServer();
        ASSERT_NE(start(), nullptr);
        declare();
        EXPECT_EQ(admin(listed), "I_Genre_Both,I_Genre_Name,PRIMARY");
        ASSERT_EQ(log.tasks.size(), 1);
        EXPECT_EQ(log.tasks.first().text, "Preparing the indexes of the table Genre...");
        // Counts the indexes to be built, not those declared: one of the two is still there.
        EXPECT_EQ(log.tasks.first().steps, 1);
        EXPECT_TRUE(log.tasks.first().ended);
    }
    // With every index there, a start builds nothing and shows nothing.
    ProgressLog log;
    vora::resetServer();
    ASSERT_NE(start(), nullptr);
    declare();
    EXPECT_TRUE(log.tasks.isEmpty());
    EXPECT_EQ(boxes.count(), 0);
}

}  // namespace
