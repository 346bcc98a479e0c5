// Table-level statements and the record operations over field values.

#include "framework/SqlValue.h"
#include "support/ScopedInstall.h"
#include "tests/framework/DbFixture.h"

namespace {

// Builds one Artist table with a key numbered by the engine, a unique name, a virtual field and a
// picture, which together cover the cases where record operations treat fields differently.
class RecordsTest : public DbTest {
protected:
    VORA* server = nullptr;
    VORA_Table* artist = nullptr;

    void SetUp() override {
        DbTest::SetUp();
        server = open();
        ASSERT_NE(server, nullptr);
        server->Add_Table({.tableName = "Artist", .description = "Table of Artists"});
        // Fields are added through the table pointer, so it is fetched right after Add_Table,
        // while Artist is still the last table.
        artist = server->GetLast_oTable();
        artist->Add_Field({.name = "Artist_Code",
                           .type = "INTEGER",
                           .notNull = true,
                           .autoIncrement = true,
                           .primaryKey = true});
        artist->Add_Field({.name = "Artist_Name", .type = "CHAR", .len = 60, .notNull = true});
        // Virtual: it lives in the model only and must not appear in any statement.
        artist->Add_Field({.name = "Music_Count", .type = "INTEGER", .isVirtual = true});
        artist->Add_Field({.name = "Artist_Photo", .type = "IMAGE"});
        // No table is named, so the index goes to the table added last. It must be filed before
        // Create_Table, which runs it.
        server->Add_Index_Table("I_Artist_Name", "Artist_Name", true);
        server->Create_Table();
        // Create_Table's outcome is judged by the boxes: none means that table and index were both
        // accepted.
        ASSERT_EQ(boxes.count(), 0);
    }

