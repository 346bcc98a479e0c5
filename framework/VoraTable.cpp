/*
 * Builds the SQL for one table as text and runs it through the server that VORA_SERVER() returns.
 * Count rests on Select, which runs what SelectStatement composes, and Delete turns to Where_Mount
 * when it is given no condition. Conditions and column lists go into the text as they come, so
 * callers pass finished SQL. Reads hand back a value without a word, while Write and Delete show a
 * message box when they fail.
 */
#include "framework/VoraTable.h"

#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "support/Messages.h"

VORA_Table::VORA_Table(const TableDecl& d)
    : _cTableName_(d.tableName),
      _cDescription_(d.description),
      _cAlias_(d.alias),
      _aPageHeader_(d.pageHeader),
      _aPrimaryKey_(d.primaryKey),
      _lUnique_(d.unique),
      _bBeforeGrid_(d.beforeGrid),
      _bBeforeSave_(d.beforeSave),
      _bBeforeDelete_(d.beforeDelete),
      _bOnInsertSave_(d.onInsertSave),
      _bOnUpdateSave_(d.onUpdateSave),
      _bOnDeleteSave_(d.onDeleteSave),
      _bOnSave_(d.onSave) {}

void VORA_Table::Add_Field(const FieldDecl& decl) {
    // The upper-case key is what lets Field ignore case; the list below keeps the spelling of the
    // declaration.
    fields_[decl.name.toUpper()] = std::make_shared<VORA_Field>(decl);
    _aFields_.append(decl.name);
}

VORA_Field* VORA_Table::Field(const QString& name) const {
    // A missing name yields an empty shared pointer, hence null. The table keeps ownership, so the
    // pointer is good only while the field stays in fields_.
    return fields_.value(name.toUpper()).get();
}

QString VORA_Table::SelectStatement(const QString& columns, const QString& where,
                                    const QString& orderBy, std::optional<qint64> offset,
                                    std::optional<qint64> count, const QString& from,
                                    const QString& groupBy) const {
    QString statement = QStringLiteral("SELECT ") +
                        (columns.isEmpty() ? QStringLiteral("*") : columns) +
                        QStringLiteral(" FROM ") + (from.isEmpty() ? _cTableName_ : from);
    if (!where.isEmpty()) {
        statement += QStringLiteral(" WHERE ") + where;
    }
    if (!groupBy.isEmpty()) {
        statement += QStringLiteral(" GROUP BY ") + groupBy;
    }
    if (!orderBy.isEmpty()) {
        statement += QStringLiteral(" ORDER BY ") + orderBy;
    }
    // Offset 40 with count 20 gives "LIMIT 40, 20", and offset 40 alone gives "LIMIT 40". A count
    // without an offset adds nothing.
    if (offset) {
        statement += QStringLiteral(" LIMIT ") + QString::number(*offset);
        if (count) {
            statement += QStringLiteral(", ") + QString::number(*count);
        }
    }
    return statement;
}

Value VORA_Table::Select(const QString& columns, const QString& where, const QString& orderBy,
                         std::optional<qint64> offset, std::optional<qint64> count,
                         const QString& from, const QString& groupBy) const {
    VORA* server = VORA_SERVER();
    if (!server) {
        return Value();
    }
    return server->QueryExecute(
        SelectStatement(columns, where, orderBy, offset, count, from, groupBy));
}

qint64 VORA_Table::Count(const QString& where, const QString& from, const QString& groupBy) const {
    const Value rows = Select(QStringLiteral("COUNT(*)"), where, QString(), std::nullopt,
                              std::nullopt, from, groupBy);
    const ValueList& list = rows.toList();
    // An empty row set counts as 0, so the caller cannot tell it from a table without matching
    // records.
    if (list.isEmpty() || list.first().toList().isEmpty()) {
        return 0;
    }
    return SQL2VALUE(list.first().toList().first(), QStringLiteral("N")).toInt();
}

bool VORA_Table::Write(const QString& statement) const {
    QString failureText;
    bool result = false;
    if (statement.trimmed().isEmpty()) {
        failureText = QStringLiteral("Lack Query");
    } else {
        // Set before the run, so that a failure shows the very statement that was refused.
        failureText = statement;
        VORA* server = VORA_SERVER();
        result = server && server->QueryExecute(statement).toBool();
    }
    if (!result) {
        platform::MsgStop(QStringLiteral("Failure Write Record:\nTable ") + _cTableName_ +
                          QLatin1Char('\n') + failureText);
    }
    return result;
}

bool VORA_Table::Delete(const QString& whereIn) const {
    // The fallback condition is built from the values the fields hold now, so they must still be
    // those of the record to delete.
    QString where = whereIn.isEmpty() ? Where_Mount() : whereIn;
    QString failureText;
    bool result = false;
    // Where_Mount returns an empty text when no field takes part. Stopping here keeps a DELETE
    // without a usable condition from reaching the server.
    if (where.isEmpty()) {
        failureText = QStringLiteral("Lack WHERE clause");
    } else {
        failureText = where;
        VORA* server = VORA_SERVER();
        result = server && server
                               ->QueryExecute(QStringLiteral("DELETE FROM ") + _cTableName_ +
                                              QStringLiteral(" WHERE ") + where)
                               .toBool();
    }
    if (!result) {
        platform::MsgStop(QStringLiteral("Failure Delete Record:\nTable ") + _cTableName_ +
                          QLatin1Char('\n') + failureText);
    }
    return result;
}

QString VORA_Table::Where_Mount() const {
    QStringList parts;
    for (const QString& name : _aFields_) {
        const VORA_Field* field = Field(name);
        if (!field) {
            continue;
        }
        // Without a primary key the record is identified by all its non-virtual fields together.
        // With a key of A and B the result has the form "A=... and B=...".
        const bool takesPart = _aPrimaryKey_.isEmpty()
                                   ? !field->_lVirtual_
                                   : _aPrimaryKey_.contains(field->_cName_, Qt::CaseInsensitive);
        if (takesPart) {
            parts.append(field->_cName_ + QLatin1Char('=') + C2SQL(field->_xValue_));
        }
    }
    return parts.join(QStringLiteral(" and "));
}
