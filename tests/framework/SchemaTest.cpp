// Schema statements derived from the model, and what the engine makes of them.

#include "support/ScopedInstall.h"
#include "tests/framework/DbFixture.h"

namespace {

// Opens an empty database and leaves the tables to each test, so the statements depend only on
// what the test declares.
class SchemaTest : public DbTest {
protected:
    VORA* server = nullptr;
    void SetUp() override {
        DbTest::SetUp();
        server = open();
        ASSERT_NE(server, nullptr);
    }
};

TEST_F(SchemaTest, ColumnTypesSizesAndConstraints) {
    server->Add_Table({.tableName = "Prices"});
    VORA_Table* t = server->GetLast_oTable();
    t->Add_Field({.name = "Id",
                  .type = "INTEGER",
                  .notNull = true,
                  .autoIncrement = true,
                  .primaryKey = true});
    t->Add_Field({.name = "Amount", .type = "DECIMAL", .len = 10, .dec = 2});
    t->Add_Field({.name = "Count", .type = "INTEGER"});
    t->Add_Field({.name = "Ratio", .type = "REAL"});
    t->Add_Field({.name = "Shown", .type = "VIRTUALCHAR"});
    t->Add_Field({.name = "Pic", .type = "IMAGE"});
    // A length of 0 gives no size in brackets, and the type is accepted in lower case.
    t->Add_Field({.name = "Flag", .type = "bit", .len = 0});
    // The virtual field produces no column. Length and decimals become "(10,2)".
    EXPECT_EQ(createTableStatement(*t, "SQLITE"),
              "create table if not exists Prices (Id integer primary key autoincrement not null, "
              "Amount decimal(10,2), Count integer, Ratio , Pic blob, Flag bit);");
    // For the same model MySQL differs in three places: no "if not exists", auto_increment with an
    // underscore, and longblob for the picture.
    EXPECT_EQ(createTableStatement(*t, "MYSQL"),
              "create table Prices (Id integer primary key auto_increment not null, "
              "Amount decimal(10,2), Count integer, Ratio , Pic longblob, Flag bit);");
    server->Create_Table();
    // The key was declared on the field; Create_Table is what copies it into the table's key list.
    EXPECT_EQ(t->_aPrimaryKey_, QStringList{"Id"});
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(SchemaTest, IndexStatements) {
    EXPECT_EQ(createIndexStatement("I_Artist_Name", "Artist", {"Artist_Name"}, true, "SQLITE"),
              "CREATE UNIQUE INDEX IF NOT EXISTS I_Artist_Name ON Artist (Artist_Name ASC);");
    // Several fields share one index, each with its own ASC. The MySQL form has no "IF NOT
    // EXISTS".
    EXPECT_EQ(
        createIndexStatement("I_Music_Title", "Music", {"Path_Code", "Filename"}, true, "MYSQL"),
        "CREATE UNIQUE INDEX I_Music_Title ON Music (Path_Code ASC,Filename ASC);");
    EXPECT_EQ(createIndexStatement("I_X", "T", {"A"}, false, "SQLITE"),
              "CREATE INDEX IF NOT EXISTS I_X ON T (A ASC);");
}

TEST_F(SchemaTest, AKeyListGivenWithTheTableAddsATableClause) {
    server->Add_Table({.tableName = "Pairs", .primaryKey = {"A", "B"}});
    VORA_Table* t = server->GetLast_oTable();
    t->Add_Field({.name = "A", .type = "INTEGER"});
    t->Add_Field({.name = "B", .type = "INTEGER"});
    // A key given with the table becomes a clause after the last column, which allows a key of two
    // columns; the columns themselves carry no key words.
    EXPECT_EQ(createTableStatement(*t, "SQLITE"),
              "create table if not exists Pairs (A integer, B integer, PRIMARY KEY (A,B));");
    server->Create_Table();
    EXPECT_EQ(t->_aPrimaryKey_, (QStringList{"A", "B"}));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(SchemaTest, AllVirtualTableIsRejectedByTheEngineAndReported) {
    server->Add_Table({.tableName = "Empty"});
    server->GetLast_oTable()->Add_Field({.name = "Sep", .type = "SEPARATOR"});
    // With no stored field there is no column to write, and only the closing part of the statement
    // is left.
    EXPECT_EQ(createTableStatement(*server->GetLast_oTable(), "SQLITE"), ");");
    server->Create_Table();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.endsWith(" Query : );"));
    // The rejected table also ends up with no key.
    EXPECT_TRUE(server->GetLast_oTable()->_aPrimaryKey_.isEmpty());
}

TEST_F(SchemaTest, IndexesRunAfterTheirTableInDeclarationOrder) {
    QStringList seen;
    // Installed before the model is built, so the check further down can show that declaring
    // tables and indexes sends nothing.
    ScopedInstall observing(vora::setStatementObserver, [&](const QString& s) { seen << s; });
    server->Add_Table({.tableName = "Person"});
    VORA_Table* t = server->GetLast_oTable();
    t->Add_Field({.name = "Code", .type = "INTEGER", .primaryKey = true});
    t->Add_Field({.name = "Name", .type = "CHAR", .len = 20});
    server->Add_Index_Table("I_Name", "Name", true);
    // Takes a list where the line above takes a single name; the order of the fields is kept in
    // the index.
    server->Add_Index_Table("I_Both", QStringList{"Name", "Code"}, false);
    EXPECT_TRUE(seen.isEmpty());  // filing an index runs nothing
    server->Create_Table();
    observing.restore();
    // The whole list is compared, so order and number both count: the table has to exist before
    // its indexes, and these follow as filed.
    EXPECT_EQ(seen,
              (QStringList{"create table if not exists Person (Code integer primary key, Name "
                           "char(20));",
                           "CREATE UNIQUE INDEX IF NOT EXISTS I_Name ON Person (Name ASC);",
                           "CREATE INDEX IF NOT EXISTS I_Both ON Person (Name ASC,Code ASC);"}));
    ASSERT_EQ(t->_aIndexes_.size(), 2);
    // The model keeps the index definitions after they have been run.
    EXPECT_EQ(t->_aIndexes_[1].fields, (QStringList{"Name", "Code"}));
    EXPECT_FALSE(t->_aIndexes_[1].unique);
}

}  // namespace
