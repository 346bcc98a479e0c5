// The count and page statements of the catalogue's browses, and what they
// list: every row of the table, whatever its lookups hold.

#include "browse/BrowseFilter.h"
#include "browse/BrowsePaging.h"
#include "browse/BrowseQuery.h"
#include "browse/BrowseRows.h"
#include "tests/browse/BrowseFixture.h"

namespace {

// Pins the SQL that the Music and Artist browses compose, and checks that running it lists the
// right rows. A filter is composed from field position, condition and value, then the count and
// page statements from table and filter; the first test compares these texts and then runs them
// through DOSELECT against the same page text sent straight to the server. The browses are opened
// first, since the sort order in the expected texts is the one given to openBrowse. The other two
// tests read the grid cells, for songs and artists without a partner and for a filter on a joined
// table.
const QString kMusicColumns =
    "SELECT Music.Music_Code, Music.Music_Title, Artist.Artist_Name, Music.My_Rating, "
    "Genre.Genre_Name, Album.Album_Name, Music.Album_Track, Music.Year, Music.Bitrate, "
    "Music.FileType, Music.Stereo, Music.Quality, Music.Composer, Path.Path_Name";
// LEFT JOIN keeps a song whose artist, genre, album or path is not found; an inner join would drop
// it from the page while the count over Music still included it.
const QString kMusicFrom =
    "Music LEFT JOIN Artist ON Music.Artist_Code = Artist.Artist_Code "
    "LEFT JOIN Genre ON Music.Genre_Code = Genre.Genre_Code "
    "LEFT JOIN Album ON Music.Album_Code = Album.Album_Code "
    "LEFT JOIN Path ON Music.Path_Code = Path.Path_Code";
// Counting the joined column skips nulls, so an artist without songs shows 0, where Count(*) would
// give 1 for the row that the LEFT JOIN keeps.
const QString kArtistColumns =
    "SELECT Artist.Artist_Code, Artist.Artist_Name, Count( Music.Artist_Code )";
const QString kArtistFrom = "Artist LEFT JOIN Music ON Artist.Artist_Code = Music.Artist_Code";

class BrowseQueryTest : public BrowseTest {};

// Without folded keys (MySQL's "_ci" columns, a catalogue the program may not
// write); with them, SearchTest.
TEST_F(BrowseQueryTest, ComposedStatementsOfMusicAndArtist) {
    plainComparisons();
    insertCatalogue();
    openBrowse(music, "Music_Title");
    openBrowse(artist, "Artist_Name");
    struct Case {
        VORA_Table* table;
        int searchField;
        int condition;
        QString value;
        QString filter;
        QString count;
        QString page;
        qint64 records;
    };
    // Field and condition 0 give no filter and so no WHERE. The count names only the tables its
    // filter needs: a search by artist adds Artist to FROM, and the filter itself carries the join
    // condition, without which every song would pair with every matching artist. The page
    // statement joins all its lookups anyway. A typed "_" is escaped so that LIKE does not take it
    // for a wildcard.
    const Case cases[] = {
        {music, 0, 0, "", "", "SELECT COUNT(*) FROM Music",
         kMusicColumns + " FROM " + kMusicFrom +
             " ORDER BY Music_Title, Music.Music_Code LIMIT 0, 100",
         6},
        {music, 2, 2, "love", "Music.Music_Title like '%love%' ESCAPE '\\'",
         "SELECT COUNT(*) FROM Music WHERE Music.Music_Title like '%love%' ESCAPE '\\'",
         kMusicColumns + " FROM " + kMusicFrom +
             " WHERE Music.Music_Title like '%love%' ESCAPE '\\' ORDER BY Music_Title, "
             "Music.Music_Code LIMIT 0, "
             "100",
         1},
        {music, 3, 1, "Bob",
         "Artist.Artist_Name like 'Bob%' ESCAPE '\\' and Music.Artist_Code = Artist.Artist_Code",
         "SELECT COUNT(*) FROM Music, Artist WHERE Artist.Artist_Name like 'Bob%' ESCAPE '\\' "
         "and Music.Artist_Code = Artist.Artist_Code",
         kMusicColumns + " FROM " + kMusicFrom +
             " WHERE Artist.Artist_Name like 'Bob%' ESCAPE '\\' and Music.Artist_Code = "
             "Artist.Artist_Code ORDER BY Music_Title, Music.Music_Code LIMIT 0, 100",
         4},
        // A searched text that reads like a lookup column joins nothing.
        {music, 2, 2, "Artist.Artist_Name",
         "Music.Music_Title like '%Artist.Artist\\_Name%' ESCAPE '\\'",
         "SELECT COUNT(*) FROM Music WHERE Music.Music_Title like '%Artist.Artist\\_Name%' "
         "ESCAPE '\\'",
         kMusicColumns + " FROM " + kMusicFrom +
             " WHERE Music.Music_Title like '%Artist.Artist\\_Name%' ESCAPE '\\' ORDER BY "
             "Music_Title, Music.Music_Code LIMIT 0, 100",
         0},
        {artist, 0, 0, "", "", "SELECT COUNT(*) FROM Artist",
         kArtistColumns + " FROM " + kArtistFrom +
             " GROUP BY Artist.Artist_Code ORDER BY Artist_Name, Artist.Artist_Code LIMIT 0, 100",
         3},
        {artist, 2, 1, "Bob", "Artist.Artist_Name like 'Bob%' ESCAPE '\\'",
         "SELECT COUNT(*) FROM Artist WHERE Artist.Artist_Name like 'Bob%' ESCAPE '\\'",
         kArtistColumns + " FROM " + kArtistFrom +
             " WHERE Artist.Artist_Name like 'Bob%' ESCAPE '\\' GROUP BY Artist.Artist_Code "
             "ORDER BY Artist_Name, Artist.Artist_Code LIMIT 0, 100",
         2},
        // Qualified, the key is not ambiguous beside Music.Artist_Code.
        {artist, 1, 3, "2", "Artist.Artist_Code = '2'",
         "SELECT COUNT(*) FROM Artist WHERE Artist.Artist_Code = '2'",
         kArtistColumns + " FROM " + kArtistFrom +
             " WHERE Artist.Artist_Code = '2' GROUP BY Artist.Artist_Code ORDER BY Artist_Name, "
             "Artist.Artist_Code LIMIT 0, 100",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        const QString filter = composeFilter(c.table, c.searchField, c.condition, Value(c.value));
        EXPECT_EQ(filter, c.filter);
        const BrowseStatements s = composeBrowseStatements(c.table, filter);
        EXPECT_EQ(s.count, c.count);
        EXPECT_EQ(s.page, c.page);

        // The count runs as composed, with the look at the catalogue beside
        // it in the same statement; the page, however it is read, holds
        // exactly the rows of the composed statement, and agrees with the
        // count.
        Statements seen;
        EXPECT_EQ(DOSELECT(c.table, filter, true), Value(c.records));
        // Compared before the page is read, so the list holds the count statement alone. In SQLite
        // data_version changes when another connection commits, and total_changes() grows with
        // this connection's own writes, so the two together show whether a kept count still holds.
        EXPECT_EQ(seen.seen, QStringList({"SELECT (" + c.count +
                                          "), (SELECT data_version FROM pragma_data_version), "
                                          "total_changes();"}));
        const Value rows = DOSELECT(c.table, filter, false);
        // The lists are equal only if the order of the rows agrees too, which the code as last
        // sort key settles for equal titles or names.
        EXPECT_EQ(rows, server->QueryExecute(c.page));
        EXPECT_EQ(rows.toList().size(), c.records);
        EXPECT_EQ(c.table->_Grid_cWhere, filter);
        EXPECT_EQ(c.table->_Grid_SelectFrom, c.table == music ? kMusicFrom : kArtistFrom);
        // Artist needs grouping because its join yields one row per song; Music already has one
        // row per song and leaves the field empty.
        EXPECT_EQ(c.table->_Grid_GroupBy,
                  c.table == music ? QString() : QStringLiteral("Artist.Artist_Code"));
    }
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(BrowseQueryTest, EveryRowIsListedWhateverItsLookupsHold) {
    insertCatalogue();
    openBrowse(music, "Music_Code");
    const BrowsePage songs = loadPage(music, QString());
    EXPECT_EQ(songs.recordsText, "6");
    ASSERT_EQ(songs.rowCount, 6);
    // Songs 3 and 6 have no artist to show, and their cells must read as empty text. The browse is
    // ordered by Music_Code, so grid row n is song n.
    const QString artists[] = {"Bob Dylan", "Bob Marley", "", "Bob Marley", "Bob Dylan", ""};
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(gridCellText(music, row, 1), QString::number(row));
        EXPECT_EQ(gridCellText(music, row, 3), artists[row - 1]) << "song " << row;
    }

    openBrowse(artist, "Artist_Name");
    const BrowsePage names = loadPage(artist, QString());
    EXPECT_EQ(names.recordsText, "3");
    ASSERT_EQ(names.rowCount, 3);
    // The third column is the number of songs: Bob Dylan has songs 1 and 5, Bob Marley 2 and 4,
    // and Nina Simone stays listed with 0.
    const QStringList expected[] = {
        {"1", "Bob Dylan", "2"}, {"2", "Bob Marley", "2"}, {"3", "Nina Simone", "0"}};
    for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 3; ++column) {
            // Grid rows and columns count from 1, the expected lists from 0.
            EXPECT_EQ(gridCellText(artist, row, column), expected[row - 1].at(column - 1));
        }
    }
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(BrowseQueryTest, AJoinedFilterListsOnlyRowsWithThatPartnerAndCountsTheSame) {
    insertCatalogue();
    openBrowse(music, "Music_Code");
    // Field 3 is the artist's name and condition 2 means "contains". The join condition in the
    // filter leaves only songs that have a matching artist, here 2 and 4, and the count must apply
    // the same condition to reach 2.
    const SearchOutcome outcome = applySearch(music, 3, 2, Value("Marley"));
    EXPECT_EQ(outcome.page.recordsText, "2");
    ASSERT_EQ(outcome.page.rowCount, 2);
    // The key condition names the row's own code, so it proves which songs are listed and in which
    // order, where the count alone could not.
    EXPECT_EQ(rowKeyCondition(music, 1), "Music_Code=2");
    EXPECT_EQ(rowKeyCondition(music, 2), "Music_Code=4");
}

}  // namespace
