// Record operations over a table's field values: defaults, read, insert,
// edit and delete.

#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "framework/VoraTable.h"

namespace {

// A default set on the field wins over the type's own. The type rules run from special to general,
// and a type that none of them knows gets the empty text.
Value defaultFor(const VORA_Field& field) {
    if (field._xDefault_.isSet()) {
        return field._xDefault_.resolve();
    }
    const QString& type = field._cType_;
    if (field.isNumericType()) {
        return Value(0);
    }
    if (type.startsWith(QLatin1String("BOOL"))) {
        return Value(false);
    }
    if (type == QLatin1String("DATE") || type == QLatin1String("DATETIME")) {
        return Value::emptyDate();
    }
    if (type == QLatin1String("TIME")) {
        return Value(QStringLiteral("00:00"));
    }
    if (type == QLatin1String("ARRAY")) {
        return Value(ValueList());
    }
    return Value(QStringLiteral(""));
}

// The stored fields' columns by name, in declaration order: a table another
// tool rebuilt with its columns in another order, or with columns of its own,
// still gives each field its own column.
QString storedColumns(const VORA_Table& table) {
    // The order of this list is a contract with the Read branch of DB_OPERATION, which hands the
    // cells back by position. Both must walk _aFields_ and skip the same fields, the unknown names
    // and the virtual ones; a difference would shift values into the wrong fields.
    QStringList names;
    for (const QString& name : table._aFields_) {
        const VORA_Field* field = table.Field(name);
        if (field && !field->_lVirtual_) {
            names.append(field->_cName_);
        }
    }
    return names.join(QStringLiteral(", "));
}

QString literalOf(const VORA_Field& field) {
    return C2SQL(field._xValue_, field.sqlLetter());
}

}  // namespace

// Without a server the table is null, and the overload below then answers false.
bool DB_OPERATION(const QString& operationIn, const QString& tableName, const QString& where) {
    VORA* server = VORA_SERVER();
    return DB_OPERATION(operationIn, server ? server->Get_oTable(tableName) : nullptr, where);
}

// Operation names are matched exactly, and an empty one means "Start". Any other word passes
// through the loop without effect and gives false. Read and Start change the fields' values; Edit
// and Insert take them as they stand and write them out.
bool DB_OPERATION(const QString& operationIn, VORA_Table* table, const QString& where) {
    const QString operation = operationIn.isEmpty() ? QStringLiteral("Start") : operationIn;
    if (!table) {
        return false;
    }
    const bool isStart = operation == QLatin1String("Start");
    const bool isRead = operation == QLatin1String("Read");
    const bool isEdit = operation == QLatin1String("Edit");
    const bool isInsert = operation == QLatin1String("Insert");

    if (operation == QLatin1String("Delete")) {
        return table->Delete(where);
    }

    ValueList row;
    if (isRead) {
        const Value rows = table->Select(storedColumns(*table), where);
        // Leaving before the loop keeps the fields and the loaded row as they were when nothing
        // matches.
        if (rows.toList().isEmpty()) {
            return false;
        }
        row = rows.toList().first().toList();
        // Kept whole so that DB_STOREDRECORD can later tell whether the stored row has changed
        // since this read.
        table->_Form_aLoaded = row;
    }

    QString statement;
    QString columns;
    QString values;
    if (isEdit) {
        statement = QStringLiteral("UPDATE ") + table->_cTableName_ + QStringLiteral(" SET ");
    } else if (isInsert) {
        statement = QStringLiteral("INSERT INTO ") + table->_cTableName_;
        columns = QStringLiteral("(");
        values = QStringLiteral("(");
    }

    bool wrote = false;
    int column = 0;
    for (const QString& name : table->_aFields_) {
        VORA_Field* field = table->Field(name);
        if (!field) {
            continue;
        }
        // Handled before the virtual test, so virtual fields receive their defaults too, although
        // they are not read or written below.
        if (isStart) {
            field->_xValue_ = defaultFor(*field);
            continue;
        }
        if (field->_lVirtual_) {
            continue;
        }
        if (isEdit) {
            statement += field->_cName_ + QLatin1Char('=') + literalOf(*field) + QLatin1Char(',');
            wrote = true;
        } else if (isInsert) {
            if (field->_lPrimaryKey_ && field->_lAutoIncrement_) {
                continue;  // the engine numbers it
            }
            columns += field->_cName_ + QLatin1Char(',');
            values += literalOf(*field) + QLatin1Char(',');
            wrote = true;
        } else if (isRead) {
            // A row shorter than the field list leaves the remaining fields with their old values.
            if (column < row.size()) {
                field->_xValue_ = row.at(column);
            }
            // Counts stored fields, not loop turns: with fields A, a virtual B, and C, the row has
            // two cells and C takes cell 1.
            ++column;
        }
    }

    if (isStart || isRead) {
        return true;
    }
    // The loop leaves a comma after the last item, so "UPDATE T SET A=1,B=2," loses one character
    // before the condition is added. Without the wrote test, a table with no stored fields would
    // lose the space after SET instead. The condition must not be empty, because WHERE is added
    // regardless.
    if (isEdit && wrote) {
        statement.chop(1);
        statement += QStringLiteral(" WHERE ") + where + QLatin1Char(';');
        return table->Write(statement);
    }
    // The lists grow as "(A,B," and "(1,2,"; once cut they join to "(A,B) VALUES (1,2);". If the
    // engine numbers the sole stored column, nothing was collected and the call gives false
    // without running a statement.
    if (isInsert && wrote) {
        columns.chop(1);
        values.chop(1);
        statement += columns + QStringLiteral(") VALUES ") + values + QStringLiteral(");");
        return table->Write(statement);
    }
    return false;
}

// Compares the first row that matches the condition with the one kept by the last Read. The
// caller's list is filled for both AsLoaded and Changed, and left untouched for Unknown and Gone.
StoredRecord DB_STOREDRECORD(const VORA_Table* table, const QString& where, ValueList* now) {
    VORA* server = VORA_SERVER();
    if (!table || where.isEmpty() || !server) {
        return StoredRecord::Unknown;
    }
    // Inside a transaction that will write, the engines that lock rows keep
    // this one locked until it ends, so what is found here stays true.
    const DbConnection* connection = server->_oDbConnection_.get();
    // Outside a transaction the clause is left out, as there would be no transaction end to hold
    // the lock until.
    const QString locked = connection && connection->inTransaction()
                               ? connection->lockedReadClause()
                               : QString();
    const Value rows =
        server->QueryExecute(table->SelectStatement(storedColumns(*table), where) + locked);
    // A result that is no list says nothing about the row, so it must be told apart from an empty
    // list, which means Gone.
    if (!rows.isList()) {
        return StoredRecord::Unknown;
    }
    if (rows.toList().isEmpty()) {
        return StoredRecord::Gone;
    }
    const ValueList row = rows.toList().first().toList();
    if (now) {
        *now = row;
    }
    // Read the same way as the loaded row, so equal columns compare equal.
    return row == table->_Form_aLoaded ? StoredRecord::AsLoaded : StoredRecord::Changed;
}
