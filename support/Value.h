#pragma once

// The one dynamic value the framework moves around: a cell read from the
// engine, a field's current value, a default, a hook argument.  Each value
// answers its type letter ("U", "C", "M", "N", "D", "L", "B", "A") and knows
// the one meaning of "empty" used everywhere in the framework.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <variant>

class Value;
using ValueList = QList<Value>;

class Value {
public:
    enum class Kind { Null, Text, Memo, Integer, Real, Date, Logical, Blob, List };

    Value() = default;
    Value(const QString& text) : data_(text) {}
    Value(const char* utf8) : data_(QString::fromUtf8(utf8)) {}
    // Any other pointer would silently become a logical.
    Value(const void*) = delete;
    Value(int number) : data_(std::int64_t{number}) {}
    Value(long number) : data_(std::int64_t{number}) {}
    Value(long long number) : data_(std::int64_t{number}) {}
    Value(double number) : data_(number) {}
    Value(bool logical) : data_(logical) {}
    Value(const QDate& date) : data_(date) {}
    Value(const QByteArray& bytes) : data_(bytes) {}
    Value(const ValueList& list);
    Value(const QStringList& list);

    // Long text ("M"): the same as text, but remembers that it came from a memo.
    static Value memo(const QString& text);
    // The empty date: a date value that holds no day.
    static Value emptyDate() { return Value(QDate()); }

    Kind kind() const;
    // "U" null, "C" text, "M" long text, "N" number, "D" date, "L" logical,
    // "B" blob bytes, "A" list.
    QString typeLetter() const;

    bool isNull() const { return kind() == Kind::Null; }
    bool isText() const { return kind() == Kind::Text || kind() == Kind::Memo; }
    bool isNumber() const { return kind() == Kind::Integer || kind() == Kind::Real; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isDate() const { return kind() == Kind::Date; }
    bool isLogical() const { return kind() == Kind::Logical; }
    bool isBlob() const { return kind() == Kind::Blob; }
    bool isList() const { return kind() == Kind::List; }

    // Null, blank text, the number 0, false, the empty date, empty bytes or an
    // empty list.
    bool isEmpty() const;

    // Accessors answer a neutral value when the kind differs: "" for text, 0
    // for numbers, the empty date, false, empty bytes, the empty list.
    QString toText() const;      // text, memo or blob bytes read as UTF-8
    std::int64_t toInt() const;  // whole part of a number
    double toDouble() const;
    QDate toDate() const;
    bool toBool() const;
    QByteArray toBytes() const;  // blob bytes, or text as UTF-8
    const ValueList& toList() const;
    ValueList& list();  // the list itself; turns a non-list into an empty list

    // Same kind family and same content; numbers compare by value.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // A readable rendering for messages and test failures.
    QString debugText() const;

private:
    struct Memo {
        QString text;
    };
    struct ListBox;  // keeps the recursive list out of the variant's layout
    std::variant<std::monostate, QString, Memo, std::int64_t, double, QDate, bool, QByteArray,
                 std::shared_ptr<ListBox>>
        data_;
};

struct Value::ListBox {
    ValueList items;
};

inline Value::Value(const ValueList& list) : data_(std::make_shared<ListBox>(ListBox{list})) {}
