/*
 * Gives each test an open catalogue and direct pointers to three of its tables. SetUp works in a
 * fixed order: check the folder, choose the engine, open the catalogue, look up Music and Artist,
 * then declare and create Sample and look that up by name. SetUp inserts no rows; a test that
 * wants some calls insertCatalogue or insertSong, which write through exec, and reads them back
 * with rowsOf. Both directions go through VORA_SERVER(), so they work only after SetUp.
 */
#pragma once

// The real catalogue (MYDATABASE) in a fresh temporary working folder, every
// message box recorded, a few rows written through the query layer, and a
// "Sample" table beside it whose fields cover the kinds a listing prints
// differently (logicals with and without items, numbers with items, a
// display hook, a repeated header, a lookup without a grid size, a virtual
// field without a column).

#include <gtest/gtest.h>

#include "app/Catalogue.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "print/PrintLayout.h"
#include "tests/CatalogueOnEngine.h"
#include "tests/TempWorkingFolder.h"
#include "tests/TestSupport.h"
#include "tests/doubles/MessageRecorder.h"

// The engine, the folder and the two recorders are members, so they exist before SetUp runs and go
// away after TearDown, in reverse order of declaration.
class PrintTest : public ::testing::Test {
protected:
    // Fixtures that run on the server answer true.
    virtual bool onMariaDb() const { return false; }