    // Start resets the fields to their defaults, so nothing of the previous record slips into this
    // one. Only the result of the insert is returned, which lets a test expect a refusal.
    bool insertArtist(const QString& name, const QString& photoHex = QString()) {
        EXPECT_TRUE(DB_OPERATION("Start", artist));
        artist->Field("Artist_Name")->_xValue_ = Value(name);
        artist->Field("Artist_Photo")->_xValue_ = Value(photoHex);
        return DB_OPERATION("Insert", artist);
    }
};

TEST_F(RecordsTest, SelectStatementTexts) {
    struct Case {
        QString statement;
        QString expected;
    };
    // The arguments run columns, condition, order, limit, row count, tables, grouping, while the
    // text follows SQL's own clause order. An empty argument drops its clause. A limit of 5 alone
    // gives "LIMIT 5"; with a row count, 200 and 100 give "LIMIT 200, 100", where 200 is the
    // offset.
    const Case cases[] = {
        {artist->SelectStatement(), "SELECT * FROM Artist"},
        {artist->SelectStatement("Artist.Artist_Code, Artist.Artist_Name", "", "Artist_Name", 0,
                                 100, "Artist"),
         "SELECT Artist.Artist_Code, Artist.Artist_Name FROM Artist ORDER BY Artist_Name LIMIT 0, "
         "100"},
        {artist->SelectStatement("*", "", "", 5), "SELECT * FROM Artist LIMIT 5"},
        {artist->SelectStatement("*", "Artist_Code=7"), "SELECT * FROM Artist WHERE Artist_Code=7"},
        {artist->SelectStatement("a", "x=1", "b", 200, 100, "Artist, Music", "Artist.Artist_Code"),
         "SELECT a FROM Artist, Music WHERE x=1 GROUP BY Artist.Artist_Code ORDER BY b LIMIT 200, "
         "100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.statement, c.expected);
    }
}

TEST_F(RecordsTest, CountIsANumber) {
    // Count turns the engine's answer into a number, while a plain COUNT(*) query returns text.
    EXPECT_EQ(artist->Count(), 0);
    ASSERT_TRUE(insertArtist("Abba"));
    ASSERT_TRUE(insertArtist("Bach"));
    EXPECT_EQ(artist->Count(), 2);
    EXPECT_EQ(artist->Count("Artist_Name like 'B%'"), 1);
}

TEST_F(RecordsTest, InsertLeavesTheEngineNumberedKeyOut) {
    QStringList seen;
    ScopedInstall observing(vora::setStatementObserver, [&](const QString& s) { seen << s; });
    ASSERT_TRUE(insertArtist("O'Connor \"Sinead\"", "FFD8"));
    observing.restore();
    // The key is left out for the engine to number, and the virtual field because it has no
    // column. The single quote is doubled and the double quotes stay as they are.
    EXPECT_TRUE(
        seen.contains("INSERT INTO Artist(Artist_Name,Artist_Photo) VALUES ('O''Connor "
                      "\"Sinead\"','FFD8');"))
        << seen.join('\n').toStdString();
    EXPECT_EQ(scalar("SELECT Artist_Name FROM Artist"), Value("O'Connor \"Sinead\""));
}

TEST_F(RecordsTest, ReadLoadsStoredColumnsInOrderAndSkipsVirtualFields) {
    ASSERT_TRUE(insertArtist("Abba", "00FF00"));
    // A marker value: if Read touched the virtual field, or counted it as a column, 77 would be
    // lost or the photo would get the wrong cell.
    artist->Field("Music_Count")->_xValue_ = Value(77);
    // The table can be given by name, in any case, as well as by pointer. The first insert
    // received key 1.
    ASSERT_TRUE(DB_OPERATION("Read", "artist", "Artist_Code=1"));
    EXPECT_EQ(artist->Field("Artist_Code")->_xValue_, Value(1));
    EXPECT_EQ(artist->Field("Artist_Name")->_xValue_, Value("Abba"));
    EXPECT_EQ(artist->Field("Artist_Photo")->_xValue_.toBytes(), QByteArray("00FF00"));
    EXPECT_EQ(artist->Field("Music_Count")->_xValue_, Value(77));
    // A record that is not there changes nothing.
    EXPECT_FALSE(DB_OPERATION("Read", artist, "Artist_Code=99"));
    EXPECT_EQ(artist->Field("Artist_Name")->_xValue_, Value("Abba"));
}

TEST_F(RecordsTest, EditWritesEveryStoredColumnUnderTheKeyCondition) {
    ASSERT_TRUE(insertArtist("Abba"));
    ASSERT_TRUE(DB_OPERATION("Read", artist, "Artist_Code=1"));
    // The condition comes from the key value now held in the field, so a record has to be read
    // before it can be edited this way.
    EXPECT_EQ(artist->Where_Mount(), "Artist_Code=1");
    artist->Field("Artist_Name")->_xValue_ = Value("ABBA");
    QStringList seen;
    ScopedInstall observing(vora::setStatementObserver, [&](const QString& s) { seen << s; });
    ASSERT_TRUE(DB_OPERATION("Edit", artist, artist->Where_Mount()));
    observing.restore();
    // Unlike an insert, an edit writes the key column too. The photo was never set, so it goes in
    // as an empty text and not as NULL.
    EXPECT_TRUE(seen.contains(
        "UPDATE Artist SET Artist_Code=1,Artist_Name='ABBA',Artist_Photo='' WHERE Artist_Code=1;"))
        << seen.join('\n').toStdString();
    EXPECT_EQ(scalar("SELECT Artist_Name FROM Artist WHERE Artist_Code=1"), Value("ABBA"));
}

TEST_F(RecordsTest, DeleteByConditionOrByTheLoadedKey) {
    ASSERT_TRUE(insertArtist("Abba"));
    ASSERT_TRUE(insertArtist("Bach"));
    ASSERT_TRUE(DB_OPERATION("Delete", artist, "Artist_Name='Abba'"));
    // Loads the key of the remaining record, which the next call needs to build its condition.
    ASSERT_TRUE(DB_OPERATION("Read", artist, "Artist_Name='Bach'"));
    ASSERT_TRUE(artist->Delete());  // condition from the loaded key
    EXPECT_EQ(artist->Count(), 0);
}

TEST_F(RecordsTest, WhereMountWithoutAKeyUsesEveryStoredField) {
    server->Add_Table({.tableName = "Loose"});
    // A table with no key, to reach the fallback of Where_Mount.
    VORA_Table* t = server->GetLast_oTable();
    t->Add_Field({.name = "A", .type = "CHAR", .len = 5});
    t->Add_Field({.name = "V", .type = "VIRTUALCHAR"});
    t->Add_Field({.name = "N", .type = "INTEGER"});
    // No Create_Table: the key list stays empty.
    t->Field("A")->_xValue_ = Value("");
    t->Field("N")->_xValue_ = Value(0);
    // Stored fields are joined with "and"; text is quoted, numbers are not, empty values still
    // take part, and the virtual V is skipped.
    EXPECT_EQ(t->Where_Mount(), "A='' and N=0");
}

TEST_F(RecordsTest, FailuresShowTheirBoxesAndReturnFalse) {
    ASSERT_TRUE(insertArtist("Abba"));
    // The unique index refuses a second "Abba": the engine's box, then the write box.
    boxes.clear();
    // Only the insert fails; the Start inside the helper still succeeds.
    EXPECT_FALSE(insertArtist("Abba"));
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.entries()[0].text.contains("UNIQUE constraint failed: Artist.Artist_Name"));
    EXPECT_TRUE(boxes.entries()[0].text.contains(" Query : INSERT INTO Artist"));
    EXPECT_EQ(boxes.entries()[1].icon, platform::BoxIcon::Stop);
    EXPECT_EQ(boxes.entries()[1].title, "");
    // The second box names the table and repeats the full statement, so it can be understood
    // without the engine's message.
    EXPECT_EQ(boxes.entries()[1].text,
              "Failure Write Record:\nTable Artist\nINSERT INTO Artist(Artist_Name,Artist_Photo) "
              "VALUES ('Abba','');");

    boxes.clear();
    // A blank statement is turned down before it reaches the engine, so there is one box and not
    // two.
    EXPECT_FALSE(artist->Write("   "));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Failure Write Record:\nTable Artist\nLack Query");

    server->Add_Table({.tableName = "Nothing"});
    boxes.clear();
    // With no fields there is nothing to build a condition from. The delete is refused, since
    // without a WHERE clause it would empty the table.
    EXPECT_FALSE(server->GetLast_oTable()->Delete());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text, "Failure Delete Record:\nTable Nothing\nLack WHERE clause");

