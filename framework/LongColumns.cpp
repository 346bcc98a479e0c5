/*
 * Maps declared field types to MySQL's largest blob or text type, and builds the ALTER TABLE that
 * brings existing columns up to it. Both public functions rely on familyOf, so new and widened
 * columns get the same type. The widening reads the live columns from information_schema and emits
 * a MODIFY only where the stored type is a shorter member of the declared family.
 */
#include "framework/LongColumns.h"

#include "framework/MysqlConnection.h"
#include "framework/SqlValue.h"
#include "framework/VoraTable.h"

namespace {

// The long type of each family, and the shorter ones that must grow into it.
struct Family {
    const char* longType;
    QStringList shorter;
};

// Type names match in upper case only. The families are static, so the returned pointers stay
// valid; null means the type is not a long one.
const Family* familyOf(const QString& type) {
    static const Family bytes{
        "longblob",
        {QStringLiteral("tinyblob"), QStringLiteral("blob"), QStringLiteral("mediumblob")}};
    static const Family text{
        "longtext",
        {QStringLiteral("tinytext"), QStringLiteral("text"), QStringLiteral("mediumtext")}};
    if (type == QLatin1String("IMAGE") || type == QLatin1String("BLOB")) {
        return &bytes;
    }
    if (type == QLatin1String("TEXT")) {
        return &text;
    }
    return nullptr;
}

}  // namespace

QString mysqlLongKeyword(const QString& type) {
    const Family* family = familyOf(type);
    return family ? QLatin1String(family->longType) : QString();
}

QString widenLongColumnsStatement(MysqlConnection& connection, const VORA_Table& table) {
    // Tables without a stored long field are settled here, sparing the server a query.
    bool any = false;
    for (const QString& name : table._aFields_) {
        const VORA_Field* field = table.Field(name);
        any = any || (field && !field->_lVirtual_ && familyOf(field->_cType_));
    }
    if (!any) {
        return QString();
    }
    // The table's name as the server lists it: names may compare exactly.
    const std::optional<MysqlConnection::Rows> rows = connection.trySelect(
        QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, CHARACTER_SET_NAME, "
                       "COLLATION_NAME, IS_NULLABLE FROM information_schema.COLUMNS "
                       "WHERE TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = LOWER(") +
        sqlStringLiteral(table._cTableName_) + QStringLiteral(") ORDER BY ORDINAL_POSITION"));
    if (!rows) {
        return QString();
    }
    QString tableName;
    QStringList changes;
    for (const ValueList& row : rows->rows) {
        const QString column = row.value(1).toText();
        const VORA_Field* field = table.Field(column);
        const Family* family = field && !field->_lVirtual_ ? familyOf(field->_cType_) : nullptr;
        // A longtext column is not among the shorter types, so a second run leaves it alone, as it
        // does a varchar declared TEXT. A mediumtext one becomes "MODIFY `name` longtext" plus the
        // attributes below.
        if (!family || !family->shorter.contains(row.value(2).toText().toLower())) {
            continue;
        }
        tableName = row.value(0).toText();
        QString change = QStringLiteral("MODIFY ") + mysqlIdentifier(column) + QLatin1Char(' ') +
                         QLatin1String(family->longType);
        const QString charset = row.value(3).toText();
        const QString collation = row.value(4).toText();
        // Blob columns have no character set or collation; the NULL cells arrive as empty text and
        // add no clause.
        if (!charset.isEmpty()) {
            change += QStringLiteral(" CHARACTER SET ") + charset;
        }
        if (!collation.isEmpty()) {
            change += QStringLiteral(" COLLATE ") + collation;
        }
        // MODIFY drops whatever it does not restate, NOT NULL included.
        if (row.value(5).toText() == QLatin1String("NO")) {
            change += QStringLiteral(" NOT NULL");
        }
        changes.append(change);
    }
    return mysqlAlterTable(tableName, changes);
}
