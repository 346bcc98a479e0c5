#pragma once

// Text columns that compare exactly on MySQL: names the file system gives
// (folders, files), which differ by letter case, accents or trailing blanks
// where MySQL's usual collations and CHAR columns see one value.  SQLite
// compares text byte for byte already.

#include <QString>
#include <QStringList>

class MysqlConnection;
class VORA;
class VORA_Table;

// The ALTER TABLE that makes the table's named text columns exact (varchar
// of the declared length, utf8mb4, a binary collation without padding),
// keeping their NOT NULL; empty when they are already.  Reads the columns
// through the connection, which statement observers do not see.
QString exactColumnsStatement(MysqlConnection& connection, const VORA_Table& table,
                              const QStringList& fields);

// Makes the named columns of the table exact on a MySQL server, once: on a
// new table right after its creation, on an older one at the next start.
// Nothing on another engine.
void VORA_EXACT_COLUMNS(VORA* server, const QString& tableName, const QStringList& fields);