    boxes.clear();
    EXPECT_FALSE(artist->Delete("No_Such_Column=1"));
    ASSERT_EQ(boxes.count(), 2);
    // A failed delete shows the condition only, where a failed write shows the whole statement.
    EXPECT_EQ(boxes.last().text, "Failure Delete Record:\nTable Artist\nNo_Such_Column=1");
}

TEST_F(RecordsTest, StartFillsDefaultsByTypeAndDeclaration) {
    server->Add_Table({.tableName = "Kinds"});
    VORA_Table* t = server->GetLast_oTable();
    int calls = 0;
    t->Add_Field({.name = "I", .type = "INTEGER"});
    t->Add_Field({.name = "Dc", .type = "DECIMAL"});
    t->Add_Field({.name = "B", .type = "BOOL"});
    t->Add_Field({.name = "D", .type = "DATE"});
    t->Add_Field({.name = "Dt", .type = "DATETIME"});
    t->Add_Field({.name = "Tm", .type = "TIME"});
    t->Add_Field({.name = "Ar", .type = "ARRAY"});
    t->Add_Field({.name = "C", .type = "CHAR"});
    t->Add_Field({.name = "Sep", .type = "SEPARATOR"});
    t->Add_Field({.name = "Given", .type = "INTEGER", .defaultValue = 4});
    // A default may be a function; Start calls it to get the value, and the counter shows that it
    // ran once, not when the field was declared.
    t->Add_Field({.name = "Hooked", .type = "CHAR", .defaultValue = [&] {
                      ++calls;
                      return Value("from hook");
                  }});
    ASSERT_TRUE(DB_OPERATION(QString(), t));  // no operation means "Start"
    EXPECT_EQ(t->Field("I")->_xValue_, Value(0));
    EXPECT_EQ(t->Field("Dc")->_xValue_, Value(0));
    EXPECT_EQ(t->Field("B")->_xValue_, Value(false));
    EXPECT_EQ(t->Field("D")->_xValue_, Value::emptyDate());
    EXPECT_EQ(t->Field("Dt")->_xValue_, Value::emptyDate());
    EXPECT_EQ(t->Field("Tm")->_xValue_, Value("00:00"));
    EXPECT_EQ(t->Field("Ar")->_xValue_, Value(ValueList()));
    EXPECT_EQ(t->Field("C")->_xValue_, Value(""));
    EXPECT_EQ(t->Field("Sep")->_xValue_, Value(""));
    EXPECT_EQ(t->Field("Given")->_xValue_, Value(4));
    EXPECT_EQ(t->Field("Hooked")->_xValue_, Value("from hook"));
    EXPECT_EQ(calls, 1);
    // An unknown table name makes the operation return false.
    EXPECT_FALSE(DB_OPERATION("Start", "no such table"));
}

}  // namespace
