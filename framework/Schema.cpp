// Schema creation: CREATE TABLE and CREATE INDEX statements derived from the
// table and field model.

#include "framework/Vora.h"

#include "framework/LongColumns.h"
#include "framework/MysqlConnection.h"
#include "support/Progress.h"

namespace {

QString typeKeyword(const QString& type, const QString& engine) {
    // A MySQL "blob" or "text" holds 64 KB: a picture (written as two hex
    // digits a byte) or a comment longer than that would not fit.
    if (!isSqliteEngine(engine)) {
        if (const QString keyword = mysqlLongKeyword(type); !keyword.isEmpty()) {
            return keyword;
        }
    }
    static const QHash<QString, QString> keywords = {
        {QStringLiteral("CHAR"), QStringLiteral("char")},
        {QStringLiteral("VARCHAR"), QStringLiteral("varchar")},
        {QStringLiteral("DATE"), QStringLiteral("date")},
        {QStringLiteral("TIME"), QStringLiteral("time")},
        {QStringLiteral("DATETIME"), QStringLiteral("datetime")},
        {QStringLiteral("DECIMAL"), QStringLiteral("decimal")},
        {QStringLiteral("FLOAT"), QStringLiteral("float")},
        {QStringLiteral("INTEGER"), QStringLiteral("integer")},
        {QStringLiteral("DOUBLE"), QStringLiteral("double")},
        {QStringLiteral("BOOL"), QStringLiteral("bool")},
        {QStringLiteral("BIT"), QStringLiteral("bit")},
        {QStringLiteral("TEXT"), QStringLiteral("text")},
        {QStringLiteral("IMAGE"), QStringLiteral("blob")},
        {QStringLiteral("BLOB"), QStringLiteral("blob")},
    };
    return keywords.value(type);
}

// Engine steps between two pulses: a few milliseconds of work.
constexpr int kStepsPerPulse = 100000;

// The progress of a table's index statements.  They are no-ops once the
// indexes exist, but the first start after new ones are declared builds them
// over every row, which takes seconds on a large catalogue.  The engine's
// progress handler keeps the box alive within one long statement.
class IndexProgress {
public:
    IndexProgress(DbConnection* connection, const QString& tableName, int steps)
        : task_(QStringLiteral("Please wait"),
                QStringLiteral("Preparing the indexes of the table ") + tableName +
                    QStringLiteral("..."),
                steps),
          pulse_(connection, kStepsPerPulse, [this] { task_.pulse(); }) {}
    IndexProgress(const IndexProgress&) = delete;
    IndexProgress& operator=(const IndexProgress&) = delete;

    void advance() { task_.advance(); }

private:
    platform::ProgressTask task_;
    ProgressPulse pulse_;  // after the box: it goes first
};

// Runs the index statements under one progress box, a step each.
void createIndexes(VORA& server, DbConnection* connection, const QString& tableName,
                   const QList<IndexEntry>& indexes) {
    if (indexes.isEmpty()) {
        return;
    }
    IndexProgress progress(connection, tableName, int(indexes.size()));
    for (const IndexEntry& index : indexes) {
        server.QueryExecute(index.statement);
        progress.advance();
    }
}

}  // namespace

QString createIndexStatement(const QString& indexName, const QString& tableName,
                             const QStringList& fields, bool unique, const QString& engine) {
    QString statement = QStringLiteral("CREATE ");
    if (unique) {
        statement += QStringLiteral("UNIQUE ");
    }
    statement += QStringLiteral("INDEX ");
    if (isSqliteEngine(engine)) {
        statement += QStringLiteral("IF NOT EXISTS ");
    }
    statement += indexName + QStringLiteral(" ON ") + tableName + QStringLiteral(" (");
    for (const QString& field : fields) {
        statement += field + QStringLiteral(" ASC,");
    }
    statement.chop(1);
    statement += QStringLiteral(");");
    return statement;
}

