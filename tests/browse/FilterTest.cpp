// The filter the search controls describe, and the search that loads page 1
// under it.

#include "browse/BrowseFilter.h"
#include "browse/BrowseQuery.h"
#include "tests/browse/BrowseFixture.h"

namespace {

// Positions in the Music browse's search combo.
constexpr int kTitle = 2;
// Counted from 1: composeFilter answers position 0 with an empty filter.
constexpr int kArtist = 3;
constexpr int kRating = 4;
constexpr int kStereo = 11;

// The record counts expected below rest on the six songs insertCatalogue() puts in, so a song
// added there changes them.
class BrowseFilterTest : public BrowseTest {
protected:
    // The comparisons as written where no folded keys are in force (MySQL's
    // "_ci" columns, a catalogue the program may not write); the folded ones
    // are in SearchTest.
    void SetUp() override {
        BrowseTest::SetUp();
        // Has to come before a filter is composed: the expected texts compare the columns
        // themselves, not their folded keys.
        plainComparisons();
        insertCatalogue();
        openBrowse(music, "Music_Title");
    }
    // Runs the filter on the database, so a text that reads right but matches the wrong rows still
    // fails. An empty filter counts all six songs.
    qint64 count(const QString& filter) { return DOSELECT(music, filter, true).toInt(); }
};

TEST_F(BrowseFilterTest, TheTenConditions) {
    // The order matters as much as the words: a condition is passed on as its position in this
    // list, from 1 to 10.
    EXPECT_EQ(
        searchConditionCaptions(),
        QStringList({"Starts By", "Contains", "Equal to", "Ends by", "Not Equal to", "Not Contains",
                     "Greater Than", "Less Than", "Greater or Equal", "Less or Equal"}));
    // Titles: "100 Years", "100% Pure Love", "Exodus", "Track a_b", "Track axb",
    // "Visions of Johanna".
    struct Case {
        int condition;
        QString filter;
        qint64 records;
    };
    // Two titles sort before "Exodus" and three after it. So "<" finds 2 and "<=" 3, ">" finds 3
    // and ">=" 4, and the negations find 6 - 1 = 5.
    const Case cases[] = {
        {1, "Music.Music_Title like 'Exodus%' ESCAPE '\\'", 1},
        {2, "Music.Music_Title like '%Exodus%' ESCAPE '\\'", 1},
        {3, "Music.Music_Title = 'Exodus'", 1},
        {4, "Music.Music_Title like '%Exodus' ESCAPE '\\'", 1},
        {5, "Music.Music_Title <> 'Exodus'", 5},
        {6, "Music.Music_Title not like '%Exodus%' ESCAPE '\\'", 5},
        {7, "Music.Music_Title > 'Exodus'", 3},
        {8, "Music.Music_Title < 'Exodus'", 2},
        {9, "Music.Music_Title >= 'Exodus'", 4},
        {10, "Music.Music_Title <= 'Exodus'", 3},
    };
    for (const Case& c : cases) {
        // The blanks around the value must be gone before the wildcards are added: "%  Exodus %"
        // would match no title.
        const QString filter = composeFilter(music, kTitle, c.condition, Value("  Exodus "));
        EXPECT_EQ(filter, c.filter);
        EXPECT_EQ(count(filter), c.records) << c.filter;
    }
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(BrowseFilterTest, ValuesOfTextAndItemColumns) {
    struct Case {
        int field;
        int condition;
        Value value;
        QString filter;
        qint64 records;
    };
    // A condition on a joined column carries its join along; without it each matching artist would
    // be paired with all the songs. The two Stereo cases split the catalogue, 4 + 2 = 6. A rating,
    // unlike a logical, is compared with the item position itself. The last four cases (blank,
    // null, column 0, condition 11) each leave all six songs.
    const Case cases[] = {
        {kArtist, 2, Value("dylan"),
         "Artist.Artist_Name like '%dylan%' ESCAPE '\\' and Music.Artist_Code = "
         "Artist.Artist_Code",
         2},
        // Item positions: a logical stores 1 for its first item, 0 otherwise.
        {kStereo, 3, Value(1), "Music.Stereo = '1'", 4},
        {kStereo, 3, Value(2), "Music.Stereo = '0'", 2},
        {kRating, 3, Value(3), "Music.My_Rating = '3'", 1},
        {kRating, 7, Value(1), "Music.My_Rating > '1'", 3},
        {kTitle, 3, Value("O'Brien"), "Music.Music_Title = 'O''Brien'", 0},
        // No value, no filter.
        {kTitle, 2, Value("   "), "", 6},
        {kTitle, 2, Value(), "", 6},
        {0, 2, Value("Exodus"), "", 6},
        {kTitle, 11, Value("Exodus"), "", 6},
    };
    for (const Case& c : cases) {
        const QString filter = composeFilter(music, c.field, c.condition, c.value);
        EXPECT_EQ(filter, c.filter);
        EXPECT_EQ(count(filter), c.records) << c.filter;
    }
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(BrowseFilterTest, TypedWildcardsMatchThemselves) {
    struct Case {
        int condition;
        QString value;
        QString literal;
        qint64 records;
    };
    // Backslashes are doubled for C++: the first literal reaches the database as '%100\%%', where
    // the outer percent signs are wildcards and the escaped one is the typed character. "Not
    // contains" a_b drops one song of six, keeping "Track axb". "Not equal" keeps all six, as no
    // title is just "a_b".
    const Case cases[] = {
        {2, "100%", "'%100\\%%'", 1},                  // not "100 Years"
        {1, "100%", "'100\\%%'", 1},                   //
        {2, "a_b", "'%a\\_b%'", 1},                    // not "Track axb"
        {4, "a_b", "'%a\\_b'", 1},                     //
        {6, "a_b", "'%a\\_b%'", 5},                    //
        {2, "a\\b", "'%a\\\\b%'", 0},                  // the escape character itself
        {3, "100% Pure Love", "'100% Pure Love'", 1},  // "=" takes the text as it is
        {5, "a_b", "'a_b'", 6},
    };
    for (const Case& c : cases) {
        const QString filter = composeFilter(music, kTitle, c.condition, Value(c.value));
        // The leading space ties the literal to the end of the operator, so nothing can stand
        // between them.
        EXPECT_TRUE(filter.contains(" " + c.literal)) << filter;
        // Conditions count from 1 and the list from 0. Only patterns may end in ESCAPE: "=" and
        // "<>" take the text unescaped.
        EXPECT_EQ(filter.endsWith(" ESCAPE '\\'"),
                  searchConditions().at(c.condition - 1).isPattern())
            << filter;
        EXPECT_EQ(count(filter), c.records) << filter;
    }
}

TEST_F(BrowseFilterTest, BeforeSeekHookSeesTheValueAsTypedAndDecorated) {
    struct Call {
        QString field;
        QString comparison;
        Value value;
    };
    QList<Call> calls;
    // Captured by reference: while it is null the hook hands back what it was given, and setting
    // it later changes the reply without installing the hook again.
    Value answer;
    music->Field("Music_Title")->_bBeforeSeek_ =
        [&](const QString& field, const QString& comparison, const Value& value) {
            calls.append({field, comparison, value});
            return answer.isNull() ? value : answer;
        };

    EXPECT_EQ(composeFilter(music, kTitle, 2, Value(" 100% ")),
              "Music.Music_Title like '%100\\%%' ESCAPE '\\'");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].field, "Music_Title");
    EXPECT_EQ(calls[0].comparison, "like");
    // The hook runs after trimming and decorating but before escaping: " 100% " arrives as
    // "%100%%", and the typed percent sign gets its backslash only afterwards.
    EXPECT_EQ(calls[0].value, Value("%100%%"));

    // What the hook returns replaces the value; it is escaped the same way,
    // the decoration it kept staying a wildcard.
    answer = Value("%A_B%");
    EXPECT_EQ(composeFilter(music, kTitle, 2, Value("x")),
              "Music.Music_Title like '%A\\_B%' ESCAPE '\\'");
    answer = Value("Exodus");
    EXPECT_EQ(composeFilter(music, kTitle, 3, Value("x")), "Music.Music_Title = 'Exodus'");
    EXPECT_EQ(calls.last().comparison, "=");
    // "=" adds no wildcards, so the hook gets the bare text.
    EXPECT_EQ(calls.last().value, Value("x"));
}

TEST_F(BrowseFilterTest, SearchLoadsPageOneOfTheResult) {
    music->_Grid_nRows_Per_Page = 10;
    // Starts away from page 1, so that the search has to move it back.
    music->_Grid_nPage_Current = 3;
    Statements seen;
    const SearchOutcome found = applySearch(music, kArtist, 1, Value("Bob"));
    EXPECT_EQ(found.filter,
              "Artist.Artist_Name like 'Bob%' ESCAPE '\\' and Music.Artist_Code = "
              "Artist.Artist_Code");
    EXPECT_FALSE(found.clearSearchText);
    EXPECT_EQ(found.page.recordsText, "4");
    EXPECT_EQ(found.page.pageText, "1");
    EXPECT_EQ(found.page.rowCount, 4);
    EXPECT_EQ(music->_Grid_cWhere, found.filter);
    // The count joins only the table the filter names (the look at the
    // catalogue rides along with it).
    ASSERT_FALSE(seen.seen.isEmpty());
    EXPECT_TRUE(seen.seen.first().startsWith("SELECT (SELECT COUNT(*) FROM Music, Artist WHERE "))
        << seen.seen.first();
    EXPECT_EQ(boxes.count(), 0);

    // A blank search succeeds: it lifts the filter left by the one before and shows all six songs,
    // without a message.
    const SearchOutcome blank = applySearch(music, kTitle, 2, Value("   "));
    EXPECT_EQ(blank.filter, "");
    EXPECT_FALSE(blank.clearSearchText);
    EXPECT_EQ(blank.page.recordsText, "6");
    EXPECT_EQ(music->_Grid_cWhere, "");
    EXPECT_EQ(boxes.count(), 0);

    music->_Grid_nPage_Current = 2;
    // A search without matches does not leave an empty grid: it tells the user, drops its own
    // filter and loads page 1 of the whole table. Of the three searches here, only this one asks
    // for the search text to be cleared.
    const SearchOutcome missing = applySearch(music, kTitle, 3, Value("No such song"));
    // Stops the test here if no box came up, since the checks below read the last one.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Exclamation);
    EXPECT_EQ(boxes.last().title, "Search");
    EXPECT_EQ(boxes.last().text, "Not Found Filtering");
    EXPECT_TRUE(missing.clearSearchText);
    EXPECT_EQ(missing.filter, "");
    EXPECT_EQ(missing.page.recordsText, "6");
    EXPECT_EQ(missing.page.pageText, "1");
    EXPECT_EQ(music->_Grid_cWhere, "");
}

}  // namespace
