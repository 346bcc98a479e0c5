/*
 * Formats and reads dates by one shared setting, held as a list of tokens. setDateFormat splits
 * the format into tokens once; formatDate walks them to write a date, and parseDate walks the same
 * list to decide which group of digits is the day, the month and the year. The setting is a single
 * static object without locking, so it should be set before dates are in use.
 */
#include "support/DateFormat.h"

#include <QList>

namespace support {
namespace {

enum class Part { Day, Month, Year, Literal };

struct Token {
    Part part;
    int length;  // digit positions, or 1 for a literal character
    QChar literal;
};

// The tokens are derived from the format, so the two are replaced together.
struct Settings {
    QString format;
    QList<Token> tokens;
    int epoch = 1950;
};

// Splits a format into runs of D, M and Y and single literal characters;
// empty when the format does not name each of day, month and year once.
QList<Token> tokenize(const QString& format) {
    // Runs are counted, not letters: "DD/MM/YYYY" gives five tokens and passes, while "DD/MM/DD"
    // has two day runs and no year and gives an empty list.
    QList<Token> tokens;
    int days = 0;
    int months = 0;
    int years = 0;
    const QString upper = format.toUpper();
    for (qsizetype i = 0; i < upper.size();) {
        const QChar c = upper[i];
        Part part = Part::Literal;
        if (c == QLatin1Char('D')) {
            part = Part::Day;
            ++days;
        } else if (c == QLatin1Char('M')) {
            part = Part::Month;
            ++months;
        } else if (c == QLatin1Char('Y')) {
            part = Part::Year;
            ++years;
        }
        qsizetype end = i + 1;
        if (part != Part::Literal) {
            while (end < upper.size() && upper[end] == c) {
                ++end;
            }
        }
        // The character comes from the format as given, not the upper-case copy, so a literal
        // letter keeps its case.
        tokens.append(Token{part, static_cast<int>(end - i), format[i]});
        i = end;
    }
    if (days != 1 || months != 1 || years != 1) {
        tokens.clear();
    }
    return tokens;
}

Settings& settings() {
    static Settings s{QStringLiteral("DD/MM/YYYY"), tokenize(QStringLiteral("DD/MM/YYYY")), 1950};
    return s;
}

// Pads but never cuts: 5 at length 2 gives "05", and 12 at length 1 stays "12". The minus sign
// stands outside the padding, so -5 at length 4 gives "-0005".
QString padded(int number, int length) {
    if (number < 0) {
        return QLatin1Char('-') + padded(-number, length);
    }
    return QString::number(number).rightJustified(length, QLatin1Char('0'));
}

// The year in the hundred years starting at the epoch that ends in these two
// digits.
int expandYear(int twoDigits) {
    const int epoch = settings().epoch;
    // Starts from the epoch's century. With 1950, 75 gives 1975, while 24 gives 1924, which lies
    // before the epoch and becomes 2024. The double remainder keeps the result in 0..99 for a
    // negative epoch too.
    int year = epoch - ((epoch % 100) + 100) % 100 + twoDigits;
    if (year < epoch) {
        year += 100;
    }
    return year;
}

}  // namespace

void setDateFormat(const QString& format) {
    QList<Token> tokens = tokenize(format);
    // An unusable format changes nothing, so the tokens in use always hold one day, one month and
    // one year; parseDate relies on that.
    if (tokens.isEmpty()) {
        return;
    }
    settings().format = format;
    settings().tokens = std::move(tokens);
}

QString dateFormat() {
    return settings().format;
}

void setDateEpoch(int firstYear) {
    settings().epoch = firstYear;
}

int dateEpoch() {
    return settings().epoch;
}

QString formatDate(const QDate& date) {
    QString text;
    for (const Token& token : settings().tokens) {
        if (token.part == Part::Literal) {
            text += token.literal;
        } else if (!date.isValid()) {
            // Separators are still written, so an empty date keeps the layout of a filled one.
            text += QString(token.length, QLatin1Char(' '));
        } else if (token.part == Part::Day) {
            text += padded(date.day(), token.length);
        } else if (token.part == Part::Month) {
            text += padded(date.month(), token.length);
        } else if (token.length <= 2) {
            // A year of one or two positions is written with two digits, 2024 as "24".
            text += padded(((date.year() % 100) + 100) % 100, 2);
        } else {
            text += padded(date.year(), token.length);
        }
    }
    return text;
}

QDate parseDate(const QString& text) {
    QList<QString> groups;
    QString current;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            current += c;
            continue;
        }
        // A letter makes the whole text unreadable, so month names are not accepted. Any other
        // character that is not a digit, a minus sign included, only ends a group.
        if (c.isLetter()) {
            return QDate();
        }
        if (!current.isEmpty()) {
            groups.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty()) {
        groups.append(current);
    }
    if (groups.size() != 3) {
        return QDate();
    }

    int day = 0;
    int month = 0;
    int year = 0;
    qsizetype next = 0;
    for (const Token& token : settings().tokens) {
        if (token.part == Part::Literal) {
            continue;
        }
        // Three groups meet exactly three tokens that are not literals, so the index stays within
        // 0..2.
        const QString& group = groups[next++];
        // A group too long for an int gives 0 here, but the length tests below reject it before
        // the number is used.
        const int number = group.toInt();
        if (token.part == Part::Year) {
            if (group.size() > 4) {
                return QDate();
            }
            // Only one or two digits go through the epoch: "24" becomes 2024 with the default,
            // while "024" is taken as the year 24.
            year = group.size() <= 2 ? expandYear(number) : number;
        } else if (group.size() > 2) {
            return QDate();
        } else if (token.part == Part::Day) {
            day = number;
        } else {
            month = number;
        }
    }
    return QDate(year, month, day);  // invalid when the day does not exist
}

}  // namespace support
