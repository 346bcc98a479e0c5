#pragma once

// The program's date format, fixed once at start-up: how dates are shown to
// the user and how the text the user types is read back.

#include <QDate>
#include <QString>

namespace support {

// A format made of "DD", "MM" and "YYYY" (or "YY") with any separators, e.g.
// "DD/MM/YYYY" (the default), "MM/DD/YYYY", "YYYY-MM-DD"; letters in either
// case.  A format that lacks the day, the month or the year is ignored.
void setDateFormat(const QString& format);
QString dateFormat();

// First year of the hundred years in which two-digit years are read (default
// 1950: 50..99 are 1950..1999, 00..49 are 2000..2049).
void setDateEpoch(int firstYear);
int dateEpoch();

// The date in the program's format; the empty date gives the format with a
// blank at every digit position ("  /  /    ").
QString formatDate(const QDate& date);

// Reads day, month and year from text in the program's format: three groups
// of digits in the format's order, separated by non-digits.  A year of one or
// two digits is read through the epoch.  Blank or unreadable text, and days
// that do not exist, give the empty date.
QDate parseDate(const QString& text);

}  // namespace support
