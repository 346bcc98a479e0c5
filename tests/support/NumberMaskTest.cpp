/*
 * Checks how numbers become text through a mask, how a mask is built to suit a number, and how the
 * digits on either side of the decimal point are counted. The trimmed form is driven by a table of
 * value, mask and expected text, and the untrimmed form has its own tests for padding. Values at
 * the edges of 64-bit integers and doubles are included, because digits are easily lost there.
 */
#include "support/NumberMask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tests/TestSupport.h"

namespace {

// One row of the table below; an empty mask in a row selects the default formatting.
struct TrimCase {
    Value value;
    Value mask;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a row when it fails,
// so it has to stay in the same namespace as TrimCase.
void PrintTo(const TrimCase& c, std::ostream* os) {
    *os << c.value.debugText().toStdString() << " with " << c.mask.debugText().toStdString();
}

class ZntrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(ZntrimTest, FormatsAsTheUserReadsIt) {
    const TrimCase& c = GetParam();
    EXPECT_EQ(ZNTRIM(c.value, c.mask), QString::fromUtf8(c.expected));
}

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
// The magnitude of this value is one more than kMax, so it cannot be negated within 64 bits.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// In a text mask the sign needs a place of its own, so -15 overflows "99" and becomes stars.
// Rounding comes before the fit is judged: 9.996 turns into 10.00, five characters for a mask of
// four. Halves round away from zero on the decimal text, which is why 2.675 gives 2.68 although
// the stored double lies slightly below it. A negative that rounds to zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZntrimTest,
    ::testing::Values(
        // Default mask: "." between thousands groups, "," before decimals.
        TrimCase{999, {}, "999"}, TrimCase{1000, {}, "1.000"}, TrimCase{12.5, {}, "12,5"},
        TrimCase{1234, {}, "1.234"}, TrimCase{1234567.5, {}, "1.234.567,5"}, TrimCase{60, {}, "60"},
        TrimCase{0, {}, "0"}, TrimCase{0.25, {}, "0,25"}, TrimCase{3.0, {}, "3"},
        TrimCase{0.1 + 0.2, {}, "0,30000000000000004"},
        TrimCase{1e20, {}, "100.000.000.000.000.000.000"},
        // Negatives carry a sign directly before the first digit.
        TrimCase{-1234.5, {}, "-1.234,5"}, TrimCase{-123, {}, "-123"}, TrimCase{-7, {}, "-7"},
        TrimCase{-0.5, {}, "-0,5"},
        // Whole numbers print exactly up to 64 bits.
        TrimCase{kMax, {}, "9.223.372.036.854.775.807"},
        TrimCase{kMin, {}, "-9.223.372.036.854.775.808"},
        TrimCase{std::int64_t{9007199254740993}, {}, "9.007.199.254.740.993"},
        // A non-text, non-null mask selects plain digits.
        TrimCase{1234567.5, true, "1234567.5"}, TrimCase{-1234, 0, "-1234"},
        // Text masks.
        TrimCase{7, "99", "7"}, TrimCase{123, "99", "**"}, TrimCase{2015, "9999", "2015"},
        TrimCase{-5, "99", "-5"}, TrimCase{-15, "99", "**"},
        TrimCase{1234.5, "9,999.99", "1,234.50"}, TrimCase{1234.5, "@E 9,999.99", "1.234,50"},
        TrimCase{123, "9,999", "123"}, TrimCase{-123, "9,999", "-123"},
        TrimCase{2.675, "9.99", "2.68"}, TrimCase{-2.5, "99", "-3"},
        TrimCase{9.996, "9.99", "****"}, TrimCase{0.5, ".99", ".50"},
        TrimCase{-0.001, "9.99", "0.00"}, TrimCase{0, "@Z 999", ""}, TrimCase{5, "@Z 999", "5"},
        TrimCase{"abc", "99", "0"}, TrimCase{42, "@E", "42"}, TrimCase{4.5, "@E", "4,5"}));

TEST(ZntransformTest, KeepsTheAlignmentThatZntrimRemoves) {
    // The result is as wide as the mask, with blanks on the left.
    EXPECT_EQ(ZNTRANSFORM(7, "999"), QStringLiteral("  7"));
    // The comma's place is not wasted when there are no thousands: it takes the sign here.
    EXPECT_EQ(ZNTRANSFORM(-123, "9,999"), QStringLiteral(" -123"));
    EXPECT_EQ(ZNTRANSFORM(1234.5, true), QStringLiteral(" 1234.5"));  // the mask's blank
    // "@Z" blanks a zero but keeps the width of the picture, four characters.
    EXPECT_EQ(ZNTRANSFORM(0, "@Z 9.99"), QStringLiteral("    "));
}

TEST(ZntransformTest, NonFiniteNumbersDoNotFit) {
    // Stars fill the width of the mask, three places in both cases.
    EXPECT_EQ(ZNTRANSFORM(std::numeric_limits<double>::infinity(), "999"), QStringLiteral("***"));
    EXPECT_EQ(ZNTRANSFORM(std::numeric_limits<double>::quiet_NaN(), "9.9"), QStringLiteral("***"));
}

TEST(ZmaskNumberTest, FitsTheMaskToTheValue) {
    EXPECT_EQ(ZMASK_NUMBER(1234.5), QStringLiteral("@E 9,999.9"));
    // The third argument asks for a plain mask without grouping, with a blank in front in place of
    // "@E".
    EXPECT_EQ(ZMASK_NUMBER(1234.5, {}, true), QStringLiteral(" 9999.9"));
    // The fourth argument adds Z; together with the plain form it yields "@Z" alone.
    EXPECT_EQ(ZMASK_NUMBER(7, {}, {}, true), QStringLiteral("@EZ 9"));
    EXPECT_EQ(ZMASK_NUMBER(7, {}, true, true), QStringLiteral("@Z 9"));
    EXPECT_EQ(ZMASK_NUMBER(1234567), QStringLiteral("@E 9,999,999"));
    EXPECT_EQ(ZMASK_NUMBER(-1234.5), QStringLiteral("@E 99,999.9"));  // a place for the sign
}

TEST(ZmaskNumberTest, WidensToTheGivenWidth) {
    EXPECT_EQ(ZMASK_NUMBER(12, 5), QStringLiteral("@E 99999"));
    // The width includes the comma: "9,999" has five characters and grows to the seven of
    // "999,999". The mask for 12 above has no comma, so it grows by nines alone.
    EXPECT_EQ(ZMASK_NUMBER(1234, 7), QStringLiteral("@E 999,999"));
    EXPECT_EQ(ZMASK_NUMBER(123456, 3), QStringLiteral("@E 999,999"));  // never narrower
    // A width that is not a number means 14, but only for the grouped mask.
    EXPECT_EQ(ZMASK_NUMBER(12, "x"), QStringLiteral("@E 99999999999999"));
    EXPECT_EQ(ZMASK_NUMBER(12, "x", true), QStringLiteral(" 99"));
    // An absurd width is capped rather than filling memory.
    EXPECT_EQ(ZMASK_NUMBER(12, 1e30), QStringLiteral("@E ") + QString(1024, QLatin1Char('9')));
}

TEST(NumberSizeTest, CountsDigitsOfTheShortestText) {
    EXPECT_EQ(ZNINTEGERSIZE(0), 1);
    // The zero before the decimal point counts as a digit, while a sign does not.
    EXPECT_EQ(ZNINTEGERSIZE(0.5), 1);
    EXPECT_EQ(ZNINTEGERSIZE(-1234.5), 4);
    EXPECT_EQ(ZNINTEGERSIZE(kMin), 19);
    EXPECT_EQ(ZNINTEGERSIZE(QStringLiteral("123")), 1);  // not a number: 0
    EXPECT_EQ(ZNDECIMALSIZE(12.5), 1);
    // Digits come from the shortest text that reads back as the same double, so 0.1 has one
    // decimal, not the long tail of its binary value.
    EXPECT_EQ(ZNDECIMALSIZE(0.1), 1);
    EXPECT_EQ(ZNDECIMALSIZE(3.0), 0);
    EXPECT_EQ(ZNDECIMALSIZE(1234), 0);
    EXPECT_EQ(ZNDECIMALSIZE(-0.125), 3);
    // Small numbers are counted as written out in full, 0.0000001, not in exponent form.
    EXPECT_EQ(ZNDECIMALSIZE(1e-7), 7);
}

}  // namespace
