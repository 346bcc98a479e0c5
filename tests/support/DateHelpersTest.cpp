/*
 * Checks the helpers that find the first or last day of a month and measure the distance between
 * two dates. They depend on shared state, namely the source of today's date and the date format
 * used to read text arguments, so the fixture sets these before each test. Distances come back as
 * a number or as words, depending on the unit and on the last argument.
 */
#include "support/DateHelpers.h"

#include <gtest/gtest.h>

#include "support/DateFormat.h"
#include "tests/TestSupport.h"

namespace {

// Today is fixed at 10 May 2015 so month numbers and missing dates are
// predictable.
class DateHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::setDateFormat(QStringLiteral("DD/MM/YYYY"));
        support::setDateEpoch(1950);
        support::setTodayProvider([] { return QDate(2015, 5, 10); });
    }
    // An empty provider hands today back to the system clock, so the fixed date does not leak into
    // other tests.
    void TearDown() override { support::setTodayProvider({}); }
};

TEST_F(DateHelpersTest, TodayComesFromTheProvider) {
    EXPECT_EQ(support::today(), QDate(2015, 5, 10));
    support::setTodayProvider({});
    EXPECT_EQ(support::today(), QDate::currentDate());
}

TEST_F(DateHelpersTest, FirstAndLastDayOfADatesMonth) {
    EXPECT_EQ(ZDLAST(QDate(2016, 2, 10)), QDate(2016, 2, 29));
    EXPECT_EQ(ZDLAST(QDate(2015, 2, 10)), QDate(2015, 2, 28));
    EXPECT_EQ(ZDFIRST(QDate(2016, 2, 10)), QDate(2016, 2, 1));
    EXPECT_EQ(ZDLAST(QDate(2015, 12, 25)), QDate(2015, 12, 31));  // rolls into January
    EXPECT_EQ(ZDLAST(QDate(2015, 4, 1)), QDate(2015, 4, 30));
}

TEST_F(DateHelpersTest, MonthNumbersAreOfTodaysYear) {
    EXPECT_EQ(ZDFIRST(12), QDate(2015, 12, 1));
    EXPECT_EQ(ZDLAST(12), QDate(2015, 12, 31));
    // Without a month the helpers take today's, which is May here.
    EXPECT_EQ(ZDFIRST(), QDate(2015, 5, 1));
    EXPECT_EQ(ZDLAST(), QDate(2015, 5, 31));
    // True asks for the last day and false would leave the first as the alternative; the year
    // given replaces today's, so February has 29 days.
    EXPECT_EQ(ZDFIRSTLAST(true, 2, 2016), QDate(2016, 2, 29));
    // Just the month is taken from the date: the year argument 2016 wins over the date's own 2015.
    EXPECT_EQ(ZDFIRSTLAST(true, QDate(2015, 2, 3), 2016), QDate(2016, 2, 29));
}

TEST_F(DateHelpersTest, ImpossibleMonthsGiveTheEmptyDate) {
    EXPECT_EQ(ZDFIRST(13), QDate());
    EXPECT_EQ(ZDLAST(0), QDate());
    EXPECT_EQ(ZDLAST(Value::emptyDate()), QDate());
}

TEST_F(DateHelpersTest, DistanceCountsBothDays) {
    const Value first(QDate(2015, 3, 1));
    const Value second(QDate(2015, 3, 7));
    // Both ends count, so 1 to 7 March is 7 - 1 + 1 = 7 days, which is also exactly one whole
    // week.
    EXPECT_EQ(ZDTDIF(first, second, "D"), Value(7));
    EXPECT_EQ(ZDTDIF(first, second), Value(7));
    EXPECT_EQ(ZDTDIF(first, second, "W"), Value(1));
    EXPECT_EQ(ZDTDIF(first, second, "w"), Value(1));
    EXPECT_EQ(ZDTDIF(first, second, "?"), Value(7));  // unknown units count days
    EXPECT_EQ(ZDTDIF(first, first), Value(1));
}

TEST_F(DateHelpersTest, EitherOrderGivesTheSameResult) {
    const Value a(QDate(2013, 11, 20));
    const Value b(QDate(2015, 3, 7));
    for (const char* unit : {"D", "W", "M", "Y", "F"}) {
        EXPECT_EQ(ZDTDIF(a, b, unit), ZDTDIF(b, a, unit)) << unit;
    }
}

