/*
 * Turns a tag's text into the code of a row in one lookup table, adding the row when none matches.
 * codeOf() brings the tag to its stored form, reads the table at the first need, and from then on
 * answers from codes_, inserting only names not held there. Where a photo field is given,
 * withPhoto_ gathers the codes of rows that have a picture.
 */
#include "app/PopulateLookup.h"

#include "app/CatalogueCallbacks.h"
#include "app/WriteErrors.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "support/LookupNames.h"

namespace {

qint64 numberOf(const Value& cell) {
    return SQL2VALUE(cell, QStringLiteral("N")).toInt();
}

}  // namespace

QString storedText(const QString& tag, std::optional<int> length) {
    QString text = tag;
    for (QChar& c : text) {
        // A tab or line break becomes a space instead of vanishing, so the words around it stay
        // apart.
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char(' ');
        }
    }
    text = text.trimmed();
    if (length && text.size() > *length) {
        text.truncate(*length);
        // The length counts UTF-16 units, so the cut can split a surrogate pair: "abc" and an
        // emoji are 5 units, and cut to 4 they end in half a character, which is dropped to leave
        // "abc".
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            text.chop(1);
        }
        text = text.trimmed();
    }
    return text;
}

// Composing comes before the cut, so that a letter with a separate accent counts as one unit where
// a composed form exists, and both spellings give the same name.
QString storedName(const QString& tag, std::optional<int> length) {
    return storedText(tag.normalized(QString::NormalizationForm_C), length);
}

QString nameKey(const QString& name) {
    return support::nameKey(name);  // as the forms match them
}

// The two statements are built from name_ and key_, which must therefore be declared before them
// in the class. With an empty photoField the UPDATE is not a valid statement, so setPhoto() is
// only for lookups that have one.
Lookup::Lookup(VORA* server, WriteErrors& errors, const QString& tableName,
               const QString& photoField)
    : server_(server),
      errors_(errors),
      table_(server->Get_oTable(tableName)),
      key_(tableName + QStringLiteral("_Code")),
      name_(tableName + QStringLiteral("_Name")),
      photo_(photoField),
      insert_(server, QStringLiteral("INSERT INTO ") + tableName + QLatin1Char('(') + name_ +
                          QStringLiteral(") VALUES (?)")),
      photoUpdate_(server, QStringLiteral("UPDATE ") + tableName + QStringLiteral(" SET ") +
                               photoField + QStringLiteral("=? WHERE ") + key_ +
                               QStringLiteral("=?")) {
    if (const VORA_Field* f = table_ ? table_->Field(name_) : nullptr) {
        length_ = f->_nLen_;
    }
}

void Lookup::load() {
    // Set before the rows are read, so a table that comes back empty is not read again for each
    // name.
    loaded_ = true;
    const Value rows = table_->Select(columns() + QStringLiteral(", ") + name_, QString(), key_);
    for (const Value& row : rows.toList()) {
        const ValueList& cells = row.toList();
        const qint64 code = numberOf(cells.value(0));
        // The name is the last cell, because columns() puts one or two cells before it.
        const QString key = nameKey(cells.value(cells.size() - 1).toText());
        if (!codes_.contains(key)) {  // the first of look-alikes stored before
            codes_.insert(key, code);
        }
        if (!photo_.isEmpty() && numberOf(cells.value(1)) != 0) {
            withPhoto_.insert(code);
        }
    }
}

// Gives 0 when the tag leaves no name once cleaned, and -1 when the row could be neither inserted
// nor found.
qint64 Lookup::codeOf(const QString& tag) {
    const QString name = storedName(tag, length_);
    if (name.isEmpty()) {
        return 0;
    }
    if (!loaded_) {
        load();
    }
    const QString key = nameKey(name);
    if (const auto it = codes_.constFind(key); it != codes_.constEnd()) {
        return *it;
    }
    // The engine gives the new row's code with the INSERT itself.  It may
    // refuse it as known already: stored by another user since the rows
    // were read, or the same name to its own comparison (MySQL's collations
    // ignore accents); that row is then the one.
    qint64 code = 0;
    if (insert_.run({Value(name)})) {
        code = server_->_oDbConnection_->lastInsertId();
    } else if ((code = find(name)) > 0) {
        errors_.take();  // the refusal was no fault
    }
    if (code <= 0) {
        return -1;
    }
    codes_.insert(key, code);
    return code;
}

bool Lookup::setPhoto(qint64 code, const QByteArray& picture) {
    // The values follow the order of the "?" in the statement: the picture, then the key.
    if (!photoUpdate_.run({Value(pictureToText(picture)), Value(code)})) {
        return false;
    }
    withPhoto_.insert(code);
    return true;
}

QString Lookup::columns() const {
    QString columns = key_;
    // Asks for a 0 or 1 in place of the picture itself, so that load() doesn't fetch each image;
    // NULL and empty text both count as none.
    if (!photo_.isEmpty()) {
        columns +=
            QStringLiteral(", CASE WHEN %1 IS NULL OR %1 = '' THEN 0 ELSE 1 END").arg(photo_);
    }
    return columns;
}

// Leaves the comparison to the engine instead of nameKey(), so it can match a row that codes_ has
// under another key. Gives 0 when there is none.
qint64 Lookup::find(const QString& name) {
    const Value rows =
        table_->Select(columns(), name_ + QLatin1Char('=') + C2SQL(Value(name)), key_, qint64{1});
    const ValueList& list = rows.toList();
    if (list.isEmpty()) {
        return 0;
    }
    const ValueList& cells = list.first().toList();
    const qint64 code = numberOf(cells.value(0));
    if (!photo_.isEmpty() && numberOf(cells.value(1)) != 0) {
        withPhoto_.insert(code);
    }
    return code;
}
