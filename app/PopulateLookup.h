#pragma once

// Populate's lookup tables (Artist, Album, Genre): every row read once when
// the run begins, then each tag's name found by its matching key or created.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

#include "app/PopulateBound.h"

class VORA;
class VORA_Table;
class WriteErrors;

// A name as the catalogue stores it from a tag: control characters as
// blanks, outer blanks gone, in NFC, cut to the column's length.
QString storedName(const QString& tag, std::optional<int> length);
// A text as the catalogue stores it from a tag: as storedName but kept in
// the form it was read in.
QString storedText(const QString& tag, std::optional<int> length);
// How names of artists, albums and genres match: in NFC, ignoring letter
// case and outer blanks, so a look-alike is no second row.
QString nameKey(const QString& name);

class Lookup {
public:
    // A write the engine refuses reaches `errors`.
    Lookup(VORA* server, WriteErrors& errors, const QString& tableName,
           const QString& photoField = QString());

    bool isValid() const { return table_ != nullptr; }
    VORA_Table* table() const { return table_; }

    // Every row once, so the run asks the engine only about new names: at
    // the first name asked, so a run that meets no new file reads none.
    void load();

    // The code of the name; 0 for an empty one, -1 when it could not be stored.
    qint64 codeOf(const QString& tag);

    bool hasPhoto(qint64 code) const { return withPhoto_.contains(code); }
    bool setPhoto(qint64 code, const QByteArray& picture);

private:
    // The key, and for a table with a photo whether the row has one.
    QString columns() const;
    qint64 find(const QString& name);

    VORA* server_;
    WriteErrors& errors_;
    VORA_Table* table_;
    QString key_;
    QString name_;
    QString photo_;
    bool loaded_ = false;
    std::optional<int> length_;
    BoundStatement insert_;
    BoundStatement photoUpdate_;
    QHash<QString, qint64> codes_;
    QSet<qint64> withPhoto_;
};
