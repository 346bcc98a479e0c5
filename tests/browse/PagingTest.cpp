// Page arithmetic, the page moves and the counters the window shows.

#include "browse/BrowseFilter.h"
#include "browse/BrowsePaging.h"
#include "browse/BrowseRows.h"
#include "tests/browse/BrowseFixture.h"

namespace {

// Checks how a record count, the rows per page and a wished page become the page on show, first as
// bare arithmetic, then through browses of Genre in a database. The fixture tests insert numbered
// names, open the browse and then move, because the moves work on the rows per page and current
// page kept on the table object. In name order row n carries number n, so the first name on show
// tells which offset was read. The last two tests name an unknown column to make the count or the
// page statement fail.
class BrowsePagingTest : public BrowseTest {
protected:
    // Genres G0001, G0002, ... in one statement.
    static void insertGenres(int count) {
        // The recursive query yields its seed row before the limit is tested, so a count of 0
        // would still insert G0001.
        if (count > 0) {
            // Four padded digits make the order by name equal the order by number up to 9999.
            exec(QStringLiteral("INSERT INTO Genre (Genre_Name) WITH RECURSIVE n(i) AS (SELECT 1 "
                                "UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT "
                                "printf('G%04d', i) FROM n")
                     .arg(count));
        }
    }
    // The name in the first row of the page on show.
    QString firstName() const { return gridCellText(genre, 1, 2); }
};

TEST(BrowsePageStateTest, PagesAreTheRoundedUpQuotientAtLeastOne) {
    struct Case {
        qint64 records;
        int rows;
        qint64 current;
        qint64 total, page, offset;
        bool backward, forward;
    };
    // The wished page is clamped into 1..total before the offset is taken: 101 records at 100 a
    // page make 2 pages, so page 9 becomes 2 with offset (2 - 1) * 100 = 100, and page 0 becomes
    // 1.
    const Case cases[] = {
        {0, 100, 1, 1, 1, 0, false, false},         {99, 100, 1, 1, 1, 0, false, false},
        {100, 100, 1, 1, 1, 0, false, false},       {101, 100, 1, 2, 1, 0, false, true},
        {101, 100, 2, 2, 2, 100, true, false},      {101, 100, 9, 2, 2, 100, true, false},
        {250, 10, 0, 25, 1, 0, false, true},        {250, 10, 7, 25, 7, 60, true, true},
        {5000, 500, 10, 10, 10, 4500, true, false},
    };
    for (const Case& c : cases) {
        const PageState s = computePageState(c.records, c.rows, c.current);
        SCOPED_TRACE(testing::Message() << c.records << " records, " << c.rows << " a page");
        EXPECT_EQ(s.totalPages, c.total);
        EXPECT_EQ(s.page, c.page);
        EXPECT_EQ(s.offset, c.offset);
        EXPECT_EQ(s.firstEnabled, c.backward);
        EXPECT_EQ(s.previousEnabled, c.backward);
        EXPECT_EQ(s.nextEnabled, c.forward);
        EXPECT_EQ(s.lastEnabled, c.forward);
    }
}

// Dots are skipped as thousands separators, and reading stops at the first other character, so
// "8x2" gives 8 and "abc" gives 0. Zero and negative numbers come back as typed; the clamping
// belongs to the page move.
TEST(BrowsePageStateTest, TypedPageNumbers) {
    const std::pair<QString, qint64> cases[] = {
        {"7", 7},   {"0", 0},          {"-3", -3},   {"abc", 0},
        {"", 0},    {"99.999", 99999}, {" 12 ", 12}, {"1.234.567", 1234567},
        {"8x2", 8}, {"+4", 4},
    };
    for (const auto& [typed, number] : cases) {
        EXPECT_EQ(readPageNumber(typed), number) << typed;
    }
    // More digits than a qint64 holds must still read as a huge positive number, so that the move
    // ends on the last page.
    EXPECT_GT(readPageNumber("99999999999999999999999999"), 1'000'000'000'000LL);
}

TEST_F(BrowsePagingTest, CountersAndButtonsAtTheEdgesOfAPage) {
    struct Case {
        int records;
        QString recordsText, totalText;
        int firstRows, lastRows;
    };
    // 1234 records fill 12 pages of 100 and leave 34 for page 13. An empty table still has one
    // page, with no rows.
    const Case cases[] = {
        {0, "0", "1", 0, 0},       {99, "99", "1", 99, 99},        {100, "100", "1", 100, 100},
        {101, "101", "2", 100, 1}, {1234, "1.234", "13", 100, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records");
        // Each case needs an emptied table, or the rows of the case before would be counted too.
        exec("DELETE FROM Genre");
        insertGenres(c.records);
        openBrowse(genre, "Genre_Name");

        const BrowsePage first = goToFirstPage(genre);
        EXPECT_EQ(first.recordsText, c.recordsText);
        EXPECT_EQ(first.pageText, "1");
        EXPECT_EQ(first.totalPagesText, c.totalText);
        EXPECT_EQ(first.rowCount, c.firstRows);
        EXPECT_FALSE(first.firstEnabled || first.previousEnabled);
        EXPECT_EQ(first.nextEnabled, c.totalText != "1");
        EXPECT_EQ(first.lastEnabled, c.totalText != "1");
        EXPECT_EQ(genre->_Grid_nRecords, qint64(c.records));
        // An empty page must leave an empty list here, not a null value.
        EXPECT_TRUE(genre->_Grid_Items.isList());

        const BrowsePage last = goToLastPage(genre);
        EXPECT_EQ(last.pageText, c.totalText);
        EXPECT_EQ(last.rowCount, c.lastRows);
        EXPECT_FALSE(last.nextEnabled || last.lastEnabled);
        EXPECT_EQ(last.firstEnabled, c.totalText != "1");
    }
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(BrowsePagingTest, MovesAndTypedPages) {
    insertGenres(250);
    openBrowse(genre, "Genre_Name");
    setRowsPerPage(genre, 10);
    goToFirstPage(genre);
    EXPECT_EQ(genre->_Grid_nTotal_Pages, 25);

    // A move past either end returns no page and leaves the grid as it was, which is why G0241,
    // row (25 - 1) * 10 + 1, is still first after the refused step forward.
    EXPECT_FALSE(goToPreviousPage(genre).has_value());
    ASSERT_TRUE(goToNextPage(genre).has_value());
    EXPECT_EQ(firstName(), "G0011");
    ASSERT_TRUE(goToPreviousPage(genre).has_value());
    EXPECT_EQ(firstName(), "G0001");
    goToLastPage(genre);
    EXPECT_FALSE(goToNextPage(genre).has_value());
    EXPECT_EQ(firstName(), "G0241");

    struct Case {
        QString typed;
        QString page;
        QString firstName;
    };
    // "1.2" loses its dot and asks for page 12, whose first row is 11 * 10 + 1 = 111.
    const Case cases[] = {
        {"7", "7", "G0061"},   {"0", "1", "G0001"},       {"-3", "1", "G0001"},
        {"abc", "1", "G0001"}, {"99.999", "25", "G0241"}, {"1.2", "12", "G0111"},
    };
    for (const Case& c : cases) {
        const BrowsePage page = goToTypedPage(genre, c.typed);
        EXPECT_EQ(page.pageText, c.page) << c.typed;
        EXPECT_EQ(page.totalPagesText, "25");
        EXPECT_EQ(firstName(), c.firstName) << c.typed;
    }

    // The offset and the rows per page reach the walk over the keys, on the
    // index of the folded names, inside the page's one statement; the count
    // is kept, after one look finds the catalogue unchanged.
    Statements seen;
    // Page 3 starts after (3 - 1) * 10 = 20 rows, and LIMIT takes the offset before the row count.
    // Genre_Code as second sort key fixes the order of equal names, so none can repeat or drop out
    // between pages.
    goToTypedPage(genre, "3");
    ASSERT_EQ(seen.seen.size(), 1);
    EXPECT_TRUE(seen.seen.at(0).contains(
        " ORDER BY Genre_Key.Genre_Name, Genre_Key.Genre_Code LIMIT 20, 10) AS page_keys0)"))
        << seen.seen.at(0);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(BrowsePagingTest, MoreRowsPerPageOnALatePageClampsAtTheNextMove) {
    insertGenres(250);
    openBrowse(genre, "Genre_Name");
    setRowsPerPage(genre, 10);
    goToTypedPage(genre, "20");
    setRowsPerPage(genre, 100);
    EXPECT_EQ(genre->_Grid_nPage_Current, 20);  // takes effect at the next load

    // At 100 a page the 250 records make 3 pages, so the step on from page 20 is clamped to 3,
    // with offset 200 and the remaining 50 rows.
    const std::optional<BrowsePage> page = goToNextPage(genre);
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->pageText, "3");
    EXPECT_EQ(page->totalPagesText, "3");
    EXPECT_EQ(page->rowCount, 50);
    EXPECT_EQ(genre->_Grid_nBegin, 200);
    EXPECT_EQ(firstName(), "G0201");

    // Fewer rows per page: "last" is the new last page.
    setRowsPerPage(genre, 10);
    EXPECT_EQ(goToLastPage(genre).pageText, "25");

    // Values outside the range are not kept as given: after 10, asking for 5 still reads 10, and
    // 1000 reads 500.
    setRowsPerPage(genre, 5);
    EXPECT_EQ(genre->_Grid_nRows_Per_Page, 10);
    setRowsPerPage(genre, 1000);
    EXPECT_EQ(genre->_Grid_nRows_Per_Page, 500);
}

TEST_F(BrowsePagingTest, PagingStaysInsideASearchedResult) {
    insertGenres(250);
    openBrowse(genre, "Genre_Name");
    setRowsPerPage(genre, 10);
    // The names starting with G01 are G0100 to G0199, 100 rows on 10 pages. Had a move dropped the
    // filter, page 2 would start at G0011 and the last page would be 25.
    const SearchOutcome searched = applySearch(genre, 2, 1, Value("G01"));
    EXPECT_EQ(searched.page.recordsText, "100");
    EXPECT_EQ(searched.page.totalPagesText, "10");

    ASSERT_TRUE(goToNextPage(genre).has_value());
    EXPECT_EQ(firstName(), "G0110");
    const BrowsePage last = goToLastPage(genre);
    EXPECT_EQ(last.pageText, "10");
    EXPECT_EQ(last.recordsText, "100");
    EXPECT_EQ(firstName(), "G0190");
    EXPECT_EQ(gridCellText(genre, 10, 2), "G0199");
}

TEST_F(BrowsePagingTest, AFailedCountReadsAsNoRecords) {
    insertGenres(3);
    openBrowse(genre, "Genre_Name");
    // The three rows inserted above make sure that the "0" comes from the failed count and not
    // from an empty table.
    const BrowsePage page = loadPage(genre, "No_Such_Column = 1");
    // The query layer's box, once: an empty result needs no page query.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Stop);
    EXPECT_EQ(page.recordsText, "0");
    EXPECT_EQ(page.pageText, "1");
    EXPECT_EQ(page.totalPagesText, "1");
    EXPECT_EQ(page.rowCount, 0);
    EXPECT_FALSE(page.firstEnabled || page.previousEnabled || page.nextEnabled || page.lastEnabled);
    EXPECT_EQ(gridCellText(genre, 1, 1), "");
}

TEST_F(BrowsePagingTest, AFailedPageReadsAsNoRows) {
    insertGenres(3);
    // The bad column is only the sort order, which the count statement leaves out. The count
    // therefore succeeds with 3, and the page statement alone fails.
    openBrowse(genre, "No_Such_Column");
    const BrowsePage page = loadPage(genre, QString());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(page.recordsText, "3");
    EXPECT_EQ(page.rowCount, 0);
    EXPECT_TRUE(genre->_Grid_Items.isList());
}

}  // namespace
