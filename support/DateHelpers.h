#pragma once

// Date helpers offered to applications: the first and last day of a month and
// the distance between two dates.

#include <QDate>

#include <functional>

#include "support/Value.h"

namespace support {

// "Today" belongs to the database engine in the running program, and support
// sits below the data framework, so the framework installs its own source.
// Until then, and after installing an empty function, it is the system date.
using TodayProvider = std::function<QDate()>;
void setTodayProvider(TodayProvider provider);
QDate today();

}  // namespace support

// The first day (or, when last is the logical true, the last day) of a month.
// dateOrMonth is a date, whose month and year are used, or a month number; a
// number year replaces the year.  Other values fall back to today's month and
// year.  The empty date, or a month outside 1..12, gives the empty date.
QDate ZDFIRSTLAST(const Value& last, const Value& dateOrMonth, const Value& year = Value());

// First and last day of the month of a date, or of a month of today's year.
QDate ZDFIRST(const Value& x = Value());
QDate ZDLAST(const Value& x = Value());

// Distance between two dates, both days counted, the same in either order.
// Dates may be given as text in the program's format; a missing second date is
// today.  unit: "D" days (default), "W" whole weeks, "M" whole months, "Y"
// whole years, or "F" the full text ("1 year, 2 months, 5 days").  D, W, M and
// Y give a number, or its text with the unit word ("7 days", "" for 0) when
// words is given.  An empty date gives a distance of 0.
Value ZDTDIF(const Value& first, const Value& second = Value(), const Value& unit = Value(),
             const Value& words = Value());
