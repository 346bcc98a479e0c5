/*
 * Works out the first or last day of a month and the distance between two dates. Both take loosely
 * typed values and fall back on today(), which asks an installed provider before the system clock,
 * so one provider governs every default. Text is read in the program's date format. Arguments that
 * give no valid date lead to an empty date or a distance of 0, not to an error.
 */
#include "support/DateHelpers.h"

#include <QStringList>

#include <cstdint>
#include <utility>

#include "support/DateFormat.h"
#include "support/NumberMask.h"

namespace support {
namespace {

TodayProvider& installedProvider() {
    static TodayProvider current;
    return current;
}

}  // namespace

// Setting an empty provider brings back the system's date.
void setTodayProvider(TodayProvider provider) {
    installedProvider() = std::move(provider);
}

QDate today() {
    const TodayProvider& provider = installedProvider();
    return provider ? provider() : QDate::currentDate();
}

}  // namespace support

namespace {

// The fallback serves only values that are neither date nor text. Unreadable text or an empty date
// gives an invalid date and does not turn into today.
QDate dateOf(const Value& value, const QDate& otherwise) {
    if (value.isDate()) {
        return value.toDate();
    }
    if (value.isText()) {
        return support::parseDate(value.toText());
    }
    return otherwise;
}

// "1 day", "7 days"; nothing for 0.
QString counted(std::int64_t count, const char* word) {
    if (count == 0) {
        return QString();
    }
    return ZNTRIM(Value(count)) + QLatin1Char(' ') + QLatin1String(word) +
           (count == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

// A date supplies month and year, a number only the month in today's year, and anything else means
// the current month. A numeric year replaces the year in each case.
QDate ZDFIRSTLAST(const Value& last, const Value& dateOrMonth, const Value& year) {
    const QDate base = dateOrMonth.isDate() ? dateOrMonth.toDate() : support::today();
    if (!base.isValid()) {
        return QDate();
    }
    const std::int64_t m = dateOrMonth.isNumber() ? dateOrMonth.toInt() : base.month();
    const std::int64_t y = year.isNumber() ? year.toInt() : base.year();
    // Checked on the 64-bit values, before the casts to int could cut them.
    if (m < 1 || m > 12 || y < -9999 || y > 9999) {
        return QDate();
    }
    const QDate first(static_cast<int>(y), static_cast<int>(m), 1);
    // Going back one day from the next month's first finds the month's length, leap years
    // included: for February 2024, 1 March less a day is 29 February.
    return last.toBool() ? first.addMonths(1).addDays(-1) : first;
}

QDate ZDFIRST(const Value& x) {
    return ZDFIRSTLAST(Value(), x);
}

QDate ZDLAST(const Value& x) {
    return ZDFIRSTLAST(Value(true), x);
}

Value ZDTDIF(const Value& first, const Value& second, const Value& unit, const Value& words) {
    QDate from = dateOf(first, QDate());
    QDate to = dateOf(second, support::today());
    // The order of the arguments does not matter; the distance is never negative.
    if (from.isValid() && to.isValid() && to < from) {
        std::swap(from, to);
    }
    const QString u = unit.toText().trimmed().toUpper();
    // Anything but a single one of these letters counts as D. The size test comes first because u
    // may be empty.
    const QChar kind =
        u.size() == 1 && QStringLiteral("DWMYF").contains(u[0]) ? u[0] : QLatin1Char('D');

    // The empty date sorts before every other date, so it is always the
    // earlier one and leaves no distance.
    const std::int64_t days = from.isValid() && to.isValid() ? from.daysTo(to) + 1 : 0;

    std::int64_t count = days;
    const char* word = "day";
    std::int64_t months = 0;
    std::int64_t years = 0;
    std::int64_t rest = days;
    // Weeks are whole ones, 15 days giving 2. The month walk below needs days above 0: an invalid
    // date has 0 days in its month, and the loop would never end.
    if (kind == QLatin1Char('W')) {
        count = days / 7;
        word = "week";
    } else if (kind != QLatin1Char('D') && days > 0) {
        // Whole months walked from the earlier date, each as long as the
        // month it starts in.
        const bool toYears = kind != QLatin1Char('M');
        QDate at = from;
        // From 15 January to 20 March 2023 is 65 days: 31 are taken for January and 28 for
        // February, leaving 2 months and 6 days. Steps are in days, so from 31 January the first
        // one lands on 3 March.
        while (rest >= at.daysInMonth()) {
            const int length = at.daysInMonth();
            rest -= length;
            at = at.addDays(length);
            // For M the months run on past 12, so 14 months stay 14; for Y and F each twelve
            // become a year.
            if (++months == 12 && toYears) {
                ++years;
                months = 0;
            }
        }
        count = kind == QLatin1Char('Y') ? years : months;
        word = kind == QLatin1Char('Y') ? "year" : "month";
    }

    // F gives text whether or not words were asked for. Zero parts are dropped, as in "2 months, 6
    // days", and no distance gives empty text.
    if (kind == QLatin1Char('F')) {
        QStringList parts{counted(years, "year"), counted(months, "month"), counted(rest, "day")};
        parts.removeAll(QString());
        return Value(parts.join(QStringLiteral(", ")));
    }
    if (!words.isNull()) {
        return Value(counted(count, word));
    }
    return Value(count);
}
