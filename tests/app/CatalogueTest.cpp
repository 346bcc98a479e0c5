// The catalogue declaration against a real file in an empty folder.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "app/Catalogue.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "support/ScopedInstall.h"
#include "tests/TempWorkingFolder.h"
#include "tests/TestSupport.h"
#include "tests/doubles/MessageRecorder.h"

namespace {

// Checks what MYDATABASE() declares and creates: the schema statements, the field rules, the
// defaults of a new record and the details that windows depend on. Each test works on a file in
// its own temporary folder and starts through declare(), which drops the current server, runs
// MYDATABASE() again and can collect the create statements it sends. This list is the expected
// schema in exact wording and order. The upgrade test also builds its older file from it, so a
// change here alters both tests. Boxes and program ends are recorded, so a failed start can be
// examined.
const QStringList kCatalogueStatements = {
    "create table if not exists Artist (Artist_Code integer primary key autoincrement not null, "
    "Artist_Name char(60) not null, Artist_Photo blob);",
    "CREATE UNIQUE INDEX IF NOT EXISTS I_Artist_Name ON Artist (Artist_Name ASC);",
    "CREATE INDEX IF NOT EXISTS I_Artist_Name_Search ON Artist (Artist_Name COLLATE NOCASE ASC);",
    "create table if not exists Album (Album_Code integer primary key autoincrement not null, "
    "Album_Name char(60) not null, Album_Photo blob);",
    "CREATE UNIQUE INDEX IF NOT EXISTS I_Album_Name ON Album (Album_Name ASC);",
    "CREATE INDEX IF NOT EXISTS I_Album_Name_Search ON Album (Album_Name COLLATE NOCASE ASC);",
    "create table if not exists Genre (Genre_Code integer primary key autoincrement not null, "
    "Genre_Name char(30) not null);",
    "CREATE UNIQUE INDEX IF NOT EXISTS I_Genre_Name ON Genre (Genre_Name ASC);",
    "CREATE INDEX IF NOT EXISTS I_Genre_Name_Search ON Genre (Genre_Name COLLATE NOCASE ASC);",
    "create table if not exists Path (Path_Code integer primary key autoincrement not null, "
    "Path_Name char(150) not null);",
    "CREATE UNIQUE INDEX IF NOT EXISTS I_Path_Name ON Path (Path_Name ASC);",
    "CREATE INDEX IF NOT EXISTS I_Path_Name_Search ON Path (Path_Name COLLATE NOCASE ASC);",
    "create table if not exists Music (Music_Code integer primary key autoincrement not null, "
    "Music_Title char(60) not null, Artist_Code integer not null, My_Rating integer not null, "
    "Genre_Code integer not null, Album_Code integer not null, Album_Track integer, Year "
    "integer, Bitrate integer, FileType integer not null, Stereo bool, Quality integer not "
    "null, Composer char(60), Path_Code integer not null, Filename char(100) not null, "
    "Date_Registration date not null, Comment text);",
    "CREATE UNIQUE INDEX IF NOT EXISTS I_Music_Title ON Music (Path_Code ASC,Filename ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Artist ON Music (Artist_Code ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Album ON Music (Album_Code ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Genre ON Music (Genre_Code ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Path ON Music (Path_Code ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Order_Title ON Music (Music_Title ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Rating ON Music (My_Rating ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Track ON Music (Album_Track ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Year ON Music (Year ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Bitrate ON Music (Bitrate ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_FileType ON Music (FileType ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Stereo ON Music (Stereo ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Quality ON Music (Quality ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Composer ON Music (Composer ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Title_Search ON Music (Music_Title COLLATE NOCASE ASC);",
    "CREATE INDEX IF NOT EXISTS I_Music_Composer_Search ON Music (Composer COLLATE NOCASE ASC);",
};

// Runs MYDATABASE with the working folder set to a fresh temporary folder.
class CatalogueTest : public ::testing::Test {
protected:
    // The catalogue is not declared here, because some tests must first check that no file exists
    // or put one of their own in place.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // MYDATABASE from scratch, keeping the schema statements it ran.
    VORA* declare(QStringList* created = nullptr) {
        // Without the reset, MYDATABASE() would return the server it already has and run no
        // statements. Pointers from an earlier declare() must not be used after this.
        vora::resetServer();
        ScopedInstall observing(vora::setStatementObserver, [created](const QString& s) {
            // Case is ignored because the tables are made with "create" and the indexes with
            // "CREATE". The list pointer may be null when a test does not need the statements.
            if (created && s.startsWith("create", Qt::CaseInsensitive)) {
                created->append(s);
            }
        });
        VORA* server = MYDATABASE();
        observing.restore();
        return server;
    }
    // Call it only after resetServer(), when the file is closed and its contents are settled.
    // EXPECT is used because ASSERT cannot return from a function that gives back a value.
    QByteArray fileDigest() const {
        QFile file(QDir(dir.path()).filePath("Lumbrel.SQLite"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    TempWorkingFolder dir;
    platform::MessageRecorder boxes;
    platform::ProgramEndRecorder ends;
};

TEST_F(CatalogueTest, FirstStartCreatesTheFileWithExactlyTheCatalogueStatements) {
    // Makes sure the file found later was created by this start.
    ASSERT_FALSE(QFile::exists("Lumbrel.SQLite"));
    QStringList created;
    VORA* server = declare(&created);
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(QFile::exists("Lumbrel.SQLite"));
    // Compares the whole list, so a missing, extra, reworded or moved statement fails.
    EXPECT_EQ(created, kCatalogueStatements);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(server->_NameSystem_, "Lumbrel 1.0");
    EXPECT_EQ(server->_cMotor_, "SQLITE");
    EXPECT_EQ(server->_aTables_, (QStringList{"Artist", "Album", "Genre", "Path", "Music"}));
    for (const QString& table : server->_aTables_) {
        const VORA_Table* t = server->Get_oTable(table);
        ASSERT_EQ(t->_aPrimaryKey_.size(), 1);
        // The key of each table is its own name plus "_Code", such as Artist_Code; the loaded()
        // helper of the callback tests builds its condition on the same rule.
        EXPECT_EQ(t->_aPrimaryKey_.first(), table + "_Code");
    }
    // Declared once: a later call returns the same object and runs nothing.
    QStringList again;
    // The observer goes in after the first declaration, so anything it hears comes from the second
    // call.
    ScopedInstall observing(vora::setStatementObserver, [&](const QString& s) { again << s; });
    EXPECT_EQ(MYDATABASE(), server);
    observing.restore();
    EXPECT_TRUE(again.isEmpty());
}

TEST_F(CatalogueTest, ASecondStartOnTheExistingFileChangesNothing) {
    ASSERT_NE(declare(), nullptr);
    vora::resetServer();  // closes the file
    const QByteArray before = fileDigest();
    ASSERT_NE(declare(), nullptr);
    // Closes the file again, so that both digests are taken in the same state.
    vora::resetServer();
    EXPECT_EQ(fileDigest(), before);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(CatalogueTest, AnEarlierCatalogueGetsTheNewIndexesAndKeepsItsRows) {
    // A file as the first builds wrote it: the five tables, their five
    // unique indexes, and a song.
    {
        QStringList earlier;
        for (const QString& s : kCatalogueStatements) {
            // The match is case-sensitive and leaves out only the plain indexes. "CREATE UNIQUE
            // INDEX" and the lower-case "create table" lines stay, which gives 5 tables + 5 unique
            // indexes = 10.
            if (!s.startsWith("CREATE INDEX")) {
                earlier << s;
            }
        }
        ASSERT_EQ(earlier.size(), 10);
        sqlite3* db = nullptr;
        // The old file is written through SQLite itself, so nothing of the present declaration
        // touches it before the start under test.
        ASSERT_EQ(sqlite3_open("Lumbrel.SQLite", &db), SQLITE_OK);
        // Added after the size check, which counts schema statements only. The song must follow
        // the table it goes into.
        earlier << "INSERT INTO Music (Music_Title, Artist_Code, My_Rating, Genre_Code, "
                   "Album_Code, FileType, Quality, Path_Code, Filename, Date_Registration) "
                   "VALUES ('Song', 0, 1, 0, 0, 1, 1, 0, 'a.mp3', '2020-01-02')";
        for (const QString& s : earlier) {
            ASSERT_EQ(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr),
                      SQLITE_OK)
                << s.toStdString();
        }
        // Closed before declare() opens the same file through the framework.
        sqlite3_close(db);
    }
    VORA* server = declare();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(boxes.count(), 0);
    const Value indexes = server->QueryExecute(
        "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'I%'");
    // The list has 5 unique indexes, 4 name searches on the lookup tables and 15 plain indexes on
    // Music: 5 + 4 + 15 = 24. The number changes with every index added to the catalogue. It is
    // compared as text, the form in which the query result arrives.
    EXPECT_EQ(indexes.toList().value(0).toList().value(0), Value("24"));
    // The start must add indexes without rebuilding the table, so the old song has to be there
    // still.
    const Value songs = server->QueryExecute("SELECT Music_Title FROM Music");
    EXPECT_EQ(songs.toList().size(), 1);
    EXPECT_EQ(songs.toList().value(0).toList().value(0), Value("Song"));
}

TEST_F(CatalogueTest, AFileThatIsNotADatabaseStopsTheStart) {
    {
        // The inner block closes the file, and so flushes it, before the catalogue tries to open
        // it.
        QFile file("Lumbrel.SQLite");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 4096 bytes of "x" lack the header a SQLite file begins with, so the engine rejects the
        // file although it exists and can be read.
        file.write(QByteArray(4096, 'x'));
    }
    // A failed start shows in three ways: a null server, a recorded program end and one box.
    // Callers of MYDATABASE() have to check for null.
    EXPECT_EQ(declare(), nullptr);
    EXPECT_TRUE(ends.ended());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, "Unable To Continue");
    EXPECT_EQ(boxes.last().text, "Database (Lumbrel.SQLite) Can Not Be Connected!");
}

TEST_F(CatalogueTest, YearAndBitrateRules) {
    VORA* server = declare();
    ASSERT_NE(server, nullptr);
    const VORA_Field* year = server->Get_oTable("Music")->Field("Year");
    const VORA_Field* bitrate = server->Get_oTable("Music")->Field("Bitrate");
    // The upper limit moves with the calendar, so it is taken from the framework's date and not
    // written as a number.
    const int thisYear = VORA_DATE().toDate().year();
    struct Case {
        const VORA_Field* field;
        int value;
        bool accepted;
    };
    // The values sit on both sides of each limit: 1876 fails and 1877 passes, this year passes and
    // the next fails, 99999 passes and 100000 fails. Zero is accepted for both fields although it
    // lies below the range named in their tooltips.
    const Case cases[] = {
        {year, 0, true},        {year, 1876, false},         {year, 1877, true},
        {year, thisYear, true}, {year, thisYear + 1, false}, {bitrate, 0, true},
        {bitrate, -1, false},   {bitrate, 1, true},          {bitrate, 8, true},
        {bitrate, 320, true},   {bitrate, 323, true},        {bitrate, 1411, true},
        {bitrate, 9216, true},  {bitrate, 99999, true},      {bitrate, 100000, false},
    };
    for (const auto& c : cases) {
        // The rule is given the value to judge, so nothing has to be stored in the field first.
        EXPECT_EQ(c.field->_bValid_(Value(c.value)), c.accepted)
            << c.field->_cName_ << " " << c.value;
    }
    EXPECT_EQ(year->_Ctrl_ToolTip_, "Enter a value between 1877 and " + QString::number(thisYear));
    EXPECT_EQ(bitrate->_Ctrl_ToolTip_, "Enter a value between 1 and 99999");
    // Five digits, the width of the largest bitrate accepted, 99999.
    EXPECT_EQ(bitrate->_cInputMask_, "99999");
}

TEST_F(CatalogueTest, ANewMusicRecordStartsWithTheDeclaredDefaults) {
    VORA* server = declare();
    ASSERT_NE(server, nullptr);
    // The name is in lower case here: tables are found whatever the case.
    VORA_Table* music = server->Get_oTable("music");
    ASSERT_TRUE(DB_OPERATION("Start", music));
    // Reads the field at the moment of the call, so it follows later changes to the record.
    auto value = [&](const char* name) { return music->Field(name)->_xValue_; };
    auto shown = [&](const char* name) {
        const VORA_Field* f = music->Field(name);
        // Turns a stored value into the text a user sees, using the field's mask and its list of
        // items: a My_Rating of 1 becomes "Not Evaluated".
        return SQL2STRING(f->_xValue_, f->_cInputMask_, f->_aItems_);
    };
    EXPECT_EQ(value("My_Rating"), Value(1));
    EXPECT_EQ(shown("My_Rating"), "Not Evaluated");
    EXPECT_EQ(shown("FileType"), "MP3");
    // The starting quality shows as empty text, unlike the rating and the file type, which start
    // on a named item.
    EXPECT_EQ(shown("Quality"), "");
    EXPECT_EQ(value("Stereo"), Value(true));
    EXPECT_EQ(value("Date_Registration"), VORA_DATE());
    EXPECT_EQ(value("Music_Title"), Value(""));
    // Codes start at 0, not null, which matters because the four lookup codes are "not null"
    // columns and the record must be storable without them.
    for (const char* code : {"Artist_Code", "Album_Code", "Genre_Code", "Path_Code", "Year",
                             "Bitrate", "Album_Track"}) {
        EXPECT_EQ(value(code), Value(0)) << code;
    }
    // And it can be stored as it starts, once it has its title and file.
    music->Field("Music_Title")->_xValue_ = Value("Song");
    music->Field("Filename")->_xValue_ = Value("song.mp3");
    // The record goes in with Path_Code 0 and "song.mp3". Inserting it again repeats that pair,
    // which the unique index I_Music_Title refuses; despite its name, that index covers path and
    // file name, so equal titles are no obstacle.
    ASSERT_TRUE(DB_OPERATION("Insert", music));
    EXPECT_EQ(music->Count(), 1);
    // The same file in the same folder cannot be catalogued twice.
    EXPECT_FALSE(DB_OPERATION("Insert", music));
    // The refused insert must leave the first row alone and add nothing.
    EXPECT_EQ(music->Count(), 1);
}

TEST_F(CatalogueTest, DeclarationDetailsThatFormsAndBrowsesRelyOn) {
    VORA* server = declare();
    ASSERT_NE(server, nullptr);
    const VORA_Table* music = server->Get_oTable("Music");
    EXPECT_EQ(music->_aPageHeader_, (QStringList{"Music on my computer", "Comments"}));
    EXPECT_TRUE(music->Field("Comment")->_lNewPage_);
    // A virtual field is declared for forms or browses but has no column in its table; Separator_1
    // does not appear in the create statement for Music.
    EXPECT_TRUE(music->Field("Separator_1")->_lVirtual_);
    EXPECT_EQ(music->Field("Separator_1")->_cEntry_Ctrl_, "FRAME");
    EXPECT_TRUE(music->Field("Artist_Photo")->_lVirtual_);
    // The same field name occurs in two tables: the photo is a real blob column in Artist, while
    // Music only declares a virtual field for it.
    EXPECT_FALSE(server->Get_oTable("Artist")->Field("Artist_Photo")->_lVirtual_);
    EXPECT_EQ(music->Field("Get_Artist_Code")->_cPicture_, "Btn_Lupa");
    // This condition joins the lookup table, so that a browse of Music can show the genre's name
    // where the row itself holds only a code.
    EXPECT_EQ(music->Field("Genre_Name")->_cSelectOnGrid_Where_,
              "Music.Genre_Code = Genre.Genre_Code");
    EXPECT_EQ(music->Field("Path_Name")->_nSizeOnGrid_, 60);
    EXPECT_FALSE(music->Field("Filename")->_lGrid_);
    // The size is optional, and having none is different from a size of 0.
    EXPECT_FALSE(music->Field("Filename")->_nSizeOnGrid_.has_value());
    EXPECT_EQ(server->Get_oTable("Artist")->Field("Music_Count")->_cSelectOnGrid_GroupBy_,
              "Artist.Artist_Code");
    const VORA_Field* pathCount = server->Get_oTable("Path")->Field("Music_Count");
    // Music_Count is no column of Path: its value is counted from the songs that match the
    // condition checked next.
    EXPECT_EQ(pathCount->_cSelectOnGrid_Field_, "Count( Music.Path_Code )");
    EXPECT_EQ(pathCount->_cSelectOnGrid_Where_, "Path.Path_Code == Music.Path_Code");
    EXPECT_EQ(server->Get_oTable("Album")->Field("Album_Photo")->_Ctrl_ToolTip_,
              "Album Photo - Click on the image to change it");
    EXPECT_EQ(server->Get_oTable("Album")->_aPageHeader_, QStringList{"Album Registration"});
    // Codes and tracks hold every whole number the engines and the tags give.
    for (const auto& [tableName, field] : {std::pair{"Genre", "Genre_Code"},
                                           {"Artist", "Artist_Code"},
                                           {"Music", "Music_Code"},
                                           {"Music", "Path_Code"},
                                           {"Music", "Album_Track"}}) {
        // Ten digits leave room for the largest 32-bit code, 2147483647; a shorter mask could not
        // show it in full.
        EXPECT_EQ(server->Get_oTable(tableName)->Field(field)->_cInputMask_, "9999999999") << field;
    }
    // The field list holds the virtual fields next to the real columns, in order of declaration;
    // the table itself has only the first two of these four.
    EXPECT_EQ(server->Get_oTable("Path")->_aFields_,
              (QStringList{"Path_Code", "Path_Name", "Get_Path_Folder", "Music_Count"}));
    QStringList grid;
    // Keeps the order of declaration, so the comparison below checks the order of the browse's
    // columns as well as which fields are shown.
    for (const QString& name : music->_aFields_) {
        if (music->Field(name)->_lGrid_) {
            grid << name;
        }
    }
    // Lookup codes are left out and the names they stand for are shown: Artist_Name is here but
    // not Artist_Code. Filename and Comment do not appear in the browse either.
    EXPECT_EQ(grid, (QStringList{"Music_Code", "Music_Title", "Artist_Name", "My_Rating",
                                 "Genre_Name", "Album_Name", "Album_Track", "Year", "Bitrate",
                                 "FileType", "Stereo", "Quality", "Composer", "Path_Name"}));
}

}  // namespace
