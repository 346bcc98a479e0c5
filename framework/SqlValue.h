#pragma once

// Values at the borders of the framework: the SQL literal written into a
// statement, the text shown in a grid cell or listing, today's date as the
// engine sees it, and a cell read from the engine turned into a wanted type.

#include <QString>
#include <QStringList>

#include "support/Value.h"

// The SQL literal of a value.  An empty type letter means the value's own.
// Every text that comes from outside reaches a statement through here.
QString C2SQL(const Value& value, const QString& typeLetter = QString());
// The quoted string literal of a text: single quotes doubled, and on MySQL
// backslashes doubled too.  It depends on the engine's name only, never on a
// connection, so it means the same text on every session.
QString sqlStringLiteral(const QString& text);
// Display text of a value, with an optional display mask and item list.
QString SQL2STRING(const Value& value, const QString& mask = QString(),
                   const QStringList& items = QStringList());
// Today's date according to the engine, converted to the wanted letter.
Value VORA_DATE(const QString& typeLetter = QStringLiteral("D"));
// A cell converted to the wanted type letter when it arrived as text or number.
Value SQL2VALUE(const Value& value, const QString& typeLetter);

// A condition as every engine reads it: "==" (which only SQLite knows) written
// "=", outside quoted literals; everything else as given.
QString sqlPortableCondition(const QString& condition);

// The statement text outside its quoted literals, for telling which tables
// and columns it names: a searched text that reads like a column name names
// none.
QString sqlOutsideLiterals(const QString& statement);