QString createTableStatement(const VORA_Table& table, const QString& engine,
                             QStringList* collectedKeys) {
    QString statement;
    QStringList keys;
    bool first = true;
    for (const QString& name : table._aFields_) {
        const VORA_Field* field = table.Field(name);
        if (!field || field->_lVirtual_) {
            continue;
        }
        if (first) {
            statement += QStringLiteral("create table ");
            if (isSqliteEngine(engine)) {
                statement += QStringLiteral("if not exists ");
            }
            statement += table._cTableName_ + QStringLiteral(" (");
            first = false;
        } else {
            statement += QStringLiteral(", ");
        }
        statement += field->_cName_ + QLatin1Char(' ') + typeKeyword(field->_cType_, engine);
        if (field->_nLen_.value_or(0) != 0) {
            statement += QLatin1Char('(') + QString::number(*field->_nLen_);
            if (field->_nDec_.value_or(0) != 0) {
                statement += QLatin1Char(',') + QString::number(*field->_nDec_);
            }
            statement += QLatin1Char(')');
        }
        if (field->_lPrimaryKey_) {
            statement += QStringLiteral(" primary key");
            keys.append(field->_cName_);
        }
        if (field->_lAutoIncrement_) {
            statement += isSqliteEngine(engine) ? QStringLiteral(" autoincrement")
                                                : QStringLiteral(" auto_increment");
        }
        if (field->_lNotnull_) {
            statement += QStringLiteral(" not null");
        }
    }
    if (!table._aPrimaryKey_.isEmpty()) {
        statement += QStringLiteral(", PRIMARY KEY (") +
                     table._aPrimaryKey_.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    statement += QStringLiteral(");");
    if (collectedKeys) {
        *collectedKeys = keys;
    }
    return statement;
}

void VORA::Add_Index_Table(const QString& indexName, const QStringList& fields, bool unique) {
    VORA_Table* table = GetLast_oTable();
    if (!table) {
        return;
    }
    const QString statement =
        createIndexStatement(indexName, table->_cTableName_, fields, unique, _cMotor_);
    table->_aIndexes_.append(IndexEntry{indexName, fields, statement, unique});
}

void VORA::Create_Table() {
    VORA_Table* table = GetLast_oTable();
    if (!table) {
        return;
    }
    QStringList keys;
    const QString statement = createTableStatement(*table, _cMotor_, &keys);
    if (table->_aPrimaryKey_.isEmpty()) {
        table->_aPrimaryKey_ = keys;
    }

    if (_cMotor_ == QLatin1String("SQLITE")) {
        // Both statements are no-ops for what exists already.
        QueryExecute(statement);
        createIndexes(*this, _oDbConnection_.get(), table->_cTableName_, table->_aIndexes_);
        return;
    }
    if (_cMotor_ != QLatin1String("MYSQL")) {
        return;
    }
    // Created only when the server lists no table of that name, in any
    // letter case; a list that cannot be read lets the statement run and
    // report what is wrong.
    auto* connection = dynamic_cast<MysqlConnection*>(_oDbConnection_.get());
    const std::optional<QStringList> tables =
        connection ? connection->tables() : std::optional<QStringList>();
    if (!tables || !tables->contains(table->_cTableName_, Qt::CaseInsensitive)) {
        QueryExecute(statement);
        createIndexes(*this, _oDbConnection_.get(), table->_cTableName_, table->_aIndexes_);
        return;
    }
    if (!connection) {
        return;
    }
    // A table created before its pictures and long texts had long columns
    // is widened, once; its rows stay as they are.
    if (const QString widen = widenLongColumnsStatement(*connection, *table); !widen.isEmpty()) {
        QueryExecute(widen);
    }
    // Indexes declared after the table was created (or dropped by hand) are
    // built now: the server has no "if not exists" for them, so the ones it
    // lists are left out.  A list that cannot be read builds nothing.
    if (table->_aIndexes_.isEmpty()) {
        return;
    }
    const std::optional<QStringList> existing = connection->indexes(table->_cTableName_);
    if (!existing) {
        return;
    }
    QList<IndexEntry> missing;
    for (const IndexEntry& index : table->_aIndexes_) {
        if (!existing->contains(index.name, Qt::CaseInsensitive)) {
            missing.append(index);
        }
    }
    createIndexes(*this, _oDbConnection_.get(), table->_cTableName_, missing);
}

