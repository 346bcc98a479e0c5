/*
 * Compares the stored definition of chosen columns with the exact form and builds one ALTER TABLE
 * for those that differ. VORA_EXACT_COLUMNS finds the MySQL connection and the declared table,
 * exactColumnsStatement reads information_schema and collects a MODIFY for each column to convert,
 * and the result runs through the server's QueryExecute. Columns already converted are skipped, so
 * a repeated call finds nothing left to alter.
 */
#include "framework/ExactColumns.h"

#include "framework/MysqlConnection.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"

namespace {

// A binary collation that also keeps trailing blanks apart: MariaDB's
// nopad_bin, MySQL 8's 0900_bin; a server with neither has only the
// padding one.
QString exactCollation(MysqlConnection& connection) {
    // Descending order puts utf8mb4_nopad_bin ahead of utf8mb4_0900_bin, should both be listed; a
    // failed query ends in the fallback too.
    const std::optional<MysqlConnection::Rows> rows = connection.trySelect(QStringLiteral(
        "SELECT COLLATION_NAME FROM information_schema.COLLATIONS WHERE COLLATION_NAME IN "
        "('utf8mb4_nopad_bin', 'utf8mb4_0900_bin') ORDER BY COLLATION_NAME DESC"));
    if (rows && !rows->rows.isEmpty()) {
        return rows->rows.first().value(0).toText();
    }
    return QStringLiteral("utf8mb4_bin");
}

}  // namespace

QString exactColumnsStatement(MysqlConnection& connection, const VORA_Table& table,
                              const QStringList& fields) {
    const std::optional<MysqlConnection::Rows> rows = connection.trySelect(
        QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, COLLATION_NAME, IS_NULLABLE "
                       "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                       "LOWER(TABLE_NAME) = LOWER(") +
        sqlStringLiteral(table._cTableName_) + QStringLiteral(") ORDER BY ORDINAL_POSITION"));
    // A failed read gives the same empty text as nothing to change, so the caller alters nothing.
    if (!rows) {
        return QString();
    }
    const QString collation = exactCollation(connection);
    QString tableName;
    QStringList changes;
    for (const ValueList& row : rows->rows) {
        const QString column = row.value(1).toText();
        const VORA_Field* field = table.Field(column);
        // The declared length goes into varchar(n), so a field without one is passed over.
        if (!field || !fields.contains(column, Qt::CaseInsensitive) || !field->_nLen_) {
            continue;
        }
        tableName = row.value(0).toText();
        // Length is not compared: a varchar(40) with this collation stays as it is even where 60
        // is declared.
        if (row.value(2).toText().toLower() == QLatin1String("varchar") &&
            row.value(3).toText() == collation) {
            continue;
        }
        QString change =
            QStringLiteral("MODIFY ") + mysqlIdentifier(column) +
            QStringLiteral(" varchar(%1) CHARACTER SET utf8mb4 COLLATE ").arg(*field->_nLen_) +
            collation;
        // MODIFY restates the whole column; without this it would start to accept NULL.
        if (row.value(4).toText() == QLatin1String("NO")) {
            change += QStringLiteral(" NOT NULL");
        }
        changes.append(change);
    }
    return mysqlAlterTable(tableName, changes);
}

void VORA_EXACT_COLUMNS(VORA* server, const QString& tableName, const QStringList& fields) {
    auto* connection =
        server ? dynamic_cast<MysqlConnection*>(server->_oDbConnection_.get()) : nullptr;
    const VORA_Table* table = server ? server->Get_oTable(tableName) : nullptr;
    if (!connection || !table) {
        return;
    }
    if (const QString statement = exactColumnsStatement(*connection, *table, fields);
        !statement.isEmpty()) {
        server->QueryExecute(statement);
    }
}