    // Each step relies on the one before it, so the checks are ASSERTs: a fatal failure here makes
    // GoogleTest skip the test body, which would otherwise use null tables.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(engine.choose(onMariaDb(), "print"));
        server = MYDATABASE();
        ASSERT_NE(server, nullptr);
        music = server->Get_oTable("Music");
        artist = server->Get_oTable("Artist");
        ASSERT_TRUE(music && artist);
        declareSample();
        sample = server->Get_oTable("Sample");
        ASSERT_NE(sample, nullptr);
        // Opening the catalogue must not have raised a message, and tests can then count their own
        // boxes from 0.
        ASSERT_EQ(boxes.count(), 0);
    }

    static void exec(const QString& statement) { execOrFail(VORA_SERVER(), statement); }

    void declareSample() {
        server->Add_Table({.tableName = "Sample", .description = "Table of Samples"});
        // Fetches the table just added, so nothing else may be added between the two calls.
        VORA_Table* t = server->GetLast_oTable();
        t->Add_Field({.name = "Sample_Code",
                      .type = "INTEGER",
                      .primaryKey = true,
                      .header = "Code",
                      .inputMask = "9999"});
        t->Add_Field({.name = "Title", .type = "CHAR", .len = 12, .header = "Title"});
        t->Add_Field({.name = "Flag", .type = "BOOL", .header = "Flag"});
        t->Add_Field(
            {.name = "Answer", .type = "BOOL", .header = "Answer", .items = {"Yes", "No"}});
        t->Add_Field({.name = "Kind",
                      .type = "INTEGER",
                      .header = "Kind",
                      .entryCtrl = "COMBOBOX",
                      .items = {"MP3", "WMA"}});
        t->Add_Field(
            {.name = "Amount", .type = "INTEGER", .header = "Amount", .inputMask = "999999"});
        // Without its blanks and ignoring case this equals the header of Title, but the field is
        // 30 wide instead of 12, so a width shows which of the two was used.
        t->Add_Field({.name = "Title_Again", .type = "CHAR", .len = 30, .header = " title "});
        t->Add_Field({.name = "Shown",
                      .type = "INTEGER",
                      .header = "Shown",
                      .grid = true,
                      .showOnGrid = [](const Value& v) {
                          // A null gives "[nothing]", the 9 characters that the dialog test counts
                          // as this column's width, and 5 gives "<5>".
                          return v.isNull() ? QStringLiteral("[nothing]")
                                            : QStringLiteral("<%1>").arg(v.toInt());
                      }});
        t->Add_Field({.name = "Stamp", .type = "DATETIME", .header = "Stamp"});
        t->Add_Field({.name = "Day", .type = "DATE", .header = "Day"});
        t->Add_Field({.name = "Notes", .type = "TEXT", .header = "Notes"});
        t->Add_Field({.name = "Genre_Code", .type = "INTEGER", .header = "Genre Code"});
        // Takes its text from Genre_Name in the Genre row whose code matches the sample's
        // Genre_Code.
        t->Add_Field({.name = "Genre_Label",
                      .type = "CHAR",
                      .len = 30,
                      .isVirtual = true,
                      .header = "G",
                      .grid = true,
                      .selectOnGridField = "Genre_Name",
                      .selectOnGridTable = "Genre",
                      .selectOnGridWhere = "Sample.Genre_Code = Genre.Genre_Code"});
        t->Add_Field({.name = "Remark", .type = "VIRTUALCHAR", .len = 8, .header = "Remark"});
        // Neither this field nor Picture has a header, and the dialog test's total for Add All has
        // no width for them.
        t->Add_Field({.name = "Secret", .type = "CHAR", .len = 8, .password = true});
        t->Add_Field({.name = "Picture", .type = "IMAGE"});
        // Comes last, once all the fields above have been declared.
        server->Create_Table();
    }

    // Three artists (Nina Simone without music), one album, and four songs:
    // two without album (code 0), one without artist.
    void insertCatalogue() {
        exec(
            "INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Bob Dylan'), "
            "(2, 'Bob Marley'), (3, 'Nina Simone')");
        exec("INSERT INTO Genre (Genre_Code, Genre_Name) VALUES (1, 'Rock'), (2, 'Reggae')");
        exec("INSERT INTO Album (Album_Code, Album_Name) VALUES (1, 'Exodus')");
        exec("INSERT INTO Path (Path_Code, Path_Name) VALUES (1, '/music')");
        // The last two arguments are the artist and album codes, which refer to the rows inserted
        // above, with 0 for none.
        insertSong(1, "Visions of Johanna", 1, 0);
        insertSong(2, "Exodus", 2, 1);
        insertSong(3, "Jamming", 2, 1);
        insertSong(4, "Nameless", 0, 0);
    }

    static void insertSong(int code, const QString& title, int artistCode, int albumCode,
                           int fileType = 1, bool stereo = true) {
        // Markers are filled in numerical order. Those for title and file name stand without
        // quotes because C2SQL supplies them. Code 3 gets the file name f3.mp3, so names differ as
        // long as codes do.
        exec(QStringLiteral("INSERT INTO Music (Music_Code, Music_Title, Artist_Code, My_Rating, "
                            "Genre_Code, Album_Code, Album_Track, Year, Bitrate, FileType, Stereo, "
                            "Quality, Composer, Path_Code, Filename, Date_Registration) VALUES "
                            "(%1, %2, %3, 2, 1, %4, 1, 1999, 192, %5, %6, 2, '', 1, %7, "
                            "'2015-03-07')")
                 .arg(code)
                 .arg(C2SQL(title))
                 .arg(artistCode)
                 .arg(albumCode)
                 .arg(fileType)
                 .arg(stereo ? 1 : 0)
                 .arg(C2SQL(QStringLiteral("f%1.mp3").arg(code))));
    }

    // Every row of a statement, or a failure.
    static ValueList rowsOf(const QString& statement) {
        const Value rows = VORA_SERVER()->QueryExecute(statement);
        // Not fatal: a failed statement is reported with its text, and the function still returns
        // a list to the caller.
        EXPECT_TRUE(rows.isList()) << statement;
        return rows.toList();
    }

    CatalogueEngine engine;
    TempWorkingFolder dir;
    platform::MessageRecorder boxes;
    platform::ProgramEndRecorder ends;
    // Null until SetUp fills them in, and never deleted by this class.
    VORA* server = nullptr;
    VORA_Table* music = nullptr;
    VORA_Table* artist = nullptr;
    VORA_Table* sample = nullptr;
};
