#pragma once

// The real catalogue (MYDATABASE) in a fresh temporary working folder, or in
// a database of its own on the tests' private MariaDB server when a fixture
// asks for that engine, with a small set of rows written through the query
// layer, every message box recorded, and the browse state opened the way the
// window opens it.

#include <gtest/gtest.h>

#include "app/Catalogue.h"
#include "browse/BrowseColumns.h"
#include "framework/SearchKeys.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "support/ScopedInstall.h"
#include "tests/CatalogueOnEngine.h"
#include "tests/TempWorkingFolder.h"
#include "tests/TestSupport.h"
#include "tests/doubles/MessageRecorder.h"

// The Music browse's window.
inline const QString kMusicWin = QStringLiteral("Win_Grid_Music");

class BrowseTest : public ::testing::Test {
protected:
    // Fixtures that run on both engines answer from their parameter.
    virtual bool onMariaDb() const { return false; }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(engine.choose(onMariaDb(), "browse"));
        server = MYDATABASE();
        ASSERT_NE(server, nullptr);
        music = server->Get_oTable("Music");
        artist = server->Get_oTable("Artist");
        genre = server->Get_oTable("Genre");
        ASSERT_TRUE(music && artist && genre);
        ASSERT_EQ(boxes.count(), 0);
    }
    void TearDown() override {
        vora::setStatementObserver(nullptr);
        vora::resetServer();
    }

    // Every table compared as its column's collation compares, without
    // folded keys.
    void plainComparisons() {
        for (const QString& name : server->Get_oTable()) {
            VORA_SEARCH_KEYS(server, name, {});
        }
    }

    static void exec(const QString& statement) { execOrFail(VORA_SERVER(), statement); }

    struct Song {
        int code;
        QString title;
        int artist = 0;
        int rating = 1;
        int genre = 0;
        int album = 0;
        bool stereo = true;
        int quality = 1;
        QString composer = QString();
        int path = 0;
    };
    static void insertSong(const Song& s) {
        exec(QStringLiteral("INSERT INTO Music (Music_Code, Music_Title, Artist_Code, My_Rating, "
                            "Genre_Code, Album_Code, Album_Track, Year, Bitrate, FileType, Stereo, "
                            "Quality, Composer, Path_Code, Filename, Date_Registration) VALUES "
                            "(%1, %2, %3, %4, %5, %6, 1, 1999, 192, 1, %7, %8, %9, %10, %11, "
                            "'2015-03-07')")
                 .arg(s.code)
                 .arg(C2SQL(s.title))
                 .arg(s.artist)
                 .arg(s.rating)
                 .arg(s.genre)
                 .arg(s.album)
                 .arg(s.stereo ? 1 : 0)
                 .arg(s.quality)
                 .arg(C2SQL(s.composer))
                 .arg(s.path)
                 .arg(C2SQL(QStringLiteral("f%1.mp3").arg(s.code))));
    }

    // Three artists (Nina Simone without music), two genres, one album, one
    // folder, and six songs: one without artist, one whose artist is gone.
    void insertCatalogue() {
        exec(
            "INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Bob Dylan'), "
            "(2, 'Bob Marley'), (3, 'Nina Simone')");
        exec("INSERT INTO Genre (Genre_Code, Genre_Name) VALUES (1, 'Rock'), (2, 'Reggae')");
        exec("INSERT INTO Album (Album_Code, Album_Name) VALUES (1, 'Exodus')");
        exec("INSERT INTO Path (Path_Code, Path_Name) VALUES (1, '/music')");
        insertSong({1, "Visions of Johanna", 1, 2, 1, 0, true, 2, "Bob Dylan", 1});
        insertSong({2, "Exodus", 2, 3, 2, 1, false, 4, "", 1});
        insertSong({3, "100% Pure Love", 0, 1, 0, 0, true, 1, "", 0});
        insertSong({4, "100 Years", 2, 6, 2, 1, false, 1, "", 1});
        insertSong({5, "Track a_b", 1, 1, 1, 0, true, 1, "", 1});
        insertSong({6, "Track axb", 9, 1, 1, 0, true, 1, "", 1});
    }

    // The state the browse window sets before its first load.
    static void openBrowse(VORA_Table* table, const QString& orderField,
                           const QStringList& fields = {}) {
        ASSERT_TRUE(setUpBrowseColumns(table, fields));
        table->_Grid_nRows_Per_Page = 100;
        table->_Grid_nPage_Current = 1;
        table->_Grid_nBegin = 0;
        table->_Grid_cOrderBy = orderField;
    }

    // The statements the query layer is given, while the object lives.
    class Statements {
    public:
        QStringList seen;

    private:
        ScopedInstall<vora::StatementObserver> observing_{
            vora::setStatementObserver, [this](const QString& s) { seen.append(s); }};
    };

    CatalogueEngine engine;
    TempWorkingFolder dir;
    platform::MessageRecorder boxes;
    platform::ProgramEndRecorder ends;
    VORA* server = nullptr;
    VORA_Table* music = nullptr;
    VORA_Table* artist = nullptr;
    VORA_Table* genre = nullptr;
};
