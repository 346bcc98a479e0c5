/*
 * Builds dynamic values, names their kind and reads them back. Storage is one variant, and kind()
 * translates its index; the type letter, the emptiness test, the readers, comparison and the debug
 * rendering branch on that answer rather than on the variant itself. Readers convert only within a
 * family (integer and real, text and memo, text and blob) and otherwise give a neutral value
 * instead of failing. A list sits in a shared box, so copying a value is cheap, and list(), the
 * way to change the items, first separates a box that other values share.
 */
#include "support/Value.h"

#include <cmath>
#include <limits>

// Each string becomes a Text item, never a Memo. An empty string list still gives a List with no
// items, not a Null.
Value::Value(const QStringList& list) {
    ValueList items;
    items.reserve(list.size());
    for (const QString& text : list) {
        items.append(Value(text));
    }
    data_ = std::make_shared<ListBox>(ListBox{std::move(items)});
}

// Sets the variant directly, because the constructor that takes a QString would store plain Text
// and lose the memo mark.
Value Value::memo(const QString& text) {
    Value v;
    v.data_ = Memo{text};
    return v;
}

// The case numbers are positions in the variant declared in Value.h. Adding or moving an
// alternative there means renumbering here, or values will report the wrong kind; index 8, the
// list box, falls to the default.
Value::Kind Value::kind() const {
    switch (data_.index()) {
        case 0:
            return Kind::Null;
        case 1:
            return Kind::Text;
        case 2:
            return Kind::Memo;
        case 3:
            return Kind::Integer;
        case 4:
            return Kind::Real;
        case 5:
            return Kind::Date;
        case 6:
            return Kind::Logical;
        case 7:
            return Kind::Blob;
        default:
            return Kind::List;
    }
}

QString Value::typeLetter() const {
    switch (kind()) {
        case Kind::Null:
            return QStringLiteral("U");
        case Kind::Text:
            return QStringLiteral("C");
        case Kind::Memo:
            return QStringLiteral("M");
        case Kind::Integer:
        case Kind::Real:
            return QStringLiteral("N");
        case Kind::Date:
            return QStringLiteral("D");
        case Kind::Logical:
            return QStringLiteral("L");
        case Kind::Blob:
            return QStringLiteral("B");
        case Kind::List:
            return QStringLiteral("A");
    }
    return QStringLiteral("U");
}

// True for a string with no characters too, since the loop then finds nothing that is not a space.
static bool isBlank(const QString& text) {
    for (QChar c : text) {
        if (!c.isSpace()) {
            return false;
        }
    }
    return true;
}

// Text of spaces or tabs counts as empty, while a NaN does not, as it compares unequal to 0.0. A
// list is judged by its length alone: a list holding one Null is not empty.
bool Value::isEmpty() const {
    switch (kind()) {
        case Kind::Null:
            return true;
        case Kind::Text:
            return isBlank(std::get<QString>(data_));
        case Kind::Memo:
            return isBlank(std::get<Memo>(data_).text);
        case Kind::Integer:
            return std::get<std::int64_t>(data_) == 0;
        case Kind::Real:
            return std::get<double>(data_) == 0.0;
        case Kind::Date:
            return !std::get<QDate>(data_).isValid();
        case Kind::Logical:
            return !std::get<bool>(data_);
        case Kind::Blob:
            return std::get<QByteArray>(data_).isEmpty();
        case Kind::List:
            return std::get<std::shared_ptr<ListBox>>(data_)->items.isEmpty();
    }
    return true;
}

// Numbers, dates and logicals are not formatted here: Integer 5 answers "", while debugText()
// gives "5".
QString Value::toText() const {
    switch (kind()) {
        case Kind::Text:
            return std::get<QString>(data_);
        case Kind::Memo:
            return std::get<Memo>(data_).text;
        case Kind::Blob:
            return QString::fromUtf8(std::get<QByteArray>(data_));
        default:
            return QString();
    }
}

// Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2. NaN and the infinities give 0, while finite
// numbers out of range give the nearest limit.
std::int64_t Value::toInt() const {
    if (kind() == Kind::Integer) {
        return std::get<std::int64_t>(data_);
    }
    if (kind() == Kind::Real) {
        const double d = std::get<double>(data_);
        if (!std::isfinite(d)) {
            return 0;
        }
        // Converting a double outside the int64 range is undefined; clamp.
        constexpr double limit = 9223372036854775808.0;  // 2^63
        // The two tests differ on purpose: 2^63 is one more than the largest int64 and must be
        // clamped, but -2^63 is itself the smallest int64 and may be converted.
        if (d >= limit) {
            return std::numeric_limits<std::int64_t>::max();
        }
        if (d < -limit) {
            return std::numeric_limits<std::int64_t>::min();
        }
        return static_cast<std::int64_t>(std::trunc(d));
    }
    return 0;
}

double Value::toDouble() const {
    if (kind() == Kind::Integer) {
        return static_cast<double>(std::get<std::int64_t>(data_));
    }
    if (kind() == Kind::Real) {
        return std::get<double>(data_);
    }
    return 0.0;
}

QDate Value::toDate() const {
    return kind() == Kind::Date ? std::get<QDate>(data_) : QDate();
}

bool Value::toBool() const {
    return kind() == Kind::Logical && std::get<bool>(data_);
}

QByteArray Value::toBytes() const {
    if (kind() == Kind::Blob) {
        return std::get<QByteArray>(data_);
    }
    if (isText()) {
        return toText().toUtf8();
    }
    return QByteArray();
}

const ValueList& Value::toList() const {
    // The result is a reference, so the answer for a non-list has to be an object that outlives
    // the call.
    static const ValueList empty;
    if (kind() == Kind::List) {
        return std::get<std::shared_ptr<ListBox>>(data_)->items;
    }
    return empty;
}

// Any other content is discarded when the value is not yet a list. Ask again after copying the
// value: a reference taken earlier still points into the box that the copy now shares.
ValueList& Value::list() {
    if (kind() != Kind::List) {
        data_ = std::make_shared<ListBox>();
    }
    auto& box = std::get<std::shared_ptr<ListBox>>(data_);
    if (box.use_count() > 1) {
        box = std::make_shared<ListBox>(*box);  // copy on write: copies never alias
    }
    return box->items;
}

// Integer 2 equals Real 2.0, and Text "a" equals Memo "a", but Text never equals a Blob, even with
// the same bytes. Two integers are compared as integers because a double cannot tell 2^53 from
// 2^53 + 1.
bool Value::operator==(const Value& other) const {
    if (isNumber() && other.isNumber()) {
        if (isInteger() && other.isInteger()) {
            return toInt() == other.toInt();
        }
        return toDouble() == other.toDouble();
    }
    if (isText() && other.isText()) {
        return toText() == other.toText();
    }
    if (kind() != other.kind()) {
        return false;
    }
    switch (kind()) {
        case Kind::Null:
            return true;
        case Kind::Date:
            return toDate() == other.toDate();
        case Kind::Logical:
            return toBool() == other.toBool();
        case Kind::Blob:
            return toBytes() == other.toBytes();
        case Kind::List:
            return toList() == other.toList();
        default:
            return false;
    }
}

QString Value::debugText() const {
    switch (kind()) {
        case Kind::Null:
            return QStringLiteral("NIL");
        case Kind::Text:
        case Kind::Memo:
            return QLatin1Char('"') + toText() + QLatin1Char('"');
        case Kind::Integer:
            return QString::number(toInt());
        case Kind::Real:
            // Seventeen significant digits tell any two different doubles apart, at the price of
            // showing 0.1 as 0.10000000000000001.
            return QString::number(toDouble(), 'g', 17);
        case Kind::Date:
            return toDate().isValid() ? toDate().toString(Qt::ISODate)
                                      : QStringLiteral("{^ empty date}");
        case Kind::Logical:
            return toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
        case Kind::Blob:
            return QStringLiteral("<blob %1 bytes>").arg(toBytes().size());
        case Kind::List: {
            QStringList parts;
            // Nested lists render through the same call, so a list of 1, "a" and true reads {1,
            // "a", .T.}.
            for (const Value& v : toList()) {
                parts << v.debugText();
            }
            return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
        }
    }
    return QString();
}
