#pragma once

// The catalogue's table hooks that need no window: the check that keeps a
// lookup row while music records use it, the warning before the Music
// browse opens, and the text form in which pictures are stored.

#include <QByteArray>
#include <QString>

class VORA_Table;

// Rows of the table (found by name ignoring case) matching the condition;
// 0 when there is no such table.
qint64 COUNT_DEPENDENCE(const QString& tableName, const QString& condition);

// True when no row of the dependent table refers to the key value loaded in
// the table's key field; otherwise says how many do, titled "Exclusion
// Prohibited", and refuses.
bool CHECK_FOR_DELETE(VORA_Table* table, const QString& keyField, const QString& dependentTable,
                      const QString& dependentField);

// Warns about the lookup tables (paths, genres, artists, albums) that have no
// rows yet; the browse opens in any case.
bool MUSIC_BEFOREGRID();

// A picture as stored: two uppercase hexadecimal digits per byte, no separator.
QString pictureToText(const QByteArray& bytes);
// The bytes of a stored picture; characters that are not hexadecimal digits
// are skipped, as the decoding has always done.
QByteArray pictureFromText(const QString& text);
