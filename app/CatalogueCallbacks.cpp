#include "app/CatalogueCallbacks.h"

#include <QStringList>

#include <iterator>

#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "support/Messages.h"
#include "support/NumberMask.h"

qint64 COUNT_DEPENDENCE(const QString& tableName, const QString& condition) {
    VORA* server = VORA_SERVER();
    VORA_Table* table = server ? server->Get_oTable(tableName) : nullptr;
    return table ? table->Count(condition) : 0;
}

bool CHECK_FOR_DELETE(VORA_Table* table, const QString& keyField, const QString& dependentTable,
                      const QString& dependentField) {
    VORA* server = VORA_SERVER();
    const VORA_Field* key = table ? table->Field(keyField) : nullptr;
    VORA_Table* dependent = server ? server->Get_oTable(dependentTable) : nullptr;
    // Without the key field or the dependent table nothing can refer to the row.
    if (!key || !dependent) {
        return true;
    }
    // The key value reaches the statement only as a literal.
    const QString condition = dependentField + QLatin1Char('=') + C2SQL(key->_xValue_);
    const qint64 count = COUNT_DEPENDENCE(dependentTable, condition);
    if (count > 0) {
        platform::MsgExclamation(QStringLiteral("There are ") + ZNTRIM(Value(count)) +
                                     QStringLiteral(" Records in ") + dependent->_cDescription_ +
                                     QStringLiteral(" using this ") + table->_cDescription_,
                                 QStringLiteral("Exclusion Prohibited"));
    }
    return count == 0;
}

bool MUSIC_BEFOREGRID() {
    static const std::pair<const char*, const char*> lookups[] = {
        {"Path", "Paths"}, {"Genre", "Genres"}, {"Artist", "Artists"}, {"Album", "Albums"}};
    VORA* server = VORA_SERVER();
    if (!server) {
        return true;
    }
    // Whether each has a row at all, in one statement: counting them would
    // read a large catalogue's lookups whole at every open.
    QStringList any;
    for (const auto& lookup : lookups) {
        any.append(QStringLiteral("EXISTS (SELECT 1 FROM %1)").arg(QLatin1String(lookup.first)));
    }
    const Value rows =
        server->QueryExecute(QStringLiteral("SELECT ") + any.join(QStringLiteral(", ")));
    // A failed read has shown its box; the browse opens as it would anyway.
    const ValueList row = rows.toList().value(0).toList();
    QStringList empty;
    for (qsizetype i = 0; i < row.size() && i < qsizetype(std::size(lookups)); ++i) {
        if (SQL2VALUE(row.at(i), QStringLiteral("N")).toInt() == 0) {
            empty.append(QLatin1String(lookups[i].second));
        }
    }
    if (!empty.isEmpty()) {
        platform::MsgExclamation(QStringLiteral("There are no records of ") +
                                     empty.join(QStringLiteral(" and ")) + QLatin1Char('!'),
                                 QStringLiteral("Attention"));
    }
    return true;
}

QString pictureToText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray pictureFromText(const QString& text) {
    return QByteArray::fromHex(text.toLatin1());
}
