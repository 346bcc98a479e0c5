// Literals, display texts and type conversions at the framework's borders.

#include <QDateTime>

#include <cstdlib>
#include <ctime>

#include "framework/SqlValue.h"
#include "support/DateFormat.h"
#include "tests/framework/DbFixture.h"

namespace {

// Checks how values cross between the program and SQL: C2SQL writes a Value as a literal,
// SQL2STRING as display text, SQL2VALUE turns a cell into a wanted type, and sqlPortableCondition
// rewrites a condition's operators. Those tests call plain functions on tables of cases and need
// no database. The VORA_DATE tests sit on the database fixture, since the day is asked for once
// with a connection open and once with another engine name. The display format and the TZ variable
// are process-wide, so the tests that depend on them set them first.
struct LiteralCase {
    const char* what;
    Value value;
    // The wanted type, handed to C2SQL as its second argument. Left as {}, the value's own type
    // decides: the text 42 with N is written bare, while the text FFD8FF00 with B stays quoted.
    QString letter;
    QString literal;
};

TEST(C2SQL, WritesEachTypeAsItsLiteral) {
    // Only a text of nothing but blanks shrinks to ''; "ab  " keeps its two. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so a detour through double would show here.
    const LiteralCase cases[] = {
        {"text", Value("ab"), {}, "'ab'"},
        {"blank text", Value("   "), {}, "''"},
        {"empty text", Value(""), {}, "''"},
        {"trailing blanks kept", Value("ab  "), {}, "'ab  '"},
        {"single quote doubled", Value("O'Brien"), {}, "'O''Brien'"},
        {"double quote kept as typed", Value("say \"hi\""), {}, "'say \"hi\"'"},
        {"memo", Value::memo("long"), {}, "'long'"},
        {"true", Value(true), {}, "1"},
        {"false", Value(false), {}, "0"},
        {"zero", Value(0), {}, "0"},
        {"whole number", Value(1234), {}, "1234"},
        {"negative", Value(-7), {}, "-7"},
        {"fraction", Value(12.5), {}, "12.5"},
        {"whole double", Value(3.0), {}, "3"},
        {"large integer exact", Value(9007199254740993LL), {}, "9007199254740993"},
        {"no exponent", Value(1e20), {}, "100000000000000000000"},
        {"null", Value(), {}, "''"},
        {"list", Value(ValueList{Value(1)}), {}, "''"},
        {"date", Value(QDate(2015, 3, 7)), {}, "'2015-03-07'"},
        {"empty date", Value::emptyDate(), {}, "''"},
        {"picture text as blob", Value("FFD8FF00"), "B", "'FFD8FF00'"},
        {"empty blob", Value(""), "B", "''"},
        {"number asked as text letter N", Value("42"), "N", "42"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(C2SQL(c.value, c.letter), c.literal) << c.what;
    }
}

TEST(SQL2STRING, TurnsValuesIntoDisplayText) {
    support::setDateFormat(QStringLiteral("DD/MM/YYYY"));
    const QStringList rating = {"Not Evaluated", "Excellent", "Very good"};
    // The list counts from 1, so 2 picks the second entry, and 0 lies before the first.
    EXPECT_EQ(SQL2STRING(Value(2), {}, rating), "Excellent");
    EXPECT_EQ(SQL2STRING(Value(0), {}, rating), "");
    EXPECT_EQ(SQL2STRING(Value(9), {}, rating), "");  // past the list: nothing, not a crash
    EXPECT_EQ(SQL2STRING(Value(true), {}, {"Yes", "No"}), "Yes");
    EXPECT_EQ(SQL2STRING(Value(false), {}, {"Yes", "No"}), "No");
    EXPECT_EQ(SQL2STRING(Value(false)), ".F.");
    EXPECT_EQ(SQL2STRING(Value(true)), ".T.");
    EXPECT_EQ(SQL2STRING(Value(1234567)), "1.234.567");
    // The picture switches off the grouping that a bare number gets: 2015 rather than 2.015.
    EXPECT_EQ(SQL2STRING(Value(2015), "9999"), "2015");
    EXPECT_EQ(SQL2STRING(Value(QDate(2015, 3, 7))), "07/03/2015");
    EXPECT_EQ(SQL2STRING(Value::emptyDate()), "  /  /    ");
    EXPECT_EQ(SQL2STRING(Value()), "");
    EXPECT_EQ(SQL2STRING(Value("as is ")), "as is ");
}

TEST(SQL2VALUE, ConvertsCellsToTheWantedType) {
    struct Case {
        Value in;
        QString letter;
        Value out;
    };
    // A text that is no calendar day, such as 30 February, becomes the empty date and not null.
    // For L, 1 is true but 2 is false. For N the leading number counts, so "  -12.5kg" gives
    // -12.5, and null stays null.
    const Case cases[] = {
        {Value("2015-03-07"), "D", Value(QDate(2015, 3, 7))},
        {Value("20150307"), "D", Value(QDate(2015, 3, 7))},
        {Value("not a date"), "D", Value::emptyDate()},
        {Value("2015-02-30"), "D", Value::emptyDate()},
        {Value(QDate(2015, 3, 7)), "D", Value(QDate(2015, 3, 7))},
        {Value("1"), "L", Value(true)},
        {Value("0"), "L", Value(false)},
        {Value(1), "L", Value(true)},
        {Value(2), "L", Value(false)},
        {Value("  -12.5kg"), "N", Value(-12.5)},
        {Value("42"), "N", Value(42)},
        {Value("abc"), "N", Value(0)},
        {Value(""), "N", Value(0)},
        {Value("keep"), "B", Value("keep")},
        {Value(), "N", Value()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SQL2VALUE(c.in, c.letter), c.out)
            << c.in.debugText().toStdString() << " as " << c.letter.toStdString();
    }
    EXPECT_TRUE(SQL2VALUE(Value("42"), "N").isInteger());
}

TEST(SqlPortableCondition, WritesDoubleEqualsOnceOutsideLiterals) {
    const std::pair<const char*, const char*> cases[] = {
        {"Music.Artist_Code == Artist.Artist_Code", "Music.Artist_Code = Artist.Artist_Code"},
        {"a==b and c = d", "a=b and c = d"},
        {"a <= b and c >= d and e != f", "a <= b and c >= d and e != f"},
        {"Name == 'x == y' and k==1", "Name = 'x == y' and k=1"},
        {"Name = 'it''s == here'", "Name = 'it''s == here'"},
        {"", ""},
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(sqlPortableCondition(QString::fromUtf8(given)), QString::fromUtf8(expected))
            << given;
    }
}

class VoraDateTest : public DbTest {};

TEST_F(VoraDateTest, IsTheLocalCalendarDay) {
    // Twelve hours west and fourteen east of UTC: at any hour, in one of the
    // two the local day differs from the UTC day, so answering the UTC date
    // fails here whenever the test runs.
    ASSERT_NE(open(), nullptr);
    // A null array means TZ was not set at all, which differs from set but empty; the restore
    // below depends on it.
    const QByteArray savedTz = qgetenv("TZ");
    // POSIX zone names turn the sign round: Etc/GMT-14 is fourteen hours ahead of UTC.
    for (const char* zone : {"Etc/GMT-14", "Etc/GMT+12"}) {
        qputenv("TZ", zone);
        // The C library keeps the zone it read earlier until tzset reads TZ again.
        tzset();
        const QDate before = QDateTime::currentDateTime().date();
        const Value today = VORA_DATE();
        const QDate after = QDateTime::currentDateTime().date();
        ASSERT_TRUE(today.isDate());
        // Midnight may pass between the readings, so either day is right.
        EXPECT_TRUE(today.toDate() == before || today.toDate() == after)
            << zone << ": " << today.debugText();
    }
    if (savedTz.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", savedTz);
    }
    tzset();
}

TEST_F(VoraDateTest, WithoutAnEngineIsTheComputersDate) {
    ASSERT_NE(Database({.engine = QStringLiteral("POSTGRESQL")}), nullptr);
    EXPECT_EQ(VORA_DATE().toDate(), QDate::currentDate());
}

}  // namespace
