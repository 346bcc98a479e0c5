#include "framework/SqlValue.h"

#include <charconv>
#include <cmath>

#include "framework/MysqlConnection.h"
#include "framework/SqliteConnection.h"
#include "framework/Vora.h"
#include "support/DateFormat.h"
#include "support/NumberMask.h"

namespace {

// Plain decimal notation: no exponent, no grouping, "." before decimals, and
// the fewest digits that read back to the same number.
QString plainNumber(const Value& number) {
    if (number.isInteger()) {
        return QString::number(number.toInt());
    }
    const double d = number.toDouble();
    if (!std::isfinite(d)) {
        return QStringLiteral("0");
    }
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// The numeric value at the start of a text: blanks skipped, then an optional
// sign, digits and one decimal point up to the first other character.
Value numericValueOf(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace()) {
        ++i;
    }
    const int start = i;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        ++i;
    }
    bool digits = false;
    bool point = false;
    while (i < n) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
        ++i;
    }
    if (!digits) {
        return Value(0);
    }
    const QString number = text.mid(start, i - start);
    if (!point) {
        bool ok = false;
        const qlonglong whole = number.toLongLong(&ok);
        if (ok) {
            return Value(whole);
        }
    }
    return Value(number.toDouble());
}

Value toNumber(const Value& value) {
    if (value.isNumber()) {
        return value;
    }
    if (value.isText() || value.isBlob()) {
        return numericValueOf(value.toText());
    }
    if (value.isLogical()) {
        return Value(value.toBool() ? 1 : 0);
    }
    return Value(0);
}

}  // namespace

QString sqlStringLiteral(const QString& text) {
    // Chosen by the engine's name, never by a connection's state: every
    // MySQL session runs with backslash escapes (MysqlConnection pins that
    // mode), so one form of literal means the same text on each.
    return serverOnMysql() ? MysqlConnection::literal(text) : SqliteConnection::literal(text);
}

QString C2SQL(const Value& value, const QString& typeLetter) {
    const QString type = typeLetter.isEmpty() ? value.typeLetter() : typeLetter.toUpper();
    const QString empty = QStringLiteral("''");
    if (type == QLatin1String("B")) {
        return value.isEmpty() ? empty : sqlStringLiteral(value.toText());
    }
    if (type == QLatin1String("N")) {
        return plainNumber(toNumber(value));
    }
    if (type == QLatin1String("D")) {
        const QDate date = value.isDate() ? value.toDate() : SQL2VALUE(value, type).toDate();
        if (date.isValid()) {
            return sqlStringLiteral(date.toString(QStringLiteral("yyyy-MM-dd")));
        }
        // A strict MySQL session refuses '' in a date column; the zero date
        // is what it stores for "no date" and reads back as the empty date.
        return serverOnMysql() ? QStringLiteral("'0000-00-00'") : empty;
    }
    if (type == QLatin1String("C") || type == QLatin1String("M")) {
        // Quotes of either kind are kept as typed: the literal doubles the
        // single ones, so every text round-trips byte for byte.
        return value.isEmpty() ? empty : sqlStringLiteral(value.toText());
    }
    if (type == QLatin1String("L")) {
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    }
    return empty;
}

QString SQL2STRING(const Value& value, const QString& mask, const QStringList& items) {
    if (value.isNumber()) {
        if (!items.isEmpty()) {
            const qint64 position = value.toInt();
            return position >= 1 && position <= items.size() ? items.at(position - 1) : QString();
        }
        return ZNTRIM(value, mask.isNull() ? Value() : Value(mask));
    }
    if (value.isDate()) {
        return support::formatDate(value.toDate());
    }
    if (value.isLogical()) {
        if (items.size() >= 2) {
            return value.toBool() ? items.at(0) : items.at(1);
        }
        return value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    }
    if (value.isNull()) {
        return QString();
    }
    return value.toText();
}

Value VORA_DATE(const QString& typeLetter) {
    const QString letter = typeLetter.isEmpty() ? QStringLiteral("D") : typeLetter;
    VORA* server = VORA_SERVER();
    // On SQLite the local calendar day: a user east of UTC registering just
    // after midnight must get today, not yesterday.
    QString query;
    if (server && server->_cMotor_ == QLatin1String("SQLITE")) {
        query = QStringLiteral("SELECT date('now','localtime')");
    } else if (server && server->_cMotor_ == QLatin1String("MYSQL")) {
        query = QStringLiteral("SELECT curdate()");
    }
    Value today;
    if (query.isEmpty()) {
        today = Value(QDate::currentDate());
    } else {
        const ValueList rows = server->QueryExecute(query).toList();
        if (!rows.isEmpty() && !rows.first().toList().isEmpty()) {
            today = rows.first().toList().first();
        }
    }
    return SQL2VALUE(today, letter);
}

Value SQL2VALUE(const Value& value, const QString& typeLetter) {
    const QString wanted = typeLetter.toUpper();
    if (value.typeLetter() == wanted || wanted == QLatin1String("B")) {
        return value;
    }
    if (wanted == QLatin1String("N") && value.isText()) {
        return numericValueOf(value.toText());
    }
    if (wanted == QLatin1String("D") && value.isText()) {
        QString digits = value.toText().trimmed();
        digits.remove(QLatin1Char('-'));
        if (digits.size() != 8) {
            return Value::emptyDate();
        }
        bool okYear = false;
        bool okMonth = false;
        bool okDay = false;
        const QDate date(digits.left(4).toInt(&okYear), digits.mid(4, 2).toInt(&okMonth),
                         digits.mid(6, 2).toInt(&okDay));
        return okYear && okMonth && okDay ? Value(date) : Value::emptyDate();
    }
    if (wanted == QLatin1String("L") && (value.isNumber() || value.isText())) {
        return Value(toNumber(value).toDouble() == 1.0);
    }
    return value;
}

QString sqlOutsideLiterals(const QString& statement) {
    QString result;
    bool inLiteral = false;
    for (const QChar c : statement) {
        if (c == QLatin1Char('\'')) {
            inLiteral = !inLiteral;
        } else if (!inLiteral) {
            result.append(c);
        }
    }
    return result;
}

QString sqlPortableCondition(const QString& condition) {
    QString result;
    result.reserve(condition.size());
    bool inLiteral = false;
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar c = condition.at(i);
        if (c == QLatin1Char('\'')) {
            inLiteral = !inLiteral;
        } else if (!inLiteral && c == QLatin1Char('=') && i + 1 < condition.size() &&
                   condition.at(i + 1) == QLatin1Char('=')) {
            ++i;  // one "=" is kept below
        }
        result.append(c);
    }
    return result;
}
