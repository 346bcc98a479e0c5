#pragma once

// Pictures and long texts on MySQL: a column type that holds every value the
// program accepts, for new tables and for tables created before.

#include <QString>

class MysqlConnection;
class VORA;
class VORA_Table;

// The MySQL keyword of a declared type that holds long values ("IMAGE",
// "BLOB", "TEXT"); empty for any other type.
QString mysqlLongKeyword(const QString& type);

// The ALTER TABLE that widens the existing table's picture and long text
// columns still of a shorter kind (blob, text and their smaller and medium
// siblings), keeping their contents, character set, collation and NOT NULL;
// empty when none is.  Reads the columns through the connection, which
// statement observers do not see.
QString widenLongColumnsStatement(MysqlConnection& connection, const VORA_Table& table);
