#include "framework/QueryLayer.h"

#include "framework/MysqlConnection.h"
#include "framework/SqliteConnection.h"

Value VORA_SELECT(DbConnection* connection, const QString& statement, const QString& engine) {
    if (engine == QLatin1String("SQLITE")) {
        return sqliteSelect(dynamic_cast<SqliteConnection*>(connection), statement);
    }
    if (engine == QLatin1String("MYSQL")) {
        return mysqlSelect(dynamic_cast<MysqlConnection*>(connection), statement);
    }
    return Value(ValueList());
}

bool VORA_EXSQLITE(DbConnection* connection, const QString& statement) {
    return sqliteExecute(dynamic_cast<SqliteConnection*>(connection), statement);
}
