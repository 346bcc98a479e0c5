// Column set-up, widths, ordering, cell texts, row keys and the state left
// when a browse closes.

#include "browse/BrowseColumns.h"
#include "browse/BrowseFilter.h"
#include "browse/BrowsePaging.h"
#include "browse/BrowseRows.h"
#include "browse/BrowseState.h"
#include "tests/browse/BrowseFixture.h"

namespace {

// Adds no members of its own; it only gives these cases their own suite name, while the set-up
// comes from BrowseTest.
class BrowseColumnsTest : public BrowseTest {};

TEST_F(BrowseColumnsTest, MusicAndArtistColumns) {
    // A hard stop, because everything below reads the lists this call fills.
    ASSERT_TRUE(setUpBrowseColumns(music));
    const QStringList headers = {"Music Code",     "Music Title", "Artist", "My Rating",
                                 "Genre",          "Album",       "Track",  "(Year)",
                                 "Bitrate (kbps)", "File Type",   "Stereo", "Quality",
                                 "Composer Name",  "Path"};
    EXPECT_EQ(music->_Grid_aFieldHeader, headers);
    EXPECT_EQ(music->_Grid_aSearchHeader, headers);
    const QStringList names = {"Music_Code", "Music_Title", "Artist_Name", "My_Rating",
                               "Genre_Name", "Album_Name",  "Album_Track", "Year",
                               "Bitrate",    "FileType",    "Stereo",      "Quality",
                               "Composer",   "Path_Name"};
    EXPECT_EQ(music->_Grid_aFieldName, names);
    EXPECT_EQ(music->_Grid_aSearchField, names);
    // Own and joined columns share one list in grid order, each prefixed with the table it comes
    // from: the third column is Artist.Artist_Name, not a Music field.
    EXPECT_EQ(music->_Grid_cQueryFields,
              "Music.Music_Code, Music.Music_Title, Artist.Artist_Name, Music.My_Rating, "
              "Genre.Genre_Name, Album.Album_Name, Music.Album_Track, Music.Year, Music.Bitrate, "
              "Music.FileType, Music.Stereo, Music.Quality, Music.Composer, Path.Path_Name");
    // One entry for each joined column of the query (artist, genre, album, path), in column order,
    // so index 1 is the genre. The size is asserted first because at() must not be given an index
    // past the end.
    ASSERT_EQ(music->_Grid_aSelectOnGrid.size(), 4);
    const SelectOnGrid& lookup = music->_Grid_aSelectOnGrid.at(1);
    EXPECT_EQ(lookup.field, "Genre_Name");
    EXPECT_EQ(lookup.where, "Music.Genre_Code = Genre.Genre_Code");
    EXPECT_EQ(lookup.table, "Genre");
    EXPECT_EQ(lookup.groupBy, "");
    ASSERT_EQ(music->_Grid_aGridFields.size(), 14);
    EXPECT_EQ(music->_Grid_aGridFields.at(0).name, "Music_Code");
    EXPECT_EQ(music->_Grid_aGridFields.at(0).inputMask, "9999999999");
    // Index 10 counts from zero, so this is the eleventh column, Stereo. A yes/no field offers its
    // two texts as items.
    EXPECT_EQ(music->_Grid_aGridFields.at(10).items, QStringList({"Yes", "No"}));

    ASSERT_TRUE(setUpBrowseColumns(artist));
    EXPECT_EQ(artist->_Grid_aFieldHeader, QStringList({"Code", "Name", "Music Count"}));
    // A count is shown but neither searched nor sorted.
    EXPECT_EQ(artist->_Grid_aSearchField, QStringList({"Artist_Code", "Artist_Name"}));
    EXPECT_EQ(artist->_Grid_cQueryFields,
              "Artist.Artist_Code, Artist.Artist_Name, Count( Music.Artist_Code )");
    // The count comes from joining Music. Grouping by the artist's code keeps one row per artist,
    // which the plain genre lookup above does not need, hence its empty groupBy.
    ASSERT_EQ(artist->_Grid_aSelectOnGrid.size(), 1);
    EXPECT_EQ(artist->_Grid_aSelectOnGrid.at(0).groupBy, "Artist.Artist_Code");

    // A list of names replaces the grid flags; declaration order stays, and
    // a second set-up starts afresh.
    ASSERT_TRUE(setUpBrowseColumns(music, {"date_registration", "MUSIC_CODE", "Music_Title"}));
    // Names match whatever their case and come back in their declared spelling. Date_Registration
    // was asked for first but lands last, and it is not among the fourteen default columns, so a
    // list can also bring in a column the default set leaves out.
    EXPECT_EQ(music->_Grid_aFieldName,
              QStringList({"Music_Code", "Music_Title", "Date_Registration"}));
    EXPECT_EQ(music->_Grid_cQueryFields,
              "Music.Music_Code, Music.Music_Title, Music.Date_Registration");
    // None of the three chosen columns is joined, so the four lookups of the first set-up must be
    // gone.
    EXPECT_TRUE(music->_Grid_aSelectOnGrid.isEmpty());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(BrowseColumnsTest, ABrowseWithoutUsableColumnsDoesNotOpen) {
    server->Add_Table({.tableName = "Bare"});
    VORA_Table* bare = server->Get_oTable("Bare");
    struct Case {
        VORA_Table* table;
        QStringList fields;
        QStringList primaryKey;
        QString message;
    };
    // In turn: a table with no fields, a list in which no name matches, a table without a primary
    // key, and a list of valid columns that omits the key column.
    const Case cases[] = {
        {bare, {}, {"Id"}, "No Fields Defined In Grid"},
        {music, {"No_Such_Field"}, {"Music_Code"}, "No Fields Defined In Grid"},
        {music, {}, {}, "Missing define a primary key for the table Music"},
        {music,
         {"Music_Title", "Artist_Name"},
         {"Music_Code"},
         "There is no key field in Grid for the table Music"},
    };
    for (const Case& c : cases) {
        // Emptied on each round so that the count of one below belongs to this case alone.
        boxes.clear();
        // This overwrites the key on the table object itself, so every case states its own key and
        // none depends on what the one before left.
        c.table->_aPrimaryKey_ = c.primaryKey;
        EXPECT_FALSE(setUpBrowseColumns(c.table, c.fields)) << c.message;
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Exclamation);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_EQ(boxes.last().text, c.message);
    }
    EXPECT_EQ(music->_Grid_Window, "");
}

TEST_F(BrowseColumnsTest, ColumnWidths) {
    // Each width is a number of characters times 7: 60 gives 420, "Not Evaluated" has 13 and gives
    // 91, "Bitrate (kbps)" has 14 and gives 98. Stereo still gets ten characters, though its
    // caption and items are shorter.
    const std::pair<QString, int> cases[] = {
        {"Music_Title", 420},  // its length, 60
        {"Artist_Name", 280},  // its grid size, 40
        {"Music_Code", 70},    // no length: 10, as wide as its mask
        {"My_Rating", 91},     // its longest item, "Not Evaluated"
        {"Stereo", 70},        //
        {"Bitrate", 98},       // its caption, "Bitrate (kbps)"
        {"Path_Name", 420},    // its grid size, not its length 150
    };
    for (const auto& [name, width] : cases) {
        EXPECT_EQ(gridColumnWidth(music->Field(name)), width) << name;
    }
    // The caption "Music Count" is 11 characters long, and 11 * 7 = 77.
    EXPECT_EQ(gridColumnWidth(artist->Field("Music_Count")), 77);
    EXPECT_EQ(gridColumnWidth(genre->Field("Genre_Name")), 210);
}

TEST_F(BrowseColumnsTest, OrderingByAnOwnOrAJoinedColumn) {
    insertCatalogue();
    openBrowse(music, "Music_Title");
    struct Case {
        int position;
        QString orderBy;
        int column;
        QString first, last;
    };
    // The cases run in order on one open browse: the last, position 0, expects the genre ordering
    // left by the case before it. Own columns appear in upper case, joined ones in their declared
    // spelling. "100 Years" comes ahead of "100% Pure Love" because a blank sorts before a percent
    // sign.
    const Case cases[] = {
        {1, "Music.MUSIC_CODE", 1, "1", "6"},
        {2, "Music.MUSIC_TITLE", 2, "100 Years", "Visions of Johanna"},
        {3, "Artist.Artist_Name", 3, "", "Bob Marley"},  // no artist sorts first
        {5, "Genre.Genre_Name", 5, "", "Rock"},
        {0, "Genre.Genre_Name", 5, "", "Rock"},  // no column chosen: unchanged
    };
    for (const Case& c : cases) {
        orderByColumn(music, c.position);
        EXPECT_EQ(music->_Grid_cOrderBy, c.orderBy);
        // The page is loaded again after each change of order, and all six rows must be on it
        // before row 6 is read.
        ASSERT_EQ(goToFirstPage(music).rowCount, 6);
        EXPECT_EQ(gridCellText(music, 1, c.column), c.first) << c.orderBy;
        EXPECT_EQ(gridCellText(music, 6, c.column), c.last) << c.orderBy;
    }
    openBrowse(artist, "Artist_Name");
    orderByColumn(artist, 2);
    EXPECT_EQ(artist->_Grid_cOrderBy, "Artist.ARTIST_NAME");
    EXPECT_EQ(goToFirstPage(artist).rowCount, 3);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(BrowseColumnsTest, CellTexts) {
    insertCatalogue();
    // Blanks on both sides of the title and after the composer: the expected texts keep the
    // leading ones and drop the trailing ones.
    insertSong({7, "  Tail   ", 1, 5, 1, 1, true, 6, "Anon  ", 1});
    openBrowse(music, "Music_Code");
    ASSERT_EQ(loadPage(music, QString()).rowCount, 7);
    // Song 3 has no artist, genre or path, yet it keeps its row and shows empty texts there.
    const QStringList rows[] = {
        {"1", "Visions of Johanna", "Bob Dylan", "Excellent", "Rock", "", "1", "1999", "192", "MP3",
         "Yes", "Studio", "Bob Dylan", "/music"},
        {"2", "Exodus", "Bob Marley", "Very good", "Reggae", "Exodus", "1", "1999", "192", "MP3",
         "No", "Live", "", "/music"},
        {"3", "100% Pure Love", "", "Not Evaluated", "", "", "1", "1999", "192", "MP3", "Yes", "",
         "", ""},
        {"7", "  Tail", "Bob Dylan", "Audible", "Rock", "Exodus", "1", "1999", "192", "MP3", "Yes",
         "Amateur", "Anon", "/music"},
    };
    // Ordered by code with codes 1 to 7 present, row number and music code coincide here.
    const int rowNumbers[] = {1, 2, 3, 7};
    for (int i = 0; i < 4; ++i) {
        for (int column = 1; column <= 14; ++column) {
            EXPECT_EQ(gridCellText(music, rowNumbers[i], column), rows[i].at(column - 1))
                << "row " << rowNumbers[i] << ", column " << column;
        }
    }
    // Rows and columns count from 1. Row 0, the row after the seventh and the column after the
    // fourteenth give an empty text instead of failing.
    EXPECT_EQ(gridCellText(music, 0, 1), "");
    EXPECT_EQ(gridCellText(music, 8, 1), "");
    EXPECT_EQ(gridCellText(music, 1, 15), "");

    // A show-on-grid hook decides the text; trailing blanks still go.
    music->Field("Music_Title")->_bShowOnGrid_ = [](const Value& v) {
        return "[" + v.toText() + "]  ";
    };
    // The page was loaded before the hook was set, so the hook runs when the text is asked for,
    // not at loading.
    EXPECT_EQ(gridCellText(music, 2, 2), "[Exodus]");

    // Dates in the program's date format.
    openBrowse(music, "Music_Code", {"Music_Code", "Date_Registration"});
    loadPage(music, QString());
    EXPECT_EQ(gridCellText(music, 1, 2), "07/03/2015");
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(BrowseColumnsTest, RowKeyConditions) {
    insertCatalogue();
    // Code 17 makes seven rows whose codes differ from their row numbers, so a condition built
    // from the row number would show up.
    insertSong({17, "Seventeen", 1});
    openBrowse(music, "Music_Title");
    // Written straight into the state to get a descending order: row 1 is then song 17 and row 2
    // song 6.
    music->_Grid_cOrderBy = "Music.Music_Code DESC";
    loadPage(music, QString());
    EXPECT_EQ(rowKeyCondition(music, 1), "Music_Code=17");
    EXPECT_EQ(rowKeyCondition(music, 2), "Music_Code=6");
    EXPECT_EQ(rowKeyCondition(music, 0), "");
    EXPECT_EQ(rowKeyCondition(music, 8), "");

    openBrowse(artist, "Artist_Name");
    loadPage(artist, QString());
    EXPECT_EQ(rowKeyCondition(artist, 3), "Artist_Code=3");
}

TEST_F(BrowseColumnsTest, ClosingClearsTheStateAndAllowsAnotherOpening) {
    insertCatalogue();
    // The second round opens the same table again after a close, and both values of the flag must
    // come back in _Grid_lSucess.
    for (const bool chosen : {true, false}) {
        openBrowse(music, "Music_Title");
        // These fields get values by hand so that the checks after closing cannot pass merely
        // because nothing was ever set.
        music->_Grid_Window = "Win_Grid_Music";
        music->_Grid_SplitChild = "Win_Grid_SplitChild_Music";
        music->_Grid_nScreenWidth = 1024;
        music->_Grid_nScreenHeight = 768;
        music->_Grid_Icone_Option = "Menu_Musics";
        applySearch(music, 3, 1, Value("Bob"));
        // Proves that the search left a selection, so finding it null later means that closing
        // removed it.
        ASSERT_FALSE(music->_Grid_SelectFrom.isEmpty());

        clearBrowseState(music, chosen);
        EXPECT_EQ(music->_Grid_lSucess, chosen);
        EXPECT_EQ(music->_Grid_Window, "");
        EXPECT_EQ(music->_Grid_SplitChild, "");
        EXPECT_FALSE(music->_Grid_nScreenWidth || music->_Grid_nScreenHeight);
        // isNull is stricter than comparing with "", since a QString that is empty but not null
        // would fail here.
        EXPECT_TRUE(music->_Grid_cQueryFields.isNull());
        EXPECT_TRUE(music->_Grid_aGridFields.isEmpty());
        EXPECT_TRUE(music->_Grid_aFieldHeader.isEmpty());
        EXPECT_TRUE(music->_Grid_aFieldName.isEmpty());
        EXPECT_TRUE(music->_Grid_Items.isNull());
        EXPECT_TRUE(music->_Grid_cOrderBy.isNull());
        EXPECT_TRUE(music->_Grid_Icone_Option.isNull());
        // Passes only if all five numbers are zero; a failure does not tell which one was left
        // over.
        EXPECT_FALSE(music->_Grid_nRows_Per_Page || music->_Grid_nRecords ||
                     music->_Grid_nTotal_Pages || music->_Grid_nPage_Current ||
                     music->_Grid_nBegin);
        EXPECT_TRUE(music->_Grid_SelectFrom.isNull());
        EXPECT_TRUE(music->_Grid_cWhere.isNull());
        EXPECT_TRUE(music->_Grid_aSearchHeader.isEmpty());
        EXPECT_TRUE(music->_Grid_aSearchField.isEmpty());
        EXPECT_TRUE(music->_Grid_aSelectOnGrid.isEmpty());
        // With the rows gone, even the first cell reads as empty.
        EXPECT_EQ(gridCellText(music, 1, 1), "");
    }
    EXPECT_EQ(boxes.count(), 0);
}

}  // namespace