TEST_F(DateHelpersTest, MonthsAndYearsWalkMonthLengths) {
    // 1 Jan 2015 to 31 Dec 2015 is twelve whole months.
    const Value jan1(QDate(2015, 1, 1));
    const Value dec31(QDate(2015, 12, 31));
    EXPECT_EQ(ZDTDIF(jan1, dec31, "M"), Value(12));
    EXPECT_EQ(ZDTDIF(jan1, dec31, "Y"), Value(1));
    EXPECT_EQ(ZDTDIF(jan1, dec31, "F"), Value("1 year"));
    // 20 Nov 2013 .. 7 Mar 2015: 473 days; November (30), December (31), ...
    const Value a(QDate(2013, 11, 20));
    const Value b(QDate(2015, 3, 7));
    EXPECT_EQ(ZDTDIF(a, b, "D"), Value(473));
    // Month lengths are taken off in turn from November 2013. Fifteen of them, up to January 2015,
    // use 457 of the 473 days; the 16 left are fewer than February's 28, so the count stops at 15.
    EXPECT_EQ(ZDTDIF(a, b, "M"), Value(15));
    EXPECT_EQ(ZDTDIF(a, b, "Y"), Value(1));
    // The same walk split up: 365 days make the year, 30 + 31 + 31 = 92 make three months, and 16
    // days remain.
    EXPECT_EQ(ZDTDIF(a, b, "F"), Value("1 year, 3 months, 16 days"));
}

TEST_F(DateHelpersTest, WordsNameTheUnit) {
    const Value first(QDate(2015, 3, 1));
    EXPECT_EQ(ZDTDIF(first, QDate(2015, 3, 7), "D", true), Value("7 days"));
    EXPECT_EQ(ZDTDIF(first, first, "D", true), Value("1 day"));
    EXPECT_EQ(ZDTDIF(first, QDate(2015, 3, 14), "W", true), Value("2 weeks"));
    // Seven days do not fill March's 31, and a count of zero gives empty text, not "0 months".
    EXPECT_EQ(ZDTDIF(first, QDate(2015, 3, 7), "M", true), Value(""));
    EXPECT_EQ(ZDTDIF(first, QDate(2015, 3, 31), "m", true), Value("1 month"));
    EXPECT_EQ(ZDTDIF(first, QDate(2018, 2, 28), "Y", true), Value("3 years"));
    // The count inside the words is grouped with a dot between thousands.
    EXPECT_EQ(ZDTDIF(first, QDate(2018, 11, 30), "D", true), Value("1.371 days"));
    // The "F" unit answers in words without the flag and leaves out the parts that are zero.
    EXPECT_EQ(ZDTDIF(first, QDate(2015, 3, 5), "F"), Value("5 days"));
}

TEST_F(DateHelpersTest, TextDatesAndToday) {
    // Text is read in the format set by the fixture, so this is 1 to 7 March.
    EXPECT_EQ(ZDTDIF("01/03/2015", "07/03/2015"), Value(7));
    EXPECT_EQ(ZDTDIF("01/05/2015"), Value(10));  // to today
    // A second argument that is not a date also means today.
    EXPECT_EQ(ZDTDIF(QDate(2015, 5, 1), 42), Value(10));
}

TEST_F(DateHelpersTest, EmptyDatesLeaveNoDistance) {
    // The result keeps its type when a date is missing: 0 for a numeric answer, empty text when
    // words are asked for or the unit is "F". Unreadable text counts as a missing date.
    EXPECT_EQ(ZDTDIF(Value(), QDate(2015, 3, 7)), Value(0));
    EXPECT_EQ(ZDTDIF(Value::emptyDate(), QDate(2015, 3, 7), "D", true), Value(""));
    EXPECT_EQ(ZDTDIF(QDate(2015, 3, 7), Value::emptyDate(), "F"), Value(""));
    EXPECT_EQ(ZDTDIF("31/02/2015", QDate(2015, 3, 7)), Value(0));
}

}  // namespace
