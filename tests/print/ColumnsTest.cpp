// The column descriptors of the catalogue's tables: which fields print, and
// how wide each column is.

#include "tests/print/PrintFixture.h"

namespace {

using print::printColumnDescriptors;

// Checks the column descriptors that printColumnDescriptors builds for a table, and the functions
// that pick among them by header. columnsOf cuts the descriptors down to header and width, and
// expectColumns compares them in order with the expected list. The tables and the record of
// message boxes come from the fixture. Widths can depend on rows in the database, so a test that
// needs certain rows puts them in place before it asks for descriptors.
struct Column {
    QString header;
    int width;
};

std::vector<Column> columnsOf(const VORA_Table* table) {
    std::vector<Column> columns;
    for (const print::ColumnDescriptor& d : printColumnDescriptors(table)) {
        columns.push_back({d.header, d.width});
    }
    return columns;
}

// The size check returns from this helper alone, not from the calling test: the loop never indexes
// past the end, but the caller goes on after a mismatch.
void expectColumns(const VORA_Table* table, const std::vector<Column>& expected) {
    const std::vector<Column> actual = columnsOf(table);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].header, expected[i].header) << i;
        EXPECT_EQ(actual[i].width, expected[i].width) << expected[i].header;
    }
}

class PrintColumnsTest : public PrintTest {};

TEST_F(PrintColumnsTest, CatalogueColumnsAndWidths) {
    insertCatalogue();
    // Separators, pictures and buttons do not print.
    expectColumns(music, {{"Music Code", 10},  {"Music Title", 60},
                          {"Artist Code", 11}, {"Artist", 40},  // grid size of a lookup
                          {"My Rating", 13},   {"Genre Code", 10},
                          {"Genre", 20},       {"Album Code", 10},
                          {"Album", 30},       {"Track", 10},
                          {"(Year)", 6},       {"Bitrate (kbps)", 14},
                          {"File Type", 9},    {"Stereo", 6},
                          {"Quality", 10},     {"Composer Name", 60},
                          {"Path Code", 10},    {"Path", 60},
                          {"Filename", 100},   {"Date of Registration", 20},
                          {"Comment", 72}});
    // The count reads no sample row (an aggregate yields one row only): the
    // larger of header and mask, 11.
    expectColumns(artist, {{"Code", 10}, {"Name", 60}, {"Music Count", 11}});
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(PrintColumnsTest, KindsOfTheSampleTable) {
    // Fetched apart from expectColumns, which drops the items and the display hook checked below.
    const QList<print::ColumnDescriptor> descriptors = printColumnDescriptors(sample);
    // Passwords and pictures do not print.
    expectColumns(sample, {{"Code", 4},
                           {"Title", 12},
                           {"Flag", 4},
                           {"Answer", 6},
                           {"Kind", 4},
                           {"Amount", 6},
                           {"title", 30},
                           {"Shown", 9},  // the hook's text for null: "[nothing]"
                           {"Stamp", 10},
                           {"Day", 10},
                           {"Notes", 72},
                           {"Genre Code", 10},
                           {"G", 30},
                           {"Remark", 8}});
    // Asserted again although expectColumns compared the size, because a failure there would not
    // stop this test before the indexing below.
    ASSERT_EQ(descriptors.size(), 14);
    EXPECT_EQ(descriptors[3].items, Value(QStringList{"Yes", "No"}));
    EXPECT_TRUE(descriptors[2].items.isNull());
    EXPECT_TRUE(static_cast<bool>(descriptors[7].displayHook));
}

TEST_F(PrintColumnsTest, LookupWithoutGridSizeMeasuresTheSecondRow) {
    struct Case {
        QString genres;  // rows of the lookup table
        int width;
    };
    const Case cases[] = {
        {"", 30},                           // nothing to read: the declared length
        {"(1, 'Rock')", 30},                // one row: there is no second
        {"(1, 'Rock'), (2, 'Reggae')", 6},  // "Reggae", not "Rock"
        {"(1, 'Rock'), (2, 'Reggae'), (3, 'X')", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.genres.toStdString());
        // Clears the rows of the case before, so each case starts from an empty lookup table.
        exec("DELETE FROM Genre");
        // An empty VALUES list is not valid SQL, so the case without rows skips the insert.
        if (!c.genres.isEmpty()) {
            exec("INSERT INTO Genre (Genre_Code, Genre_Name) VALUES " + c.genres);
        }
        // Built anew for each case, since the width is taken from the rows when the descriptors
        // are built.
        const auto descriptors = printColumnDescriptors(sample);
        const auto* lookup = print::findDescriptor(descriptors, "G");
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->width, c.width);
    }
}

// Matching ignores case and outer blanks, so "Title" (12 wide) and "title" (30 wide) in the sample
// table count as the same header, and the earlier column wins.
TEST_F(PrintColumnsTest, RepeatedHeadersFindTheFirst) {
    const auto descriptors = printColumnDescriptors(sample);
    for (const char* header : {"Title", " TITLE ", "title"}) {
        const auto* found = print::findDescriptor(descriptors, header);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name, "Title") << header;
    }
    EXPECT_EQ(print::findDescriptor(descriptors, "Nothing"), nullptr);
    // Unknown headers drop out and the order of the selection stays, so four names give three
    // columns. "title" and "Title" both resolve to the first match, which therefore prints twice.
    const auto columns = print::columnsToPrint(descriptors, {"Kind", "title", "Nothing", "Title"});
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns[0].name, "Kind");
    EXPECT_EQ(columns[1].name, "Title");
    EXPECT_EQ(columns[2].name, "Title");
    // In the fit test too: 4 + 1 + 12 + 1 + 12.
    EXPECT_EQ(
        print::computePrintLayout(true, 8, descriptors, {"Kind", "title", "Title"}).currentColumns,
        30);
}

}  // namespace
