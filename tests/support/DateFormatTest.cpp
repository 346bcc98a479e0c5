/*
 * Checks how dates are turned into text and back under two shared settings, the date format and
 * the epoch that places two-digit years. The fixture puts both settings back around each test, so
 * a test can change one and go straight on to format or parse with it. The empty QDate stands for
 * "no date" in both directions: it is written as a blank form, and text that cannot be read comes
 * back as it.
 */
#include "support/DateFormat.h"

#include <gtest/gtest.h>

#include "tests/TestSupport.h"

namespace {

// The settings are program-wide; every test starts from the start-up ones.
class DateFormatTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    // Restoring afterwards as well keeps a changed format or epoch from reaching tests outside
    // this fixture that run in the same process.
    void TearDown() override { reset(); }
    static void reset() {
        support::setDateFormat(QStringLiteral("DD/MM/YYYY"));
        support::setDateEpoch(1950);
    }
};

TEST_F(DateFormatTest, FormatsDayMonthYear) {
    EXPECT_EQ(support::formatDate(QDate(2015, 3, 7)), QStringLiteral("07/03/2015"));
    EXPECT_EQ(support::formatDate(QDate(1999, 12, 31)), QStringLiteral("31/12/1999"));
}

TEST_F(DateFormatTest, EmptyDateIsTheBlankForm) {
    // The blank form keeps the separators and puts one space for each digit, 2 + 1 + 2 + 1 + 4 =
    // 10 characters, so it is as wide as a real date.
    EXPECT_EQ(support::formatDate(QDate()), QStringLiteral("  /  /    "));
    EXPECT_EQ(support::parseDate(QStringLiteral("  /  /    ")), QDate());
}

TEST_F(DateFormatTest, OtherFormats) {
    support::setDateFormat(QStringLiteral("MM/DD/YYYY"));
    EXPECT_EQ(support::formatDate(QDate(2015, 3, 7)), QStringLiteral("03/07/2015"));
    EXPECT_EQ(support::parseDate(QStringLiteral("03/07/2015")), QDate(2015, 3, 7));

    // The letters of a format count in either case, and the year may come first; the blank form
    // below follows the same order.
    support::setDateFormat(QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(support::formatDate(QDate(2015, 3, 7)), QStringLiteral("2015-03-07"));
    EXPECT_EQ(support::formatDate(QDate()), QStringLiteral("    -  -  "));
    EXPECT_EQ(support::parseDate(QStringLiteral("2015-03-07")), QDate(2015, 3, 7));

    // With two year letters the century is dropped on output, so 2005 becomes 05.
    support::setDateFormat(QStringLiteral("DD.MM.YY"));
    EXPECT_EQ(support::formatDate(QDate(2005, 3, 7)), QStringLiteral("07.03.05"));
}

TEST_F(DateFormatTest, IgnoresAFormatWithoutDayMonthAndYear) {
    // This format has no day, so it is refused and the one set before stays in force.
    support::setDateFormat(QStringLiteral("MM/YYYY"));
    EXPECT_EQ(support::dateFormat(), QStringLiteral("DD/MM/YYYY"));
    EXPECT_EQ(support::formatDate(QDate(2015, 3, 7)), QStringLiteral("07/03/2015"));
}

TEST_F(DateFormatTest, ParsesInTheProgramFormat) {
    EXPECT_EQ(support::parseDate(QStringLiteral("07/03/2015")), QDate(2015, 3, 7));
    // Blanks around the text and missing leading zeros are accepted.
    EXPECT_EQ(support::parseDate(QStringLiteral(" 7/3/2015 ")), QDate(2015, 3, 7));
    EXPECT_EQ(support::parseDate(QStringLiteral("29/02/2016")), QDate(2016, 2, 29));
}

TEST_F(DateFormatTest, TwoDigitYearsFollowTheEpoch) {
    // A two-digit year lands in the hundred years that begin at the epoch. From 1950 that is 1950
    // to 2049: 49 would be 1949, before the epoch, so it becomes 2049, while 50 stays 1950.
    EXPECT_EQ(support::parseDate(QStringLiteral("01/01/49")), QDate(2049, 1, 1));
    EXPECT_EQ(support::parseDate(QStringLiteral("01/01/50")), QDate(1950, 1, 1));
    EXPECT_EQ(support::parseDate(QStringLiteral("01/01/00")), QDate(2000, 1, 1));
    EXPECT_EQ(support::parseDate(QStringLiteral("01/01/99")), QDate(1999, 1, 1));

    support::setDateEpoch(1980);
    EXPECT_EQ(support::parseDate(QStringLiteral("01/01/79")), QDate(2079, 1, 1));
    EXPECT_EQ(support::parseDate(QStringLiteral("01/01/80")), QDate(1980, 1, 1));
}

TEST_F(DateFormatTest, UnreadableTextIsTheEmptyDate) {
    // Besides blank text, the cases cover a day or month outside the calendar, too few or too many
    // parts, a month in letters, and a day or year with too many digits.
    for (const char* text : {"", "   ", "31/02/2015", "00/01/2015", "07/13/2015", "07/03",
                             "07/03/2015/1", "07/Mar/2015", "007/03/2015", "07/03/20155"}) {
        EXPECT_EQ(support::parseDate(QString::fromUtf8(text)), QDate()) << text;
    }
}

}  // namespace
