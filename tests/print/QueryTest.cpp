// The one query of a listing: its text for a few selections, and the rows it
// brings back from a real catalogue file.  Lookup tables join as outer
// joins, so no base row goes missing for want of a partner.

#include "tests/print/PrintFixture.h"

namespace {

using print::columnsToPrint;
using print::composePrintQuery;
using print::printColumnDescriptors;

class PrintQueryTest : public PrintTest {
protected:
    QString query(VORA_Table* table, const QStringList& headers, const QString& condition = {},
                  const QString& order = {}) {
        return composePrintQuery(table, columnsToPrint(printColumnDescriptors(table), headers),
                                 condition, order);
    }
    // Each row's cells as display text, joined by "|".
    static QStringList texts(const ValueList& rows) {
        QStringList lines;
        for (const Value& row : rows) {
            QStringList cells;
            for (const Value& cell : row.toList()) {
                cells.append(SQL2STRING(cell));
            }
            lines.append(cells.join('|'));
        }
        return lines;
    }
};

TEST_F(PrintQueryTest, Statements) {
    struct Case {
        QString table;
        QStringList headers;
        QString condition;
        QString order;
        QString statement;
    };
    const Case cases[] = {
        {"Music",
         {"Music Title", "Track"},
         "",
         "",
         "SELECT Music.Music_Title,Music.Album_Track FROM Music"},
        {"Artist",
         {"Name", "Music Count"},
         "",
         "Artist.Artist_Name",
         "SELECT Artist.Artist_Name,Count( Music.Artist_Code ) FROM Artist LEFT JOIN Music ON "
         "Artist.Artist_Code = Music.Artist_Code GROUP BY Artist.Artist_Code ORDER BY "
         "Artist.Artist_Name"},
        // Lookups join once each, in the order of their columns; the
        // browse's condition and order pass unchanged.
        {"Music",
         {"Album", "Music Title", "Artist", "Album"},
         "Music.Year > 1990",
         "Music.Music_Title",
         "SELECT Album.Album_Name,Music.Music_Title,Artist.Artist_Name,Album.Album_Name FROM "
         "Music LEFT JOIN Album ON Music.Album_Code = Album.Album_Code LEFT JOIN Artist ON "
         "Music.Artist_Code = Artist.Artist_Code WHERE Music.Year > 1990 ORDER BY "
         "Music.Music_Title"},
        // A search on the artist's name joins the artists even when their
        // column is not printed; a name inside a literal joins nothing.
        {"Music",
         {"Music Title"},
         "Artist.Artist_Name like 'Bob%' ESCAPE '\\' and Music.Artist_Code = Artist.Artist_Code",
         "",
         "SELECT Music.Music_Title FROM Music LEFT JOIN Artist ON Music.Artist_Code = "
         "Artist.Artist_Code WHERE Artist.Artist_Name like 'Bob%' ESCAPE '\\' and "
         "Music.Artist_Code = Artist.Artist_Code"},
        // A virtual field reads as nothing; a count's table joins only for
        // its own column.
        {"Sample", {"Title", "Remark"}, "", "", "SELECT Sample.Title,NULL FROM Sample"},
        {"Artist",
         {"Name"},
         "Music.Year > 1990",
         "",
         "SELECT Artist.Artist_Name FROM Artist WHERE Music.Year > 1990"},
        {"Music",
         {"Music Title"},
         "Music.Music_Title like 'Genre.%'",
         "Album.Album_Name",
         "SELECT Music.Music_Title FROM Music LEFT JOIN Album ON Music.Album_Code = "
         "Album.Album_Code WHERE Music.Music_Title like 'Genre.%' ORDER BY Album.Album_Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers.join(", ").toStdString());
        EXPECT_EQ(query(server->Get_oTable(c.table), c.headers, c.condition, c.order), c.statement);
    }
}

TEST_F(PrintQueryTest, ArtistWithoutMusicIsListedWithCountZero) {
    insertCatalogue();
    const ValueList rows =
        rowsOf(query(artist, {"Name", "Music Count", "Code"}, "", "Artist.Artist_Name"));
    EXPECT_EQ(texts(rows), QStringList({"Bob Dylan|1|1", "Bob Marley|2|2", "Nina Simone|0|3"}));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(PrintQueryTest, MusicWithoutAlbumOrArtistStillPrints) {
    insertCatalogue();
    const ValueList rows = rowsOf(
        query(music, {"Music Code", "Music Title", "Album", "Artist"}, "", "Music.Music_Code"));
    EXPECT_EQ(texts(rows), QStringList({"1|Visions of Johanna||Bob Dylan",
                                        "2|Exodus|Exodus|Bob "
                                        "Marley",
                                        "3|Jamming|Exodus|Bob Marley", "4|Nameless||"}));
    // Under the browse's search on the artist, only that artist's songs.
    const ValueList searched = rowsOf(query(music, {"Music Title", "Album"},
                                            "Artist.Artist_Name like 'Bob M%' ESCAPE '\\' and "
                                            "Music.Artist_Code = Artist.Artist_Code",
                                            "Music.Music_Title"));
    EXPECT_EQ(texts(searched), QStringList({"Exodus|Exodus", "Jamming|Exodus"}));
    exec("INSERT INTO Sample (Sample_Code, Title) VALUES (1, 'One')");
    EXPECT_EQ(texts(rowsOf(query(sample, {"Title", "Remark"}))), QStringList({"One|"}));
    EXPECT_EQ(boxes.count(), 0);
}

}  // namespace
